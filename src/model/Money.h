#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "model/Base.h"

// The range of money figures and the exact arithmetic that keeps them in it.
//
// Amounts are 64-bit cents, rates and percentages hundredths of a percent. The bounds are chosen
// from the arithmetic:
// - An entered amount (dialogs, the cell editor, the command-line tool, the import) lies within
//   +-kLargestAmount = 99,999,999,999.99: a thousand rows of that size in every month still add up
//   to less than kLargestFigure.
// - Every figure the calculation keeps (totals, derived lines, tax, balances, interest, the
//   aggregates) lies within +-kLargestFigure = 2^53 cents (90,071,992,547,409.92), the largest
//   range of whole numbers a double (the workbook's and the graph's number) holds exactly; the
//   difference or sum of two figures (variance, a section total of the sheet) is far inside 64
//   bits. A result beyond it stops the calculation with kFiguresTooLarge instead of a figure.
// - The load refuses a file whose money figures lie beyond kLargestFigure, or whose currency
//   weighting lies outside 0 and +-[kSmallestWeighting, kLargestWeighting], naming the value.
// - Products with rates and weightings are formed exactly in 128 bits (wider where needed) and
//   truncated toward zero, so no double rounds before a truncation.
namespace Database {

inline constexpr Money kLargestAmount = 9'999'999'999'999;  // 99,999,999,999.99
inline constexpr Money kLargestFigure = Money{1} << 53;     // 90,071,992,547,409.92
inline constexpr Rate kLargestRate = 1'000'000;             // 10,000.00 % (entered rates)
inline constexpr double kLargestWeighting = 1'000'000.0;    // currency weighting of a company
inline constexpr double kSmallestWeighting = 0.000001;      // below it (0 excepted) refused

inline constexpr const char* kFiguresTooLarge =
    "The forecast's figures are too large to calculate.";

// Raised by the checked arithmetic when a figure would leave +-kLargestFigure (or a 64-bit sum
// would overflow); the calculation of the view ends and the view is marked.
class FiguresTooLarge final : public std::exception {
  public:
    const char* what() const noexcept override { return kFiguresTooLarge; }
};

__extension__ using Wide = __int128;
__extension__ using UWide = unsigned __int128;

// The value as a figure; FiguresTooLarge beyond +-kLargestFigure.
inline Money Figure(Wide value) {
    if (value > kLargestFigure || value < -kLargestFigure) throw FiguresTooLarge();
    return static_cast<Money>(value);
}

// target += value, the result kept within +-kLargestFigure. A sum that overflows 64 bits lies
// beyond the range too, so one 64-bit addition and one unsigned comparison decide.
inline void AddFigure(Money& target, Money value) {
    Money sum = 0;
    if (__builtin_add_overflow(target, value, &sum) ||
        static_cast<std::uint64_t>(sum) + static_cast<std::uint64_t>(kLargestFigure) >
            2 * static_cast<std::uint64_t>(kLargestFigure))
        throw FiguresTooLarge();
    target = sum;
}

// target += value with only 64-bit overflow checked (the aggregates before their final scaling).
inline void AddChecked(Money& target, Money value) {
    if (__builtin_add_overflow(target, value, &target)) throw FiguresTooLarge();
}

// An exact factor num / den (den > 0).
struct Ratio {
    Wide num = 1;
    Wide den = 1;
};

Ratio operator*(const Ratio& a, const Ratio& b);  // FiguresTooLarge when it does not fit

// trunc(value * num / den) where the 64-bit shortcut does not apply.
Money MulDivTruncWide(Money value, Wide num, Wide den);

// trunc(value * num / den), exact (den != 0); FiguresTooLarge when the result leaves 64 bits.
inline Money MulDivTrunc(Money value, Wide num, Wide den) {
    // The usual case: everything fits 64 bits, and so does the product.
    std::int64_t product = 0;
    if (num == static_cast<std::int64_t>(num) && den == static_cast<std::int64_t>(den) && den > 0 &&
        !__builtin_mul_overflow(value, static_cast<std::int64_t>(num), &product) &&
        product != INT64_MIN)
        return product / static_cast<std::int64_t>(den);
    return MulDivTruncWide(value, num, den);
}
inline Money MulDivTrunc(Money value, const Ratio& factor) {
    return MulDivTrunc(value, factor.num, factor.den);
}

// trunc(value * num / Den) for a fixed divisor (percentages: 10000, interest: 120000), which the
// compiler turns into a multiplication.
template <std::int64_t Den>
inline Money MulDivTruncBy(Money value, std::int64_t num) {
    std::int64_t product = 0;
    if (!__builtin_mul_overflow(value, num, &product)) return product / Den;
    return MulDivTruncWide(value, num, Den);
}

// A factor applied to many values (the consolidation): its double for a first guess, then the
// guess corrected to the exact truncation with integer products (no division per value).
class ExactFactor {
  public:
    explicit ExactFactor(const Ratio& ratio)
        : ratio_(Reduced(ratio)),
          fits_(ratio_.den > 0 && ratio_.num == static_cast<std::int64_t>(ratio_.num) &&
                ratio_.den == static_cast<std::int64_t>(ratio_.den)),
          whole_(fits_ && ratio_.den == 1),
          approx_(static_cast<double>(ratio_.num) / static_cast<double>(ratio_.den)) {}

    // trunc(value * num / den), exact; FiguresTooLarge when it leaves 64 bits.
    __attribute__((always_inline)) Money operator()(Money value) const {
        if (whole_) {
            std::int64_t product = 0;
            if (__builtin_mul_overflow(value, static_cast<std::int64_t>(ratio_.num), &product) ||
                product == INT64_MIN)
                throw FiguresTooLarge();
            return product;
        }
        // Below 2^50 in magnitude the guess lies within 1 of the exact value (value and factor
        // each within 2^-53 of exact), so one step, taken with integer products, corrects it:
        // no division per value.
        const double guess = static_cast<double>(value) * approx_;
        if (fits_ && guess > -kGuessLimit && guess < kGuessLimit) {
            const Wide product = static_cast<Wide>(value) * static_cast<std::int64_t>(ratio_.num);
            const Wide den = static_cast<std::int64_t>(ratio_.den);
            const Money q = static_cast<Money>(guess);
            const Wide rest = product - static_cast<Wide>(q) * den;
            return product >= 0 ? q + (rest >= den) - (rest < 0) : q + (rest > 0) - (rest <= -den);
        }
        return Corrected(value, guess);
    }
    const Ratio& ratio() const { return ratio_; }

  private:
    static constexpr double kGuessLimit = 1125899906842624.0;  // 2^50
    static Ratio Reduced(Ratio ratio);
    // The exact truncation near a whole number or for large values.
    Money Corrected(Money value, double guess) const;

    Ratio ratio_;
    bool fits_;
    bool whole_;
    double approx_;
};

// floor(value / 10 + 0.5): tenths back to the nearest cent, halves going up.
inline Money NearestTenth(Money value) {
    if (value > INT64_MAX - 5) return static_cast<Money>((static_cast<Wide>(value) + 5) / 10);
    const Money shifted = value + 5;
    Money q = shifted / 10;
    if (shifted % 10 != 0 && shifted < 0) --q;
    return q;
}

// A currency weighting as the exact decimal it was entered as (the shortest decimal that reads
// back as the stored double: 0.7 is 7/10, not the double's binary fraction just below it).
// FiguresTooLarge for a weighting outside the range the load accepts.
Ratio WeightingRatio(double weighting);

// True when the currency weighting lies in the range entry and load accept.
bool WeightingInRange(double weighting);

// "1,234.56" for a number of cents, "-1,234.56" below 0 (any 64-bit value).
std::string CentsText(Money cents);

}  // namespace Database

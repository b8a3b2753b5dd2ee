/*
 * Scales money by exact fractions in integer arithmetic, so that results are truncated toward zero
 * and never drift through floating point. A product of two 128-bit numbers is held in 256 bits and
 * divided back down, while a floating-point guess can stand in for that division once it has been
 * corrected with integers. Weightings become fractions through their decimal text. Results that do
 * not fit are reported by throwing FiguresTooLarge.
 */
#include "model/Money.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Database {
namespace {

// Negates in unsigned arithmetic, because the most negative value has no positive signed
// counterpart.
UWide Magnitude(Wide value) {
    return value < 0 ? ~static_cast<UWide>(value) + 1 : static_cast<UWide>(value);
}

// The 256-bit product of two 128-bit magnitudes as (high, low).
void Multiply(UWide a, UWide b, UWide& high, UWide& low) {
    const UWide mask = (UWide{1} << 64) - 1;
    const UWide a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
    const UWide p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // Three terms below 2^64 cannot overflow here; what exceeds 64 bits is carried into high.
    const UWide middle = (p00 >> 64) + (p01 & mask) + (p10 & mask);
    low = (p00 & mask) | (middle << 64);
    high = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
}

// (high:low) / divisor for high < divisor: the quotient fits 128 bits.
UWide Divide(UWide high, UWide low, UWide divisor) {
    UWide quotient = 0;
    UWide rest = high;
    for (int bit = 127; bit >= 0; --bit) {
        // The shift drops the top bit. When it was set, the true remainder exceeds any divisor,
        // and the wrapping subtraction still gives the right rest.
        const bool carry = (rest >> 127) != 0;
        rest = (rest << 1) | ((low >> bit) & 1);
        if (carry || rest >= divisor) {
            rest -= divisor;
            quotient |= UWide{1} << bit;
        }
    }
    return quotient;
}

}  // namespace

// The product is not reduced, so a long chain of factors can throw even where the reduced fraction
// would fit.
Ratio operator*(const Ratio& a, const Ratio& b) {
    Ratio product;
    if (__builtin_mul_overflow(a.num, b.num, &product.num) ||
        __builtin_mul_overflow(a.den, b.den, &product.den))
        throw FiguresTooLarge();
    return product;
}

// Works on magnitudes and applies the sign last, which truncates toward zero: -7 x 1 / 2 gives 3,
// then -3.
Money MulDivTruncWide(Money value, Wide num, Wide den) {
    if (den == 0) throw FiguresTooLarge();
    const bool negative = ((value < 0) != (num < 0)) != (den < 0);
    const UWide divisor = Magnitude(den);
    UWide high = 0;
    UWide low = 0;
    Multiply(Magnitude(value), Magnitude(num), high, low);
    // Here the quotient would need more than 128 bits; the check also establishes the precondition
    // of Divide.
    if (high >= divisor) throw FiguresTooLarge();
    const UWide quotient = high == 0 ? low / divisor : Divide(high, low, divisor);
    // Symmetric, so that the result can be negated.
    if (quotient > (UWide{1} << 63) - 1) throw FiguresTooLarge();
    return negative ? static_cast<Money>(-static_cast<Wide>(quotient))
                    : static_cast<Money>(quotient);
}

// Moves the sign to the numerator and reduces whole factors only: 200/100 becomes 2/1, but 2/4
// stays as it is.
Ratio ExactFactor::Reduced(Ratio ratio) {
    if (ratio.den < 0) ratio = {-ratio.num, -ratio.den};
    // Only a whole factor is worth finding (it needs no correction); one division tells.
    if (ratio.den > 1 && ratio.num == static_cast<std::int64_t>(ratio.num) &&
        ratio.den == static_cast<std::int64_t>(ratio.den)) {
        const auto num = static_cast<std::int64_t>(ratio.num);
        const auto den = static_cast<std::int64_t>(ratio.den);
        if (num % den == 0) return {num / den, 1};
    } else if (ratio.den > 1 && ratio.num % ratio.den == 0) {
        return {ratio.num / ratio.den, 1};
    }
    return ratio;
}

Money ExactFactor::Corrected(Money value, double guess) const {
    // The bounds keep the cast to Money defined; a NaN guess fails them too and takes the exact
    // path.
    if (!fits_ || !(guess > -4.0e18 && guess < 4.0e18)) return MulDivTrunc(value, ratio_);
    // The guess lies within 1 of the exact value: a step corrects it.
    Money q = static_cast<Money>(guess);
    const Wide product = static_cast<Wide>(value) * static_cast<std::int64_t>(ratio_.num);
    const Wide den = static_cast<std::int64_t>(ratio_.den);
    Wide rest = product - static_cast<Wide>(q) * den;
    // The rest must end with the product's sign and a size below den, which is truncation toward
    // zero. For -7 x 1/2 with guess -4 the rest is 1, so q steps to -3 and the rest becomes -1.
    if (product >= 0) {
        while (rest < 0)
            --q, rest += den;
        while (rest >= den)
            ++q, rest -= den;
    } else {
        while (rest > 0)
            ++q, rest -= den;
        while (rest <= -den)
            --q, rest += den;
    }
    return q;
}

bool WeightingInRange(double weighting) {
    if (!std::isfinite(weighting)) return false;
    const double magnitude = std::fabs(weighting);
    return weighting == 0.0 || (magnitude >= kSmallestWeighting && magnitude <= kLargestWeighting);
}

Ratio WeightingRatio(double weighting) {
    if (!WeightingInRange(weighting)) throw FiguresTooLarge();
    if (weighting == 0.0) return {0, 1};
    // The weighting the user entered: the shortest decimal that reads back as the stored double
    // (what the weighting box shows), so that 0.7 weighs exactly 7/10.
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, weighting);
    if (error != std::errc()) throw FiguresTooLarge();
    Wide digits = 0;
    int exponent = 0;
    bool negative = false;
    bool fraction = false;
    for (const char* at = text; at < end; ++at) {
        if (*at == '-') {
            negative = true;
        } else if (*at == '.') {
            fraction = true;
        } else if (*at == 'e' || *at == 'E') {
            int power = 0;
            // from_chars accepts a minus sign but not a plus, so a plus is skipped first.
            std::from_chars(at + 1 + (at[1] == '+' ? 1 : 0), end, power);
            exponent += power;
            break;
        } else {
            digits = digits * 10 + (*at - '0');
            if (fraction) --exponent;
        }
    }
    // For -0.25 the digits are 25 and the exponent -2, giving -25/100; only one of the two loops
    // below runs.
    Ratio ratio{negative ? -digits : digits, 1};
    for (; exponent > 0; --exponent)
        ratio.num *= 10;
    for (; exponent < 0; ++exponent)
        ratio.den *= 10;
    return ratio;
}

// Groups the whole part in thousands: 1234567 gives "12,345.67" and -5 gives "-0.05".
std::string CentsText(Money cents) {
    const bool negative = cents < 0;
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(cents) + 1 : static_cast<std::uint64_t>(cents);
    const std::string whole = std::to_string(magnitude / 100);
    std::string text;
    for (size_t i = 0; i < whole.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three, but not before the first
        // digit.
        if (i > 0 && (whole.size() - i) % 3 == 0) text += ',';
        text += whole[i];
    }
    text += '.';
    text += static_cast<char>('0' + magnitude % 100 / 10);
    text += static_cast<char>('0' + magnitude % 10);
    return negative ? "-" + text : text;
}

}  // namespace Database

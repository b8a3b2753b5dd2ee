#pragma once

#include <cstdint>
#include <string_view>

#include "import/basestruct/String.h"

namespace BaseStruct {

// A money amount of the ledger import in ten-thousandths of the money unit.
class Currency {
  public:
    Currency() = default;
    explicit Currency(std::int64_t value) : value_(value) {}

    void Set(std::int64_t value) { value_ = value; }
    std::int64_t Get() const { return value_; }
    void Add(const Currency& other) { value_ += other.value_; }
    void Subtract(const Currency& other) { value_ -= other.value_; }
    // The most negative value becomes the most positive one.
    void Negate() { value_ = value_ == INT64_MIN ? INT64_MAX : -value_; }
    // Adds or subtracts unless the result would leave the range -INT64_MAX..INT64_MAX; false (the
    // value unchanged) when it would. Sums of outside amounts go through these.
    bool AddChecked(const Currency& other);
    bool SubtractChecked(const Currency& other);
    bool IsZero() const { return value_ == 0; }
    bool IsNegative() const { return value_ < 0; }
    bool IsPositive() const { return value_ > 0; }

    // Reads an amount as accounting packages write it: "$" and "," are dropped; "(", ")" and "-"
    // are dropped and make the amount negative wherever they stand; then an integer with an
    // optional "." and fraction (cut or padded to two digits). A text of nothing but white space
    // gives 0. False, with the value unchanged, when no integer starts the text or when it does
    // not fit the value range.
    bool Parse(std::string_view text);
    // "$1,234.56", "-$1,234.56"; digits below the cent are not shown.
    String Format() const;

    std::uint32_t Hash() const;
    // 0 when the values are equal, else -1 or 1 by value.
    int Compare(const Currency& other) const;

    friend bool operator==(const Currency&, const Currency&) = default;

  private:
    std::int64_t value_ = 0;
};

}  // namespace BaseStruct

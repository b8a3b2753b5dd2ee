#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "model/Base.h"

namespace Database {

// A dated percentage of a tax rate: applies from effective year/month (0 = January) on.
class CTaxSubRate final : public CBase {
  public:
    CTaxSubRate() = default;
    CTaxSubRate(std::int32_t year, std::int32_t month, Rate rate_)
        : effectiveYear(year), effectiveMonth(month), rate(rate_) {}
    const char* ClassName() const override { return "CTaxSubRate"; }

    std::int32_t effectiveYear = 1950;
    std::int32_t effectiveMonth = 0;
    Rate rate = 0;
};

// A tax rate of a setup: a short code and the history of its percentages.
class CTaxRate final : public CBase {
  public:
    CTaxRate() = default;
    explicit CTaxRate(std::string code_) : code(std::move(code_)) {}
    const char* ClassName() const override { return "CTaxRate"; }

    // The code is the rate's name.
    std::string GetName() const override { return code; }

    // The percentage in force in calendar year/month (0 = January): the last sub-rate, in list
    // order, that took effect at or before that month; 0 when there is none.
    Rate GetRate(int year, int month) const;

    // Adds a dated percentage behind every sub-rate that takes effect at or before the same month,
    // so that rates entered out of date order are still kept in date order (and a second rate
    // for the same month supersedes the first). Appending in date order is a plain append.
    void AddSubRate(int year, int month, Rate value);

    // Replaces code and sub-rates by deep copies of the source's.
    void CopyFrom(const CTaxRate& source);

    std::string code = "N";
    ObjectList<CTaxSubRate> subRates;
};

// A tax type of a company (GST, VAT, PST ...), twin of the tax item at the same position in every
// year of the company.
class CTaxSetup final : public CBase {
  public:
    explicit CTaxSetup(const std::string& name = "Tax") { SetName(name.empty() ? "Tax" : name); }
    const char* ClassName() const override { return "CTaxSetup"; }

    // Replaces every rate by deep copies of the source's, then takes over the name and the period
    // fields.
    void CopyFrom(const CTaxSetup& source);

    // Calendar month number (January = 1) in which a tax period ends.
    std::int32_t periodEndMonth = 0;
    std::int32_t periodLength = 1;
    std::int32_t paymentDelay = 0;
    bool compound = false;
    ObjectList<CTaxRate> rates;
};

// A retired record that no operation creates; files that name it are still read.
struct CTax {
    std::array<std::int32_t, 3> leadingInts{};
    std::array<Money, 2> firstAmounts{};
    std::array<std::int32_t, 3> middleInts{};
    std::array<Money, 2> lastAmounts{};
};

}  // namespace Database

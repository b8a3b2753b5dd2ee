/*
 * Finds the percentage a tax charges in a given month and keeps the dated percentages in the order
 * that search relies on. GetRate lets later list entries win, so AddSubRate inserts by date. The
 * CopyFrom methods build new objects, so source and target share none.
 */
#include "model/Tax.h"

namespace Database {

Rate CTaxRate::GetRate(int year, int month) const {
    Rate result = 0;
    for (const auto& sub : subRates) {
        if (sub->effectiveYear < year ||
            (sub->effectiveYear == year && sub->effectiveMonth <= month)) {
            result = sub->rate;
        }
    }
    return result;
}

void CTaxRate::AddSubRate(int year, int month, Rate value) {
    int position = subRates.Count();
    // With 2010/6 and 2015/0 stored, adding 2012/3 steps back past 2015/0 and inserts at position
    // 1.
    while (position > 0) {
        const auto& before = subRates.At(position - 1);
        if (before.effectiveYear < year ||
            (before.effectiveYear == year && before.effectiveMonth <= month)) {
            break;
        }
        --position;
    }
    subRates.Insert(position, std::make_unique<CTaxSubRate>(year, month, value));
}

void CTaxRate::CopyFrom(const CTaxRate& source) {
    code = source.code;
    subRates.Clear();
    for (const auto& sub : source.subRates) {
        subRates.Append(
            std::make_unique<CTaxSubRate>(sub->effectiveYear, sub->effectiveMonth, sub->rate));
    }
}

void CTaxSetup::CopyFrom(const CTaxSetup& source) {
    // The source must be another object, because the target's rates are cleared before the
    // source's are read.
    rates.Clear();
    for (const auto& rate : source.rates) {
        auto copy = std::make_unique<CTaxRate>();
        copy->CopyFrom(*rate);
        rates.Append(std::move(copy));
    }
    SetName(source.Name());
    periodEndMonth = source.periodEndMonth;
    periodLength = source.periodLength;
    paymentDelay = source.paymentDelay;
    compound = source.compound;
}

}  // namespace Database

#pragma once

#include <memory>

#include "model/NewForecast.h"
#include "model/PERT.h"

namespace calctest {

using Database::CPERT;
using Database::Money;

// A new forecast with one year numbered 2011: without tax (the blank region), October 2010 to
// September 2011; with the New Zealand GST defaults when nz is set, April 2010 to March 2011.
inline std::unique_ptr<CPERT> Forecast(bool nz = false) {
    auto root = std::make_unique<CPERT>();
    Database::NewForecast(*root, nz ? Database::NewZealand : Database::Blank,
                          Database::Edition::Advanced, {2010, nz ? 5 : 10, 1});
    return root;
}

inline Database::CYear& Year(CPERT& root, int scenario, int company, int year = 0) {
    return root.GetCompany(0, scenario, company).GetYear(year);
}

template <class T = Item::CItem>
T& Row(CPERT& root, int scenario, int company, int year, int type, int position) {
    return Year(root, scenario, company, year).GetItemAs<T>(type, position);
}

inline Item::CItem& Caption(CPERT& root, int scenario, int company, int year, int row) {
    return Row(root, scenario, company, year, Item::Total, row);
}

}  // namespace calctest

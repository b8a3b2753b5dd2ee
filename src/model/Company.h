#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Base.h"
#include "model/Money.h"
#include "model/Settings.h"
#include "model/Tax.h"
#include "model/Year.h"

namespace Database {

// A calendar month: year and month (0 = January).
struct MonthDate {
    int year = 0;
    int month = 0;
    bool operator==(const MonthDate&) const = default;
};

// A company of a scenario: its financial years in calendar order, its tax setups and its ledger
// matchings.
class CCompany final : public CBase {
  public:
    const char* ClassName() const override { return "CCompany"; }

    std::string importFile;
    std::string importFormat = "QuickBooks";
    bool importFlag = false;  // the last import took ledger amounts as tax-inclusive
    CMatchingList matchingList;
    double weight = 1.0;
    ObjectList<CYear> years;
    ObjectList<CTaxSetup> taxSetups;

    // ---- lookups ----
    CYear& GetYear(int index) const { return years.At(index); }
    CYear* FindYear(int index) const { return years.Find(index); }
    int GetYearCount() const { return years.Count(); }
    int GetHiddenYearCount() const;
    CTaxSetup& GetTaxSetup(int index) const { return taxSetups.At(index); }
    int GetTaxSetupCount() const { return taxSetups.Count(); }
    // Rates of a setup; 0 when the setup is missing.
    int GetTaxRateCount(int setup) const;

    // ---- dates ----
    // Absolute month (calendar year * 12 + month) of the first month of year y: the first year is
    // dated by its number, every later year from the month after the previous year's last month.
    // "invalid year" when y is missing.
    int YearFirstAbsoluteMonth(int y) const;
    // Calendar year and month of fiscal position k of year y.
    MonthDate DateOf(int y, int k) const;
    // Position of a year of this company, or -1.
    int IndexOfYear(const CYear& year) const;

    // Tax multiplier of a row with these tax slots in a calendar month (0 = January): 1 plus the
    // rates of the chosen rates, compound setups multiplying. Slots of -1 and missing setups or
    // rates count for nothing. Exact; FiguresTooLarge when it does not fit 128 bits.
    Ratio TaxMultiplier(const std::vector<std::int32_t>& slots, int year, int month) const;

    // ---- years ----
    int AddYear(int number, int startMonth, int months, int copyMode);
    int SetLastYearMonths(int months);
    int RemoveYear(int year);
    int SetYearHidden(int year, bool hidden);
    // Copy by calendar month. The first n years are the old sequence, the years behind them the
    // new one, each sequence dated from its own first year's number. Every new month takes the
    // old month of the same date (CYear::CopyMonth); new months before the old sequence are
    // cleared and take the old first month's display and graph flags, new months after it those
    // of the old last month. A new sequence that starts earlier gives its first year the old
    // first year's opening balances; the new year that holds the first common month takes that
    // old month's computed opening balances (the old years must have been calculated). Calendar
    // slots outside each new year are cleared. 1 when a sequence is empty or a row or a graph is
    // missing in one of the years (what was copied before stays).
    int CopyYearsByMonth(int n);

    // ---- rows, graphs, notes and captions: every year, with the matchings kept right ----
    int AddItem(const std::string& name, int type);
    int EditItem(int type, int position, const std::string& name, int taxSetup, int taxRate,
                 int newType);
    int MoveItem(int type, int position, int after);
    int RemoveItem(int type, int position);
    int MergeItems(int type, int source, int target);
    int AddGraph(const std::string& name, int templatePosition);
    int RenameGraph(int graph, const std::string& name);
    int RemoveGraph(int graph);
    int MoveGraph(int graph, int after);
    int SetGraphHidden(int graph, bool hidden);
    int AttachNote(int note, int type, int position);
    int RemoveNote(int note);
    int EditNote(int note, const std::string& text);
    int SetCaption(int index, const std::string& text);
    int SetCaptionAppendTax(int index, bool append);
    int SetCaptionOption(int index, int value);

    // ---- tax configuration: the setups with their twin tax items and every row's slots ----
    int AddTaxSetup(const std::string& name, int periodEndMonth, int periodLength, int paymentDelay,
                    bool compound);
    // A non-empty name renames the setup and its tax items; each number >= 0 replaces its field;
    // the compound flag is always set.
    int EditTaxSetup(int setup, const std::string& name, int periodEndMonth, int periodLength,
                     int paymentDelay, bool compound);
    int RemoveTaxSetup(int setup);
    int MoveTaxSetup(int setup, int after);
    int AddTaxRate(int setup, const std::string& code);
    int AddTaxRateCopy(int setup, const CTaxRate& source);
    int ReplaceTaxRate(int setup, int rate, const CTaxRate& source);
    // Deletes the rate; every row's slot that chose it becomes -1, later choices move down by one.
    int RemoveTaxRate(int setup, int rate);
    // Adds a dated percentage, kept in date order (see CTaxRate::AddSubRate).
    int AddSubRate(int setup, int rate, int year, int month, Rate value);
    // The rate, or nullptr when the setup or the rate is missing.
    CTaxRate* GetTaxRate(int setup, int rate) const;

    // Company copy: with copy names the name and weight; then each year and each tax setup into
    // the one at the same position (created when missing).
    int CopyFrom(const CCompany& source, int copyMode, bool copyActual, bool copyNames);

  private:
    template <class F>
    int EveryYear(F&& f);
};

}  // namespace Database

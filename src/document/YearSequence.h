#pragma once

#include "document/Edit.h"
#include "model/EntityAddress.h"

namespace Database {
class CCompany;
}

// The operations on the forecast's run of consecutive years: appending a year, changing the first
// or the last year, and shifting the monthly data by a number of months (Offset Zeridodo). Each
// works on every company of every scenario of every view, so that all copies keep the same years.
// A step of the data root that fails ends the operation without a message; a rebuild of the years
// that fails is taken back, so that the forecast is as it was.
namespace Doc {

using Database::EntityAddress;

// Appends a year (copy mode 0 structure only, 1 expected to expected, 2 actual to expected).
// When the forecast has more than one year the last one is first made 12 months long. The view
// goes to the new year.
class AddYear final : public Edit {
  public:
    AddYear(int number, int startMonth, int months, int copyMode)
        : number_(number), startMonth_(startMonth), months_(months), copyMode_(copyMode) {}
    std::string Name() const override { return "Add Year"; }
    EditResult Apply(Document& document) const override;

  private:
    int number_, startMonth_, months_, copyMode_;
};

// Changes the first or the last year. The last year (when it is not also the first) takes the new
// number of months: months that fall out are cleared. The first year is rebuilt: the years are
// replaced by a run that begins with the entered year and covers as many months as the old run
// (the entered months when they are more), each month taking the values of the old month of the
// same date; the opening balances follow the first common month.
class EditYear final : public Edit {
  public:
    EditYear(int year, int number, int startMonth, int months)
        : year_(year), number_(number), startMonth_(startMonth), months_(months) {}
    // A user company of a user scenario shows its first or its last year.
    static bool Enabled(const Document& document, const EntityAddress& position);
    std::string Name() const override { return "Edit Year"; }
    std::string Question() const override {
        return "Data will be lost in removed Months. Do you wish to continue?";
    }
    std::string QuestionCaption() const override { return "Warning"; }
    EditResult Apply(Document& document) const override;

  private:
    int year_, number_, startMonth_, months_;
};

// Shifts the monthly data by months (-12 to 12): month k of the run receives what month k - months
// held, months whose source lies outside the run are cleared. The run first grows by the offset at
// its end (a positive offset) or at its start (a negative one, keeping its end and its year
// boundaries). The data moves in every view, for every user scenario or only the scenario of that
// index, and every user company or only the company of that index. An offset of 0 changes nothing
// and succeeds. The view goes to the first year.
class OffsetZeridodo final : public Edit {
  public:
    OffsetZeridodo(int months, int scenario, int company, bool allScenarios = true,
                   bool allCompanies = true)
        : months_(months),
          scenario_(scenario),
          company_(company),
          allScenarios_(allScenarios),
          allCompanies_(allCompanies) {}
    std::string Name() const override { return "Offset Zeridodo"; }
    std::string Question() const override {
        return "Your Data is about to be moved. Do you wish to continue?";
    }
    std::string QuestionCaption() const override { return "Warning"; }
    EditResult Apply(Document& document) const override;

  private:
    int months_, scenario_, company_;
    bool allScenarios_, allCompanies_;
};

// Moves a company's monthly data by months over its run of years (the data step of the offset);
// 1 when a month copy fails (the months moved before stay moved).
int ShiftMonths(Database::CCompany& company, int months);

}  // namespace Doc

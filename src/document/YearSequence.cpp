#include "document/YearSequence.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "document/Document.h"
#include "document/EntityForms.h"
#include "model/ModelError.h"

namespace Doc {

namespace {

using Database::CPERT;
using Database::CYear;
using Database::Level;

EditResult Refused(const std::string& text = {}) {
    EditResult result;
    result.ok = false;
    if (!text.empty()) result.messages.push_back({"Error", text});
    return result;
}

EditResult Shown(int year, bool ok = true) {
    EditResult result;
    result.ok = ok;
    result.changed = true;
    result.select = EntityAddress::Only(Level::Year, year);
    return result;
}

// The message for values no Year dialog lets through; empty when they are all right. A start
// month outside the year has no box message (it is chosen from a list): "-" refuses it silently.
std::string CheckYear(int number, int startMonth, int months) {
    if (number < kFirstYearNumber || number > kLastYearNumber)
        return IntegerRangeMessage(kFirstYearNumber, kLastYearNumber);
    if (months < 1 || months > 12) return IntegerRangeMessage(1, 12);
    if (startMonth < 0 || startMonth > 11) return "-";
    return {};
}

EditResult RefusedFor(const std::string& check) {
    return Refused(check == "-" ? std::string() : check);
}

// The old years' computed opening balances, which a rebuild carries over; false when the
// forecast cannot be calculated (a damaged file).
bool CalculateOld(Document& document) {
    try {
        document.Calculate();
        return true;
    } catch (const Database::ModelError&) {
        return false;
    }
}

// Removes the years from position `count` on: what a failed rebuild appended.
void RemoveYearsFrom(CPERT& root, int count) {
    for (int y = root.GetYearCount() - 1; y >= count; --y) {
        if (root.RemoveYear(y) != 0) return;
    }
}

// Appends a run of years behind the years there are: first (number, startMonth, months), then the
// following numbers, each beginning at the month after the end of that first year, with 12 months
// or what is left, until `span` months are covered. Every year copies the expected amounts of
// the year before it (the rebuild overwrites them month by month).
int AppendRun(CPERT& root, int number, int startMonth, int months, int span) {
    if (root.AddYear(number, startMonth, months, 1) != 0) return 1;
    const int next = (startMonth + months) % 12;
    for (int covered = months; covered < span;) {
        const int length = std::min(12, span - covered);
        if (root.AddYear(++number, next, length, 1) != 0) return 1;
        covered += length;
    }
    return 0;
}

// Copies the old years (the first `count`) month by month into the run appended behind them and
// removes them. 1 when the copy failed: the appended run is removed again.
int ReplaceOldYears(CPERT& root, int count) {
    if (root.CopyYearsByMonth(count) != 0) return 1;
    for (int y = 0; y < count; ++y)
        root.RemoveYear(0);
    return 0;
}

}  // namespace

// ---- Add Year ----

EditResult AddYear::Apply(Document& document) const {
    auto& root = document.Root();
    if (const std::string check = CheckYear(number_, startMonth_, months_); !check.empty())
        return RefusedFor(check);
    if (copyMode_ < 0 || copyMode_ > 2) return Refused();
    const int count = root.GetYearCount();
    const CYear* last = DocumentYear(root, count - 1);
    const int lastMonths = last != nullptr ? last->months : 12;
    // The years stay consecutive: a short last year becomes a whole one before another follows.
    const bool lengthen = count > 1 && lastMonths != 12;
    if (lengthen && root.SetLastYearMonths(12) != 0) return Shown(count - 1, false);
    if (root.AddYear(number_, startMonth_, months_, copyMode_) != 0) {
        if (lengthen) root.SetLastYearMonths(lastMonths);
        return Refused();
    }
    return Shown(count);
}

// ---- Edit Year ----

bool EditYear::Enabled(const Document& document, const EntityAddress& position) {
    if (position.scenario < 0 || position.company < 0 || position.year < 0) return false;
    const auto* company =
        document.Root().FindCompany(position.view, position.scenario, position.company);
    if (company == nullptr) return false;
    const int count = company->GetYearCount();
    return position.year < count && (position.year == 0 || position.year == count - 1);
}

EditResult EditYear::Apply(Document& document) const {
    auto& root = document.Root();
    if (const std::string check = CheckYear(number_, startMonth_, months_); !check.empty())
        return RefusedFor(check);
    const int count = root.GetYearCount();
    if (year_ < 0 || year_ >= count) return Refused();
    if (year_ != 0) {
        // Only the first and the last year can change, so that the years stay consecutive.
        if (year_ != count - 1) return Refused();
        return Shown(year_, root.SetLastYearMonths(months_) == 0);
    }
    // The first year: a new run of years from the entered month, as long as the old one.
    if (!CalculateOld(document)) return Refused(FailureMessage().text);
    const int span = SpanMonths(root);
    if (AppendRun(root, number_, startMonth_, months_, span) != 0 ||
        ReplaceOldYears(root, count) != 0) {
        RemoveYearsFrom(root, count);
        return Refused();
    }
    return Shown(0);
}

// ---- Offset Zeridodo ----

int ShiftMonths(Database::CCompany& company, int months) {
    std::vector<std::pair<CYear*, int>> run;  // each month of the run: its year, calendar month
    for (const auto& year : company.years) {
        if (year->months < 1 || year->months > 12) return 1;
        for (int k = 0; k < year->months; ++k)
            run.emplace_back(year.get(), year->CalendarMonth(k));
    }
    const int total = static_cast<int>(run.size());
    const auto move = [&](int k) {
        auto [year, month] = run[static_cast<size_t>(k)];
        const int from = k - months;
        if (from < 0 || from >= total) return year->ClearMonth(month);
        const auto& source = run[static_cast<size_t>(from)];
        return year->CopyMonth(month, *source.first, source.second);
    };
    // Each month is read before it is overwritten.
    if (months > 0) {
        for (int k = total - 1; k >= 0; --k) {
            if (move(k) != 0) return 1;
        }
    } else {
        for (int k = 0; k < total; ++k) {
            if (move(k) != 0) return 1;
        }
    }
    return 0;
}

EditResult OffsetZeridodo::Apply(Document& document) const {
    auto& root = document.Root();
    if (months_ < -kMaxOffset || months_ > kMaxOffset)
        return Refused(IntegerRangeMessage(-kMaxOffset, kMaxOffset));
    EditResult unchanged;
    unchanged.select = EntityAddress::Only(Level::Year, 0);
    if (months_ == 0) return unchanged;

    const int count = root.GetYearCount();
    const CYear* last = DocumentYear(root, count - 1);
    if (last == nullptr) return Refused();
    const int lastNumber = last->year;
    const int lastStart = last->startMonth;
    const int lastMonths = last->months;
    const int shift = std::abs(months_);
    // A failed step takes the years back to what they were.
    const auto takeBack = [&] {
        RemoveYearsFrom(root, count);
        root.SetLastYearMonths(lastMonths);
        return Refused();
    };
    if (months_ < 0 && !CalculateOld(document)) return Refused(FailureMessage().text);

    // Room for the shifted months: the run grows by the offset at its end.
    if (lastMonths + shift <= 12 && months_ > 0) {
        if (root.SetLastYearMonths(lastMonths + shift) != 0) return takeBack();
    } else if (lastMonths + shift > 12) {
        if (root.SetLastYearMonths(12) != 0 ||
            root.AddYear(lastNumber + 1, lastStart, lastMonths + shift - 12, 0) != 0)
            return takeBack();
    } else if (root.AddYear(lastNumber + 1, (lastStart + lastMonths) % 12, shift, 0) != 0) {
        return takeBack();
    }
    if (months_ < 0) {
        // The months added at the end only make the new run as long; the new run begins the
        // offset earlier and ends where the old one ended, with the same year boundaries.
        const CYear* first = DocumentYear(root, 0);
        const int oldCount = root.GetYearCount();
        const int span = SpanMonths(root);
        const int number = first->year - (first->months + shift - 1) / 12;
        const int start = (first->startMonth - shift + 12) % 12;
        const int months = (first->months + shift) % 12 == 0 ? 12 : (first->months + shift) % 12;
        if (AppendRun(root, number, start, months, span) != 0 ||
            ReplaceOldYears(root, oldCount) != 0)
            return takeBack();
    }

    // Move the data: every view, the scenarios and companies the ticks name; a view without the
    // named scenario or company ends the walk.
    int status = 0;
    bool end = false;
    for (const auto& view : root.views) {
        if (!allScenarios_ && view->FindScenario(scenario_) == nullptr) break;
        const int firstScenario = allScenarios_ ? 0 : scenario_;
        const int lastScenario = allScenarios_ ? view->GetScenarioCount() - 1 : scenario_;
        for (int s = firstScenario; s <= lastScenario && !end; ++s) {
            auto& scenario = view->GetScenario(s);
            if (!allCompanies_ && scenario.FindCompany(company_) == nullptr) {
                end = true;
                break;
            }
            const int firstCompany = allCompanies_ ? 0 : company_;
            const int lastCompany = allCompanies_ ? scenario.GetCompanyCount() - 1 : company_;
            for (int c = firstCompany; c <= lastCompany && !end; ++c) {
                status = ShiftMonths(scenario.GetCompany(c), months_);
                end = status != 0;
            }
        }
        if (end) break;
    }
    return Shown(0, status == 0);
}

}  // namespace Doc

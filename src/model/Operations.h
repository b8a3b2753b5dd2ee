/*
 * Spreads one structural change over all companies or scenarios below a node, so that parallel
 * copies keep the same shape. A deriving class passes itself as the template argument and supplies
 * the list of targets; the company methods collect that list afresh and hand it to one of two
 * runners. AddToEvery takes an addition back from the earlier targets when a later one fails.
 * RunOnEvery visits every target regardless and leaves the successful ones changed.
 */
#pragma once

#include <string>
#include <vector>

#include "model/Company.h"

namespace Database {

// Only pointers to CScenario are handled here, so a declaration is enough; a method body that
// calls into it needs the full class.
class CScenario;

// Runs an adding operation on every target in turn; when one fails (it leaves itself unchanged),
// the element added to the targets already done is removed again and the result is 1.
template <class T, class Add, class Undo>
int AddToEvery(const std::vector<T*>& targets, Add&& add, Undo&& undo) {
    for (size_t i = 0; i < targets.size(); ++i) {
        if (add(*targets[i]) != 0) {
            // With three targets and a failure on the third, i is 2 and undo runs on targets 0 and
            // 1 only. The failing target is left out because it added nothing, and undoing there
            // would remove an older element. An empty target list never gets here and counts as
            // success.
            for (size_t done = 0; done < i; ++done)
                undo(*targets[done]);
            return 1;
        }
    }
    return 0;
}

// Runs an operation on every target; 1 when any of them failed.
template <class T, class Op>
int RunOnEvery(const std::vector<T*>& targets, Op&& op) {
    // There is no early exit and no undo: with results 0, 2 and 0 all three targets have run, the
    // first and third stay changed, and the return value is 1.
    int result = 0;
    for (T* target : targets)
        result |= op(*target) != 0 ? 1 : 0;
    return result;
}

// The company operations (years, rows, graphs, notes, captions) at a level above the company:
// applied to every company below it. Derived provides CollectCompanies().
template <class Derived>
class CompanyOperations {
  public:
    // number is the number of the financial year, whereas year in RemoveYear and SetYearHidden is
    // a position from 0. The undo relies on the new year being the last one, at count - 1.
    int AddYear(int number, int startMonth, int months, int copyMode) {
        return AddToEvery(
            Companies(),
            [&](CCompany& c) { return c.AddYear(number, startMonth, months, copyMode); },
            [](CCompany& c) { c.RemoveYear(c.GetYearCount() - 1); });
    }
    int SetLastYearMonths(int months) {
        return RunOnEvery(Companies(), [&](CCompany& c) { return c.SetLastYearMonths(months); });
    }
    // A failure in one company does not bring the year back in the companies that have already
    // removed it.
    int RemoveYear(int year) {
        return RunOnEvery(Companies(), [&](CCompany& c) { return c.RemoveYear(year); });
    }
    int CopyYearsByMonth(int n) {
        return RunOnEvery(Companies(), [&](CCompany& c) { return c.CopyYearsByMonth(n); });
    }
    int SetYearHidden(int year, bool hidden) {
        return RunOnEvery(Companies(), [&](CCompany& c) { return c.SetYearHidden(year, hidden); });
    }
    int AddItem(const std::string& name, int type) {
        return AddToEvery(
            Companies(), [&](CCompany& c) { return c.AddItem(name, type); },
            [&](CCompany& c) {
                // The undo goes through the years themselves. In each one the added row is the
                // last of its type, so the position is worked out per year from that year's own
                // count.
                for (const auto& year : c.years)
                    year->RemoveItem(type, year->GetItemCount(type) - 1);
            });
    }
    // One position serves all companies, which fits only while their rows stand in the same order.
    // The same holds for the tax setup and rate indexes.
    int EditItem(int type, int position, const std::string& name, int taxSetup, int taxRate,
                 int newType) {
        return RunOnEvery(Companies(), [&](CCompany& c) {
            return c.EditItem(type, position, name, taxSetup, taxRate, newType);
        });
    }
    int MoveItem(int type, int position, int after) {
        return RunOnEvery(Companies(),
                          [&](CCompany& c) { return c.MoveItem(type, position, after); });
    }
    int RemoveItem(int type, int position) {
        return RunOnEvery(Companies(), [&](CCompany& c) { return c.RemoveItem(type, position); });
    }
    int MergeItems(int type, int source, int target) {
        return RunOnEvery(Companies(),
                          [&](CCompany& c) { return c.MergeItems(type, source, target); });
    }
    int AddGraph(const std::string& name, int templatePosition) {
        return AddToEvery(
            Companies(), [&](CCompany& c) { return c.AddGraph(name, templatePosition); },
            [](CCompany& c) {
                // Graphs are held per year, so taking one back means removing the last graph from
                // each year of the company.
                for (const auto& year : c.years)
                    year->RemoveGraph(year->GetGraphCount() - 1);
            });
    }
    int RenameGraph(int graph, const std::string& name) {
        return RunOnEvery(Companies(), [&](CCompany& c) { return c.RenameGraph(graph, name); });
    }
    int RemoveGraph(int graph) {
        return RunOnEvery(Companies(), [&](CCompany& c) { return c.RemoveGraph(graph); });
    }
    int MoveGraph(int graph, int after) {
        return RunOnEvery(Companies(), [&](CCompany& c) { return c.MoveGraph(graph, after); });
    }
    int SetGraphHidden(int graph, bool hidden) {
        return RunOnEvery(Companies(),
                          [&](CCompany& c) { return c.SetGraphHidden(graph, hidden); });
    }
    int AttachNote(int note, int type, int position) {
        return RunOnEvery(Companies(),
                          [&](CCompany& c) { return c.AttachNote(note, type, position); });
    }
    int RemoveNote(int note) {
        return RunOnEvery(Companies(), [&](CCompany& c) { return c.RemoveNote(note); });
    }
    int EditNote(int note, const std::string& text) {
        return RunOnEvery(Companies(), [&](CCompany& c) { return c.EditNote(note, text); });
    }
    int SetCaption(int index, const std::string& text) {
        return RunOnEvery(Companies(), [&](CCompany& c) { return c.SetCaption(index, text); });
    }
    int SetCaptionAppendTax(int index, bool append) {
        return RunOnEvery(Companies(),
                          [&](CCompany& c) { return c.SetCaptionAppendTax(index, append); });
    }
    int SetCaptionOption(int index, int value) {
        return RunOnEvery(Companies(),
                          [&](CCompany& c) { return c.SetCaptionOption(index, value); });
    }

    // Each company holds its own list of setups, so the addition is repeated per company and the
    // undo drops the last setup of each one already done.
    int AddTaxSetup(const std::string& name, int periodEndMonth, int periodLength, int paymentDelay,
                    bool compound) {
        return AddToEvery(
            Companies(),
            [&](CCompany& c) {
                return c.AddTaxSetup(name, periodEndMonth, periodLength, paymentDelay, compound);
            },
            [](CCompany& c) { c.RemoveTaxSetup(c.GetTaxSetupCount() - 1); });
    }
    int EditTaxSetup(int setup, const std::string& name, int periodEndMonth, int periodLength,
                     int paymentDelay, bool compound) {
        return RunOnEvery(Companies(), [&](CCompany& c) {
            return c.EditTaxSetup(setup, name, periodEndMonth, periodLength, paymentDelay,
                                  compound);
        });
    }
    int RemoveTaxSetup(int setup) {
        return RunOnEvery(Companies(), [&](CCompany& c) { return c.RemoveTaxSetup(setup); });
    }
    int MoveTaxSetup(int setup, int after) {
        return RunOnEvery(Companies(), [&](CCompany& c) { return c.MoveTaxSetup(setup, after); });
    }
    int AddTaxRate(int setup, const std::string& code) {
        return AddToEvery(
            Companies(), [&](CCompany& c) { return c.AddTaxRate(setup, code); },
            [&](CCompany& c) {
                // The undo runs only on companies where the add returned 0, so the setup exists
                // there and its last rate is the one just added.
                auto& rates = c.GetTaxSetup(setup).rates;
                rates.Remove(rates.Count() - 1);
            });
    }
    // source is read once per company, so it must stay valid until the last company is done.
    int AddTaxRateCopy(int setup, const CTaxRate& source) {
        return AddToEvery(
            Companies(), [&](CCompany& c) { return c.AddTaxRateCopy(setup, source); },
            [&](CCompany& c) {
                auto& rates = c.GetTaxSetup(setup).rates;
                rates.Remove(rates.Count() - 1);
            });
    }
    // source is read again after earlier companies have had their rate replaced, so it must not
    // depend on a rate that this run replaces.
    int ReplaceTaxRate(int setup, int rate, const CTaxRate& source) {
        return RunOnEvery(Companies(),
                          [&](CCompany& c) { return c.ReplaceTaxRate(setup, rate, source); });
    }
    int RemoveTaxRate(int setup, int rate) {
        return RunOnEvery(Companies(), [&](CCompany& c) { return c.RemoveTaxRate(setup, rate); });
    }
    // Unlike AddTaxRate this has no undo: companies that accepted the dated rate keep it when
    // another company fails, and the result is 1.
    int AddSubRate(int setup, int rate, int year, int month, Rate value) {
        return RunOnEvery(Companies(), [&](CCompany& c) {
            return c.AddSubRate(setup, rate, year, month, value);
        });
    }

  protected:
    // The cast holds because Derived inherits from this template with itself as the argument; its
    // CollectCompanies() must be accessible from here. The pointers do not own the companies and
    // are gathered at each call, so companies added before are included, but the list must not be
    // kept across a removal.
    std::vector<CCompany*> Companies() { return static_cast<Derived&>(*this).CollectCompanies(); }
};

// The scenario operations (companies) at a level above the scenario: applied to every scenario
// below it, the combined ones included. Derived provides CollectScenarios().
template <class Derived>
class ScenarioOperations {
  public:
    int AddCompany(const std::string& name, double weight, int templatePosition);
    int EditCompany(int company, const std::string& name, double weight, bool setWeight);
    int RemoveCompany(int company);
    int MoveCompany(int company, int after);
    // Index -1 addresses the consolidated company, and the user's companies count from 0.
    int SetCompanyHidden(int company, bool hidden);

  protected:
    // Works like Companies(), one level higher, because companies are added to and removed from
    // their scenario.
    std::vector<CScenario*> Scenarios() { return static_cast<Derived&>(*this).CollectScenarios(); }
};

}  // namespace Database

/*
 * Prints the structure of a forecast as indented text. Print walks the views and their scenarios,
 * then lists the companies once, from the combined scenario of the first view, and hands its
 * consolidated company to PrintCompany for the years, row counts, tax setups and notes. The small
 * helpers above them format quoted names, the hidden mark and percentages. The model is only read,
 * through const references.
 */
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include "cli/ForecastCommand.h"
#include "model/Items.h"

namespace Cli {
namespace {

using Database::kMonthAbbreviations;

// Quotes inside the text are not escaped.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The leading space is part of the result, so a visible entity adds nothing to its line.
std::string Hidden(const Database::CBase& entity) {
    return entity.IsHidden() ? " (hidden)" : "";
}

// A rate counts hundredths of a percent: 1250 gives 12.50%. The sign is written on its own because
// dividing would lose it for small values: -5 gives 0 whole and 5 hundredths, padded to -0.05%.
std::string Percent(Database::Rate rate) {
    std::ostringstream text;
    text << (rate < 0 ? "-" : "") << std::llabs(rate) / 100 << "."
         << (std::llabs(rate) % 100 < 10 ? "0" : "") << std::llabs(rate) % 100 << "%";
    return text.str();
}

void PrintCompany(const Database::CCompany& company, std::ostream& out) {
    out << "  years: " << company.GetYearCount() << "\n";
    for (int y = 0; y < company.GetYearCount(); ++y) {
        const auto& year = company.GetYear(y);
        // The calendar date of the year's first month, whose year is printed apart from year.year
        // because the two can differ.
        const auto first = company.DateOf(y, 0);
        out << "    year " << y << ": " << year.year << ", " << year.months << " months from "
            << kMonthAbbreviations[static_cast<size_t>(first.month)] << " " << first.year
            << Hidden(year) << "\n";
    }
    // May be null for a company without years; the row counts and notes are then left out, while
    // the tax setups are still printed.
    const Database::CYear* first = company.years.Find(0);
    if (first != nullptr) {
        out << "  rows per type:";
        for (int type = 0; type < Item::kTypeCount; ++type) {
            out << (type == 0 ? " " : ", ") << Item::TypeName(type) << " "
                << first->GetItemCount(type);
        }
        out << "\n";
    }
    out << "  tax setups: " << company.GetTaxSetupCount() << "\n";
    for (int s = 0; s < company.GetTaxSetupCount(); ++s) {
        const auto& setup = company.GetTaxSetup(s);
        out << "    setup " << s << " " << Quoted(setup.GetName()) << ": period end month "
            << setup.periodEndMonth << ", length " << setup.periodLength << ", delay "
            << setup.paymentDelay << (setup.compound ? ", compound" : "") << "\n";
        for (int r = 0; r < setup.rates.Count(); ++r) {
            const auto& rate = setup.rates.At(r);
            out << "      rate " << r << " " << Quoted(rate.code) << ":";
            for (const auto& sub : rate.subRates) {
                out << " " << Percent(sub->rate) << " from "
                    << kMonthAbbreviations[static_cast<size_t>(
                           std::clamp(sub->effectiveMonth, 0, 11))]
                    << " " << sub->effectiveYear << ";";
            }
            out << "\n";
        }
    }
    if (first != nullptr) {
        // Like the row counts, the notes are taken from year 0.
        const auto& notes = first->Items(Item::Note);
        out << "  notes: " << notes.Count() << "\n";
        for (int n = 0; n < notes.Count(); ++n) {
            const auto& note = notes.AtAs<Item::CNote>(n);
            out << "    note " << Quoted(note.GetName()) << Hidden(note) << ": "
                << Quoted(note.text) << " on";
            // Each entry is shown as its type and position, for example (2,5), not as the name of
            // a row.
            for (const auto& e : note.entries)
                out << " (" << e.type << "," << e.position << ")";
            out << "\n";
        }
    }
}

class InfoCommand final : public ForecastCommand {
  public:
    InfoCommand()
        : ForecastCommand({"info",
                           R"(  info FILE          print the structure of a forecast
)",
                           R"(Usage: quorvel-cli info FILE
Prints the views, scenarios, companies, years, rows per type, tax setups with their
rates and the notes of a forecast; hidden entities are marked.
)",
                           {},
                           {}}) {}

    int Run(const Context& c) const override {
        if (c.args.positional.size() != 1) return Usage(c, "give one forecast file");
        return WithForecast(c, c.args.positional[0],
                            [&](Forecast& f) -> int { return Print(f.document.Root(), c.out); });
    }

  private:
    static int Print(const Database::CPERT& root, std::ostream& out) {
        out << "views: " << root.GetViewCount() << "\n";
        for (int v = 0; v < root.GetViewCount(); ++v) {
            const auto& view = root.GetView(v);
            out << "view " << v << " " << Quoted(view.GetName()) << Hidden(view) << ", amounts "
                << (view.taxMode == 1 ? "exclusive" : "inclusive") << " of tax\n";
            // Starts at -1 because the combined scenario has that position and is not part of
            // GetScenarioCount. The company loop below does the same for the consolidated company.
            for (int s = -1; s < view.GetScenarioCount(); ++s) {
                const auto& scenario = view.GetScenario(s);
                out << "  scenario " << s << " " << Quoted(scenario.GetName()) << " weight "
                    << scenario.weight << Hidden(scenario) << "\n";
            }
        }
        const auto* first = root.views.Find(0);
        const auto* combined = first != nullptr ? first->FindScenario(-1) : nullptr;
        // Without a first view or its combined scenario there are no companies to list; that still
        // counts as success, with the views already printed.
        if (combined == nullptr) return Success;
        out << "companies: " << combined->GetCompanyCount() << "\n";
        for (int co = -1; co < combined->GetCompanyCount(); ++co) {
            const auto& company = combined->GetCompany(co);
            out << "company " << co << " " << Quoted(company.GetName()) << " weight "
                << company.weight << Hidden(company) << "\n";
        }
        // Details are printed for the consolidated company only; the others get just their line
        // above.
        if (const auto* company = combined->FindCompany(-1)) PrintCompany(*company, out);
        return Success;
    }
};

}  // namespace

std::unique_ptr<Command> MakeInfoCommand() {
    return std::make_unique<InfoCommand>();
}

}  // namespace Cli

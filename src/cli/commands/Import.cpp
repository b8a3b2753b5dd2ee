#include <optional>
#include <ostream>
#include <sstream>

#include "cli/Command.h"
#include "cli/commands/Packages.h"
#include "document/ImportEdits.h"
#include "import/parsers/Parsers.h"

namespace Cli {
namespace {

// Splits a CSV line into cells; quoted cells may hold commas and doubled quotes.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cells.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            cells.emplace_back();
        } else if (c != '\r') {
            cells.back() += c;
        }
    }
    return cells;
}

// The fiscal position of a month given as 1..months or by its (short or full) name.
std::optional<int> FiscalMonth(const std::string& text, const Database::CYear& year) {
    if (auto position = ParseInt(text)) {
        if (*position >= 1 && *position <= year.months) return *position - 1;
        return std::nullopt;
    }
    const std::string name = Lower(text);
    for (int k = 0; k < year.months; ++k) {
        const auto m = static_cast<size_t>(year.CalendarMonth(k));
        if (name == Lower(std::string(Database::kMonthNames[m])) ||
            name == Lower(std::string(Database::kMonthAbbreviations[m])))
            return k;
    }
    return std::nullopt;
}

// One line of a matchings file: ledger, type, item, sub-row (type -1 ignores the ledger).
struct MatchingLine {
    std::string ledger;
    int type, item, sub;
};

// Reads a matchings file: Success, RejectedInput for a line that is not a matching, IoFailure.
int ReadMatchings(const std::string& path, std::vector<MatchingLine>& matchings,
                  std::ostream& err) {
    std::vector<std::uint8_t> bytes;
    if (int status = ReadInput(path, bytes, err)) return status;
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const auto cells = SplitCsv(line);
        const auto type = cells.size() == 4 ? ParseInt(cells[1]) : std::nullopt;
        const auto item = type ? ParseInt(cells[2]) : std::nullopt;
        const auto sub = item ? ParseInt(cells[3]) : std::nullopt;
        if (!sub) {
            err << "quorvel-cli import: " << path << ":" << number
                << ": expected ledger,type,item,sub\n";
            return RejectedInput;
        }
        matchings.push_back({cells[0], *type, *item, *sub});
    }
    return Success;
}

// Replaces the session's matchings by those of the file: RejectedInput when one names a row the
// year does not have.
int UseMatchings(Import::ImportSession& session, const std::vector<MatchingLine>& matchings,
                 std::ostream& err) {
    session.matchings.clear();
    for (const auto& m : matchings) {
        if (m.type == -1) {
            session.Ignore(m.ledger);
            continue;
        }
        const auto row = std::find_if(
            session.rows.begin(), session.rows.end(), [&](const Import::QuorvelLedger& r) {
                return r.type == m.type && r.rowPosition == m.item && r.subRow == m.sub;
            });
        if (row == session.rows.end()) {
            err << "quorvel-cli import: no forecast row " << m.type << "," << m.item << "," << m.sub
                << " for ledger " << m.ledger << "\n";
            return RejectedInput;
        }
        session.Match(m.ledger, *row);
    }
    return Success;
}

class ImportCommand final : public Command {
  public:
    ImportCommand()
        : Command(
              {"import",
               R"(  import FILE --package NAME --ledger PATH --year Y --month M [--matchings CSV]
         [--inclusive|--exclusive] [--edition adv|std] [--company C] [--decimal-comma]
                     import one month of actual figures from a ledger export
)",
               R"(Usage: quorvel-cli import FILE --package NAME --ledger PATH --year Y --month M
       [--matchings CSV] [--inclusive|--exclusive] [--edition adv|std] [--company C]
       [--decimal-comma]
Imports one month of a ledger export into FILE with the company's saved matchings, or
with the matchings of CSV (lines ledger,type,item,sub; type -1 ignores the ledger),
which then become the saved matchings. Y is the year's position (0 = first), M the
month's position in the year (1..12) or its name, C the company's (0 = first, the
default; the consolidated company, -1, takes no import). The Advanced edition (adv, default)
writes Actual figures in every view and scenario, the Standard edition (std) Expected
figures. --inclusive or --exclusive says whether the ledger amounts include tax
(default: as last time). Ledgers with an amount and no matching are listed on stderr;
the import goes on without them. A ledger whose amount text cannot be read refuses the
import (exit status 2, FILE unchanged) unless the matchings ignore it. --decimal-comma
reads Generic amounts written as 1.234,56. FILE is written atomically.
)",
               {"package", "ledger", "year", "month", "matchings", "edition", "company"},
               {"inclusive", "exclusive", "decimal-comma"}}) {}

    int Run(const Context& c) const override {
        const Arguments& a = c.args;
        if (a.positional.size() != 1) return Usage(c, "give one forecast file");
        for (const char* required : {"package", "ledger", "year", "month"}) {
            if (!a.Has(required)) return Usage(c, std::string("give the --") + required);
        }
        if (a.Has("inclusive") && a.Has("exclusive"))
            return Usage(c, "give --inclusive or --exclusive, not both");
        auto edition = Database::Edition::Advanced;
        if (const std::string* text = a.Get("edition")) {
            const auto parsed = ParseEdition(*text);
            if (parsed != Database::Edition::Advanced && parsed != Database::Edition::Standard)
                return Usage(c, "the editions that import are adv and std");
            edition = *parsed;
        }
        const Import::PackageEntry* entry = FindPackage(*a.Get("package"));
        if (entry == nullptr) return Usage(c, "unknown package " + Echo(*a.Get("package")));
        if (a.Has("decimal-comma") && entry->code != QuorvelImportLib::Generic)
            return Usage(c, "--decimal-comma is for the Generic layout");
        const auto yearIndex = ParseInt(*a.Get("year"));
        const auto company = a.Has("company") ? ParseInt(*a.Get("company")) : 0;
        if (!yearIndex || !company) return Usage(c, "--year and --company take numbers");
        // The consolidated company (-1) only adds up the others: nothing is imported into it.
        if (*company == -1)
            return Reject(c,
                          "--company -1 is the consolidated company, which only adds up the "
                          "others: import into one of them (0 is the first)");
        {
            std::vector<std::string> inputs{*a.Get("ledger")};
            if (const std::string* path = a.Get("matchings")) inputs.push_back(*path);
            if (int status = RefuseOwnInput(c, Name(), a.positional[0], inputs)) return status;
        }

        // Matchings from a CSV file, read before anything is changed.
        std::vector<MatchingLine> csvMatchings;
        if (const std::string* path = a.Get("matchings")) {
            if (int status = ReadMatchings(*path, csvMatchings, c.err)) return status;
        }
        Doc::Document document(edition, {}, &c.clock);
        if (int status = OpenForecast(document, a.positional[0], c.err)) return status;
        auto& root = document.Root();
        const auto* dialogCompany =
            root.views.Find(0) != nullptr
                ? root.GetView(0).FindScenario(edition == Database::Edition::Advanced ? -1 : 0)
                : nullptr;
        const auto* companyEntity =
            dialogCompany != nullptr ? dialogCompany->FindCompany(*company) : nullptr;
        const auto* year =
            companyEntity != nullptr ? companyEntity->years.Find(*yearIndex) : nullptr;
        if (year == nullptr) return Usage(c, "no such company or year");
        const auto month = FiscalMonth(*a.Get("month"), *year);
        if (!month) return Usage(c, "no such month in the year: " + Echo(*a.Get("month")));

        Import::ImportSession session(root, *company, *yearIndex, edition);
        session.SelectPackage(entry->name);
        session.decimalComma = a.Has("decimal-comma");
        if (a.Has("inclusive")) session.taxInclusive = true;
        if (a.Has("exclusive")) session.taxInclusive = false;
        {
            std::vector<std::uint8_t> bytes;
            if (int status = ReadInput(*a.Get("ledger"), bytes, c.err)) return status;
        }
        if (!session.Load(*a.Get("ledger"))) {
            c.err << kImportError << "\n";
            if (!session.loadProblem.empty()) c.err << session.loadProblem << "\n";
            return RejectedInput;
        }
        if (!csvMatchings.empty()) {
            if (int status = UseMatchings(session, csvMatchings, c.err)) return status;
        }
        session.Refresh();
        // An amount that cannot be read refuses the import before anything is written.
        if (const std::string unreadable = session.UnreadableMessage(); !unreadable.empty()) {
            std::istringstream lines(unreadable);
            for (std::string line; std::getline(lines, line);)
                c.err << "quorvel-cli import: " << line << "\n";
            return RejectedInput;
        }
        for (const auto& ledger : session.ledgers) {
            if (ledger.amount.Get() != 0 && session.FindMatching(ledger.name) == nullptr) {
                c.err << "quorvel-cli import: unmatched ledger " << ledger.name.Str() << " "
                      << ledger.amount.Format().Str() << " is not imported\n";
            }
        }
        const Doc::EditResult result = document.Apply(Doc::ImportMonth(session, *month));
        for (const auto& message : result.messages)
            c.err << "quorvel-cli import: " << message.text << "\n";
        if (!result.ok) return RejectedInput;
        if (int status = SaveForecast(document, a.positional[0], c.err)) return status;
        c.out << "imported " << session.ledgers.size() << " ledgers into month " << *month + 1
              << " of year " << *yearIndex << "\n";
        return Success;
    }

  private:
    static int Reject(const Context& c, const std::string& problem) {
        c.err << "quorvel-cli import: " << problem << "\n";
        return RejectedInput;
    }
};

}  // namespace

std::unique_ptr<Command> MakeImportCommand() {
    return std::make_unique<ImportCommand>();
}

}  // namespace Cli

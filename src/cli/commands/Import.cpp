/*
 * Imports months of actual figures from ledger exports into a forecast. Run turns the options into
 * a Request and checks what can be judged without the forecast; ImportInto then pairs each ledger
 * export with a year and month and loads it into an ImportSession of its own. The sessions are
 * matched, refreshed and checked in full before one ImportMonths edit takes them together, so a
 * bad file among several stops the import before the document changes. A dry run follows the same
 * path up to the save. Messages go to stderr and the summary to stdout.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "cli/ForecastCommand.h"
#include "cli/commands/Packages.h"
#include "document/ImportEdits.h"
#include "import/parsers/Parsers.h"

namespace Cli {
namespace {

// Splits a CSV line into cells; quoted cells may hold commas and doubled quotes.
std::vector<std::string> SplitCsv(const std::string& line) {
    // The list starts with one empty cell, so even an empty line gives one cell, and a,,b gives
    // three with an empty one in the middle.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // This test must come before the one for a single quote, or the first of two quotes
            // would close the cell. The extra ++i skips the second quote: "5"" pipe",1,0,2 gives
            // 5" pipe as its first cell.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else if (c == '"') {
                // The cell itself does not end here, only the quoting; text up to the next comma
                // is still added to it.
                quoted = false;
            } else {
                cells.back() += c;
            }
        } else if (c == '"') {
            // The quote itself is not stored. From here a comma is plain text, so "Rent,
            // office",2,0,1 gives four cells and not five.
            quoted = true;
        } else if (c == ',') {
            // A comma at the very end of the line therefore adds an empty last cell.
            cells.emplace_back();
        } else if (c != '\r') {
            // getline leaves the carriage return of a Windows line ending in place; dropping it
            // here keeps it out of the last cell, which is parsed as a number.
            cells.back() += c;
        }
    }
    return cells;
}

// The fiscal position of a month given as 1..months or by its (short or full) name.
std::optional<int> FiscalMonth(const std::string& text, const Database::CYear& year) {
    // Text that parses as a number is judged as a position only: "3" gives 2, and "13" in a year
    // of 12 months gives nothing instead of being tried as a name.
    if (auto position = ParseInt(text)) {
        if (*position >= 1 && *position <= year.months) return *position - 1;
        return std::nullopt;
    }
    const std::string name = Lower(text);
    // The loop runs over fiscal positions and looks up the calendar month of each, so the result
    // depends on where the year starts: if the year begins in July, "jul" gives 0 and "Jan" gives
    // 6. A month outside a short year is not found.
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
    // These are compared with the type, rowPosition and subRow of a session's rows. With type -1,
    // item and sub are not used.
    int type, item, sub;
};

// Reads a matchings file: Success, RejectedInput for a line that is not a matching, IoFailure.
int ReadMatchings(const std::string& path, std::vector<MatchingLine>& matchings,
                  std::ostream& err) {
    std::vector<std::uint8_t> bytes;
    if (int status = ReadInput(path, bytes, err)) return status;
    // The bytes are copied into a string and read line by line, so a quoted cell cannot run over a
    // line end.
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Blank lines are skipped after they are counted, so the number in an error message is the
        // line's real place in the file.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const auto cells = SplitCsv(line);
        // Each value is parsed only if the one before it was, so the single test of sub below
        // covers a wrong number of cells as well as text in any of the three number cells. A
        // heading line is refused for the same reason, and a line with type -1 still needs numbers
        // in its last two cells.
        const auto type = cells.size() == 4 ? ParseInt(cells[1]) : std::nullopt;
        const auto item = type ? ParseInt(cells[2]) : std::nullopt;
        const auto sub = item ? ParseInt(cells[3]) : std::nullopt;
        if (!sub) {
            err << "quorvel-cli import: " << path << ":" << number
                << ": expected ledger,type,item,sub\n";
            return RejectedInput;
        }
        // The ledger name is kept as it stands in the cell, without trimming, so spaces around it
        // are part of the name.
        matchings.push_back({cells[0], *type, *item, *sub});
    }
    // Run uses the returned status as a condition, which relies on Success being zero and the
    // failures being nonzero.
    return Success;
}

// Replaces the session's matchings by those of the file: RejectedInput when one names a row the
// year does not have.
int UseMatchings(Import::ImportSession& session, const std::vector<MatchingLine>& matchings,
                 std::ostream& err) {
    // Clearing first is what makes the file a replacement: a saved matching that the file does not
    // name is gone afterwards. If a later line is refused, the session stays half filled, which
    // does no harm because ImportInto then returns and discards it.
    session.matchings.clear();
    for (const auto& m : matchings) {
        // This comes before the row search because no row has to exist for an ignored ledger.
        if (m.type == -1) {
            session.Ignore(m.ledger);
            continue;
        }
        // The three values must agree with one row of this session, and rows belong to the
        // session's company and year; a matching that fits one year can be refused for another.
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

// Run and ImportInto divide the checks: the first handles what the options alone can tell, the
// second what depends on the companies, years and months of the opened forecast.
class ImportCommand final : public ForecastCommand {
  public:
    ImportCommand()
        : ForecastCommand(
              {"import",
               R"(  import FILE --package NAME --ledger PATH --year Y --month M [--ledger PATH --month M]...
         [--matchings CSV] [--sheet S] [--inclusive|--exclusive] [--edition adv|std]
         [--company C] [--decimal-comma] [--dry-run]
                     import months of actual figures from ledger exports
)",
               R"(Usage: quorvel-cli import FILE --package NAME --ledger PATH --year Y --month M
       [--ledger PATH --month M [--year Y]]... [--matchings CSV] [--sheet S]
       [--inclusive|--exclusive] [--edition adv|std] [--company C] [--decimal-comma]
       [--dry-run]
Imports months of ledger exports into FILE with the company's saved matchings, or
with the matchings of CSV (lines ledger,type,item,sub; type -1 ignores the ledger),
which then become the saved matchings. Each --ledger goes with the --month given in
the same position (one month per ledger export); one --year serves every ledger, or
one is given for each. Y is the year's position (0 = first), M the month's position
in the year (1..12) or its name, C the company's (0 = first, the default; the
consolidated company, -1, takes no import). Every file is read and checked before
anything is written; the months are then imported as one change. A ledger export
saved as an .xlsx workbook (Xero, Generic, QuickBooks/Reckon, Reckon Online Cashbook)
is read from the first of its sheets with the package's layout, or from the sheet S
names (or numbers from 1; one --sheet serves every ledger, or one is given for each).
The Advanced edition (adv, default) writes Actual figures in every view and scenario,
the Standard edition (std) Expected figures. --inclusive or --exclusive says whether
the ledger amounts include tax (default: as last time). Ledgers with an amount and no
matching are listed on stderr; the import goes on without them. A ledger whose amount
text cannot be read refuses the import (exit status 2, FILE unchanged) unless the
matchings ignore it. --decimal-comma reads Generic amounts written as 1.234,56. --dry-run
lists each
month's ledgers, where each goes and the matched total, and writes nothing. FILE is
written atomically.
)",
               {"package", "ledger", "year", "month", "matchings", "company", "sheet"},
               {"inclusive", "exclusive", "decimal-comma", "dry-run"}},
              Editions::Importing) {}

    int Run(const Context& c) const override {
        const Arguments& a = c.args;
        if (a.positional.size() != 1) return Usage(c, "give one forecast file");
        // The first missing option is reported and the rest are not looked at. After this loop,
        // Get on these four can be dereferenced.
        for (const char* required : {"package", "ledger", "year", "month"}) {
            if (!a.Has(required)) return Usage(c, std::string("give the --") + required);
        }
        if (a.Has("inclusive") && a.Has("exclusive"))
            return Usage(c, "give --inclusive or --exclusive, not both");
        Request r;
        r.ledgerPaths = a.All("ledger");
        r.monthTexts = a.All("month");
        std::vector<std::string> yearTexts = a.All("year");
        r.sheets = a.All("sheet");
        const size_t count = r.ledgerPaths.size();
        if (count == 1) {
            // One export: as every option, a repeated --month, --year or --sheet takes the last.
            r.monthTexts = {*a.Get("month")};
            yearTexts = {*a.Get("year")};
            if (!r.sheets.empty()) r.sheets = {*a.Get("sheet")};
        }
        // Ledgers and months are paired by index later, so their counts must agree. Years and
        // sheets may also be given once for the whole set: three ledgers go with three months and
        // with one or three years.
        if (r.monthTexts.size() != count) return Usage(c, "give one --month for each --ledger");
        if (yearTexts.size() != 1 && yearTexts.size() != count)
            return Usage(c, "give one --year, or one for each --ledger");
        if (r.sheets.size() > 1 && r.sheets.size() != count)
            return Usage(c, "give one --sheet, or one for each --ledger");
        if (int status = ReadEdition(c, r.edition)) return status;
        // The result points to a package entry and is null for an unknown name; the test has to
        // come before the code of the entry is read below.
        r.entry = FindPackage(*a.Get("package"));
        if (r.entry == nullptr) return Usage(c, "unknown package " + Echo(*a.Get("package")));
        if (a.Has("decimal-comma") && r.entry->code != QuorvelImportLib::Generic)
            return Usage(c, "--decimal-comma is for the Generic layout");
        // Only the number format is checked here. Whether the year exists is found out in
        // ImportInto, once the company is known.
        for (const std::string& text : yearTexts) {
            const auto year = ParseInt(text);
            if (!year) return Usage(c, "--year and --company take numbers");
            r.yearIndexes.push_back(*year);
        }
        const auto company = a.Has("company") ? ParseInt(*a.Get("company")) : 0;
        if (!company) return Usage(c, "--year and --company take numbers");
        // The consolidated company (-1) only adds up the others: nothing is imported into it.
        if (*company == -1)
            return Reject(c,
                          "--company -1 is the consolidated company, which only adds up the "
                          "others: import into one of them (0 is the first)");
        r.company = *company;
        {
            // FILE is what the import writes, so it is passed as the output and checked against
            // the files that are read, the matchings file included.
            std::vector<std::string> inputs = r.ledgerPaths;
            if (const std::string* path = a.Get("matchings")) inputs.push_back(*path);
            if (int status = RefuseOwnInput(c, Name(), a.positional[0], inputs)) return status;
        }

        // Matchings from a CSV file, read before anything is changed.
        if (const std::string* path = a.Get("matchings")) {
            if (int status = ReadMatchings(*path, r.csvMatchings, c.err)) return status;
        }
        // The callback holds r by reference; its int result becomes the result of Run, so r is
        // still alive while it runs.
        return WithForecast(c, a.positional[0], r.edition,
                            [&](Forecast& f) -> int { return ImportInto(c, f, r); });
    }

  private:
    // What the options ask for, checked before the forecast is opened.
    struct Request {
        std::vector<std::string> ledgerPaths;
        // Still text, because a month name gets its position only from the year it is looked up
        // in.
        std::vector<std::string> monthTexts;  // one for each ledger
        std::vector<std::string> sheets;      // none, one for all or one for each ledger
        std::vector<int> yearIndexes;         // one for all or one for each ledger
        Database::Edition edition = Database::Edition::Advanced;
        const Import::PackageEntry* entry = nullptr;
        int company = 0;
        std::vector<MatchingLine> csvMatchings;
    };

    // Works in stages whose order matters: pair ledgers with months, load and check each file,
    // list what is unmatched, apply one edit, then save. A return before Apply leaves the document
    // as it was opened.
    int ImportInto(const Context& c, Forecast& f, const Request& r) const {
        const Arguments& a = c.args;
        const Database::Edition edition = r.edition;
        const auto* entry = r.entry;
        const size_t count = r.ledgerPaths.size();
        auto& root = f.document.Root();
        // The years are looked up in the first view, in scenario -1 for the Advanced edition and
        // scenario 0 for the other. A missing view, scenario or company ends as a null
        // companyEntity, which the loop below reports together with a missing year.
        const auto* dialogCompany =
            root.views.Find(0) != nullptr
                ? root.GetView(0).FindScenario(edition == Database::Edition::Advanced ? -1 : 0)
                : nullptr;
        const auto* companyEntity =
            dialogCompany != nullptr ? dialogCompany->FindCompany(r.company) : nullptr;

        // Each ledger export with its year and month, in the order of the months.
        struct Part {
            std::string path;
            int year = 0;
            // Counted from 0 within the fiscal year; messages add 1.
            int month = 0;
            std::string sheet;
        };
        std::vector<Part> parts;
        for (size_t k = 0; k < count; ++k) {
            // One given year serves each ledger; otherwise ledger k takes year k.
            const int yearIndex = r.yearIndexes[r.yearIndexes.size() == 1 ? 0 : k];
            const auto* year =
                companyEntity != nullptr ? companyEntity->years.Find(yearIndex) : nullptr;
            if (year == nullptr) return Usage(c, "no such company or year");
            const auto month = FiscalMonth(r.monthTexts[k], *year);
            if (!month) return Usage(c, "no such month in the year: " + Echo(r.monthTexts[k]));
            // The comparison uses resolved positions, not the texts, so 1 and the name of the
            // year's first month count as the same month. Without it, two ledger exports could
            // target one month in the same edit.
            for (const Part& other : parts) {
                if (other.year == yearIndex && other.month == *month)
                    return Usage(c, "month " + Echo(r.monthTexts[k]) + " of year " +
                                        std::to_string(yearIndex) + " is given twice");
            }
            parts.push_back(
                {r.ledgerPaths[k], yearIndex, *month,
                 r.sheets.empty() ? std::string() : r.sheets[r.sheets.size() == 1 ? 0 : k]});
        }
        // After the sort, k no longer follows the command line: year 1 month 0, year 0 month 5 and
        // year 0 month 2 become year 0 month 2, year 0 month 5, year 1 month 0. The path and sheet
        // travel with their Part, and sessions are created in this same order, so sessions[k]
        // belongs to parts[k].
        std::stable_sort(parts.begin(), parts.end(), [](const Part& x, const Part& y) {
            return x.year != y.year ? x.year < y.year : x.month < y.month;
        });

        // Every file is read and checked before anything is written.
        std::vector<std::unique_ptr<Import::ImportSession>> sessions;
        for (const Part& part : parts) {
            auto session =
                std::make_unique<Import::ImportSession>(root, r.company, part.year, edition);
            // The package, the tax choice, the sheet and the decimal format are set before Load,
            // so that they are in place when the file is read. With neither tax option given, the
            // session keeps its own taxInclusive value.
            session->SelectPackage(entry->name);
            if (a.Has("inclusive")) session->taxInclusive = true;
            if (a.Has("exclusive")) session->taxInclusive = false;
            session->workbookSheet = part.sheet;
            session->decimalComma = a.Has("decimal-comma");
            // Load can fail in two ways: the file could not be read at all, which goes to
            // ReadFailure, or its content does not fit the package, which is refused as input.
            if (!session->Load(part.path)) {
                // A file that cannot be read is said in the system's words, as any input.
                if (session->LoadUnreadable())
                    return ReadFailure(part.path, session->readError, c.err);
                c.err << kImportError << "\n";
                // The second line says what was expected; of several files, which one.
                if (count > 1) {
                    c.err << "quorvel-cli import: " << part.path << ": "
                          << (session->loadProblem.empty()
                                  ? "not a " + std::string(entry->name) + " export"
                                  : session->loadProblem)
                          << "; nothing is imported\n";
                } else if (!session->loadProblem.empty()) {
                    c.err << session->loadProblem << "\n";
                }
                return RejectedInput;
            }
            // The same lines are applied to each session, so a row they name must be found in the
            // year of each ledger export.
            if (!r.csvMatchings.empty()) {
                if (int status = UseMatchings(*session, r.csvMatchings, c.err)) return status;
            }
            // Refresh runs after the matchings are settled and before the check for unreadable
            // amounts, because a matching that ignores a ledger also excuses its unreadable
            // amount.
            session->Refresh();
            // An amount that cannot be read refuses the import before anything is written.
            if (const std::string unreadable = session->UnreadableMessage(); !unreadable.empty()) {
                // The message can hold several lines; splitting it gives each one the command's
                // prefix and, with several ledgers, the path it came from.
                std::istringstream lines(unreadable);
                for (std::string line; std::getline(lines, line);) {
                    c.err << "quorvel-cli import: " << line;
                    if (count > 1) c.err << " (" << part.path << ")";
                    c.err << "\n";
                }
                return RejectedInput;
            }
            sessions.push_back(std::move(session));
        }
        // The list is made only after each file has passed its checks. Ledgers with a zero amount
        // are left out, and so are ignored ones, as those do have a matching.
        for (size_t k = 0; k < parts.size(); ++k) {
            for (const auto& ledger : sessions[k]->ledgers) {
                if (ledger.amount.Get() != 0 && sessions[k]->FindMatching(ledger.name) == nullptr) {
                    c.err << "quorvel-cli import: unmatched ledger " << ledger.name.Str() << " "
                          << ledger.amount.Format().Str() << " is not imported";
                    if (count > 1) c.err << " (" << parts[k].path << ")";
                    c.err << "\n";
                }
            }
        }

        std::vector<Doc::ImportMonths::Part> editParts;
        // The edit gets plain pointers while sessions keeps ownership, so sessions must live until
        // Apply has returned; the summaries below read them as well.
        for (size_t k = 0; k < parts.size(); ++k)
            editParts.push_back({sessions[k].get(), parts[k].month});
        const bool dryRun = a.Has("dry-run");
        if (dryRun) {
            // Listed before Apply, so the plan is shown even if the edit is then refused.
            for (size_t k = 0; k < parts.size(); ++k)
                ListMonth(c, *sessions[k], parts[k].path, parts[k].year, parts[k].month);
        }
        // A dry run applies the edit too, but only to the document in memory. It therefore gives
        // the same messages and the same refusal as a real import and stops short of Save.
        const Doc::EditResult result = f.document.Apply(Doc::ImportMonths(std::move(editParts)));
        // Messages are printed whether or not the edit succeeded, so result.ok is tested after
        // them.
        for (const auto& message : result.messages)
            c.err << "quorvel-cli import: " << message.text << "\n";
        if (!result.ok) return RejectedInput;
        if (dryRun) {
            c.out << "dry run: " << a.positional[0] << " is not written\n";
            return Success;
        }
        // The summary comes after the save, so a failed write does not print that months were
        // imported.
        if (int status = Save(c, f)) return status;
        if (parts.size() == 1) {
            c.out << "imported " << sessions[0]->ledgers.size() << " ledgers into month "
                  << parts[0].month + 1 << " of year " << parts[0].year << "\n";
            return Success;
        }
        size_t ledgerCount = 0;
        for (size_t k = 0; k < parts.size(); ++k) {
            c.out << "imported " << sessions[k]->ledgers.size() << " ledgers into month "
                  << parts[k].month + 1 << " of year " << parts[k].year << " ("
                  << MonthName(*sessions[k], parts[k].month) << ") from " << parts[k].path
                  << ": matched total " << MatchedTotal(*sessions[k]).Format().Str() << "\n";
            // Adds up over the months for the closing line: 40 and 35 ledgers are reported as 2
            // months (75 ledgers).
            ledgerCount += sessions[k]->ledgers.size();
        }
        c.out << "imported " << parts.size() << " months (" << ledgerCount
              << " ledgers) as one change\n";
        return Success;
    }

    // Writes the problem with the command's prefix and gives the status for refused input, so that
    // a caller can return it in one step.
    static int Reject(const Context& c, const std::string& problem) {
        c.err << "quorvel-cli import: " << problem << "\n";
        return RejectedInput;
    }

    static std::string MonthName(const Import::ImportSession& session, int month) {
        const auto names = session.MonthNames();
        // A position outside the session's list gives an empty name, so the brackets in the output
        // are then empty.
        return month >= 0 && month < static_cast<int>(names.size())
                   ? names[static_cast<size_t>(month)]
                   : std::string();
    }

    // The sum of the amounts of the ledgers that have a forecast row.
    static BaseStruct::Currency MatchedTotal(const Import::ImportSession& session) {
        BaseStruct::Currency total;
        for (const auto& ledger : session.ledgers) {
            const auto* matching = session.FindMatching(ledger.name);
            // Unmatched and ignored ledgers both stay out of the sum: with 100.00 matched, 40.00
            // ignored and 5.00 unmatched, the total is 100.00.
            if (matching != nullptr && !matching->IsIgnored()) total.AddChecked(ledger.amount);
        }
        return total;
    }

    // What a dry run shows of one month: each ledger, its amount and where it goes.
    static void ListMonth(const Context& c, const Import::ImportSession& session,
                          const std::string& path, int year, int month) {
        c.out << "would import " << session.ledgers.size() << " ledgers into month " << month + 1
              << " of year " << year << " (" << MonthName(session, month) << ") from " << path
              << ":\n";
        for (const auto& ledger : session.ledgers) {
            const auto* matching = session.FindMatching(ledger.name);
            c.out << "  " << ledger.name.Str() << " " << ledger.amount.Format().Str() << " ";
            // The null test has to come first, since the two other cases read the matching it
            // points to.
            if (matching == nullptr) {
                c.out << "unmatched\n";
            } else if (matching->IsIgnored()) {
                c.out << "ignored\n";
            } else {
                c.out << "-> " << matching->rowName.Str() << "\n";
            }
        }
        c.out << "  matched total " << MatchedTotal(session).Format().Str() << "\n";
    }
};

}  // namespace

// ImportCommand is visible only in this file, so other code gets one through this function and
// owns the returned object.
std::unique_ptr<Command> MakeImportCommand() {
    return std::make_unique<ImportCommand>();
}

}  // namespace Cli

/*
 * Runs one batch command per call: Run picks the command from the first argument, splits the rest
 * into options and positional arguments against a table for that command, and hands them to a
 * Command function. The functions that work on a stored forecast load it through LoadForecast,
 * which turns a file into a Forecast (document fields plus model root); new, build and import
 * write theirs back through SaveForecast. Results go to the out stream and messages to err, and
 * the return value of each function is the exit status. Options are checked before files are read
 * where that needs no model, and an output file is written as the last step, so an earlier failure
 * leaves it as it was. No state outlives a call apart from constant tables.
 */
#include "cli/Cli.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

#include "cli/Json.h"
#include "cli/ShowSheet.h"
#include "excel_export/ExcelExport.h"
#include "import/matching/Importer.h"
#include "import/parsers/Parsers.h"
#include "model/Items.h"
#include "model/NewForecast.h"
#include "model/PERT.h"
#include "persistence/DataFile.h"
#include "persistence/FileIO.h"

namespace Cli {
namespace {

using Database::Money;

// Indexed from 0 for January, which is how DateOf and CalendarMonth number months in this file. A
// month counted from 1 has to be reduced by one before it is used here.
constexpr std::array<const char*, 12> kMonthAbbreviations = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The position in this array is the region code handed to NewForecast, so the order must not
// change: "Ontario" at index 6 is code 6. The --region option compares against these spellings,
// ignoring letter case only, so changing a text changes what users have to type.
constexpr std::array<const char*, 10> kRegionNames = {
    "New Zealand",
    "Australia",
    "United Kingdom",
    "Alberta, Northwest Teritories, Nunavut, Yukon Teritory",
    "New Brunswick, Newfoundland, Labrador, Nova Scotia",
    "British Columbia, Manitoba, Saskatchewan",
    "Ontario",
    "Price Edward Island",
    "Quebec",
    "Blank"};

// Shared by ledgers and import, so a ledger export that cannot be parsed gives the same message in
// both.
constexpr const char* kImportError = "Importing Error - Invalid File Format";

// Goes to out when help is asked for, and to err when the command is absent or unknown.
const char* const kMainHelp =
    "Usage: quorvel-cli COMMAND [OPTIONS] ...\n"
    "Batch work on cash-flow forecasts without the desktop program.\n"
    "\n"
    "Commands:\n"
    "  new [--region CODE|NAME] [--edition adv|std|bas] [--date YYYY-MM-DD] OUT\n"
    "                     write a new forecast for a region (default New Zealand)\n"
    "  info FILE          print the structure of a forecast\n"
    "  values FILE [--view V] [--scenario S] [--company C] [--year Y]\n"
    "                     calculate and print one year's figures as CSV (cents)\n"
    "  show FILE [--view V] [--scenario S] [--company C] [--year Y] [--edition adv|std|bas]\n"
    "                     print the calculated sheet of one year\n"
    "  ledgers --package NAME FILE\n"
    "                     print the ledgers an accounting package's export holds\n"
    "  export FILE OUT.xlsx [--view V] [--edition adv|std|bas]\n"
    "                     write the forecast as a workbook with live formulas\n"
    "  import FILE --package NAME --ledger PATH --year Y --month M [--matchings CSV]\n"
    "         [--inclusive|--exclusive] [--edition adv|std] [--company C]\n"
    "                     import one month of actual figures from a ledger export\n"
    "  dump FILE          print the whole forecast as JSON\n"
    "  build IN.json OUT  write the forecast a JSON (as dump prints it) describes\n"
    "\n"
    "Each command takes --help. Exit status: 0 success, 1 usage error, 2 rejected input file,\n"
    "3 input/output failure. Files are written atomically.\n";

// Run looks a command up here with at(), which throws for an absent key. Each command in Run's
// option table therefore needs an entry here too.
const std::map<std::string, const char*> kCommandHelp = {
    {"new",
     "Usage: quorvel-cli new [--region CODE|NAME] [--edition adv|std|bas] [--date YYYY-MM-DD] "
     "OUT\n"
     "Writes a new forecast: the financial year of the region that contains the date (default\n"
     "today), the region's tax setups, \"Company 1\" and \"Scenario 1\".\n"
     "Regions: 0 New Zealand (default), 1 Australia, 2 United Kingdom, 3 Alberta, Northwest\n"
     "Teritories, Nunavut, Yukon Teritory, 4 New Brunswick, Newfoundland, Labrador, Nova\n"
     "Scotia, 5 British Columbia, Manitoba, Saskatchewan, 6 Ontario, 7 Price Edward Island,\n"
     "8 Quebec, 9 Blank. Editions: adv (default), std, bas.\n"},
    {"info",
     "Usage: quorvel-cli info FILE\n"
     "Prints the views, scenarios, companies, years, rows per type, tax setups with their\n"
     "rates and the notes of a forecast; hidden entities are marked.\n"},
    {"values",
     "Usage: quorvel-cli values FILE [--view V] [--scenario S] [--company C] [--year Y]\n"
     "Calculates the forecast and prints one year as CSV: type,item,name,field, then one\n"
     "column per month of the year, amounts in cents. Defaults: view 0, scenario -1 (the\n"
     "combined scenario), company -1 (the consolidated company), year 0. The last line\n"
     "-1,-1,,income_base carries the expected and the actual income base.\n"},
    {"show", kShowHelp},
    {"export",
     "Usage: quorvel-cli export FILE OUT.xlsx [--view V] [--edition adv|std|bas]\n"
     "Calculates the forecast and writes it as an .xlsx workbook with live formulas: one sheet\n"
     "per scenario, company and year, the combined and consolidated ones first. The Advanced\n"
     "layout (adv, default) exports view V (default 0); std and bas the Standard layout.\n"
     "Progress is shown on stderr when it is a terminal. OUT.xlsx is replaced only when the\n"
     "whole workbook has been written.\n"},
    {"import",
     "Usage: quorvel-cli import FILE --package NAME --ledger PATH --year Y --month M\n"
     "       [--matchings CSV] [--inclusive|--exclusive] [--edition adv|std] [--company C]\n"
     "Imports one month of a ledger export into FILE with the company's saved matchings, or\n"
     "with the matchings of CSV (lines ledger,type,item,sub; type -1 ignores the ledger),\n"
     "which then become the saved matchings. Y is the year's position (0 = first), M the\n"
     "month's position in the year (1..12) or its name. The Advanced edition (adv, default)\n"
     "writes Actual figures in every view and scenario, the Standard edition (std) Expected\n"
     "figures. --inclusive or --exclusive says whether the ledger amounts include tax\n"
     "(default: as last time). Ledgers with an amount and no matching are listed on stderr;\n"
     "the import goes on without them. FILE is written atomically.\n"},
    {"ledgers",
     "Usage: quorvel-cli ledgers --package NAME FILE\n"
     "Prints the ledgers the package's parser reads from FILE, one per line: the name, a tab\n"
     "and the amount. Packages: Accredo, BankLink, Generic, MoneyWorks, MYOB Accountants\n"
     "Office, QuickBooks/Reckon, Reckon Online Cashbook, Xero (letter case ignored).\n"},
    {"dump",
     "Usage: quorvel-cli dump FILE\n"
     "Prints the whole forecast as JSON: the document fields and every stored field of every\n"
     "view, scenario, company, tax setup, year, graph and row. Amounts are integer cents,\n"
     "rates and percentages integer hundredths of a percent, month arrays run from January.\n"
     "'quorvel-cli build' turns the JSON back into the same file.\n"},
    {"build",
     "Usage: quorvel-cli build IN.json OUT\n"
     "Writes the data file OUT from a JSON forecast as 'quorvel-cli dump' prints it; the dump\n"
     "of a file builds the same file byte for byte. JSON that is malformed or does not describe\n"
     "a forecast is rejected (exit status 2) with its line and column or the path of the\n"
     "offending value, and OUT is left as it was. The format: docs/cli-json.md.\n"},
};

// Works byte by byte on its own copy of the text, so the caller's string is unchanged. It serves
// to compare names without regard to letter case, both sides being lowered.
std::string Lower(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Accepts a decimal integer only if it fills the whole text: "-1" gives -1, while "12a", " 5",
// "+5" and the empty string give nothing. A number too large for int also gives nothing, because
// from_chars reports it as an error instead of wrapping.
std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// The arguments of a command: options that take a value, flags, and the positional arguments.
struct Arguments {
    // Keyed by name without the leading dashes. A repeated option keeps its last value, and a flag
    // is recognised by its presence alone, since its stored value is empty.
    std::map<std::string, std::string> options;
    // In the order given. Each command checks the count itself before it indexes into this list.
    std::vector<std::string> positional;
    bool help = false;
};

// Splits args; false (with a message) for an unknown option or an option without its value.
// Options named in flags take no value and are stored with an empty one.
bool ParseArguments(const std::vector<std::string>& args, size_t first,
                    const std::vector<std::string>& valueOptions,
                    const std::vector<std::string>& flags, Arguments& parsed, std::ostream& err) {
    // Starts at first so that the caller can skip the command name, and i also advances inside the
    // loop when an option takes the following argument as its value.
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Recognised at any position except where an option is waiting for its value: in "--view
        // --help" the second word is taken as the value of view.
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (arg.size() > 2 && arg.rfind("--", 0) == 0) {
            std::string name = arg.substr(2);
            std::optional<std::string> value;
            // Only the first '=' separates, so a value may contain more of them. "--view=" yields
            // an empty value, which still counts as given and is left for the command to reject.
            if (const auto eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
            // A flag written with a value, such as "--inclusive=1", does not match here. It falls
            // through to the value options, where it is refused as unknown.
            if (!value && std::find(flags.begin(), flags.end(), name) != flags.end()) {
                parsed.options[name] = "";
                continue;
            }
            if (std::find(valueOptions.begin(), valueOptions.end(), name) == valueOptions.end()) {
                err << "quorvel-cli: unknown option --" << name << "\n";
                return false;
            }
            if (!value) {
                if (i + 1 >= args.size()) {
                    err << "quorvel-cli: option --" << name << " needs a value\n";
                    return false;
                }
                // The next argument is taken whatever it looks like. That is what lets "--scenario
                // -1" select the combined scenario.
                value = args[++i];
            }
            parsed.options[name] = *value;
        } else {
            parsed.positional.push_back(arg);
        }
    }
    return true;
}

// Returns the status as well as printing, so that a command can report a wrong call and leave in
// one return statement.
int Usage(const std::string& command, const std::string& problem, std::ostream& err) {
    err << "quorvel-cli " << command << ": " << problem << "\n";
    err << "Try 'quorvel-cli " << command << " --help'.\n";
    return UsageError;
}

// ---- files ----

struct Forecast {
    // The two parts go together: SaveDocument needs both to write a file, and LoadDocument yields
    // both.
    Persistence::DocumentFields fields;
    // Owns the model. It is null until a load, a build or new fills it, and references to views,
    // companies or years obtained from it are good only while it lives.
    std::unique_ptr<Database::CPERT> root;
};

// Returns 0 on success, which callers rely on when they write "if (int status = ...) return
// status". A file that cannot be read gives IoFailure and one whose content is refused gives
// RejectedInput. On either failure the caller's forecast is untouched.
int LoadForecast(const std::string& path, Forecast& forecast, std::ostream& err) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!Persistence::ReadWholeFile(path, bytes, error)) {
        err << "quorvel-cli: " << error << "\n";
        return IoFailure;
    }
    auto result = Persistence::LoadDocument(bytes);
    if (!result.Ok()) {
        const auto& failure = *result.failure;
        // The titled message is optional, whereas the final message is printed for each refused
        // document.
        if (failure.message) err << failure.title << ": " << *failure.message << "\n";
        err << failure.finalMessage << "\n";
        return RejectedInput;
    }
    // Both parts are moved out of the result, so the model changes owner without being copied.
    forecast.fields = std::move(result.document->fields);
    forecast.root = std::move(result.document->root);
    return Success;
}

// The forecast must have a root, which is dereferenced without a test. The whole document is
// turned into bytes in memory first, and only then does the write touch the target path.
int SaveForecast(const std::string& path, const Forecast& forecast, std::ostream& err) {
    const auto bytes = Persistence::SaveDocument(forecast.fields, *forecast.root);
    std::string error;
    if (!Persistence::WriteFileAtomically(path, bytes, error)) {
        err << "quorvel-cli: " << error << "\n";
        return IoFailure;
    }
    return Success;
}

// For listings read by people: quotes inside the text are not escaped. CSV output has to go
// through Csv instead.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Text without a comma, quote or line break passes through unchanged, and an empty text stays
// empty. Otherwise it is wrapped in quotes and inner quotes are doubled: Rent, "A" becomes "Rent,
// ""A""".
std::string Csv(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The text begins with a space so that it can be appended straight after a name or number and
// leaves nothing behind for a visible entity.
std::string Hidden(const Database::CBase& entity) {
    return entity.IsHidden() ? " (hidden)" : "";
}

// Formats hundredths of a percent: 1250 gives "12.50%" and 1205 gives "12.05%".
std::string Percent(Database::Rate rate) {
    std::ostringstream text;
    // The sign is printed on its own because the integer division would lose it for small rates:
    // -50 / 100 is 0, yet the result must read "-0.50%". The second part is padded to two digits
    // by hand.
    text << (rate < 0 ? "-" : "") << std::llabs(rate) / 100 << "."
         << (std::llabs(rate) % 100 < 10 ? "0" : "") << std::llabs(rate) % 100 << "%";
    return text.str();
}

// ---- new ----

int CommandNew(const Arguments& a, std::ostream& err) {
    if (a.positional.size() != 1) return Usage("new", "give one output file", err);
    int region = Database::NewZealand;
    if (auto it = a.options.find("region"); it != a.options.end()) {
        // A number is tried first, so digits are taken as a code and are range-checked; anything
        // else is compared with the names.
        if (auto code = ParseInt(it->second)) {
            if (*code < 0 || *code > 9) return Usage("new", "region codes are 0 to 9", err);
            region = *code;
        } else {
            const auto match =
                std::find_if(kRegionNames.begin(), kRegionNames.end(),
                             [&](const char* n) { return Lower(n) == Lower(it->second); });
            if (match == kRegionNames.end())
                return Usage("new", "unknown region " + it->second, err);
            // The distance from the start of the array is the code, so names and codes need no
            // separate mapping.
            region = static_cast<int>(match - kRegionNames.begin());
        }
    }
    auto edition = Database::Edition::Advanced;
    if (auto it = a.options.find("edition"); it != a.options.end()) {
        const std::string e = Lower(it->second);
        if (e == "adv") {
            edition = Database::Edition::Advanced;
        } else if (e == "std") {
            edition = Database::Edition::Standard;
        } else if (e == "bas") {
            edition = Database::Edition::Basic;
        } else {
            return Usage("new", "editions are adv, std and bas", err);
        }
    }
    Database::CalendarDate date;
    if (auto it = a.options.find("date"); it != a.options.end()) {
        const std::string& d = it->second;
        // The three parts form a chain: a part is parsed only if the one before it succeeded, so
        // day is set only when year and month are too. The length and dash test comes first and
        // keeps the fixed substr positions within the text.
        const auto year =
            d.size() == 10 && d[4] == '-' && d[7] == '-' ? ParseInt(d.substr(0, 4)) : std::nullopt;
        const auto month = year ? ParseInt(d.substr(5, 2)) : std::nullopt;
        const auto day = month ? ParseInt(d.substr(8, 2)) : std::nullopt;
        // The test of day has to stay first. It stops the evaluation before month or year is
        // dereferenced while empty.
        if (!day || *month < 1 || *month > 12 || *day < 1 || *day > 31 || *year < 1900) {
            return Usage("new", "dates are written YYYY-MM-DD", err);
        }
        date = {*year, *month, *day};
    } else {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // tm counts years from 1900 and months from 0, while CalendarDate is filled here with the
        // full year and a month of 1 to 12, the same form that --date produces.
        date = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    }
    Forecast forecast;
    forecast.root = std::make_unique<Database::CPERT>();
    // A result other than 0 means the model was not built. The command then ends before
    // SaveForecast, so no output file appears.
    if (Database::NewForecast(*forecast.root, region, edition, date) != 0) {
        err << "quorvel-cli new: the new forecast could not be built\n";
        return IoFailure;
    }
    return SaveForecast(a.positional[0], forecast, err);
}

// ---- info ----

void PrintCompany(const Database::CCompany& company, std::ostream& out) {
    // Years are listed in full, while row counts and notes are taken from the first year only. The
    // company passed in by CommandInfo is the consolidated one of the combined scenario.
    out << "  years: " << company.GetYearCount() << "\n";
    for (int y = 0; y < company.GetYearCount(); ++y) {
        const auto& year = company.GetYear(y);
        // Position 0 is the first month of that year, which need not be January. The calendar year
        // printed next to it can therefore differ from the year's own number.
        const auto first = company.DateOf(y, 0);
        out << "    year " << y << ": " << year.year << ", " << year.months << " months from "
            << kMonthAbbreviations[static_cast<size_t>(first.month)] << " " << first.year
            << Hidden(year) << "\n";
    }
    // GetYear(0) needs at least one year, so a company without years skips this section, and the
    // notes section below for the same reason.
    if (company.GetYearCount() > 0) {
        const auto& year = company.GetYear(0);
        out << "  rows per type:";
        for (int type = 0; type < Item::kTypeCount; ++type) {
            out << (type == 0 ? " " : ", ") << Item::TypeName(type) << " "
                << year.GetItemCount(type);
        }
        out << "\n";
    }
    out << "  tax setups: " << company.GetTaxSetupCount() << "\n";
    for (int s = 0; s < company.GetTaxSetupCount(); ++s) {
        const auto& setup = company.GetTaxSetup(s);
        out << "    setup " << s << " " << Quoted(setup.GetName()) << ": period end month "
            << setup.periodEndMonth << ", length " << setup.periodLength << ", delay "
            << setup.paymentDelay << (setup.compound ? ", compound" : "") << "\n";
        // One line per rate code, holding its dated sub-rates one after another, each closed by a
        // semicolon: a code with two sub-rates shows both percentages and the month each takes
        // effect.
        for (int r = 0; r < setup.rates.Count(); ++r) {
            const auto& rate = setup.rates.At(r);
            out << "      rate " << r << " " << Quoted(rate.code) << ":";
            for (const auto& sub : rate.subRates) {
                // The month comes from the file, so it is clamped to 0..11 before it serves as an
                // array index. A value outside that range is shown as the nearest month instead of
                // reading past the table.
                out << " " << Percent(sub->rate) << " from "
                    << kMonthAbbreviations[static_cast<size_t>(
                           std::clamp(sub->effectiveMonth, 0, 11))]
                    << " " << sub->effectiveYear << ";";
            }
            out << "\n";
        }
    }
    if (company.GetYearCount() > 0) {
        const auto& notes = company.GetYear(0).Items(Item::Note);
        out << "  notes: " << notes.Count() << "\n";
        for (int n = 0; n < notes.Count(); ++n) {
            const auto& note = notes.AtAs<Item::CNote>(n);
            out << "    note " << Quoted(note.GetName()) << Hidden(note) << ": "
                << Quoted(note.text) << " on";
            // Each entry names a row the note is attached to, printed as (type,position).
            for (const auto& e : note.entries)
                out << " (" << e.type << "," << e.position << ")";
            out << "\n";
        }
    }
}

// Prints the forecast as stored. It does not call Calculate, because no computed figure appears in
// the listing.
int CommandInfo(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.positional.size() != 1) return Usage("info", "give one forecast file", err);
    Forecast forecast;
    if (int status = LoadForecast(a.positional[0], forecast, err)) return status;
    const auto& root = *forecast.root;
    out << "views: " << root.GetViewCount() << "\n";
    for (int v = 0; v < root.GetViewCount(); ++v) {
        const auto& view = root.GetView(v);
        // Only tax mode 1 counts as exclusive; any other value is reported as inclusive.
        out << "view " << v << " " << Quoted(view.GetName()) << Hidden(view) << ", amounts "
            << (view.taxMode == 1 ? "exclusive" : "inclusive") << " of tax\n";
        // Starts at -1, the index of the combined scenario, so that it is listed before the user
        // scenarios, which count from 0.
        for (int s = -1; s < view.GetScenarioCount(); ++s) {
            const auto& scenario = view.GetScenario(s);
            out << "  scenario " << s << " " << Quoted(scenario.GetName()) << " weight "
                << scenario.weight << Hidden(scenario) << "\n";
        }
    }
    // The company section below is taken from the combined scenario of view 0. A forecast that
    // lacks either is not an error: the listing ends here with success.
    if (root.GetViewCount() == 0 || root.GetView(0).FindScenario(-1) == nullptr) return Success;
    const auto& combined = root.GetScenario(0, -1);
    out << "companies: " << combined.GetCompanyCount() << "\n";
    // Index -1 is the consolidated company, listed ahead of the user companies.
    for (int c = -1; c < combined.GetCompanyCount(); ++c) {
        const auto& company = combined.GetCompany(c);
        out << "company " << c << " " << Quoted(company.GetName()) << " weight " << company.weight
            << Hidden(company) << "\n";
    }
    // FindCompany gives null when there is no consolidated company, and the detailed part is then
    // left out.
    if (const auto* company = combined.FindCompany(-1)) PrintCompany(*company, out);
    return Success;
}

// ---- values ----

using Field = std::pair<const char*, const Item::Months<Database::Money>*>;

// Tries the row kinds in turn and returns the monthly figures of the first that fits, in the order
// they are to be printed. The labels become the field column of the values command, so scripts
// that read the CSV depend on them. A row of none of these kinds yields an empty list and so
// produces no lines.
std::vector<Field> FieldsOf(const Item::CBaseItem& row) {
    using namespace Item;
    if (const auto* i = As<CItem>(&row))
        return {{"expected", &i->expected}, {"actual", &i->actual}};
    if (const auto* t = As<CTaxSum>(&row)) {
        return {{"sales_expected", &t->expectedTaxOnSales},
                {"sales_actual", &t->actualTaxOnSales},
                {"expenses_expected", &t->expectedTaxOnExpenses},
                {"expenses_actual", &t->actualTaxOnExpenses},
                {"payments_expected", &t->expectedPayments},
                {"payments_actual", &t->actualPayments},
                {"refunds_expected", &t->expectedRefunds},
                {"refunds_actual", &t->actualRefunds},
                {"adjustments_expected", &t->expectedAdjustments},
                {"adjustments_actual", &t->actualAdjustments}};
    }
    if (const auto* b = As<CBank>(&row)) {
        return {{"balance_expected", &b->expectedBalance},
                {"balance_actual", &b->actualBalance},
                {"credit_interest_expected", &b->expectedCreditInterest},
                {"credit_interest_actual", &b->actualCreditInterest},
                {"overdraft_interest_expected", &b->expectedOverdraftInterest},
                {"overdraft_interest_actual", &b->actualOverdraftInterest},
                {"adjustments_expected", &b->expectedAdjustments},
                {"adjustments_actual", &b->actualAdjustments}};
    }
    if (const auto* l = As<CLoan>(&row)) {
        return {{"balance_expected", &l->expectedBalance},
                {"balance_actual", &l->actualBalance},
                {"advances_expected", &l->expectedAdvances},
                {"advances_actual", &l->actualAdvances},
                {"interest_expected", &l->expectedInterest},
                {"interest_actual", &l->actualInterest},
                {"interest_paid_expected", &l->expectedInterestPaid},
                {"interest_paid_actual", &l->actualInterestPaid},
                {"principal_paid_expected", &l->expectedPrincipalPaid},
                {"principal_paid_actual", &l->actualPrincipalPaid},
                {"payments_expected", &l->expectedPayments},
                {"payments_actual", &l->actualPayments},
                {"adjustments_expected", &l->expectedAdjustments},
                {"adjustments_actual", &l->actualAdjustments}};
    }
    return {};
}

// The year one of values and show prints: the forecast loaded and calculated, and the view,
// scenario, company and year the selectors name.
struct SelectedYear {
    // Has to live as long as company and year below are used, since both point into this
    // forecast's model.
    Forecast forecast;
    // The defaults name the first view, the combined scenario, its consolidated company and the
    // first year. SelectYear overwrites only those given as options.
    int selector[4] = {0, -1, -1, 0};  // view, scenario, company, year
    const Database::CCompany* company = nullptr;
    const Database::CYear* year = nullptr;
};

// Callers must have checked that there is a positional argument, since the file name is taken from
// it without a test.
int SelectYear(const std::string& command, const Arguments& a, SelectedYear& selected,
               std::ostream& err) {
    // In the same order as the selector array, so one index serves for both the option name and
    // the value it sets.
    const char* names[4] = {"view", "scenario", "company", "year"};
    for (int i = 0; i < 4; ++i) {
        if (auto it = a.options.find(names[i]); it != a.options.end()) {
            const auto value = ParseInt(it->second);
            if (!value)
                return Usage(command, std::string("--") + names[i] + " takes a number", err);
            selected.selector[i] = *value;
        }
    }
    if (int status = LoadForecast(a.positional[0], selected.forecast, err)) return status;
    auto& root = *selected.forecast.root;
    // Calculation comes before the lookup, so the year handed to the caller holds computed figures
    // and not just those stored in the file.
    root.Calculate();
    const int* s = selected.selector;
    try {
        // Indices are not range-checked here: the model throws ModelError for one it does not
        // have. That becomes a usage error, because the file was fine and the selection was not.
        selected.company = &root.GetCompany(s[0], s[1], s[2]);
        selected.year = &selected.company->GetYear(s[3]);
    } catch (const Database::ModelError&) {
        err << "quorvel-cli " << command << ": no such view, scenario, company or year\n";
        return UsageError;
    }
    return Success;
}

int CommandValues(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.positional.size() != 1) return Usage("values", "give one forecast file", err);
    SelectedYear selected;
    if (int status = SelectYear("values", a, selected, err)) return status;
    const int* selector = selected.selector;
    const Database::CCompany* company = selected.company;
    const Database::CYear* year = selected.year;
    const int months = year->months;
    out << "type,item,name,field";
    // One heading per month of the year, in fiscal order and with a two-digit year, such as "Apr
    // 05" for April 2005. The rows below use the same month count and order, which keeps the
    // columns aligned.
    for (int k = 0; k < months; ++k) {
        const auto date = company->DateOf(selector[3], k);
        char label[16];
        std::snprintf(label, sizeof label, "%s %02d",
                      kMonthAbbreviations[static_cast<size_t>(date.month)], date.year % 100);
        out << "," << label;
    }
    out << "\n";
    // Total is included in the range. The item column is the row's position within its type, so it
    // starts again at 0 for each type.
    for (int type = 0; type <= Item::Total; ++type) {
        const auto& rows = year->Items(type);
        for (int p = 0; p < rows.Count(); ++p) {
            const auto& row = rows.At(p);
            for (const auto& [field, values] : FieldsOf(row)) {
                out << type << "," << p << "," << Csv(row.GetName()) << "," << field;
                for (int k = 0; k < months; ++k) {
                    // The month arrays are indexed by calendar month, while k counts from the
                    // start of the year. In a year that begins in April, k = 0 reads index 3.
                    out << "," << (*values)[static_cast<size_t>(year->CalendarMonth(k))];
                }
                out << "\n";
            }
        }
    }
    // The two income bases stand in the first two month columns, expected before actual.
    out << "-1,-1,,income_base," << year->expectedIncomeBase << "," << year->actualIncomeBase;
    // Pads the line to the width of the others. With 12 months, 10 commas follow the two values,
    // giving 4 + 2 + 10 = 16 columns, the same as 4 + 12 in a figure row.
    for (int k = 2; k < months; ++k)
        out << ",";
    out << "\n";
    return Success;
}

// ---- ledgers ----

int CommandLedgers(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.positional.size() != 1) return Usage("ledgers", "give one export file", err);
    const auto package = a.options.find("package");
    if (package == a.options.end()) return Usage("ledgers", "give the --package", err);
    // Names are compared without regard to letter case; the parser is then chosen by the entry's
    // code, not by the text the user typed.
    const auto entry = std::find_if(
        Import::kPackageList.begin(), Import::kPackageList.end(),
        [&](const Import::PackageEntry& e) { return Lower(e.name) == Lower(package->second); });
    if (entry == Import::kPackageList.end()) {
        return Usage("ledgers", "unknown package " + package->second, err);
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!Persistence::ReadWholeFile(a.positional[0], bytes, error)) {
        err << "quorvel-cli: " << error << "\n";
        return IoFailure;
    }
    // The parser gets a view of the bytes, not a copy, so bytes must stay alive and unchanged
    // during the call.
    const auto ledgers = QuorvelImportLib::Import::Parse(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), entry->code);
    if (!ledgers) {
        err << kImportError << "\n";
        return RejectedInput;
    }
    for (const auto& ledger : *ledgers) {
        out << ledger.name.Str() << "\t" << ledger.amount.Format().Str() << "\n";
    }
    return Success;
}

// ---- import ----

// Splits a CSV line into cells; quoted cells may hold commas and doubled quotes.
std::vector<std::string> SplitCsv(const std::string& line) {
    // Begins with one empty cell, so an empty line gives one cell and n commas outside quotes give
    // n + 1. A trailing comma therefore adds an empty last cell.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character. The extra step over i
            // keeps the second one from closing the cell.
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
            // Reached only outside quotes, which is how a ledger name with a comma in it stays in
            // one cell.
            cells.emplace_back();
        } else if (c != '\r') {
            cells.back() += c;
        }
    }
    return cells;
}

// The fiscal position of a month given as 1..months or by its (short or full) name.
std::optional<int> FiscalMonth(const std::string& text, const Database::CYear& year) {
    // A number is a position in the year, not a calendar month: in a year that begins in April,
    // "1" and "April" both give 0. A number outside the year fails at once and is not tried as a
    // name.
    if (auto position = ParseInt(text)) {
        if (*position >= 1 && *position <= year.months) return *position - 1;
        return std::nullopt;
    }
    static constexpr std::array<const char*, 12> kFullNames = {
        "january", "february", "march",     "april",   "may",      "june",
        "july",    "august",   "september", "october", "november", "december"};
    const std::string name = Lower(text);
    // Only the months the year really has are searched, so a short year refuses the name of a
    // month outside it. The first match wins.
    for (int k = 0; k < year.months; ++k) {
        const auto m = static_cast<size_t>(year.CalendarMonth(k));
        if (name == kFullNames[m] || name == Lower(kMonthAbbreviations[m])) return k;
    }
    return std::nullopt;
}

int CommandImport(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.positional.size() != 1) return Usage("import", "give one forecast file", err);
    // These four are tested for presence here, which is why the code below can fetch them with
    // at() without the risk of an exception.
    for (const char* required : {"package", "ledger", "year", "month"}) {
        if (!a.options.count(required)) {
            return Usage("import", std::string("give the --") + required, err);
        }
    }
    if (a.options.count("inclusive") && a.options.count("exclusive")) {
        return Usage("import", "give --inclusive or --exclusive, not both", err);
    }
    // Basic is not accepted for import, unlike in new, show and export.
    auto edition = Database::Edition::Advanced;
    if (auto it = a.options.find("edition"); it != a.options.end()) {
        const std::string e = Lower(it->second);
        if (e == "std") {
            edition = Database::Edition::Standard;
        } else if (e != "adv") {
            return Usage("import", "the editions that import are adv and std", err);
        }
    }
    const auto entry = std::find_if(Import::kPackageList.begin(), Import::kPackageList.end(),
                                    [&](const Import::PackageEntry& e) {
                                        return Lower(e.name) == Lower(a.options.at("package"));
                                    });
    if (entry == Import::kPackageList.end()) {
        return Usage("import", "unknown package " + a.options.at("package"), err);
    }
    const auto yearIndex = ParseInt(a.options.at("year"));
    // Without the option the first user company is used. An option that is not a number leaves
    // this empty and is caught together with the year on the next line.
    const auto company = a.options.count("company") ? ParseInt(a.options.at("company")) : 0;
    if (!yearIndex || !company) return Usage("import", "--year and --company take numbers", err);

    // Matchings from a CSV file, read before anything is changed.
    std::vector<std::vector<std::string>> csvMatchings;
    // Comes before the forecast is loaded, so a faulty line ends the command with the forecast
    // file untouched.
    if (auto it = a.options.find("matchings"); it != a.options.end()) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!Persistence::ReadWholeFile(it->second, bytes, error)) {
            err << "quorvel-cli: " << error << "\n";
            return IoFailure;
        }
        std::istringstream lines(std::string(bytes.begin(), bytes.end()));
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            // Blank lines are counted although they are skipped, so the number in the message is
            // the line's place in the file.
            ++number;
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            auto cells = SplitCsv(line);
            // This check is what allows the three numbers to be dereferenced without a test
            // further down. It also means that a heading line such as "ledger,type,item,sub" is
            // rejected, since its cells are not numbers.
            if (cells.size() != 4 || !ParseInt(cells[1]) || !ParseInt(cells[2]) ||
                !ParseInt(cells[3])) {
                err << "quorvel-cli import: " << it->second << ":" << number
                    << ": expected ledger,type,item,sub\n";
                return RejectedInput;
            }
            csvMatchings.push_back(std::move(cells));
        }
    }
    Forecast forecast;
    if (int status = LoadForecast(a.positional[0], forecast, err)) return status;
    auto& root = *forecast.root;

    // Held in an optional because its constructor can throw for an unknown company or year, while
    // the session is needed beyond the try block.
    std::optional<Import::ImportSession> session;
    try {
        session.emplace(root, *company, *yearIndex, edition);
    } catch (const Database::ModelError&) {
        err << "quorvel-cli import: no such company or year\n";
        return UsageError;
    }
    // The session's company depends on the edition, so the year whose months are being named is
    // obtained through the same choice.
    const auto& year =
        Import::ImportSession::DialogCompany(root, *company, edition).GetYear(*yearIndex);
    const auto month = FiscalMonth(a.options.at("month"), year);
    if (!month) return Usage("import", "no such month in the year: " + a.options.at("month"), err);

    session->SelectPackage(entry->name);
    // Set only when a flag is given; with neither, the session keeps the value it already has.
    if (a.options.count("inclusive")) session->taxInclusive = true;
    if (a.options.count("exclusive")) session->taxInclusive = false;
    {
        // Reads the ledger file only to tell the two failures apart: one that cannot be read is an
        // I/O failure, one that Load then refuses is rejected input. The bytes are discarded, as
        // Load is given the path.
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!Persistence::ReadWholeFile(a.options.at("ledger"), bytes, error)) {
            err << "quorvel-cli: " << error << "\n";
            return IoFailure;
        }
    }
    if (!session->Load(a.options.at("ledger"))) {
        err << kImportError << "\n";
        return RejectedInput;
    }
    // Only a CSV with at least one entry replaces the saved matchings. One with nothing but blank
    // lines leaves them in force.
    if (!csvMatchings.empty()) {
        session->matchings.clear();
        for (const auto& cells : csvMatchings) {
            const int type = *ParseInt(cells[1]);
            const int item = *ParseInt(cells[2]);
            const int sub = *ParseInt(cells[3]);
            // For an ignored ledger the item and sub cells have no effect, though they must still
            // be numbers: "Suspense,-1,0,0" is a valid line.
            if (type == -1) {
                session->Ignore(cells[0]);
                continue;
            }
            // All three numbers have to agree with a row of the session. If none does, the command
            // ends before anything is saved, so the matchings already cleared in memory stay in
            // the file.
            const auto row = std::find_if(
                session->rows.begin(), session->rows.end(), [&](const Import::QuorvelLedger& r) {
                    return r.type == type && r.rowPosition == item && r.subRow == sub;
                });
            if (row == session->rows.end()) {
                err << "quorvel-cli import: no forecast row " << type << "," << item << "," << sub
                    << " for ledger " << cells[0] << "\n";
                return RejectedInput;
            }
            session->Match(cells[0], *row);
        }
    }
    // Has to follow the last change to the matchings and come before the ledgers are checked
    // against them.
    session->Refresh();
    for (const auto& ledger : session->ledgers) {
        // A ledger with a zero amount is passed over silently. For the others this is only a
        // notice, and the command can still succeed.
        if (ledger.amount.Get() != 0 && session->FindMatching(ledger.name) == nullptr) {
            err << "quorvel-cli import: unmatched ledger " << ledger.name.Str() << " "
                << ledger.amount.Format().Str() << " is not imported\n";
        }
    }
    // The month is the position from 0 that FiscalMonth returned. The session calls back for a
    // recalculation and for each warning, so it needs neither the streams nor the calculation
    // itself.
    session->WriteFigures(
        *month, [&] { root.Calculate(); },
        [&](const std::string& warning) { err << "quorvel-cli import: " << warning << "\n"; });
    // Brings the computed figures into line with all that was written before the model is saved.
    root.Calculate();
    if (int status = SaveForecast(a.positional[0], forecast, err)) return status;
    // Counts all ledgers read, including unmatched ones. The month is shown from 1 again, while
    // the year keeps the position from 0 that --year takes.
    out << "imported " << session->ledgers.size() << " ledgers into month " << *month + 1
        << " of year " << *yearIndex << "\n";
    return Success;
}

// ---- export ----

int CommandExport(const Arguments& a, std::ostream& err) {
    if (a.positional.size() != 2) return Usage("export", "give the forecast and the workbook", err);
    bool advanced = true;
    // Only two layouts exist for the workbook, so std and bas lead to the same result.
    if (auto it = a.options.find("edition"); it != a.options.end()) {
        const std::string e = Lower(it->second);
        if (e == "std" || e == "bas") {
            advanced = false;
        } else if (e != "adv") {
            return Usage("export", "editions are adv, std and bas", err);
        }
    }
    int view = 0;
    if (auto it = a.options.find("view"); it != a.options.end()) {
        const auto value = ParseInt(it->second);
        if (!value) return Usage("export", "--view takes a number", err);
        view = *value;
    }
    Forecast forecast;
    if (int status = LoadForecast(a.positional[0], forecast, err)) return status;
    // The view can be checked only once the model is loaded. Negative numbers are refused too,
    // since -1 has no special meaning for views.
    if (view < 0 || view >= forecast.root->GetViewCount()) {
        err << "quorvel-cli export: no such view\n";
        return UsageError;
    }
    // Without this the workbook would be made from the figures as they were stored.
    forecast.root->Calculate();
    Database::CExcelThreadData data;
    // A borrowed pointer: forecast keeps ownership and has to outlive the export call.
    data.m_pPERT = forecast.root.get();
    data.m_tLastModified = forecast.fields.lastModified;
    data.m_bAdvanced = advanced;
    data.m_nView = view;
    data.m_path = a.positional[1];
    // Progress is limited to a terminal because the carriage return rewrites one line in place,
    // which would only clutter a log file. The callback ends that line at the last step, so later
    // messages start on a fresh one.
    if (isatty(STDERR_FILENO)) {
        data.m_progress = [&](int position, int maximum) {
            err << "\rExporting " << position << "/" << maximum << std::flush;
            if (position == maximum) err << "\n";
        };
    }
    const auto result = ExcelExport::ExcelExportThread(data);
    // Warnings are printed whether or not the export succeeded, and they do not affect the exit
    // status.
    for (const auto& warning : result.warnings)
        err << "quorvel-cli export: " << warning << "\n";
    if (!result.ok) {
        err << result.error << "\n";
        if (!result.detail.empty()) err << "quorvel-cli export: " << result.detail << "\n";
        return IoFailure;
    }
    return Success;
}

// ---- show ----

int CommandShow(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.positional.size() != 1) return Usage("show", "give one forecast file", err);
    // Checked before the file is read, so a wrong edition is reported without loading and
    // calculating the forecast.
    auto edition = Database::Edition::Advanced;
    if (auto it = a.options.find("edition"); it != a.options.end()) {
        const std::string e = Lower(it->second);
        if (e == "std") {
            edition = Database::Edition::Standard;
        } else if (e == "bas") {
            edition = Database::Edition::Basic;
        } else if (e != "adv") {
            return Usage("show", "editions are adv, std and bas", err);
        }
    }
    SelectedYear selected;
    if (int status = SelectYear("show", a, selected, err)) return status;
    const int* s = selected.selector;
    // The selectors are passed on as given, negative ones included. SelectYear has already
    // established that they name an existing year.
    ShowSheet(*selected.forecast.root, {s[0], s[1], s[2], s[3]}, edition, out);
    return Success;
}

// ---- dump and build ----

int CommandDump(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.positional.size() != 1) return Usage("dump", "give one forecast file", err);
    Forecast forecast;
    if (int status = LoadForecast(a.positional[0], forecast, err)) return status;
    // Writes the stored values; the forecast is not calculated first, which lets build reproduce
    // the same file from the dump.
    out << ForecastToJson(forecast.fields, *forecast.root);
    return Success;
}

int CommandBuild(const Arguments& a, std::ostream& err) {
    if (a.positional.size() != 2)
        return Usage("build", "give the JSON file and the output file", err);
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!Persistence::ReadWholeFile(a.positional[0], bytes, error)) {
        err << "quorvel-cli: " << error << "\n";
        return IoFailure;
    }
    JsonForecast parsed;
    // On failure error holds the place and the reason, and nothing has been written by then.
    if (!ForecastFromJson(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), parsed,
            error)) {
        err << "quorvel-cli build: " << a.positional[0] << ": " << error << "\n";
        return RejectedInput;
    }
    Forecast forecast;
    // Parsed parts are moved into a Forecast so that the output takes the same path as in new and
    // import.
    forecast.fields = std::move(parsed.fields);
    forecast.root = std::move(parsed.root);
    return SaveForecast(a.positional[1], forecast, err);
}

}  // namespace

// Expects the arguments without the program name, so args[0] is the command. The streams are
// parameters, which allows a caller to capture the output.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kMainHelp;
        return UsageError;
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << kMainHelp;
        return Success;
    }
    // The value options each command accepts. Besides its entry here, a new command needs its help
    // text in kCommandHelp and a branch in the dispatch below.
    static const std::map<std::string, std::vector<std::string>> kOptions = {
        {"new", {"region", "edition", "date"}},
        {"info", {}},
        {"values", {"view", "scenario", "company", "year"}},
        {"ledgers", {"package"}},
        {"import", {"package", "ledger", "year", "month", "matchings", "edition", "company"}},
        {"export", {"view", "edition"}},
        {"show", {"view", "scenario", "company", "year", "edition"}},
        {"dump", {}},
        {"build", {}},
    };
    // Options without a value. A command absent from this table has none and gets an empty list.
    static const std::map<std::string, std::vector<std::string>> kFlags = {
        {"import", {"inclusive", "exclusive"}},
    };
    const auto options = kOptions.find(command);
    if (options == kOptions.end()) {
        err << "quorvel-cli: unknown command " << command << "\n" << kMainHelp;
        return UsageError;
    }
    Arguments parsed;
    const auto flags = kFlags.find(command);
    if (!ParseArguments(args, 1, options->second,
                        flags != kFlags.end() ? flags->second : std::vector<std::string>{}, parsed,
                        err)) {
        return UsageError;
    }
    // Comes after parsing but before the command runs, so "import --help" works without the
    // required options. An unknown option in the same call is still an error.
    if (parsed.help) {
        out << kCommandHelp.at(command);
        return Success;
    }
    if (command == "new") return CommandNew(parsed, err);
    if (command == "info") return CommandInfo(parsed, out, err);
    if (command == "values") return CommandValues(parsed, out, err);
    if (command == "import") return CommandImport(parsed, out, err);
    if (command == "export") return CommandExport(parsed, err);
    if (command == "show") return CommandShow(parsed, out, err);
    if (command == "dump") return CommandDump(parsed, out, err);
    if (command == "build") return CommandBuild(parsed, err);
    // Unknown names were turned away above, so what remains here is ledgers. A command added to
    // the option table without its own branch would end up running this one.
    return CommandLedgers(parsed, out, err);
}

}  // namespace Cli

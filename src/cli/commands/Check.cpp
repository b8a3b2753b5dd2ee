/*
 * Finds the months in which a forecast's closing bank balance goes beyond its overdraft limit. Run
 * turns the options into a window of absolute months, and CheckFiles spreads the files over
 * threads that each fill separate result slots. For one file, CheckFile opens and calculates the
 * forecast and has CheckCompany fold the months of each scenario and company into two running
 * summaries, expected and actual. Printing starts only after the threads have been joined, so
 * output and error messages follow the order of the arguments. The exit status is derived from the
 * same results.
 */
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>
#include <thread>

#include "calc/Breaches.h"
#include "cli/Command.h"
#include "model/Items.h"

namespace Cli {
namespace {

using Database::Money;

// The months checked, as absolute months (calendar year * 12 + month, 0 = January): first
// inclusive, end exclusive; unbounded sides hold the extremes.
struct Window {
    // The open sides lie 2^40 months from zero, far outside what a four-digit year can give:
    // December 9999 is 9999 * 12 + 11 = 119999.
    long long first = -(1LL << 40);
    long long end = 1LL << 40;
    bool Contains(long long month) const { return month >= first && month < end; }
};

// The lowest closing balance of one side (Expected or Actual) and its months beyond the limit.
struct Side {
    int months = 0;  // months looked at
    // This and lowestMonth mean something only when months is above 0; the initial 0 is not a
    // balance.
    Money lowest = 0;
    long long lowestMonth = 0;
    int beyond = 0;
    // Valid only when beyond is above 0.
    long long firstBeyond = 0;

    // Expects the months in ascending order, since firstBeyond is simply the first breach it is
    // given. The strict comparison keeps the earliest month of equal lows: closings of 500, -200
    // and -200 leave the second month as the lowest.
    void Add(Money closing, bool breach, long long month) {
        if (months == 0 || closing < lowest) {
            lowest = closing;
            lowestMonth = month;
        }
        ++months;
        // The counter moves only on a breach, because && stops at a false left side; the old value
        // 0 marks the first one.
        if (breach && beyond++ == 0) firstBeyond = month;
    }
};

// The summary of one scenario and company pair, where -1 stands for the combined scenario or the
// consolidated company. The names are copies, as the document they come from is gone once
// CheckFile returns.
struct Entry {
    int scenario = 0;
    int company = 0;
    std::string scenarioName;
    std::string companyName;
    Side expected;
    Side actual;
};

// The outcome for one file: either readable with its entries, or not readable with error text and
// no entries. Breaches is therefore false for a file that could not be read, and callers must look
// at readable first.
struct FileResult {
    std::string path;
    bool readable = false;
    std::string errors;  // what opening the file reported
    std::vector<Entry> entries;
    bool Breaches() const {
        return std::any_of(entries.begin(), entries.end(), [](const Entry& e) {
            return e.expected.beyond > 0 || e.actual.beyond > 0;
        });
    }
};

// Walks the years in order and feeds every month inside the window to the two sides. Fills in the
// sides only; the caller adds the numbers and names.
Entry CheckCompany(const Database::CTabView& view, int scenario, int company,
                   const Window& window) {
    Entry entry;
    const Database::CCompany& co = view.GetScenario(scenario).GetCompany(company);
    for (int y = 0; y < co.GetYearCount(); ++y) {
        const Database::CYear& year = co.GetYear(y);
        const long long first = co.YearFirstAbsoluteMonth(y);
        // Limits are fetched for each year separately, so they may differ from one year to the
        // next.
        const auto limits = Calc::LimitsOf(view, scenario, company, y);
        for (const Calc::BankMonth& month : Calc::BankMonths(year, limits)) {
            const long long at = first + month.position;
            if (!window.Contains(at)) continue;
            entry.expected.Add(month.expectedClosing, month.expectedBeyond, at);
            // Months without actual figures are left out, so actual.months can be smaller than
            // expected.months, or 0.
            if (month.actualEntered) entry.actual.Add(month.actualClosing, month.actualBeyond, at);
        }
    }
    return entry;
}

// Runs on several threads at once. It builds its own document and collects messages in a local
// stream, sharing only the window and the clock with other calls. Standard exceptions are turned
// into a result here, because one that escaped a thread's function would terminate the whole
// program.
FileResult CheckFile(const std::string& path, const Window& window, const Doc::Clock& clock) {
    FileResult result;
    result.path = path;
    std::ostringstream errors;
    try {
        Doc::Document document(Database::Edition::Advanced, {}, &clock);
        if (OpenForecast(document, path, errors) != Success) {
            result.errors = errors.str();
            return result;
        }
        const Database::CPERT& root = document.Calculated();
        if (const auto* view = root.views.Find(0)) {
            // Both loops start at -1 to take in the combined scenario and the consolidated
            // company; an index that finds nothing is skipped.
            for (int s = -1; s < view->GetScenarioCount(); ++s) {
                const auto* scenario = view->FindScenario(s);
                if (scenario == nullptr) continue;
                for (int c = -1; c < scenario->GetCompanyCount(); ++c) {
                    const auto* company = scenario->FindCompany(c);
                    if (company == nullptr) continue;
                    Entry entry = CheckCompany(*view, s, c, window);
                    entry.scenario = s;
                    entry.company = c;
                    entry.scenarioName = scenario->GetName();
                    entry.companyName = company->GetName();
                    result.entries.push_back(std::move(entry));
                }
            }
        }
        // Set last, so that an exception on the way leaves the file marked as not readable.
        result.readable = true;
    } catch (const std::bad_alloc&) {
        // Entries gathered before the failure are dropped, so a half-checked file is never
        // reported as a result. This handler has to precede the general one, since bad_alloc is
        // itself a std::exception.
        result.entries.clear();
        result.errors = errors.str() + "out of memory\n";
    } catch (const std::exception& error) {
        // A damaged forecast that the reader let through: this file is not checked, the others
        // are.
        result.entries.clear();
        result.errors = errors.str() + "the forecast is damaged (" + error.what() + ")\n";
    }
    return result;
}

// Checks the files on a few threads; the results in the order of the files.
std::vector<FileResult> CheckFiles(const std::vector<std::string>& paths, const Window& window,
                                   const Doc::Clock& clock) {
    // Sized before any thread starts and never resized: each thread writes only the elements it
    // claimed, which needs no lock.
    std::vector<FileResult> results(paths.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // The atomic increment hands each index to exactly one thread. A thread that finishes a
        // small file simply takes the next, and all stop once the index reaches the number of
        // files.
        for (size_t i = next++; i < paths.size(); i = next++)
            results[i] = CheckFile(paths[i], window, clock);
    };
    // hardware_concurrency may return 0 when the number is not known.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread counts as one of these, which is why the loop below starts at 1: 4 cores
    // and 10 files start 3 threads.
    const size_t count = std::min<size_t>(cores, paths.size());
    std::vector<std::thread> threads;
    for (size_t t = 1; t < count; ++t) {
        // Fewer threads when the system gives no more: the work is shared by those there are.
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    // The caller works too, so every file is checked even if no thread could be started.
    work();
    // The threads use next, results and the lambda by reference, so they must end before this
    // function returns.
    for (auto& thread : threads)
        thread.join();
    return results;
}

// The table's short form: absolute month 24290 has remainder 2, so it is March of (24290 - 2) / 12
// = 2024 and ends in "24". Adding 12 before the second remainder keeps the index within 0 to 11
// for negative months too.
std::string MonthLabel(long long absolute) {
    const auto month = static_cast<size_t>(((absolute % 12) + 12) % 12);
    const long long year = (absolute - static_cast<long long>(month)) / 12;
    char label[32];
    std::snprintf(label, sizeof label, "%s %02lld", Database::kMonthAbbreviations[month].data(),
                  ((year % 100) + 100) % 100);
    return label;
}

// The inverse of ParseMonth: 24290 gives "2024-03".
std::string IsoMonth(long long absolute) {
    const auto month = ((absolute % 12) + 12) % 12;
    char label[32];
    std::snprintf(label, sizeof label, "%04lld-%02lld", (absolute - month) / 12, month + 1);
    return label;
}

// Cents as "-1,234.56".
std::string Amount(Money cents) {
    const bool negative = cents < 0;
    // Negated as unsigned, because the most negative value has no positive counterpart in the
    // signed type.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(cents)
                                                  : static_cast<unsigned long long>(cents);
    std::string whole = std::to_string(magnitude / 100);
    // Commas go in from the right, so an insertion does not shift the places still to come:
    // "1234567" becomes "1234,567", then "1,234,567".
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(static_cast<size_t>(at), ",");
    char fraction[4];
    std::snprintf(fraction, sizeof fraction, "%02llu", magnitude % 100);
    return (negative ? "-" : "") + whole + "." + fraction;
}

// A name fit for a terminal: control characters shown as '?', cut to a width.
std::string Printable(const std::string& text, size_t width) {
    std::string shown = Echo(text);
    for (char& c : shown) {
        const auto u = static_cast<unsigned char>(c);
        // Replaces line breaks and escape characters, which would upset the table. Bytes from 0x80
        // up are kept, as they belong to UTF-8 sequences.
        if (u < 0x20 || u == 0x7f) c = '?';
    }
    // From here on width must be at least 3, or the subtraction below would wrap around.
    if (shown.size() <= width) return shown;
    // Cut where a character starts, never inside a UTF-8 sequence.
    size_t cut = width - 3;
    // Bytes of the form 10xxxxxx continue a character. At width 20 the cut starts at 17; if that
    // byte is a continuation, it moves back to the start of the character, and the result is
    // shorter than 20.
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
        --cut;
    return shown.substr(0, cut) + "...";
}

// Never cuts: text longer than width pushes the rest of the line to the right, so names go through
// Printable first.
std::string Pad(std::string text, size_t width, bool right) {
    if (text.size() >= width) return text;
    const std::string space(width - text.size(), ' ');
    return right ? space + text : text + space;
}

// The line without its trailing blanks.
void EndLine(std::ostream& out, std::ostringstream& line) {
    std::string text = line.str();
    text.erase(text.find_last_not_of(' ') + 1);
    out << text << "\n";
}

// Writes four fields 16, 6, 6 and 6 wide, matching the headings in PrintTable. The month of the
// lowest balance is not padded, so MonthLabel has to fill its six places exactly. A side without
// months gets dashes, which sets it apart from a balance of zero.
void PrintSide(std::ostream& out, const Side& side) {
    if (side.months == 0) {
        out << Pad("-", 16, true) << "  " << Pad("-", 6, false) << "  " << Pad("-", 6, true) << "  "
            << Pad("-", 6, false);
        return;
    }
    out << Pad(Amount(side.lowest), 16, true) << "  " << MonthLabel(side.lowestMonth) << "  "
        << Pad(std::to_string(side.beyond), 6, true) << "  "
        << Pad(side.beyond > 0 ? MonthLabel(side.firstBeyond) : "-", 6, false);
}

void PrintTable(std::ostream& out, const std::vector<FileResult>& results) {
    bool first = true;
    for (const FileResult& result : results) {
        if (!first) out << "\n";
        first = false;
        out << Printable(result.path, 200);
        // Only the fact is shown here; the reason goes to the error stream in Run.
        if (!result.readable) {
            out << ": not checked (it cannot be read)\n";
            continue;
        }
        out << (result.Breaches() ? ": beyond the overdraft limit\n"
                                  : ": never beyond the overdraft limit\n");
        out << "  " << Pad("scenario", 20, false) << "  " << Pad("company", 20, false) << "  "
            << Pad("lowest expected", 16, true) << "  " << Pad("in", 6, false) << "  "
            << Pad("beyond", 6, true) << "  " << Pad("first", 6, false) << "  "
            << Pad("lowest actual", 16, true) << "  " << Pad("in", 6, false) << "  "
            << Pad("beyond", 6, true) << "  first\n";
        for (const Entry& entry : result.entries) {
            // Each line is built apart from the output so that EndLine can trim the padding of its
            // last field.
            std::ostringstream line;
            line << "  " << Pad(Printable(entry.scenarioName, 20), 20, false) << "  "
                 << Pad(Printable(entry.companyName, 20), 20, false) << "  ";
            PrintSide(line, entry.expected);
            line << "  ";
            PrintSide(line, entry.actual);
            EndLine(out, line);
        }
    }
}

nlohmann::ordered_json SideJson(const Side& side) {
    // null tells "no months looked at" from a lowest balance of 0.
    if (side.months == 0) return nullptr;
    nlohmann::ordered_json json;
    json["months"] = side.months;
    json["lowest"] = side.lowest;
    json["lowest_month"] = IsoMonth(side.lowestMonth);
    json["months_beyond_limit"] = side.beyond;
    json["first_beyond_limit"] = side.beyond > 0
                                     ? nlohmann::ordered_json(IsoMonth(side.firstBeyond))
                                     : nlohmann::ordered_json(nullptr);
    return json;
}

void PrintJson(std::ostream& out, const std::vector<FileResult>& results) {
    for (const FileResult& result : results) {
        nlohmann::ordered_json json;
        json["file"] = result.path;
        json["readable"] = result.readable;
        if (!result.readable) {
            std::string error = result.errors;
            // The messages end in a line break, which has no place at the end of a JSON value.
            while (!error.empty() && error.back() == '\n')
                error.pop_back();
            json["error"] = error;
        } else {
            json["beyond_limit"] = result.Breaches();
            json["balances"] = nlohmann::ordered_json::array();
            for (const Entry& entry : result.entries) {
                json["balances"].push_back({{"scenario", entry.scenario},
                                            {"scenario_name", entry.scenarioName},
                                            {"company", entry.company},
                                            {"company_name", entry.companyName},
                                            {"expected", SideJson(entry.expected)},
                                            {"actual", SideJson(entry.actual)}});
            }
        }
        // Indent -1 keeps each object on a single line. With the replace handler, bytes in a path
        // or name that are not valid UTF-8 become replacement characters; the default handler
        // would throw.
        out << json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    }
}

// "YYYY-MM" as an absolute month.
std::optional<long long> ParseMonth(const std::string& text) {
    // The length and the dash fix the shape, so "2024-3" is refused. "2024-03" gives 2024 * 12 + 2
    // = 24290.
    if (text.size() != 7 || text[4] != '-') return std::nullopt;
    const auto year = ParseInt(text.substr(0, 4));
    const auto month = ParseInt(text.substr(5, 2));
    if (!year || !month || *year < 0 || *month < 1 || *month > 12) return std::nullopt;
    return static_cast<long long>(*year) * 12 + (*month - 1);
}

class CheckCommand final : public Command {
  public:
    CheckCommand()
        : Command({"check",
                   R"(  check FILE... [--from YYYY-MM] [--months N] [--json]
                     find the months beyond the bank's overdraft limit
)",
                   R"(Usage: quorvel-cli check FILE... [--from YYYY-MM] [--months N] [--json]
Calculates every forecast and prints, for every scenario and company of its first
view (the combined scenario and the consolidated company included), the lowest
expected closing bank balance and its month, the number of months whose closing
balance is beyond the overdraft limit (below minus the limit, or below zero where
the limit is 0; exactly at the limit is not beyond it) and the first of them; the
same for the actual balance over the months with actual figures entered.
The window: from --from (default the forecast's first month, or this month when
--months is given) for --months months (default to the end of the forecast).
--json prints one JSON object per file and line instead of the table; amounts in
cents, months as YYYY-MM. Files are checked in parallel.
Exit status: 0 no file beyond the limit, 4 some file beyond it, 2 some file could
not be read (whatever the others show; they are still checked), 1 usage error.
)",
                   {"from", "months"},
                   {"json"}}) {}

    // Checks all options before opening any file, then prints messages, results and status from
    // the finished list.
    int Run(const Context& c) const override {
        const Arguments& a = c.args;
        if (a.positional.empty()) return Usage(c, "give one or more forecast files");
        Window window;
        std::optional<long long> from;
        if (const std::string* text = a.Get("from")) {
            from = ParseMonth(*text);
            if (!from) return Usage(c, "--from takes a month YYYY-MM, not " + Echo(*text));
        }
        if (const std::string* text = a.Get("months")) {
            const auto months = ParseInt(*text);
            if (!months || *months < 1 || *months > 12000)
                return Usage(c, "--months takes a number of months from 1 to 12000");
            if (!from) {
                const auto today = c.clock.Today();
                // The clock's month counts from 1, absolute months from 0.
                from = static_cast<long long>(today.year) * 12 + (today.month - 1);
            }
            // from is set by now, either by the option or from the clock. With --from 2024-03
            // --months 2 the window is 24290 up to but not including 24292: March and April.
            window.end = *from + *months;
        }
        // Applies to --from alone as well, which leaves the end open.
        if (from) window.first = *from;

        const std::vector<FileResult> results = CheckFiles(a.positional, window, c.clock);
        bool unreadable = false;
        bool breaches = false;
        for (const FileResult& result : results) {
            if (!result.readable) {
                unreadable = true;
                std::istringstream lines(result.errors);
                std::string line;
                const std::string own = "quorvel-cli: ";
                while (std::getline(lines, line)) {
                    // A message that already carries the program's prefix has it exchanged for the
                    // command's; any other line gets the file's path, so that it can be told which
                    // file it concerns.
                    if (line.rfind(own, 0) == 0) {
                        c.err << "quorvel-cli check: " << line.substr(own.size()) << "\n";
                    } else {
                        c.err << "quorvel-cli check: " << Echo(result.path) << ": " << line << "\n";
                    }
                }
            }
            breaches = breaches || result.Breaches();
        }
        if (a.Has("json")) {
            PrintJson(c.out, results);
        } else {
            PrintTable(c.out, results);
        }
        // An unreadable file outranks a breach: with one of each the status is RejectedInput,
        // though the breach is still printed.
        if (unreadable) return RejectedInput;
        return breaches ? BeyondLimit : Success;
    }
};

}  // namespace

std::unique_ptr<Command> MakeCheckCommand() {
    return std::make_unique<CheckCommand>();
}

}  // namespace Cli

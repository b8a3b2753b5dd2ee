/*
 * Appends a year to a forecast, or changes the first or the last year, and then lists the
 * resulting years. Run sorts out which options belong together and turns --copy into a number.
 * Change then fills a form from the document, overwrites the boxes that were given and applies the
 * form in one edit. A refused box returns before the edit, so the file is not written with only
 * some of the changes.
 */
#include <ostream>

#include "cli/commands/EntityOptions.h"
#include "document/YearSequence.h"

namespace Cli {
namespace {

using Database::kMonthAbbreviations;

// "2028: Apr 2027 to Mar 2028" for each year after the change.
void PrintYears(const Database::CPERT& root, std::ostream& out) {
    // Looks in view 0 with -1 for scenario and company, the values that stand for the combined
    // scenario and the consolidated company.
    const auto* company = root.FindCompany(0, -1, -1);
    // The list is only a report on a change already saved, so without this company it is left out
    // and no error is raised.
    if (company == nullptr) return;
    for (int y = 0; y < company->GetYearCount(); ++y) {
        const auto& year = company->GetYear(y);
        const auto first = company->DateOf(y, 0);
        // DateOf counts months from the start of the year, so the last one is months - 1: a
        // 12-month year from Apr 2027 ends at position 11, Mar 2028.
        const auto last = company->DateOf(y, year.months - 1);
        // A full line reads "year 0: 2028, 12 months, Apr 2027 to Mar 2028"; the leading number is
        // the position, the second the year's own number.
        out << "year " << y << ": " << year.year << ", " << year.months << " months, "
            << kMonthAbbreviations[static_cast<size_t>(first.month)] << " " << first.year << " to "
            << kMonthAbbreviations[static_cast<size_t>(last.month)] << " " << last.year << "\n";
    }
}

class YearCommand final : public ForecastCommand {
  public:
    YearCommand()
        : ForecastCommand(
              {"year",
               R"(  year add FILE [--copy blank|expected|actual] [--months N]
  year edit FILE --first [--number Y] [--start Mon] [--months N]
  year edit FILE --last --months N
                     append a year, or change the first or the last year
)",
               R"(Usage: quorvel-cli year add FILE [--copy blank|expected|actual] [--months N]
       quorvel-cli year edit FILE --first [--number Y] [--start Mon] [--months N]
       quorvel-cli year edit FILE --last --months N
add appends the year after the last one, as the Add Year dialog fills it: the next
number, starting after the last year (which first becomes 12 months long when there are
several years), 12 months unless --months says otherwise (1..12). --copy chooses what
the new year takes from the year before it: nothing (blank, default), its expected
amounts (expected) or its actual amounts as expected ones (actual).
edit --first rebuilds the run of years from the first year's new number (1950..3000),
start month (Jan..Dec) and number of months, keeping the length of the run; each month
keeps the values of the month of the same date, months that fall outside are lost.
edit --last gives the last year a new number of months; months that fall out are
cleared. With a single year, --last edits it as the first year. The questions of the
program are taken as answered Yes. A value the dialog would refuse is reported with its
message (exit status 2) and FILE is left as it was; otherwise FILE is written
atomically and the years are listed.
)",
               {"copy", "months", "number", "start"},
               {"first", "last"}}) {}

    int Run(const Context& c) const override {
        const Arguments& a = c.args;
        if (a.positional.size() != 2 || (a.positional[0] != "add" && a.positional[0] != "edit"))
            return Usage(c, "give add or edit and one forecast file");
        const bool add = a.positional[0] == "add";
        const std::string& path = a.positional[1];
        if (add && (a.Has("first") || a.Has("last") || a.Has("number") || a.Has("start")))
            return Usage(c, "year add takes --copy and --months only");
        if (!add) {
            // The two are equal when both or neither are given, so one comparison demands exactly
            // one of them.
            if (a.Has("first") == a.Has("last")) return Usage(c, "give --first or --last");
            if (a.Has("copy")) return Usage(c, "--copy is for year add");
            if (a.Has("last") && (a.Has("number") || a.Has("start")))
                return Usage(c, "the last year takes --months only");
            // The number of months is all that can change in the last year, so without it there
            // would be nothing to do.
            if (a.Has("last") && !a.Has("months")) return Usage(c, "give the --months");
        }
        // AddYear takes the mode as this number: 0 blank, 1 expected, 2 actual. An edit cannot get
        // past the checks above with --copy, so it keeps 0 and Change does not use it.
        int copyMode = 0;
        if (const std::string* copy = a.Get("copy")) {
            const std::string mode = Lower(*copy);
            if (mode == "blank") {
                copyMode = 0;
            } else if (mode == "expected") {
                copyMode = 1;
            } else if (mode == "actual") {
                copyMode = 2;
            } else {
                return Usage(c, "--copy takes blank, expected or actual");
            }
        }

        return WithForecast(c, path,
                            [&](Forecast& f) -> int { return Change(c, f, add, copyMode); });
    }

  private:
    int Change(const Context& c, Forecast& f, bool add, int copyMode) const {
        const Arguments& a = c.args;
        const auto& root = f.document.Root();
        const int count = root.GetYearCount();
        // Without a year there is nothing to edit or to follow on from, and count - 1 below would
        // be -1.
        if (count == 0) {
            c.err << "quorvel-cli year: the forecast has no years\n";
            return RejectedInput;
        }
        // The condition groups as (add || first). With three years --last gives 2; with a single
        // year it gives 0, the same year as --first. For add the index plays no part.
        const int index = add || a.Has("first") ? 0 : count - 1;
        // The form starts with the values the document suggests or already holds, so a box without
        // an option keeps its value and the edit can be given all of them.
        Doc::YearForm form = add ? Doc::AddYearForm(root) : Doc::EditYearForm(root, index);
        // The boxes in the dialog's order: year, start month, number of months.
        if (a.Has("number")) {
            const auto number = BoxOption(
                c, "year", "number",
                Doc::ReadIntegerBox(*a.Get("number"), Doc::kFirstYearNumber, Doc::kLastYearNumber));
            // BoxOption gets the command and option names for its message, so only the exit status
            // is left to return here.
            if (!number) return RejectedInput;
            form.number = *number;
        }
        if (const std::string* start = a.Get("start")) {
            // A month is given by name, so it does not pass through ReadIntegerBox and BoxOption
            // like the two numbers, and its message is written here.
            const auto month = Doc::MonthOfName(*start);
            if (!month) {
                c.err << "quorvel-cli year: --start " << *start << ": Choose a month from Jan to "
                      << "Dec.\n";
                return RejectedInput;
            }
            form.startMonth = *month;
        }
        if (a.Has("months")) {
            const auto months =
                BoxOption(c, "year", "months", Doc::ReadIntegerBox(*a.Get("months"), 1, 12));
            if (!months) return RejectedInput;
            form.months = *months;
        }
        int status = Success;
        if (add) {
            // Only add passes the copy mode on; an edit passes the index of the year instead.
            status = ApplyAndSave(
                c, f, Doc::AddYear(form.number, form.startMonth, form.months, copyMode));
        } else {
            status =
                ApplyAndSave(c, f, Doc::EditYear(index, form.number, form.startMonth, form.months));
        }
        // The root is fetched again, so the list shows the years as they stand after the edit.
        // After a failure nothing is listed.
        if (status == Success) PrintYears(f.document.Root(), c.out);
        return status;
    }
};

}  // namespace

std::unique_ptr<Command> MakeYearCommand() {
    return std::make_unique<YearCommand>();
}

}  // namespace Cli

/*
 * Builds a new forecast for a region, edition and date and saves it to the given path. The date
 * reaches the document through a clock that reports it as today, so building the forecast needs no
 * separate date argument. Arguments are checked first, then the document is built, and it is saved
 * only if building succeeded.
 */
#include <algorithm>
#include <ostream>

#include "cli/ForecastCommand.h"

namespace Cli {
namespace {

// "Today" is the date given on the command line.
class FixedDate final : public Doc::Clock {
  public:
    // Keeps a reference to the wrapped clock, which must outlive this object.
    FixedDate(const Doc::Clock& clock, Database::CalendarDate date) : clock_(clock), date_(date) {}
    // Only the calendar date is replaced; the running time still comes from the wrapped clock.
    std::int64_t Now() const override { return clock_.Now(); }
    Database::CalendarDate Today() const override { return date_; }

  private:
    const Doc::Clock& clock_;
    Database::CalendarDate date_;
};

// Needs no input forecast, so Run creates the document itself instead of going through
// WithForecast.
class NewCommand final : public ForecastCommand {
  public:
    NewCommand()
        : ForecastCommand(
              {"new",
               R"(  new [--region CODE|NAME] [--edition adv|std|bas] [--date YYYY-MM-DD] OUT
                     write a new forecast for a region (default New Zealand)
)",
               R"(Usage: quorvel-cli new [--region CODE|NAME] [--edition adv|std|bas] [--date YYYY-MM-DD] OUT
Writes a new forecast: the financial year of the region that contains the date (default
today), the region's tax setups, "Company 1" and "Scenario 1".
Regions: 0 New Zealand (default), 1 Australia, 2 United Kingdom, 3 Alberta, Northwest
Teritories, Nunavut, Yukon Teritory, 4 New Brunswick, Newfoundland, Labrador, Nova
Scotia, 5 British Columbia, Manitoba, Saskatchewan, 6 Ontario, 7 Price Edward Island,
8 Quebec, 9 Blank. Editions: adv (default), std, bas.
)",
               {"region", "date"},
               {}},
              Editions::All) {}

    int Run(const Context& c) const override {
        const Arguments& a = c.args;
        if (a.positional.size() != 1) return Usage(c, "give one output file");
        int region = Database::NewZealand;
        if (const std::string* text = a.Get("region")) {
            // A number is taken as a code and never compared with the names, so 12 is refused as
            // out of range.
            if (auto code = ParseInt(*text)) {
                if (*code < 0 || *code > 9) return Usage(c, "region codes are 0 to 9");
                region = *code;
            } else {
                const auto& names = Database::kRegionNames;
                const auto match = std::find_if(names.begin(), names.end(), [&](auto name) {
                    return Lower(std::string(name)) == Lower(*text);
                });
                if (match == names.end()) return Usage(c, "unknown region " + Echo(*text));
                // The position in the name list is the region code, so "australia" gives 1.
                // Reordering the list would change what each name selects.
                region = static_cast<int>(match - names.begin());
            }
        }
        Database::Edition edition;
        if (int status = ReadEdition(c, edition)) return status;
        Database::CalendarDate date = c.clock.Today();
        if (const std::string* text = a.Get("date")) {
            const std::string& d = *text;
            // Length and dashes are tested first so that the substrings lie at fixed positions.
            // Each later part is parsed only if the one before it succeeded: 2024-07-15 gives
            // 2024, 7 and 15.
            const auto year = d.size() == 10 && d[4] == '-' && d[7] == '-'
                                  ? ParseInt(d.substr(0, 4))
                                  : std::nullopt;
            const auto month = year ? ParseInt(d.substr(5, 2)) : std::nullopt;
            const auto day = month ? ParseInt(d.substr(8, 2)) : std::nullopt;
            // A day with a value implies a month and a year with values, so testing day first
            // allows the other two to be dereferenced.
            if (!day || *month < 1 || *month > 12 || *day < 1 || *day > 31 || *year < 1900)
                return Usage(c, "dates are written YYYY-MM-DD");
            date = {*year, *month, *day};
        }
        // Declared before the document, which receives its address, so that it is destroyed after
        // it.
        const FixedDate clock(c.clock, date);
        Doc::Document document(edition, {}, &clock);
        if (document.NewDocument(region) != 0) {
            c.err << "quorvel-cli new: the new forecast could not be built\n";
            return IoFailure;
        }
        return SaveForecast(document, a.positional[0], c.err);
    }
};

}  // namespace

std::unique_ptr<Command> MakeNewCommand() {
    return std::make_unique<NewCommand>();
}

}  // namespace Cli

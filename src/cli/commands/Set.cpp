/*
 * Writes one figure of a forecast row from the command line by driving the same editor state that
 * stands behind the item editor. Run checks what needs no forecast: the argument count, the
 * required options, the edition and the selectors. Write then settles the address, month, column,
 * value and entry mode in that order, and each failure returns before the file is saved. The order
 * matters, because the choice between expected and actual figures comes before the columns are
 * read, and the mode before the text is entered.
 */
#include <optional>
#include <ostream>
#include <string>

#include "cli/ForecastCommand.h"
#include "document/ItemEditor.h"
#include "document/NumberText.h"
#include "model/FigureBounds.h"
#include "model/PERT.h"

namespace Cli {
namespace {

constexpr const char* kOpeningBalance = "opening-balance";

// A row type by its code (0..10) or its name ("Income", "Bank A/C"; any letter case).
std::optional<int> ParseType(const std::string& text) {
    // A text that reads as a number is judged by its range alone and is not tried as a name
    // afterwards: "3" is accepted, "11" gives nothing.
    if (const auto code = ParseInt(text)) {
        if (*code >= Item::Income && *code <= Item::Loan) return code;
        return std::nullopt;
    }
    for (int type = Item::Income; type <= Item::Loan; ++type) {
        if (Lower(text) == Lower(Item::TypeName(type))) return type;
    }
    return std::nullopt;
}

// The entry mode of --mode.
std::optional<int> ParseMode(const std::string& text) {
    // The position in this array is the mode number given to the editor, so the order must follow
    // the editor's modes ("prev-expected" is 2). The loop runs to kEntryModeCount, so the array
    // needs at least that many entries.
    const char* const names[] = {"amount", "income", "prev-expected", "prev-actual"};
    for (int mode = 0; mode < Doc::kEntryModeCount; ++mode) {
        if (Lower(text) == names[mode]) return mode;
    }
    return std::nullopt;
}

// The fiscal position of a month of the editor's year by its abbreviation or its name.
std::optional<int> MonthOf(const Doc::ItemEditorState& editor, const std::string& text) {
    // Only the months the year really has are tried, so a month outside a short year is not found.
    // The result is the position in the year, not the calendar month: in a year that starts in
    // April, "Apr" gives 0 and "May" gives 1.
    for (int k = 0; k < editor.MonthCount(); ++k) {
        const auto m = static_cast<size_t>(editor.CalendarMonth(k));
        if (Lower(text) == Lower(std::string(Database::kMonthAbbreviations[m])) ||
            Lower(text) == Lower(std::string(Database::kMonthNames[m])))
            return k;
    }
    return std::nullopt;
}

class SetCommand final : public ForecastCommand {
  public:
    SetCommand()
        : ForecastCommand(
              {"set",
               R"(  set FILE --type T --item I --month Mon VALUE [--field F] [--actual]
         [--mode amount|income|prev-expected|prev-actual] [--to-end] [--all-scenarios]
         [--view V] [--scenario S] [--company C] [--year Y] [--edition adv|std|bas]
                     write one month of a row, as the item editor and the cell editor do
)",
               R"(Usage: quorvel-cli set FILE --type T --item I --month Mon VALUE [--field F]
       [--actual] [--mode amount|income|prev-expected|prev-actual] [--to-end]
       [--all-scenarios] [--view V] [--scenario S] [--company C] [--year Y]
       [--edition adv|std|bas]
Writes VALUE into month Mon of row I (0 = first) of type T and saves FILE atomically.
T is a type code (0..10) or name ("Income", "Bank A/C"), Mon a month of the year
("Apr"), VALUE a number as the editors' number box reads it ("1,234.56", "-5",
"12.5" for a percentage mode). --field names a column of the bank, investment, loan
and tax rows by its label in lower case with hyphens (advance, interest-rate,
payments, adjustment, od-limit, cr-interest-rate, dr-interest-rate,
od-interest-rate, opening-balance; with --actual cr-interest, dr-interest,
interest); ordinary rows have one column. --actual writes the Actual figure in every
scenario (Advanced edition). --mode gives the entry mode of an ordinary row's month:
VALUE is then a percentage of the month's income or of the row's expected or actual
amount a year before. --to-end writes the month and every later month of the year,
--all-scenarios the month in every scenario. The selectors default to 0; the edition
(adv, default) gives the columns and where the figures go. A bad address, field or
value exits 2 and leaves FILE as it was.
)",
               {"type", "item", "month", "field", "mode", "view", "scenario", "company", "year"},
               {"actual", "to-end", "all-scenarios"}},
              Editions::All) {}

    int Run(const Context& c) const override {
        const Arguments& a = c.args;
        if (a.positional.size() != 2) return Usage(c, "give one forecast file and one value");
        for (const char* required : {"type", "item", "month"}) {
            if (!a.Has(required)) return Usage(c, std::string("give the --") + required);
        }
        // Write picks one of the two in an if/else chain, so with both given the second would be
        // dropped without a word.
        if (a.Has("to-end") && a.Has("all-scenarios"))
            return Usage(c, "give --to-end or --all-scenarios, not both");
        Database::Edition edition;
        // A status other than 0 is an exit status to pass on at once; 0 lets the command continue.
        if (int status = ReadEdition(c, edition)) return status;
        Selection selection;
        // Set before ReadSelectors, so that the first scenario and the first company are addressed
        // when their options are left out. The combined and consolidated figures are no place to
        // write a value.
        selection.scenario = 0;
        selection.company = 0;
        if (int status = ReadSelectors(c, Name(), selection)) return status;
        const auto item = ParseInt(*a.Get("item"));
        if (!item) return Usage(c, "--item takes a number");
        return WithForecast(c, a.positional[0], edition,
                            [&](Forecast& f) -> int { return Write(c, f, selection, *item); });
    }

  private:
    // Writes the value at the address the options give.
    int Write(const Context& c, Forecast& f, const Selection& selection, int item) const {
        const Arguments& a = c.args;
        const std::string& value = a.positional[1];
        Doc::Document& document = f.document;
        // The address: a row of a user scenario and company.
        const auto type = ParseType(*a.Get("type"));
        if (!type) return Reject(c, "no such type " + Echo(*a.Get("type")));
        const Database::EntityAddress at(selection.view, selection.scenario, selection.company,
                                         selection.year, *type, item);
        // A negative scenario or company, the way the combined and the consolidated figures are
        // addressed, skips the search and ends as "no such row" below.
        const Database::CYear* year =
            selection.scenario >= 0 && selection.company >= 0
                ? document.Root().FindYear(at.view, at.scenario, at.company, at.year)
                : nullptr;
        // The null test must come first, since FindItem is called on the year that was found.
        if (year == nullptr || year->FindItem(at.type, at.item) == nullptr)
            return Reject(c, "no such row");
        // The steps from here on work on this one editor: figures, mode, text and focus are set on
        // it in turn, and the closing save or copy acts on what has been set.
        Doc::ItemEditorState editor(document, at);
        if (!editor.HasRow()) return Reject(c, "no such row");
        // Done before the field is looked up because the row's columns depend on it: cr-interest,
        // for example, is a field only with --actual.
        if (a.Has("actual")) {
            if (!editor.IsAdvanced())
                return Reject(c, "actual figures are written in the Advanced edition");
            if (!editor.SwitchActuals().ok) return Reject(c, "the row cannot be written");
        }
        const auto month = MonthOf(editor, *a.Get("month"));
        if (!month) return Reject(c, "no such month in the year: " + Echo(*a.Get("month")));

        // The field: a column of the row, or its opening balance.
        const std::string* field = a.Get("field");
        // The opening balance is not one of the editor's columns. After the checks below, either
        // opening is true or column holds a value, and the later uses of *column rely on that.
        const bool opening = field != nullptr && Lower(*field) == kOpeningBalance;
        std::optional<int> column;
        if (field == nullptr) {
            // Leaving out --field is accepted only where there is no choice to make. A row with
            // several columns answers with the list of names instead of picking the first.
            if (editor.ColumnCount() != 1) return Reject(c, "give the --field: " + Fields(editor));
            column = 0;
        } else if (!opening) {
            for (int k = 0; k < editor.ColumnCount(); ++k) {
                // Labels are compared in the form ColumnKey gives them, the same form Fields
                // prints, so a name taken from the error message matches. The typed name may use
                // any letter case.
                if (Doc::ColumnKey(editor.Columns()[static_cast<size_t>(k)].label) == Lower(*field))
                    column = k;
            }
            if (!column) return Reject(c, "no field " + *field + " here: " + Fields(editor));
            if (!editor.Columns()[static_cast<size_t>(*column)].enabled)
                return Reject(c, "the field " + *field + " is hidden on this row");
        } else if (!editor.ShowsOpening()) {
            return Reject(c,
                          "the opening balance is kept in the first year of a bank, "
                          "investment or loan row");
        } else if (a.Has("to-end") || a.Has("all-scenarios") || a.Has("mode")) {
            // The opening balance is one figure of the row, not one per month, so there is nothing
            // to repeat over months or to read as a percentage of a month's amount.
            return Reject(c, "the opening balance takes no --to-end, --all-scenarios or --mode");
        }
        // Stands ahead of the mode change and of both branches below, so the opening balance and
        // the month cells share one check and one message.
        if (!Doc::ParseHundredths(value))
            return Reject(c, Doc::NumberEntryMessage(value).text + " (" + Echo(value) + ")");

        if (const std::string* text = a.Get("mode")) {
            const auto mode = ParseMode(*text);
            if (!mode) return Reject(c, "no entry mode " + Echo(*text));
            // A known mode may still be unavailable for this row or month, so the editor is asked
            // before the change, and the change itself can also come back with a message.
            if (!editor.OffersMode(*month, *mode))
                return Reject(c, "the entry mode " + Echo(*text) + " is not offered here");
            // Must come before SetText, because the mode decides what the number means: with
            // "income", 12.5 is a percentage of the month's income and not an amount.
            if (auto message = editor.ChangeMode(*month, *mode)) return Reject(c, message->text);
        }

        Doc::EditResult result;
        if (opening) {
            editor.SetOpeningText(value);
            result = editor.Save();
        } else {
            editor.SetText(*month, *column, value);
            // CopyDown and CopyToScenarios take no cell as an argument, so the focus tells them
            // which month and column to copy from.
            editor.SetFocusedCell(Doc::GridCell{*month, *column});
            if (a.Has("to-end")) {
                // CopyDown only fills the later months in the editor, so a Save has to follow.
                editor.CopyDown();
                result = editor.Save();
            } else if (a.Has("all-scenarios") && editor.CanCopyToScenarios()) {
                // Returns the result of the edit itself, so no Save follows here as it does in the
                // other branches.
                result = editor.CopyToScenarios();
            } else {
                // One scenario, or an actual figure: every scenario has the month already.
                result = editor.Save();
            }
        }
        // Messages are printed for a successful result too; only ok decides whether the command
        // goes on.
        for (const auto& message : result.messages)
            c.err << "quorvel-cli set: " << message.text << "\n";
        if (!result.ok) return RejectedInput;
        // The figure is kept, but the forecast's sums have left what can be calculated: said
        // (the save calculates first).
        if (Database::CalculationTooLarge(document.Calculated()))
            c.err << "quorvel-cli set: " << Database::kFiguresTooLarge << "\n";
        // Also reached after the warning about sums that are too large, so the figure is still
        // written to the file and the warning alone does not change the exit status.
        if (int status = Save(c, f)) return status;
        c.out << "set " << editor.Name() << " "
              << (opening ? std::string(kOpeningBalance)
                          : Doc::ColumnKey(editor.Columns()[static_cast<size_t>(*column)].label))
              << " " << editor.MonthLabel(*month) << " " << Doc::FormatNumberText(value) << "\n";
        return Success;
    }

    // Answers for values and addresses the forecast does not accept, while Usage answers for a
    // badly formed command line. Returning the status lets a caller report and leave in one
    // statement.
    static int Reject(const Context& c, const std::string& problem) {
        c.err << "quorvel-cli set: " << problem << "\n";
        return RejectedInput;
    }
    // The fields of the row as --field names them.
    static std::string Fields(const Doc::ItemEditorState& editor) {
        std::string list;
        for (const auto& column : editor.Columns())
            list += (list.empty() ? "" : ", ") + Doc::ColumnKey(column.label);
        // Added apart from the columns, and under the same ShowsOpening condition that Write
        // checks, so the list offers the name only where it is accepted.
        if (editor.ShowsOpening()) list += std::string(", ") + kOpeningBalance;
        return list;
    }
};

}  // namespace

std::unique_ptr<Command> MakeSetCommand() {
    return std::make_unique<SetCommand>();
}

}  // namespace Cli

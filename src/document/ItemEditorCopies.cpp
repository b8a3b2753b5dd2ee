/*
 * Copies figures from the row being edited to later months and other scenarios, and into it from
 * the previous year. CopyDown and CopyPrevious change only the editor's boxes and month entries
 * and set modified_, so the row itself waits for Save. CopyToScenarios instead parses the focused
 * box and hands the document an edit that writes the rows directly. CopyDown and CopyToScenarios
 * both start from focused_, and a scenario copy clears it on its way out.
 */
#include "document/Document.h"
#include "document/ItemEditor.h"
#include "document/ItemEditorFields.h"
#include "document/NumberText.h"
#include "model/Company.h"
#include "model/PERT.h"

// The item editor's copies: down the year, to the other scenarios, and from the previous year.
namespace Doc {

namespace {

using Database::CPERT;
using Database::CYear;
using Database::EntityAddress;
using Database::Money;
using Item::CBaseItem;
using Item::CItem;
using Item::CTaxSum;
using ItemEditorFields::ReadField;
using ItemEditorFields::Refused;
using ItemEditorFields::WriteField;

// Writes one month's figure into the same row of every user scenario of every view.
class CopyMonthToScenarios final : public Edit {
  public:
    CopyMonthToScenarios(EntityAddress at, EditorField field, int calendarMonth, int mode,
                         std::int64_t value, std::string name)
        : at_(at),
          field_(field),
          month_(calendarMonth),
          mode_(mode),
          value_(value),
          name_(std::move(name)) {}
    std::string Name() const override { return name_; }
    // The row's year in every user scenario of every view.
    std::optional<std::vector<YearPosition>> Scope(const Document& document) const override {
        const CPERT& root = document.Root();
        std::vector<YearPosition> years;
        for (int v = 0; v < root.GetViewCount(); ++v) {
            for (int s = 0; s < root.GetView(v).GetScenarioCount(); ++s) {
                // Scenarios without this company or year are left out of the scope. The row itself
                // is not looked up here, so a year counts even where Apply then finds no such item
                // in it.
                if (root.FindYear(v, s, at_.company, at_.year) != nullptr)
                    years.push_back({v, s, at_.company, at_.year});
            }
        }
        return years;
    }
    EditResult Apply(Document& document) const override {
        EditResult result;
        CPERT& root = document.Root();
        result.changed = true;
        document.MarkFiguresChanged({at_.company, at_.year, -1});
        for (int v = 0; v < root.GetViewCount(); ++v) {
            for (int s = 0; s < root.GetView(v).GetScenarioCount(); ++s) {
                CYear* year = root.FindYear(v, s, at_.company, at_.year);
                // A missing year or row is passed over and the remaining scenarios still get the
                // figure. The loops also reach the edited row's own scenario, so its stored month
                // changes along with the others.
                CBaseItem* row = year != nullptr ? year->FindItem(at_.type, at_.item) : nullptr;
                if (row != nullptr)
                    WriteField(*row, at_.type, field_, false, month_, mode_, value_);
            }
        }
        return result;
    }

  private:
    EntityAddress at_;
    EditorField field_;
    // Calendar month, the index of a row's month arrays, not the fiscal position of the box.
    int month_;
    int mode_;
    std::int64_t value_;
    std::string name_;
};

}  // namespace

bool ItemEditorState::CanCopyDown() const {
    // The focus can outlive a change of columns or months, so its position is checked against the
    // current counts before it is used as an index.
    return HasRow() && focused_ && focused_->month < months_ && focused_->column < ColumnCount();
}

bool ItemEditorState::CanCopyToScenarios() const {
    if (!CanCopyDown() || actual_) return false;
    const auto* view = document_->Root().FindView(position_.view);
    return view != nullptr && view->GetScenarioCount() > 1;
}

void ItemEditorState::CopyDown() {
    if (!CanCopyDown()) return;
    const auto [month, column] = *focused_;
    const auto from = static_cast<size_t>(month);
    // The later boxes show the number as a box shows a text that is set.
    const std::string text = FormatNumberText(grid_[from][static_cast<size_t>(column)]);
    // Entry modes belong to the value column alone, which is column 0 of an ordinary row.
    const bool modes = HasModes() && column == 0;
    for (int k = month + 1; k < months_; ++k) {
        const auto to = static_cast<size_t>(k);
        grid_[to][static_cast<size_t>(column)] = text;
        // The number is taken over with its mode and not converted: 12.50 in mode 1 stays 12.50 in
        // mode 1 in each later month, even where that month's base gives another amount.
        if (modes) entries_[to].Set(entries_[from].Mode(), text);
    }
    modified_ = true;
}

EditResult ItemEditorState::CopyToScenarios() {
    if (!CanCopyToScenarios()) return {};
    const auto [month, column] = *focused_;
    const auto value =
        ParseHundredths(grid_[static_cast<size_t>(month)][static_cast<size_t>(column)]);
    // An unreadable box stops the copy before any edit is applied, and the focus stays so that the
    // user can correct it and try again.
    if (!value)
        return Refused(
            NumberEntryMessage(grid_[static_cast<size_t>(month)][static_cast<size_t>(column)]));
    // Columns without modes pass 0, which WriteField ignores when the field has a month array of
    // its own.
    const int mode = HasModes() && column == 0 ? Mode(month) : 0;
    const std::string name = "Copy " + name_ + ", " + MonthLabel(month) + " to Scenarios";
    EditResult result = document_->Apply(
        CopyMonthToScenarios(position_, columns_[static_cast<size_t>(column)].field,
                             CalendarMonth(month), mode, *value, name));
    // Both copy buttons wait for a box to take the focus again.
    focused_.reset();
    // The focus is dropped whether or not the edit succeeded.
    return result;
}

bool ItemEditorState::CanCopyPrevious() const {
    return HasRow() && !actual_ && PreviousYearRow() != nullptr;
}

void ItemEditorState::CopyPrevious(PreviousCopy kind) {
    if (!CanCopyPrevious()) return;
    const CBaseItem& before = *PreviousYearRow();
    const CYear& previousYear = *Company()->FindYear(position_.year - 1);
    for (int k = 0; k < months_; ++k) {
        // Boxes and entries are indexed by fiscal position k, the previous year's arrays by
        // calendar month m. With a start month of 3, k = 0 reads m = 3.
        const int m = CalendarMonth(k);
        const auto mi = static_cast<size_t>(m);
        const auto ki = static_cast<size_t>(k);
        // A month the previous year does not have leaves its boxes as they are.
        if (!previousYear.ContainsMonth(m)) continue;
        // Chosen afresh for each month, because PerDisplay can take actual figures for one month
        // and expected ones for the next. Year and Expected leave it false.
        bool actual = kind == PreviousCopy::Actuals;
        if (kind == PreviousCopy::PerDisplay) actual = previousYear.display.actualShown[mi];
        for (size_t c = 0; c < columns_.size(); ++c) {
            const EditorField field = columns_[c].field;
            if (const auto* item = Item::As<CItem>(&before); item != nullptr && HasModes()) {
                // Entered in the month's current mode: an amount, or the percentage of the base
                // that mode calls for (0 when the base is zero).
                const Money figure = actual ? item->actual[mi] : item->expected[mi];
                const int mode = entries_[ki].Mode();
                std::int64_t shown = figure;
                if (mode != 0) {
                    const auto base = Base(k, mode);
                    // A figure of 500.00 on a base of 2000.00 shows as 25.00. In mode 2 the base
                    // is the previous year's expected amount, so copying expected figures gives
                    // 100.00 unless that amount is zero.
                    shown = base ? PercentageOf(figure, *base).value_or(0) : 0;
                }
                entries_[ki].Set(mode, FormatHundredths(shown));
                // The box takes its text from the entry, so the two agree on the number.
                grid_[ki][c] = entries_[ki].Text();
            } else {
                grid_[ki][c] = FormatHundredths(ReadField(before, Type(), field, actual, m));
            }
        }
        // Only the Actuals copy brings the tax flags along; the other kinds leave actualFlags_
        // untouched.
        if (const auto* tax = Item::As<CTaxSum>(&before);
            tax != nullptr && kind == PreviousCopy::Actuals)
            actualFlags_[ki] = tax->useActualTax[mi];
    }
    modified_ = true;
}
}  // namespace Doc

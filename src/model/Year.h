#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/Base.h"
#include "model/Items.h"
#include "model/Settings.h"

namespace Database {

inline constexpr int kDerivedCaptionCount = 6;
// The further section of a year (besides the types 0..12) is asked for as section 14.
inline constexpr int kFurtherSection = 14;

// A financial year of a company: its rows (13 typed lists), display settings, graphs and the
// captions of the derived lines.
class CYear final : public CBase {
  public:
    // A new year holds one bank row and the 18 caption rows.
    CYear();
    const char* ClassName() const override { return "CYear"; }

    std::int32_t year = 2000;
    std::int32_t startMonth = 3;  // 0 = January
    std::int32_t months = 12;     // 1..12
    // Expected and actual total income of the shown months (base of the percentage column).
    Money expectedIncomeBase = 0;
    Money actualIncomeBase = 0;
    // Expand state of the section of each type 0..12 and of the further section (index 13).
    std::array<std::int32_t, 14> sectionExpanded;
    CDisplaySettings display;
    ObjectList<CGraphSettings> graphs;
    std::array<std::string, kDerivedCaptionCount> captions;
    std::array<std::int32_t, kDerivedCaptionCount> captionOptions{};  // 0 auto, 1 always, 2 never
    std::array<bool, kDerivedCaptionCount> captionAppendTax{};

    // ---- month model ----
    // Calendar month (0 = January) of fiscal position k.
    int CalendarMonth(int k) const { return (startMonth + k) % 12; }
    // Calendar year of fiscal position k by the year's own number: the number names the calendar
    // year in which a year spanning two calendar years ends. The company dates later years from
    // the end of the previous one (CCompany::YearFirstAbsoluteMonth).
    int CalendarYear(int k) const { return (FirstAbsoluteMonth() + k) / 12; }
    // Absolute month (year * 12 + month) of fiscal position 0 by the year's own number.
    int FirstAbsoluteMonth() const;
    // The calendar month lies inside the year.
    bool ContainsMonth(int calendarMonth) const;

    // ---- lookups ----
    ObjectList<Item::CBaseItem>& Items(int type);
    const ObjectList<Item::CBaseItem>& Items(int type) const;
    // The row at index of the list of type; "Not Found" when missing.
    Item::CBaseItem& GetItem(int type, int index) const;
    template <class T>
    T& GetItemAs(int type, int index) const {
        return Items(type).template AtAs<T>(index);
    }
    // The row, or nullptr when the type or the row is missing (or the row is of another class).
    Item::CBaseItem* FindItem(int type, int index) const;
    template <class T>
    T* FindItemAs(int type, int index) const {
        const bool known = type >= 0 && type < Item::kTypeCount;
        return known ? items_[static_cast<size_t>(type)].template FindAs<T>(index) : nullptr;
    }
    // 0 for a type outside 0..12.
    int GetItemCount(int type) const;
    CGraphSettings& GetGraph(int index) const { return graphs.At(index); }
    int GetGraphCount() const { return graphs.Count(); }
    int GetHiddenGraphCount() const;
    // Rows of the type that are not hidden; for the bank type with line 1, 2 or 3, the bank rows
    // whose credit-interest, overdraft-interest or overdraft-limit line is not hidden.
    int GetVisibleItemCount(int type, int line = 0) const;
    // Expand state of a section 0..12 or 14; -1 for any other section.
    int GetSectionExpandState(int section) const;
    void SetSectionExpandState(int section, int state);
    // Expand state of a row; -1 when the row has none or is missing.
    int GetExpandState(int type, int index) const;

    // ---- row operations: 0 on success, 1 on failure ----
    int AddItem(const std::string& name, int type);
    int EditItem(int type, int position, const std::string& name, int taxSetup, int taxRate,
                 int newType);
    int MoveItem(int type, int position, int after);
    int RemoveItem(int type, int position);
    int MergeItems(int type, int source, int target);

    // ---- graphs ----
    int AddGraph(const std::string& name, int templatePosition);
    int RenameGraph(int graph, const std::string& name);
    int RemoveGraph(int graph);
    int MoveGraph(int graph, int after);
    int SetGraphHidden(int graph, bool hidden);

    // ---- notes ----
    // Attaches a note to a row; a missing note or row raises "Not Found".
    int AttachNote(int note, int type, int position);
    // Detaches a note from all its rows (the note stays); a missing note raises "Not Found".
    int RemoveNote(int note);
    // Stores the text without line breaks at either end; 1 for a missing note.
    int EditNote(int note, const std::string& text);

    // ---- derived captions ----
    int SetCaption(int index, const std::string& text);
    int SetCaptionAppendTax(int index, bool append);
    int SetCaptionOption(int index, int value);
    // Writes the six derived captions (with the joined tax names where asked) into the caption
    // rows 2, 4, 6, 8, 12 and 14.
    void RewriteCaptions();

    // ---- month operations ----
    int CopyMonth(int month, const CYear& source, int srcMonth);
    int ClearMonth(int month);
    int ClearMonthPart(int month, bool actual);
    // Clears every row and the display switches of the calendar months outside the year.
    void ClearMonthsOutside();

    // Year copy (copy mode 0 structure, 1 expected, 2 actual to expected); 1 when a row copy
    // meets another class, leaving the rows copied so far.
    int CopyFrom(const CYear& source, int copyMode, bool copyActual, bool copyNames);
    // Rebuilds every row's note count from the note entries.
    void RecountNotes();

  private:
    void RenumberNotesOnRemove(int type, int position);
    void RenumberNotesOnMove(int type, int from, int after);
    void RenumberNotesOnChange(int type, int position, int newType, int newPosition);
    void RenameNotesByPosition();
    template <class F>
    void ForEachRow(F&& f, int lastType = Item::Loan);

    std::array<ObjectList<Item::CBaseItem>, Item::kTypeCount> items_;
};

}  // namespace Database

/*
 * Keeps a financial year consistent while its rows, notes, graphs and months are edited. Rows sit
 * in one list per type and are identified by type and position, so an operation that adds, moves,
 * retypes or removes a row also has to adjust what depends on that position: the tax slots of
 * other rows, the note entries, the note names and the caption rows. ForEachRow, the Renumber
 * helpers and RewriteCaptions do that work. A change made straight to a list from Items skips it.
 * CopyFrom works in bulk and ends by rebuilding the note counts.
 */
#include "model/Year.h"

#include <algorithm>

namespace Database {

using Item::CBaseItem;
using Item::CItem;
using Item::CLoan;
using Item::CNote;

namespace {

constexpr std::array<const char*, kDerivedCaptionCount> kDefaultCaptions = {
    "GROSS SURPLUS", "NET SURPLUS BEFORE INTEREST", "NET SURPLUS BEFORE OTHER INCOME",
    "NET SURPLUS",   "NET MOVEMENT BEFORE ",        "NET CASH MOVEMENT"};

bool ValidType(int type) {
    return type >= 0 && type < Item::kTypeCount;
}

std::string TrimLineBreaks(const std::string& text) {
    const auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBreak(text[begin]))
        ++begin;
    // When the text is nothing but breaks, begin has already reached end, so this loop does not
    // run and the result is empty. Breaks inside the text stay.
    while (end > begin && isBreak(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Merged expected rate of a loan month: interest / balance * 120000, truncated toward zero.
// A month with no merged balance keeps the target's own rate.
Rate MergedRate(Money interest, Money balance, Rate current) {
    if (balance == 0) return current;
    __extension__ using Wide = __int128;  // interest * 120000 may not fit 64 bits
    const Wide scaled = static_cast<Wide>(interest) * 120000;
    // Interest 500 on a balance of 70000 gives 60000000 / 70000 = 857.14, kept as 857; interest of
    // -500 gives -857.
    return static_cast<Rate>(scaled / balance);
}

}  // namespace

CYear::CYear() {
    sectionExpanded.fill(1);
    for (int i = 0; i < kDerivedCaptionCount; ++i)
        captions[static_cast<size_t>(i)] = kDefaultCaptions[static_cast<size_t>(i)];
    // Caption 4 ends in a space because the tax names follow it: with taxes GST and PST,
    // RewriteCaptions produces "NET MOVEMENT BEFORE GST/PST".
    captionAppendTax[4] = true;
    auto bank = Item::CreateItem(Item::BankAC);
    bank->SetName("Bank A/C");
    items_[Item::BankAC].Append(std::move(bank));
    // The order of these rows matters: RewriteCaptions and EditItem find a caption row by its
    // position in this list, not by its name.
    for (const char* caption : Item::kCaptionRowNames) {
        auto row = Item::CreateItem(Item::Total);
        row->SetName(caption);
        items_[Item::Total].Append(std::move(row));
    }
}

int CYear::FirstAbsoluteMonth() const {
    // A year that runs past December starts in the calendar year before its number. Year 2000 with
    // startMonth 3 and 12 months gives 24000 + 3 - 12 = 23991, which is April 1999. With
    // startMonth 0 the sum is exactly 12, nothing is subtracted and the year starts in January
    // 2000.
    return year * 12 + startMonth - (startMonth + months > 12 ? 12 : 0);
}

bool CYear::ContainsMonth(int calendarMonth) const {
    // Tests each fiscal position because the range can wrap over December: startMonth 10 with 4
    // months covers 10, 11, 0 and 1.
    for (int k = 0; k < months; ++k) {
        if (CalendarMonth(k) == calendarMonth) return true;
    }
    return false;
}

ObjectList<CBaseItem>& CYear::Items(int type) {
    // An unknown type throws here, while FindItem and GetItemCount answer it with nullptr and 0.
    if (!ValidType(type)) throw ModelError("Not Found");
    return items_[static_cast<size_t>(type)];
}

const ObjectList<CBaseItem>& CYear::Items(int type) const {
    if (!ValidType(type)) throw ModelError("Not Found");
    return items_[static_cast<size_t>(type)];
}

CBaseItem& CYear::GetItem(int type, int index) const {
    return Items(type).At(index);
}

CBaseItem* CYear::FindItem(int type, int index) const {
    return ValidType(type) ? items_[static_cast<size_t>(type)].Find(index) : nullptr;
}

int CYear::GetItemCount(int type) const {
    return ValidType(type) ? items_[static_cast<size_t>(type)].Count() : 0;
}

int CYear::GetHiddenGraphCount() const {
    return static_cast<int>(
        std::count_if(graphs.begin(), graphs.end(), [](const auto& g) { return g->IsHidden(); }));
}

int CYear::GetVisibleItemCount(int type, int line) const {
    if (!ValidType(type)) return 0;
    int count = 0;
    for (const auto& row : items_[static_cast<size_t>(type)]) {
        // For these three lines only the line's own flag decides; a bank row that is itself hidden
        // still counts when its line is not.
        if (type == Item::BankAC && line >= 1 && line <= 3) {
            const auto& bank = static_cast<const Item::CBank&>(*row);
            const bool hidden = line == 1   ? bank.hideCreditInterest
                                : line == 2 ? bank.hideOverdraftInterest
                                            : bank.hideOverdraftLimit;
            if (!hidden) ++count;
        } else if (!row->IsHidden()) {
            ++count;
        }
    }
    return count;
}

int CYear::GetSectionExpandState(int section) const {
    if (section >= 0 && section < Item::kTypeCount)
        return sectionExpanded[static_cast<size_t>(section)];
    if (section == kFurtherSection) return sectionExpanded[13];
    return -1;
}

void CYear::SetSectionExpandState(int section, int state) {
    if (section >= 0 && section < Item::kTypeCount)
        sectionExpanded[static_cast<size_t>(section)] = state;
    // Section 14 is stored in slot 13. Section 13 itself matches neither test, so setting it
    // changes nothing.
    if (section == kFurtherSection) sectionExpanded[13] = state;
}

int CYear::GetExpandState(int type, int index) const {
    if (!ValidType(type)) return -1;
    const auto* row = items_[static_cast<size_t>(type)].Find(index);
    return row != nullptr ? row->GetExpandState() : -1;
}

template <class F>
void CYear::ForEachRow(F&& f, int lastType) {
    // Lists behind lastType are left out. The default stops at Item::Loan; RecountNotes passes
    // Item::Total to reach further.
    for (int type = 0; type <= lastType; ++type) {
        for (const auto& row : items_[static_cast<size_t>(type)])
            f(*row);
    }
}

// ---- row operations ----

int CYear::AddItem(const std::string& name, int type) {
    auto row = Item::CreateItem(type);
    if (row == nullptr) return 1;
    // The row starts with one slot per existing tax row, each -1, so that slot n belongs to the
    // tax row at position n.
    if (type >= Item::Income && type <= Item::CapitalPayment) {
        static_cast<CItem&>(*row).taxSlots.assign(static_cast<size_t>(GetItemCount(Item::Tax)), -1);
    }
    // Runs before the new tax row joins its list, so the rows already present gain a slot and the
    // new row is not visited.
    if (type == Item::Tax) ForEachRow([](CBaseItem& r) { r.AppendTaxSlot(); });
    row->SetName(name);
    items_[static_cast<size_t>(type)].Append(std::move(row));
    // Must follow the append, since the captions are built from the names in the tax list.
    if (type == Item::Tax) RewriteCaptions();
    return 0;
}

int CYear::EditItem(int type, int position, const std::string& name, int taxSetup, int taxRate,
                    int newType) {
    // Caption rows are refused here, as in MoveItem and RemoveItem, because other code relies on
    // their positions.
    if (!ValidType(type) || type == Item::Total) return 1;
    auto& list = items_[static_cast<size_t>(type)];
    CBaseItem* row = list.Find(position);
    if (row == nullptr) return 1;
    int result = 0;
    // An empty name, a negative taxSetup or a newType outside the range Income to CapitalPayment
    // each leaves that property as it is.
    if (!name.empty()) {
        row->SetName(name);
        // The first bank row also lends its name to the bank balance caption, so both are renamed
        // together.
        if (type == Item::BankAC && position == 0) {
            if (auto* caption = items_[Item::Total].Find(Item::BankBalance)) caption->SetName(name);
        }
        if (type == Item::Tax) RewriteCaptions();
    }
    // A failed tax change is only remembered: the new name stays and a requested type change is
    // still carried out before 1 is returned.
    if (taxSetup >= 0 && row->SetTaxRate(taxSetup, taxRate) == Status::Failed) result = 1;
    if (newType >= Item::Income && newType <= Item::CapitalPayment) {
        auto* item = Item::As<CItem>(row);
        if (item == nullptr || type > Item::CapitalPayment) return 1;
        // Amounts carry the sign of their side, so crossing between receipts and payments negates
        // them along with the row's sign: an expected 5000 becomes -5000. A change within one side
        // keeps the values.
        if (Item::IsReceiptType(type) != Item::IsReceiptType(newType)) {
            item->sign = -item->sign;
            for (int m = 0; m < 12; ++m) {
                item->expected[m] = -item->expected[m];
                item->actual[m] = -item->actual[m];
                item->percent[m] = -item->percent[m];
            }
            if (type == Item::Income) item->mode.fill(0);
        }
        auto& target = items_[static_cast<size_t>(newType)];
        // The row goes to the end of the target list, even when newType equals type. The notes are
        // renumbered afterwards because the new position is read from the grown list.
        target.Append(list.Take(position));
        RenumberNotesOnChange(type, position, newType, target.Count() - 1);
    }
    return result;
}

int CYear::MoveItem(int type, int position, int after) {
    if (!ValidType(type) || type == Item::Total) return 1;
    auto& list = items_[static_cast<size_t>(type)];
    if (!list.Has(position)) return 1;
    // An unknown "after" becomes -1 before anything moves, so the list, the tax slots and the note
    // entries all work with the same pair of positions.
    if (!list.Has(after)) after = -1;
    list.Move(position, after);
    if (type == Item::Tax) ForEachRow([&](CBaseItem& r) { r.MoveTaxSlot(position, after); });
    if (type == Item::Note) RenameNotesByPosition();
    RenumberNotesOnMove(type, position, after);
    return 0;
}

int CYear::RemoveItem(int type, int position) {
    if (!ValidType(type) || type == Item::Total) return 1;
    auto& list = items_[static_cast<size_t>(type)];
    // Removing a row that does not exist counts as success, unlike in MoveItem and EditItem.
    if (!list.Has(position)) return 0;
    if (type == Item::Note) {
        // Has to come first: it lowers the note counts of the attached rows through the entries,
        // which go away with the note.
        RemoveNote(position);
        list.Remove(position);
        RenameNotesByPosition();
        return 0;
    }
    RenumberNotesOnRemove(type, position);
    // Each row drops the slot of this tax so that the later slots still match the tax rows, which
    // move up by one.
    if (type == Item::Tax) ForEachRow([&](CBaseItem& r) { r.RemoveTaxSlot(position); });
    list.Remove(position);
    if (type == Item::Tax) RewriteCaptions();
    return 0;
}

int CYear::MergeItems(int type, int source, int target) {
    const bool rows = type >= Item::Income && type <= Item::CapitalPayment;
    const bool loans = type == Item::Investment || type == Item::Loan;
    if (!rows && !loans) return 1;
    auto& list = items_[static_cast<size_t>(type)];
    if (source == target || !list.Has(source) || !list.Has(target)) return 1;
    if (rows) {
        auto* src = Item::As<CItem>(list.Find(source));
        auto* dst = Item::As<CItem>(list.Find(target));
        if (src == nullptr || dst == nullptr) return 1;
        for (int m = 0; m < 12; ++m) {
            dst->expected[m] += src->expected[m];
            dst->actual[m] += src->actual[m];
            dst->percent[m] += src->percent[m];
        }
    } else {
        auto* src = Item::As<CLoan>(list.Find(source));
        auto* dst = Item::As<CLoan>(list.Find(target));
        if (src == nullptr || dst == nullptr) return 1;
        dst->openingExpected += src->openingExpected;
        dst->openingActual += src->openingActual;
        for (int m = 0; m < 12; ++m) {
            for (auto member :
                 {&CLoan::expectedAdvances, &CLoan::expectedPayments, &CLoan::expectedAdjustments,
                  &CLoan::actualAdvances, &CLoan::actualInterest, &CLoan::actualPayments,
                  &CLoan::actualAdjustments, &CLoan::expectedBalance, &CLoan::expectedInterest,
                  &CLoan::expectedInterestPaid, &CLoan::expectedPrincipalPaid,
                  &CLoan::actualBalance, &CLoan::actualInterestPaid, &CLoan::actualPrincipalPaid}) {
                (dst->*member)[m] += (src->*member)[m];
            }
            // The sums for month m are complete at this point, so the rate follows from the merged
            // interest and balance rather than from adding two rates.
            dst->expectedRate[m] =
                MergedRate(dst->expectedInterest[m], dst->expectedBalance[m], dst->expectedRate[m]);
        }
    }
    // Notes attached to the source row are dropped with it, not handed to the target. If the
    // source stood before the target, the target's position falls by one.
    return RemoveItem(type, source);
}

// ---- graphs ----

int CYear::AddGraph(const std::string& name, int templatePosition) {
    auto graph = std::make_unique<CGraphSettings>();
    // A position without a graph, such as -1, leaves the new graph with its default settings.
    if (const auto* source = graphs.Find(templatePosition)) graph->CopySettingsFrom(*source);
    graph->SetName(name);
    graphs.Append(std::move(graph));
    return 0;
}

int CYear::RenameGraph(int graph, const std::string& name) {
    auto* target = graphs.Find(graph);
    if (target == nullptr) return 1;
    target->SetName(name);
    return 0;
}

int CYear::RemoveGraph(int graph) {
    graphs.Remove(graph);
    return 0;
}

int CYear::MoveGraph(int graph, int after) {
    return graphs.Move(graph, after) < 0 ? 1 : 0;
}

int CYear::SetGraphHidden(int graph, bool hidden) {
    auto* target = graphs.Find(graph);
    if (target == nullptr) return 1;
    target->SetHidden(hidden);
    return 0;
}

// ---- notes ----

int CYear::AttachNote(int note, int type, int position) {
    // Both lookups come before the first change, so a missing note or row throws with nothing
    // altered. Attaching the same pair twice stores two entries and counts two.
    auto& target = GetItemAs<CNote>(Item::Note, note);
    auto& row = GetItem(type, position);
    ++row.noteCount;
    target.entries.push_back({type, position});
    return 0;
}

int CYear::RemoveNote(int note) {
    auto& target = GetItemAs<CNote>(Item::Note, note);
    for (const auto& entry : target.entries) {
        if (!ValidType(entry.type)) continue;
        if (auto* row = items_[static_cast<size_t>(entry.type)].Find(entry.position)) {
            --row->noteCount;
        }
    }
    target.entries.clear();
    return 0;
}

int CYear::EditNote(int note, const std::string& text) {
    auto* target = Item::As<CNote>(items_[Item::Note].Find(note));
    if (target == nullptr) return 1;
    target->text = TrimLineBreaks(text);
    return 0;
}

void CYear::RenumberNotesOnRemove(int type, int position) {
    for (const auto& row : items_[Item::Note]) {
        auto& entries = static_cast<CNote&>(*row).entries;
        // Erasing must precede the shift; otherwise an entry for the next row would move onto this
        // position and be erased too. Removing row 2 turns entries 1, 2 and 4 into 1 and 3.
        std::erase_if(entries, [&](const Item::CNoteItem& e) {
            return e.type == type && e.position == position;
        });
        for (auto& e : entries) {
            if (e.type == type && e.position > position) --e.position;
        }
    }
}

void CYear::RenumberNotesOnMove(int type, int from, int after) {
    if (from == after) return;
    for (const auto& row : items_[Item::Note]) {
        for (auto& e : static_cast<CNote&>(*row).entries) {
            if (e.type == type) e.position = PositionAfterMove(e.position, from, after);
        }
    }
}

void CYear::RenumberNotesOnChange(int type, int position, int newType, int newPosition) {
    for (const auto& row : items_[Item::Note]) {
        for (auto& e : static_cast<CNote&>(*row).entries) {
            if (e.type != type) continue;
            if (e.position == position) {
                e.type = newType;
                // The else below keeps this entry from being shifted again. When row 1 of 4
                // becomes row 2 of another list, its entries point there and those for rows 2 and
                // 3 become 1 and 2.
                e.position = newPosition;
            } else if (e.position > position) {
                --e.position;
            }
        }
    }
}

void CYear::RenameNotesByPosition() {
    int number = 1;
    for (const auto& row : items_[Item::Note])
        row->SetName(std::to_string(number++));
}

void CYear::RecountNotes() {
    // Counts restart from zero, so this can be repeated without adding up. Entries that point to a
    // missing row are passed over.
    ForEachRow([](CBaseItem& r) { r.noteCount = 0; }, Item::Total);
    for (const auto& row : items_[Item::Note]) {
        for (const auto& e : static_cast<CNote&>(*row).entries) {
            if (!ValidType(e.type)) continue;
            if (auto* target = items_[static_cast<size_t>(e.type)].Find(e.position)) {
                ++target->noteCount;
            }
        }
    }
}

// ---- derived captions ----

void CYear::RewriteCaptions() {
    std::string taxNames;
    for (const auto& tax : items_[Item::Tax]) {
        if (!taxNames.empty()) taxNames += "/";
        taxNames += tax->Name();
    }
    for (int i = 0; i < kDerivedCaptionCount; ++i) {
        auto* row = items_[Item::Total].Find(Item::kDerivedCaptionRows[static_cast<size_t>(i)]);
        // A caption row may be absent while CopyFrom refills lists it has emptied; it is then
        // skipped.
        if (row == nullptr) continue;
        // The row text is always rebuilt from the stored caption, so tax names from an earlier
        // call never pile up.
        std::string text = captions[static_cast<size_t>(i)];
        if (captionAppendTax[static_cast<size_t>(i)]) text += taxNames;
        row->SetName(text);
    }
}

int CYear::SetCaption(int index, const std::string& text) {
    if (index < 0 || index >= kDerivedCaptionCount) return 1;
    captions[static_cast<size_t>(index)] = text;
    RewriteCaptions();
    return 0;
}

int CYear::SetCaptionAppendTax(int index, bool append) {
    if (index < 0 || index >= kDerivedCaptionCount) return 1;
    captionAppendTax[static_cast<size_t>(index)] = append;
    RewriteCaptions();
    return 0;
}

int CYear::SetCaptionOption(int index, int value) {
    if (index < 0 || index >= kDerivedCaptionCount) return 1;
    // The option does not enter the caption text, so no rewrite is needed.
    captionOptions[static_cast<size_t>(index)] = value;
    return 0;
}

// ---- month operations ----

int CYear::CopyMonth(int month, const CYear& source, int srcMonth) {
    if (month < 0 || month >= 12 || srcMonth < 0 || srcMonth >= 12) return 1;
    display.CopyMonthFrom(month, source.display, srcMonth);
    // Going up to the larger count makes a difference in length an error. With 2 graphs here and 3
    // in the source, graphs 0 and 1 are copied and the third returns 1; what was copied stays.
    const int graphCount = std::max(graphs.Count(), source.graphs.Count());
    for (int g = 0; g < graphCount; ++g) {
        auto* target = graphs.Find(g);
        const auto* from = source.graphs.Find(g);
        if (target == nullptr || from == nullptr) return 1;
        target->CopyMonthFrom(month, *from, srcMonth);
    }
    for (int type = 0; type <= Item::Loan; ++type) {
        const auto& list = items_[static_cast<size_t>(type)];
        const auto& srcList = source.items_[static_cast<size_t>(type)];
        const int count = std::max(list.Count(), srcList.Count());
        for (int p = 0; p < count; ++p) {
            auto* row = list.Find(p);
            const auto* from = srcList.Find(p);
            if (row == nullptr || from == nullptr) return 1;
            if (row->CopyMonth(month, *from, srcMonth) != 0) return 1;
        }
    }
    return 0;
}

int CYear::ClearMonth(int month) {
    ForEachRow([&](CBaseItem& r) { r.ClearMonth(month); });
    return 0;
}

int CYear::ClearMonthPart(int month, bool actual) {
    ForEachRow([&](CBaseItem& r) { r.ClearMonthPart(month, actual); });
    return 0;
}

void CYear::ClearMonthsOutside() {
    for (int m = 0; m < 12; ++m) {
        // Month indexes in rows and display are calendar months, not fiscal positions. With
        // startMonth 3 and 6 months, months 0 to 2 and 9 to 11 are cleared.
        if (ContainsMonth(m)) continue;
        ClearMonth(m);
        display.SetMonthShown(m, false);
    }
}

// ---- copy ----

int CYear::CopyFrom(const CYear& source, int copyMode, bool copyActual, bool copyNames) {
    if (copyNames) {
        // With copyNames the year is rebuilt from nothing, so the source must be another object.
        // Without it, rows beyond the source's count stay as they are.
        for (auto& list : items_)
            list.Clear();
        graphs.Clear();
        display.CopySettingsFrom(source.display);
        captions = source.captions;
        captionOptions = source.captionOptions;
        captionAppendTax = source.captionAppendTax;
        year = source.year;
        startMonth = source.startMonth;
        months = source.months;
    }
    for (int g = 0; g < source.graphs.Count(); ++g) {
        // Positions are visited in ascending order, so a missing graph is the next one and
        // appending it fills exactly position g. The rows below rely on the same.
        if (!graphs.Has(g)) AddGraph("", -1);
        auto& target = graphs.At(g);
        const auto& from = source.graphs.At(g);
        target.SetName(from.Name());
        if (copyMode != 0) target.CopySettingsFrom(from);
    }
    static constexpr std::array<int, Item::kTypeCount> kCopyOrder = {7, 0, 1, 2,  3,  4, 5,
                                                                     6, 8, 9, 10, 11, 12};
    for (int type : kCopyOrder) {
        const auto& srcList = source.items_[static_cast<size_t>(type)];
        auto& list = items_[static_cast<size_t>(type)];
        for (int p = 0; p < srcList.Count(); ++p) {
            if (!list.Has(p)) AddItem("", type);
            if (list.At(p).CopyFrom(srcList.At(p), copyMode, copyActual, copyNames) != 0) {
                // The counts are rebuilt on failure too, so that they agree with the note entries
                // copied so far.
                RecountNotes();
                return 1;
            }
        }
    }
    RecountNotes();
    return 0;
}

}  // namespace Database

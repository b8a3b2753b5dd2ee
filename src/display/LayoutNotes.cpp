// Notes: their rows in the NOTES section, the markers in the Notes column and the word wrap of
// their texts.
#include "display/Layout.h"
#include "display/LayoutParts.h"
#include "model/PERT.h"

namespace Display {

using namespace LayoutParts;

// ---- notes ----

namespace {

// The length in bytes of the UTF-8 code point that starts with byte c.
size_t CodePointLength(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

// Wraps one paragraph (no line breaks) into lines.
void WrapParagraph(DeviceContext& dc, std::string_view paragraph, int width,
                   std::vector<std::string>& lines) {
    std::string line;
    const auto fits = [&](const std::string& text) { return dc.TextExtent(text).cx <= width; };
    size_t i = 0;
    while (i < paragraph.size()) {
        // The next word and the spaces before it.
        size_t start = i;
        while (i < paragraph.size() && paragraph[i] == ' ')
            ++i;
        size_t end = i;
        while (end < paragraph.size() && paragraph[end] != ' ')
            ++end;
        std::string word(paragraph.substr(i, end - i));
        const std::string spaces(paragraph.substr(start, i - start));
        i = end;
        if (word.empty()) break;  // trailing spaces
        if (!line.empty() && fits(line + spaces + word)) {
            line += spaces + word;
            continue;
        }
        if (line.empty() && fits(spaces + word)) {
            line = spaces + word;
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        // A word wider than the width is cut where it no longer fits (one code point at least).
        while (!fits(word)) {
            size_t cut = 0;
            std::string head;
            while (cut < word.size()) {
                const size_t next = cut + CodePointLength(static_cast<unsigned char>(word[cut]));
                if (!head.empty() && !fits(word.substr(0, next))) break;
                head = word.substr(0, next);
                cut = next;
            }
            if (cut >= word.size()) break;
            lines.push_back(head);
            word.erase(0, cut);
        }
        line = word;
    }
    lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> WrapText(DeviceContext& dc, std::string_view text, int width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find_first_of("\r\n", start);
        const std::string_view paragraph = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (width <= 0) {
            lines.emplace_back(paragraph);
        } else {
            WrapParagraph(dc, paragraph, width, lines);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

CNoteBox::CNoteBox(const EntityAddress& address, int entry, CNoteBox* owner, int initialBoxState)
    : CLayout(address), entry_(entry), owner_(owner) {
    OwnBoxState(initialBoxState);
}

namespace {

// The number a note shows: its name, or its position + 1 while it has none.
std::string NoteNumber(const Item::CNote& note, int position) {
    const std::string& name = note.GetName();
    if (name.find_first_not_of(' ') == std::string::npos) return std::to_string(position + 1);
    return name;
}

}  // namespace

void CNoteBox::Layout(LayoutContext& ctx) {
    visible_ = false;
    // Until it is laid out a marker passes on what its owner had.
    shown_ = owner_ != nullptr && owner_->shown_;
    right_ = owner_ != nullptr ? owner_->right_ : ctx.geometry.notesLeft;
    if (ctx.year == nullptr || !NotesOnPage(ctx.geometry)) return;
    const auto* note = ctx.year->FindItemAs<Item::CNote>(Item::Note, address_.item);
    if (note == nullptr) return;
    if (entry_ < 0) {
        LayoutRow(ctx, *note);
    } else {
        LayoutMarker(ctx, *note);
    }
}

void CNoteBox::LayoutRow(LayoutContext& ctx, const Item::CNote& note) {
    if (collapsed_ || hidden_ || note.IsHidden()) return;
    auto& geo = ctx.geometry;
    auto& dc = ctx.dc;
    text_ = NoteNumber(note, address_.item);
    // A blank row before the note when a visible note comes before it; a closing blank row
    // after the last visible note.
    const auto visible = [&](int i) {
        const auto* other = ctx.year->FindItemAs<Item::CNote>(Item::Note, i);
        return other != nullptr && !other->IsHidden();
    };
    const int count = ctx.year->GetItemCount(Item::Note);
    bool before = false, after = false;
    for (int i = 0; i < count; ++i) {
        if (i < address_.item && visible(i)) before = true;
        if (i > address_.item && visible(i)) after = true;
    }
    separator_ = Rect{};
    if (before) {
        const Rect blank = geo.TakeRow();
        separator_ = Rect{geo.boxLeft, blank.top, geo.boxRight, blank.bottom};
    }
    const int numberWidth = dc.TextExtent(text_ + "  ").cx;
    const int textLeft = geo.descriptionLeft + numberWidth;
    lines_ = WrapText(dc, note.text, geo.row.right - textLeft);
    const int lines = static_cast<int>(lines_.size());
    geo.KeepRowsTogether(lines);
    const Rect first = TakeRow(ctx, false);
    // The row grows by a text line for every further line.
    const int extra = (lines - 1) * geo.textHeight;
    geo.row = geo.row.Offset(0, extra);
    bounds_.bottom += extra;
    boxArea_.bottom += extra;
    expandBox_ = ExpandBox{boxArea_, geo.rowArea, after ? boxState_ : &endState_};
    // Line i is drawn in a row-high cell i text lines down, so that the first sits where a
    // one-line row has its text.
    numberRect_ = Rect{geo.descriptionLeft, first.top, textLeft, first.bottom};
    textRect_ = Rect{textLeft, first.top, geo.row.right, bounds_.bottom};
    if (!after) geo.TakeRow();  // the closing blank row
    visible_ = true;
}

void CNoteBox::LayoutMarker(LayoutContext& ctx, const Item::CNote& note) {
    if (entry_ >= static_cast<int>(note.entries.size())) return;
    const Item::CNoteItem& link = note.entries[static_cast<size_t>(entry_)];
    // A missing row, a hidden note or a row the sheet does not show: the marker is invisible and
    // the next one on the row goes on from its owner.
    if (ctx.year->FindItem(link.type, link.position) == nullptr) return;
    if (note.IsHidden() || row_ == nullptr || !row_->IsVisible()) return;
    auto& geo = ctx.geometry;
    text_ = NoteNumber(note, address_.item);
    if (owner_ != nullptr && owner_->shown_) text_ = ", " + text_;
    shown_ = true;
    const int left = owner_ != nullptr ? owner_->right_ : geo.notesLeft;
    right_ = left + ctx.dc.TextExtent(text_).cx;
    const Rect& row = row_->Bounds();
    bounds_ = Rect{left, row.top, right_, row.top + geo.rowHeight};
    numberRect_ = bounds_;
    geo.Widen(geo.maxNote, right_ - geo.notesLeft);
    visible_ = true;
}

void CNoteBox::Draw(DrawContext& ctx) {
    if (!visible_) return;
    auto& dc = ctx.dc;
    const auto& geo = ctx.geometry;
    if (entry_ < 0 && !separator_.Empty()) {
        // The connector runs on through the blank row.
        const int cx = (separator_.left + separator_.right) / 2;
        dc.FillRect(Rect{cx, separator_.top, cx + 1, separator_.bottom}.Intersect(geo.rowArea),
                    kGlyph);
    }
    if (!RowInSight(ctx, bounds_)) return;
    if (entry_ >= 0) {
        dc.Text(numberRect_, geo.rowArea, text_, Align::Left, Colours::kRed);
        return;
    }
    if (ctx.noteSelection == address_ && !geo.printing) {
        const Rect row{geo.descriptionLeft, bounds_.top, textRect_.right, bounds_.bottom};
        dc.FillRect(row.Intersect(geo.rowArea), Colours::kSelectedDescription);
    }
    dc.Text(numberRect_, geo.rowArea, text_, Align::Left, Colours::kBlack);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const int top = textRect_.top + static_cast<int>(i) * geo.textHeight;
        dc.Text(Rect{textRect_.left, top, textRect_.right, top + geo.rowHeight}, geo.rowArea,
                lines_[i], Align::Left, Colours::kBlack);
    }
    expandBox_.Draw(dc);
}

}  // namespace Display

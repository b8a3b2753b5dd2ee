/*
 * Lays out a second Advanced page from the view's state at construction and answers every later
 * question from that page, without asking the view again. The lookups walk the frame tree for tabs
 * and the sheet tree for the rest, consider visible elements only and return the first match, or
 * an empty rectangle. After the window scrolls, resizes, zooms or changes its document, a new map
 * is needed.
 */
#include "SheetMap.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include "display/AdvancedPage.h"
#include "document/Document.h"
#include "model/PERT.h"
#include "platform/qt/QtDeviceContext.h"
#include "view/SheetView.h"

namespace {

QRect ToQRect(const Display::Rect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Collects the visible elements of one type in the order ForEach visits them. The pointers belong
// to the tree and must not outlive it. Asking for CLayout gives the elements of mixed types, which
// the caller then sorts out by cast.
template <class T>
std::vector<T*> All(const Display::LayoutTree& tree) {
    std::vector<T*> out;
    tree.ForEach([&](Display::CLayout& e) {
        if (auto* t = dynamic_cast<T*>(&e); t != nullptr && t->IsVisible()) out.push_back(t);
    });
    return out;
}

}  // namespace

// The root is borrowed from the document, so the document must outlive the map. It is kept, with
// the position, because HeadingBox looks up item names in the model.
struct SheetMap::Twin {
    Display::AdvancedPage page;
    const Database::CPERT* root = nullptr;
    Database::EntityAddress position;
};

// The view must have a document, since it is dereferenced at once. Image, painter and device
// context end with the constructor; what stays for the lookups is the page with its trees and
// geometry.
SheetMap::SheetMap(View::SheetView& view) : twin_(std::make_unique<Twin>()) {
    Doc::Document& document = *view.Document();
    const QSize size = view.viewport()->size();
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    Platform::QtDeviceContext dc(painter, false);
    twin_->root = &document.Calculated();
    twin_->position = view.Position();
    twin_->page.Layout(
        dc, {document.Calculated(), document.Fields(),
             Display::Rect{0, 0, size.width(), size.height()}, view.horizontalScrollBar()->value(),
             view.verticalScrollBar()->value(), document.Fields().zoom, false, view.Position(),
             view.Selection(), view.NoteSelection(), false, 0});
}

// Defined here, where Twin is complete, because the unique_ptr must be able to delete it. A map
// that has been moved from holds no twin and can only be assigned to or destroyed.
SheetMap::SheetMap(SheetMap&&) noexcept = default;
SheetMap& SheetMap::operator=(SheetMap&&) noexcept = default;
SheetMap::~SheetMap() = default;

QRect SheetMap::Tab(int level, const Database::EntityAddress& address) const {
    for (auto* tab : All<Display::CTab>(twin_->page.FrameTree())) {
        if (tab->Level() == level && tab->Address() == address) return ToQRect(tab->Bounds());
    }
    return {};
}

// Lines and totals share one count. The decrement stands last in each condition, so only a
// matching caption uses it up: with nth 1 the first match compares 1 and leaves 0, and the second
// match is returned.
QRect SheetMap::Row(const std::string& caption, int nth) const {
    for (auto* e : All<Display::CLayout>(twin_->page.SheetTree())) {
        if (auto* line = dynamic_cast<Display::CLine*>(e);
            line != nullptr && line->Caption() == caption && nth-- == 0)
            return ToQRect(line->DescriptionRect());
        if (auto* total = dynamic_cast<Display::CTotal*>(e);
            total != nullptr && total->Caption() == caption && nth-- == 0) {
            // The rectangle is put together from the description column's sides and the total's
            // own top and height.
            const auto& g = twin_->page.Geometry();
            const auto& b = total->Bounds();
            return QRect(g.descriptionLeft, b.top, g.descriptionRight - g.descriptionLeft,
                         b.Height());
        }
    }
    return {};
}

QRect SheetMap::HeadingBox(const std::string& caption) const {
    const auto* year = twin_->root->FindYear(twin_->position.view, twin_->position.scenario,
                                             twin_->position.company, twin_->position.year);
    for (auto* heading : All<Display::CLineHeader>(twin_->page.SheetTree())) {
        std::string name = heading->Caption();
        // A heading without a caption of its own is known by its item's name, looked up in the
        // year that was current at construction. If the year or the item is not found the name
        // stays empty.
        if (name.empty() && year != nullptr) {
            if (const auto* item = year->FindItem(heading->Address().type, heading->Address().item))
                name = item->GetName();
        }
        if (name == caption) return ToQRect(heading->Box().Square());
    }
    return {};
}

QRect SheetMap::Cell(const std::string& caption, int cell) const {
    for (auto* line : All<Display::CLine>(twin_->page.SheetTree())) {
        if (line->Caption() == caption) return ToQRect(line->CellRect(cell));
    }
    return {};
}

QRect SheetMap::TaxCell(const std::string& caption, int tax) const {
    for (auto* line : All<Display::CLine>(twin_->page.SheetTree())) {
        if (line->Caption() == caption) return ToQRect(line->TaxCellRect(tax));
    }
    return {};
}

// The loop returns in its first round, so the first visible set of column headers answers; without
// one the rectangle is empty.
QRect SheetMap::Toggle(int group, int kind) const {
    for (auto* headers : All<Display::CColumnHeaders>(twin_->page.SheetTree()))
        return ToQRect(headers->ToggleRect(group, kind));
    return {};
}

QRect SheetMap::NoteRow() const {
    for (auto* note : All<Display::CNoteBox>(twin_->page.SheetTree())) {
        if (note->Entry() >= 0) continue;  // a marker
        const auto& g = twin_->page.Geometry();
        const auto& b = note->Bounds();
        return QRect(g.descriptionLeft, b.top, g.descriptionRight - g.descriptionLeft, b.Height());
    }
    return {};
}

QRect SheetMap::RowArea() const {
    return ToQRect(twin_->page.Geometry().rowArea);
}

QRect SheetMap::Sheet() const {
    return ToQRect(twin_->page.Geometry().sheet);
}

int SheetMap::RowHeight() const {
    return twin_->page.Geometry().rowHeight;
}

std::vector<std::string> SheetMap::Captions() const {
    std::vector<std::string> out;
    for (auto* e : All<Display::CLayout>(twin_->page.SheetTree())) {
        // An element adds its caption according to its type. Headings with an empty caption, which
        // HeadingBox finds by item name, are left out.
        if (auto* line = dynamic_cast<Display::CLine*>(e)) out.push_back(line->Caption());
        if (auto* total = dynamic_cast<Display::CTotal*>(e)) out.push_back(total->Caption());
        if (auto* heading = dynamic_cast<Display::CLineHeader*>(e);
            heading != nullptr && !heading->Caption().empty())
            out.push_back(heading->Caption());
    }
    return out;
}

/*
 * Keeps the position (view, scenario, company, then a year or a graph), the selection and the note
 * selection of the sheet window, and the font and in-place editors drawn over it. Attaching a
 * document chooses a position level by level, while the select methods change one level of it
 * through a shared switch. Both paths end in a repaint request and a signal that tells listeners
 * the index now shown. Drawing and cell geometry belong to the subclasses, which read the rebuild
 * flag and clear it when they have rebuilt. An open editor is tied to a cell of the current
 * position, so it is closed or committed before that position changes.
 */
#include "view/SheetView.h"

#include <algorithm>

#include "document/Document.h"
#include "model/FigureBounds.h"
#include "model/Money.h"
#include "model/PERT.h"
#include "persistence/DocumentFields.h"

namespace View {

using Database::EntityAddress;
using Database::Level;
constexpr int kNo = EntityAddress::NoIndex;
// Top-down order, in which Attach announces the levels.
constexpr Level kLevels[] = {Level::View, Level::Scenario, Level::Company, Level::Year,
                             Level::Graph};

SheetView::SheetView(Database::Edition edition, QWidget* parent)
    : QAbstractScrollArea(parent),
      edition_(edition),
      editors_(new InPlaceEditors(viewport(), this)) {
    InstallSheetAccessibility();
    setAccessibleName(QStringLiteral("Sheet"));
    // A press on a cell or a tax column opens its in-place editor.
    connect(this, &SheetView::CellEditRequested, this,
            [this](const EntityAddress& line, int subRow, int column, const QRect& cell) {
                // An empty rectangle leaves the editor nowhere to stand, so such a request is
                // dropped.
                if (!cell.isEmpty()) editors_->OpenCell({line, subRow, column}, cell, SheetFont());
            });
    connect(this, &SheetView::TaxCodeEditRequested, this,
            [this](const EntityAddress& line, int setup, const QRect& cell) {
                if (!cell.isEmpty()) editors_->OpenTaxCode({line, setup}, cell, SheetFont());
            });
    // What an editor wrote is shown at once (the document recalculates at the paint); the
    // window presents the edit's messages.
    connect(editors_, &InPlaceEditors::Edited, this, [this](const Doc::EditResult& result) {
        viewport()->update();
        emit Edited(result);
    });
    // The keyboard goes back to the sheet, so that its keys work again once the editor is gone.
    connect(editors_, &InPlaceEditors::Closed, this, [this] {
        setFocus();
        viewport()->update();
    });
}

bool PaintFiguresTooLarge(QPainter& painter, const QWidget& viewport, const Database::CPERT& root,
                          int view) {
    // Returns before touching the painter, so on false the caller can go on to draw the sheet.
    if (!Database::CalculationTooLarge(root, view)) return false;
    painter.fillRect(viewport.rect(), QColor(236, 236, 236));
    painter.setPen(QColor(0, 0, 0));
    const QString text = QString::fromUtf8(Database::kFiguresTooLarge) +
                         QStringLiteral(
                             "\nUndo the last change, or make the largest figures "
                             "smaller in the item editor.");
    painter.drawText(viewport.rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap,
                     text);
    return true;
}

// The target is read before the commit, as a closed editor no longer has one to give. An editor
// still open afterwards means the value was refused. For a tax code box the cell target has no
// line type, and committedCell_ keeps its earlier value.
bool SheetView::CommitEdit() {
    if (!editors_->IsOpen()) return true;
    const CellTarget open = editors_->OpenCellTarget();
    editors_->Commit();
    if (editors_->IsOpen()) return false;
    if (open.line.type != kNo) committedCell_ = open;
    return true;
}

QFont SheetView::SheetFont() const {
    const auto* fields = Fields();
    QFont font(QString::fromStdString(fields != nullptr ? fields->fontName : std::string()));
    // The stored size is in tenths of a point, so 100 stands for 10 points. The product is divided
    // by 100 in whole numbers first: size 85 at zoom 75 gives 6375, then 63, then 6.3 points. The
    // lower limits keep the result above zero, which setPointSizeF requires.
    const int size = fields != nullptr ? std::max(10, fields->fontSize) : 100;
    const int zoom = fields != nullptr ? std::clamp(fields->zoom, 10, 400) : 100;
    font.setPointSizeF(size * zoom / 100 / 10.0);
    return font;
}

void SheetView::FollowOpenEditor() {
    if (!editors_->IsOpen()) return;
    const CellTarget cell = editors_->OpenCellTarget();
    // A cell target without a line type means the open editor is the tax code box.
    const QRect rect =
        cell.line.type != kNo ? CellRectOf(cell) : TaxCellRectOf(editors_->OpenTaxCodeTarget());
    if (rect.isEmpty()) {
        editors_->Commit();
        return;
    }
    editors_->Reposition(rect, SheetFont());
}

SheetView::~SheetView() = default;

namespace {

// The first index of a list whose entity is shown, or fallback when every one is hidden or the
// list ends early (find gives nullptr).
template <class Find>
int FirstShown(int first, int count, Find&& find, int fallback) {
    for (int i = first; i < count; ++i) {
        const auto* entity = find(i);
        if (entity == nullptr) return fallback;
        if (!entity->IsHidden()) return i;
    }
    return fallback;
}

}  // namespace

Database::CPERT* SheetView::Root() const {
    return document_ != nullptr ? &document_->Root() : nullptr;
}

const Persistence::DocumentFields* SheetView::Fields() const {
    return document_ != nullptr ? &document_->Fields() : nullptr;
}

void SheetView::SetDocument(Doc::Document* document) {
    Attach(document, EntityAddress(), EntityAddress());
}

void SheetView::Reattach(const EntityAddress& position, const EntityAddress& selection) {
    Attach(document_, position, selection);
}

// Levels are chosen from the top down because each one is looked up inside those already chosen.
// The old position and selections are cleared first, so without a document or a view they stay
// empty.
void SheetView::Attach(Doc::Document* document, const EntityAddress& preferred,
                       const EntityAddress& selection) {
    editors_->Close();
    editors_->SetDocument(document);
    document_ = document;
    Database::CPERT* root = Root();
    position_ = EntityAddress();
    selection_ = EntityAddress();
    noteSelection_ = EntityAddress();
    // The preferred index of a level when its entity exists and is shown below the levels chosen
    // so far (the prefix); else the first shown.
    const auto keep = [this](EntityAddress prefix, Level level, int index) {
        // The prefix is a copy, so trying an index here leaves the address being built unchanged.
        if (index == kNo) return false;
        prefix.At(level) = index;
        return Resolves(prefix);
    };
    if (root != nullptr && root->GetViewCount() > 0) {
        EntityAddress at;
        // With every view hidden, view 0 is taken, since there is no combined view to fall back
        // on. Scenario and company fall back to -1, the combined ones.
        at.view = keep(at, Level::View, preferred.view)
                      ? preferred.view
                      : FirstShown(
                            0, root->GetViewCount(), [&](int i) { return root->FindView(i); }, 0);
        auto& view = root->GetView(at.view);
        at.scenario =
            keep(at, Level::Scenario, preferred.scenario)
                ? preferred.scenario
                : FirstShown(
                      0, view.GetScenarioCount(), [&](int i) { return view.FindScenario(i); }, -1);
        auto& scenario = view.GetScenario(at.scenario);
        at.company = keep(at, Level::Company, preferred.company)
                         ? preferred.company
                         : FirstShown(
                               0, scenario.GetCompanyCount(),
                               [&](int i) { return scenario.FindCompany(i); }, -1);
        auto& company = scenario.GetCompany(at.company);
        // A kept graph leaves the year at NoIndex. Otherwise a year is sought: if preferred year 3
        // is gone and year 0 is hidden, year 1 is taken when shown. With all years hidden it is
        // year 0, and with no years NoIndex.
        if (keep(at, Level::Graph, preferred.graph)) {
            at.graph = preferred.graph;
        } else {
            at.year =
                keep(at, Level::Year, preferred.year)
                    ? preferred.year
                    : FirstShown(
                          0, company.GetYearCount(), [&](int i) { return company.FindYear(i); },
                          company.GetYearCount() > 0 ? 0 : kNo);
        }
        position_ = at;
        // The selection only within the position, and only where it still resolves.
        const bool within = selection.view == at.view && selection.scenario == at.scenario &&
                            selection.company == at.company && selection.year == at.year &&
                            selection.graph == at.graph;
        if (within && !(selection == EntityAddress()) && Resolves(selection))
            selection_ = selection;
    }
    DocumentChanged();
    RequestRebuild();
    // Levels without an index are announced too, with NoIndex, so that listeners don't keep
    // showing an old one.
    for (const Level level : kLevels)
        emit PositionShown(level, position_.At(level));
}

bool SheetView::Resolves(const EntityAddress& address) const {
    const Database::CBase* entity = Root() != nullptr ? Root()->FindEntity(address) : nullptr;
    return entity != nullptr && !entity->IsHidden();
}

// The selection moves along with the position: with a line of year 1 selected, switching to year 2
// selects the same line there, or nothing if it doesn't resolve. Choosing the index already shown
// commits and rebuilds nothing and only emits the signal.
void SheetView::SwitchPosition(Level level, int i) {
    if (i == kNo) return;
    if (position_.At(level) != i) {
        // Runs while position_ still names the place the edited cell belongs to.
        CommitEdit();
        // A year and a graph share the place below the company: one clears the other.
        selection_.At(level) = i;
        if (level == Level::Year) selection_.graph = kNo;
        if (level == Level::Graph) selection_.year = kNo;
        if (!(selection_ == EntityAddress()) && !Resolves(selection_)) selection_ = EntityAddress();
        position_.At(level) = i;
        if (level == Level::Year) position_.graph = kNo;
        if (level == Level::Graph) position_.year = kNo;
        RequestRebuild();
    }
    emit PositionShown(level, i);
}

void SheetView::SelectView(int i) {
    SwitchPosition(Level::View, i);
}
void SheetView::SelectScenario(int i) {
    SwitchPosition(Level::Scenario, i);
}
void SheetView::SelectCompany(int i) {
    SwitchPosition(Level::Company, i);
}
void SheetView::SelectYear(int i) {
    SwitchPosition(Level::Year, i);
}
void SheetView::SelectGraph(int i) {
    SwitchPosition(Level::Graph, i);
}

// Levels the address leaves at NoIndex keep their position: an address with only view 1 and
// scenario 2 leaves company and year as they were. The sub-row is reset here, so SetSelectedSubRow
// has to be called afterwards.
void SheetView::SelectAddress(const EntityAddress& address) {
    selectedSubRow_ = 0;
    committedCell_ = CellTarget{};
    if (address == EntityAddress()) {
        selection_ = EntityAddress();
    } else {
        SelectView(address.view);
        SelectScenario(address.scenario);
        SelectCompany(address.company);
        if (address.graph != kNo && address.year == kNo) {
            SelectGraph(address.graph);
        } else {
            SelectYear(address.year);
        }
        // Set after the switches, because each of them may alter or clear selection_.
        selection_ = address;
    }
    noteSelection_ = EntityAddress();
    viewport()->update();
    emit SelectionChanged();
    NotifySheetSelection(*this);
}

// Leaves the item selection and the position as they are.
void SheetView::SelectNote(const EntityAddress& note) {
    noteSelection_ = note;
    viewport()->update();
    emit SelectionChanged();
}

void SheetView::RequestRebuild(bool rebuild) {
    // A pending rebuild survives a later call with false and lasts until RebuildDone, so several
    // switches in a row cost one rebuild at the next paint.
    rebuild_ = rebuild_ || rebuild;
    viewport()->update();
}

}  // namespace View

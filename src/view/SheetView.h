#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <memory>

#include "document/Edit.h"
#include "model/EntityAddress.h"
#include "model/Names.h"
#include "view/InPlaceEditors.h"
#include "view/SheetAccessibility.h"

namespace Database {
class CPERT;
}
namespace Persistence {
struct DocumentFields;
}
namespace Doc {
class Document;
}

namespace View {

// Where a context menu was asked for over the sheet window. The tabs follow the levels of
// Database::Level from kViewTab on.
enum MenuArea : int {
    kNoMenu = 0,
    kViewTab = 1,
    kScenarioTab = 2,
    kCompanyTab = 3,
    kYearTab = 4,
    kGraphTab = 5,
    kNoteArea = 6,
    kGraphPage = 7,
    kSheetArea = 8,
};

// The editors a double click on the sheet asks for (EditorRequested).
enum EditorKind : int {
    kEditView = 0,
    kEditScenario = 1,
    kEditCompany = 2,
    kEditYear = 3,
    kEditGraph = 4,
    kItemEditor = 5,
    kEditNote = 6,
    kGraphSetup = 7,
};

// The context-menu area of a level's tab.
constexpr MenuArea TabArea(Database::Level level) {
    return static_cast<MenuArea>(kViewTab + static_cast<int>(level));
}

// When the last calculation of the view stopped at figures too large to keep, fills the viewport
// with the message that says so instead of the sheet (no figure of it is shown) and returns true.
bool PaintFiguresTooLarge(QPainter& painter, const QWidget& viewport, const Database::CPERT& root,
                          int view);

// The size of the picture Copy Sheet makes of a graph page before its legend asks for more.
inline constexpr QSize kGraphPictureSize{1200, 800};

// The sheet window of one edition. It draws the document it is given (root and presentation
// values, both owned by the document) and keeps the current position and the selection.
// Positions use the model's indexes: -1 is the combined scenario or the consolidated company,
// EntityAddress::NoIndex (-10) means none.
class SheetView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    using EntityAddress = Database::EntityAddress;
    using Level = Database::Level;

    // The Advanced sheet, or the simpler sheet of the Standard and Basic editions (defined with
    // the subclasses it makes, in SheetViewFactory.cpp).
    static std::unique_ptr<SheetView> Create(Database::Edition edition, QWidget* parent = nullptr);
    ~SheetView() override;

    Database::Edition GetEdition() const { return edition_; }

    // Attaches a document (nullptr detaches). The position goes to the first view, scenario,
    // company and year that are shown, and the sheet is rebuilt. A paint asks the document for
    // its calculated forecast.
    void SetDocument(Doc::Document* document);
    // The document's forecast was replaced by another state of it (undo, redo): drops what was
    // built from the old forecast and goes back to the position where it still resolves. Each
    // level keeps its index when that entity exists and is shown there, else takes the first
    // shown one as attaching does; the graph likewise, else the year. The selection stays when it
    // still resolves at the new position.
    void Reattach(const EntityAddress& position, const EntityAddress& selection);
    Doc::Document* Document() const { return document_; }
    // The document's forecast and presentation values (nullptr without a document).
    Database::CPERT* Root() const;
    const Persistence::DocumentFields* Fields() const;

    // ---- position ----
    int GetCurrentView() const { return position_.view; }
    int GetCurrentScenario() const { return position_.scenario; }
    int GetCurrentCompany() const { return position_.company; }
    int GetCurrentYear() const { return position_.year; }
    int GetCurrentGraph() const { return position_.graph; }
    int GetSelectedType() const { return selection_.type; }
    int GetSelectedItem() const { return selection_.item; }
    const EntityAddress& Position() const { return position_; }
    const EntityAddress& Selection() const { return selection_; }
    // -10 does nothing; otherwise switches that field of the position (a year clears the graph
    // and a graph the year) and rebuilds; PositionShown is emitted in every case.
    void SelectView(int i);
    void SelectScenario(int i);
    void SelectCompany(int i);
    void SelectYear(int i);
    void SelectGraph(int i);
    // Switches the position to the address and selects it; a default address clears the
    // selection only. Both clear the note selection.
    void SelectAddress(const EntityAddress& address);
    // Selects a note (a default address: none) and repaints.
    void SelectNote(const EntityAddress& note);
    const EntityAddress& NoteSelection() const { return noteSelection_; }
    // Accepts an open in-place editor as Enter does and closes it; false when its value was
    // refused (it stays open with the message shown), so the command that asked should stop.
    bool CommitEdit();
    // The cell editor and the tax code box over this sheet.
    InPlaceEditors& Editors() { return *editors_; }
    // Which line of the selected item (Sheet::SubRow) was pressed or stepped to; 0, the item's
    // own row, when the selection came another way.
    int SelectedSubRow() const { return selectedSubRow_; }
    // The cell whose editor the last CommitEdit accepted, while the selection has not changed
    // since (a command chosen while a cell editor was open); line type NoIndex when none.
    const CellTarget& CommittedCell() const { return committedCell_; }
    // The sheet font at the document's zoom, as the page draws it.
    QFont SheetFont() const;

    // Rebuilds the element trees at the next paint (after a change of the model's structure,
    // of the font or of the zoom) and repaints.
    void RequestRebuild(bool rebuild = true);
    // The page header band, in widget coordinates (repainted when the document is modified).
    virtual QRect HeaderRect() const = 0;
    // The tooltip of a point of the viewport as the last paint left it: for a Closing Balance
    // cell beyond the overdraft limit "Beyond the overdraft limit by 2,345.00"; empty elsewhere.
    virtual QString ToolTipAt(QPoint point) const = 0;
    // What the window shows, for assistive technology: the table of the sheet with its current
    // row and where the last paint drew its rows and columns, the tab strips and the graph page.
    virtual AccessibleSheetState AccessibleState() const = 0;
    // Makes a row of that table the selected row, as a click on it does; false when it cannot
    // be selected.
    virtual bool SelectAccessibleRow(int row) = 0;
    // The graph page of the position drawn whole into a picture of its own, at the document's
    // font and zoom 100, whatever the window's size and scroll (Copy Sheet copies it); tall
    // enough for the whole legend. A null image when the position shows no graph.
    virtual QImage GraphPicture() const = 0;

  signals:
    // A position field changed or was confirmed, with the new index (the main window shows it
    // in its selection box).
    void PositionShown(Database::Level level, int index);
    // The right mouse button was pressed over an area at a global position; the Advanced view
    // has already selected the element under the mouse.
    void ContextMenuRequested(View::MenuArea area, QPoint globalPosition);
    // A left press on an Actual or Expected month cell of a line: the line's address, its
    // sub-row kind and the cell's column (fiscal month position + 12 x kind, 0 Actual,
    // 1 Expected), with the cell in viewport coordinates. The window opens the cell editor.
    void CellEditRequested(Database::EntityAddress line, int subRow, int column, QRect cell);
    // A left press on a tax column of a row: the row's address and the tax setup's index.
    void TaxCodeEditRequested(Database::EntityAddress line, int setup, QRect cell);
    // A double click asks for an editor (View::EditorKind) of the entity at the address.
    void EditorRequested(int what, Database::EntityAddress address);
    // The wheel with Ctrl, Shift or a mouse button held: step the zoom box by one entry (+1 the
    // next larger zoom, -1 the next smaller).
    void ZoomStepRequested(int step);
    // An edit the sheet ran through the document (a collapse, a column toggle, a move): the
    // window shows its messages and brings its boxes up to date.
    void Edited(const Doc::EditResult& result);
    // A paint has drawn the page (after the calculation it needed, if any).
    void Painted();
    // The selection or the note selection was set (the commands that act on it follow).
    void SelectionChanged();

  protected:
    SheetView(Database::Edition edition, QWidget* parent);
    // The document changed: the edition view drops what it built from the old one.
    virtual void DocumentChanged() {}
    // Where the last paint placed the open editor's cell (viewport coordinates, cut to the
    // visible amounts); empty when the cell is gone or out of sight.
    virtual QRect CellRectOf(const CellTarget& target) const = 0;
    virtual QRect TaxCellRectOf(const TaxCodeTarget& target) const = 0;
    // After a paint: moves an open editor over its cell (after a scroll, a zoom or a font
    // change), or accepts it when its cell has left the sight.
    void FollowOpenEditor();
    bool RebuildRequested() const { return rebuild_; }
    // After SelectAddress of a line: the line of its item that was selected.
    void SetSelectedSubRow(int subRow) { selectedSubRow_ = subRow; }
    void RebuildDone() { rebuild_ = false; }

  private:
    // Attaches the document at the preferred position and selection as far as they resolve.
    void Attach(Doc::Document* document, const EntityAddress& preferred,
                const EntityAddress& selection);
    void SwitchPosition(Level level, int i);
    bool Resolves(const EntityAddress& address) const;

    Database::Edition edition_;
    Doc::Document* document_ = nullptr;
    InPlaceEditors* editors_;
    EntityAddress position_;
    EntityAddress selection_;
    EntityAddress noteSelection_;
    int selectedSubRow_ = 0;
    CellTarget committedCell_;
    bool rebuild_ = true;
};

}  // namespace View

// Addresses travel in the view's signals and in test data.
Q_DECLARE_METATYPE(Database::EntityAddress)

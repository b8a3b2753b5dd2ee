#pragma once

#include <QFont>
#include <QObject>
#include <QRect>

#include "document/CellEdits.h"
#include "document/Edit.h"
#include "model/EntityAddress.h"

class QWidget;

namespace Doc {
class Document;
}

namespace View {

// One month cell of a sheet line: the line's address (view, scenario, company, year, type, item),
// its sub-row kind (Sheet::SubRow) and the cell's column index: the fiscal month position plus
// 12 x kind, kind 0 for the Actual cell and 1 for the Expected cell (the Standard and Basic
// sheets edit Expected cells only).
struct CellTarget {
    Database::EntityAddress line;
    int subRow = 0;
    int column = 0;
};

// One tax column of an ordinary row: the row's address and the tax setup's index.
struct TaxCodeTarget {
    Database::EntityAddress line;
    int setup = 0;
};

// The in-place editors of a sheet window: the cell editor over a month cell and the tax code box
// over a tax column, children of the window's viewport. The sheet window opens them, commits an
// open one before any other command (CommitEdit), moves them after a scroll, a zoom or a font
// change, and repaints when an edit changed the forecast.
class InPlaceEditors final : public QObject {
    Q_OBJECT
  public:
    InPlaceEditors(QWidget* viewport, QObject* parent = nullptr);
    ~InPlaceEditors() override;

    void SetDocument(Doc::Document* document);

    // Opens the cell editor over the cell (viewport coordinates) in the sheet font; false (and
    // nothing opens) when the cell cannot be edited.
    bool OpenCell(const CellTarget& target, const QRect& cell, const QFont& font);
    // Opens the tax code box over the tax column's cell; false when it cannot be edited.
    bool OpenTaxCode(const TaxCodeTarget& target, const QRect& cell, const QFont& font);

    bool IsOpen() const;
    // Accepts the open editor's value as Enter does and closes it; nothing when none is open.
    // A value that is not a number is refused (Edited carries the message) and the editor stays
    // open: IsOpen() after Commit() tells the caller.
    void Commit();
    // Closes the open editor without writing (Escape).
    void Close();
    // The open editor's cell moved or the font changed (after a scroll, a zoom or a font change).
    void Reposition(const QRect& cell, const QFont& font);
    // The target of the open cell editor or tax code box (line address NoIndex when none).
    CellTarget OpenCellTarget() const;
    TaxCodeTarget OpenTaxCodeTarget() const;

  signals:
    // An edit ran: the window presents its messages, repaints and takes the focus back.
    void Edited(const Doc::EditResult& result);
    // The editor closed (after Enter, Escape or a commit): the focus returns to the sheet.
    void Closed();

  private:
    // Writes the box's value into the scope; a value that is not a number keeps the editor open.
    void Write(Doc::CellScope scope);
    // A button of the cell editor.
    void Press(Doc::CellButton button);
    // A paste of several figures into the cell editor: they fill the line's months from the
    // cell on (one change), and the editor closes.
    void PasteSeveral(const QString& text);
    // Hides the open editor and reports it closed.
    void Finish();

    struct State;
    State* state_;
};

}  // namespace View

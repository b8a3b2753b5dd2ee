/*
 * Opens one editor at a time over a sheet cell, either the number editor or the tax code box, and
 * turns its value into edits applied to the document. OpenCell and OpenTaxCode first commit
 * whatever is open, then fill, place and focus a widget that is afterwards hidden and shown again
 * rather than rebuilt. Values leave through Write, Commit or PasteSeveral, which emit Edited with
 * the result. Finish is the common way out: it clears the shared State and emits Closed. A refused
 * value leaves the editor open, so a caller has to look at IsOpen() again after a commit.
 */
#include "view/InPlaceEditors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "document/CellEdits.h"
#include "document/ClipboardEdits.h"
#include "document/Document.h"
#include "document/NumberText.h"
#include "model/PERT.h"
#include "view/CellEditor.h"
#include "view/TaxCodeBox.h"
#include "widgets/NumberEdit.h"

namespace View {

namespace {

Doc::SheetCell ToSheetCell(const CellTarget& target) {
    return Doc::SheetCell{target.line, target.subRow, target.column};
}

// The name a screen reader speaks for the cell editor: "Sales, April, Expected" (the item, the
// calendar month of the cell and its kind).
QString CellEditorName(const Database::CPERT& root, const CellTarget& target) {
    const auto& a = target.line;
    const Database::CBase* entity = root.FindEntity(a);
    const auto* year = root.FindYear(a.view, a.scenario, a.company, a.year);
    const int start = year != nullptr ? year->startMonth : 0;
    // The column holds the fiscal position plus 12 for Expected. Column 14 with start month 3
    // gives 14 % 12 = 2, then 2 + 3 = 5 as the month index, and 14 / 12 = 1 for Expected. The
    // outer % 12 wraps a fiscal year that crosses into the next calendar year: 10 + 3 = 13 becomes
    // 1.
    const auto month = static_cast<size_t>((target.column % 12 + start) % 12);
    QString name =
        QString::fromUtf8(Database::kMonthNames[month].data(),
                          static_cast<qsizetype>(Database::kMonthNames[month].size())) +
        (target.column / 12 == 0 ? QStringLiteral(", Actual") : QStringLiteral(", Expected"));
    // A line without an entity or with an empty name is spoken as month and kind alone.
    if (entity != nullptr && !entity->GetName().empty())
        name = QString::fromStdString(entity->GetName()) + QStringLiteral(", ") + name;
    return name;
}

}  // namespace

// The two flags say what is open, not the pointers, because the widgets stay alive while hidden.
// Both widgets are children of the viewport and are deleted with it. Their QPointers then turn
// null while a flag may still be true, so the methods test both.
struct InPlaceEditors::State {
    QPointer<QWidget> viewport;
    Doc::Document* document = nullptr;
    QPointer<CellEditor> cellEditor;  // created on first use
    QPointer<TaxCodeBox> taxBox;
    std::optional<Doc::CellEditState> cell;
    CellTarget cellTarget;
    TaxCodeTarget taxTarget;
    bool cellOpen = false;
    bool taxOpen = false;
    // The last cell rectangle and font, kept so that Press can place the editor again when its
    // strip of buttons changes.
    QRect rect;
    QFont font;
};

InPlaceEditors::InPlaceEditors(QWidget* viewport, QObject* parent)
    : QObject(parent), state_(new State) {
    state_->viewport = viewport;
    state_->cellTarget.line = Database::EntityAddress();
    state_->taxTarget.line = Database::EntityAddress();
}

InPlaceEditors::~InPlaceEditors() {
    delete state_;
}

void InPlaceEditors::SetDocument(Doc::Document* document) {
    // An editor of the old document closes without writing.
    Close();
    // Swapped after Close(), because the open CellEditState was built from the old document.
    // Handlers of Closed therefore still run with the old one set.
    state_->document = document;
}

bool InPlaceEditors::IsOpen() const {
    return state_->cellOpen || state_->taxOpen;
}

bool InPlaceEditors::OpenCell(const CellTarget& target, const QRect& cell, const QFont& font) {
    State& s = *state_;
    if (IsOpen()) Commit();
    // A refused value keeps its editor open.
    if (IsOpen() || s.document == nullptr || s.viewport == nullptr) return false;
    // Built as a local first, so a cell that is not editable leaves the State as it was and
    // nothing showing. The editor that was open before has already been committed by then.
    Doc::CellEditState edit(*s.document, ToSheetCell(target));
    if (!edit.Editable()) return false;
    if (s.cellEditor == nullptr) {
        s.cellEditor = new CellEditor(s.viewport);
        // Connected where the widget is made and not at each opening, or one Enter would write
        // several times.
        connect(s.cellEditor, &CellEditor::Accepted, this,
                [this] { Write(Doc::CellScope::Month); });
        connect(s.cellEditor, &CellEditor::Cancelled, this, &InPlaceEditors::Close);
        connect(s.cellEditor, &CellEditor::ButtonClicked, this, &InPlaceEditors::Press);
        connect(s.cellEditor->Box(), &Widgets::NumberEdit::SeveralPasted, this,
                &InPlaceEditors::PasteSeveral);
    }
    s.cell.emplace(std::move(edit));
    s.cellTarget = target;
    s.cellOpen = true;
    s.rect = cell;
    s.font = font;
    // Load comes before Place, since Place measures and lays out the buttons that Load marked as
    // offered.
    s.cellEditor->Load(*s.cell);
    s.cellEditor->Box()->setAccessibleName(CellEditorName(s.document->Root(), target));
    s.cellEditor->Place(cell, font);
    s.cellEditor->show();
    s.cellEditor->raise();
    s.cellEditor->Box()->setFocus(Qt::OtherFocusReason);
    s.cellEditor->Box()->selectAll();
    return true;
}

bool InPlaceEditors::OpenTaxCode(const TaxCodeTarget& target, const QRect& cell,
                                 const QFont& font) {
    State& s = *state_;
    if (IsOpen()) Commit();
    if (IsOpen() || s.document == nullptr || s.viewport == nullptr) return false;
    const Doc::TaxCodeChoices choices =
        Doc::TaxCodeChoicesOf(s.document->Root(), target.line, target.setup);
    if (!choices.editable) return false;
    if (s.taxBox == nullptr) {
        s.taxBox = new TaxCodeBox(s.viewport);
        connect(s.taxBox->List(), &TaxCodeList::EnterPressed, this, &InPlaceEditors::Commit);
        connect(s.taxBox->List(), &TaxCodeList::EscapePressed, this, &InPlaceEditors::Close);
    }
    s.taxTarget = target;
    s.taxOpen = true;
    s.rect = cell;
    s.font = font;
    s.taxBox->Load(choices.entries, choices.selected);
    if (const auto* entity = s.document->Root().FindEntity(target.line))
        s.taxBox->List()->setAccessibleName(QString::fromStdString(entity->GetName()) +
                                            QStringLiteral(", tax code"));
    s.taxBox->Place(cell, font);
    s.taxBox->show();
    s.taxBox->raise();
    s.taxBox->List()->setFocus(Qt::OtherFocusReason);
    return true;
}

void InPlaceEditors::Commit() {
    State& s = *state_;
    if (s.cellOpen) {
        Write(Doc::CellScope::Month);
    } else if (s.taxOpen && (s.taxBox == nullptr || s.document == nullptr)) {
        Finish();  // the viewport went away with the box
    } else if (s.taxOpen) {
        // The list has one entry ahead of the choices that SetTaxCode counts: entry 0 gives -1,
        // entry 1 gives 0, entry 3 gives 2.
        const int choice = s.taxBox->Selected() - 1;
        const Doc::SetTaxCode edit(s.document->Root(), s.taxTarget.line, s.taxTarget.setup, choice);
        const Doc::EditResult result = s.document->Apply(edit);
        // Emitted before Finish, so a handler of Edited still finds IsOpen() true; Closed follows.
        // The box closes whatever the result says.
        emit Edited(result);
        Finish();
    }
}

// Enter, Commit and the two scope buttons end here; they differ just in the scope they pass.
void InPlaceEditors::Write(Doc::CellScope scope) {
    State& s = *state_;
    if (!s.cellOpen || !s.cell) return;
    if (s.cellEditor == nullptr || s.document == nullptr) {
        Finish();  // the viewport went away with the editor
        return;
    }
    const std::string text = s.cellEditor->Box()->text().toStdString();
    const Doc::EditResult result = s.document->Apply(*s.cell->MakeWrite(text, scope));
    // A value that is not a number is refused: the editor stays open with its text selected.
    const bool refused = !Doc::ParseHundredths(text).has_value();
    // Whether the editor stays was decided by parsing the text, not by result.ok: a readable
    // number closes it even when the edit reports a failure.
    emit Edited(result);
    if (refused) {
        s.cellEditor->Box()->setFocus(Qt::OtherFocusReason);
        s.cellEditor->Box()->selectAll();
    } else {
        Finish();
    }
}

void InPlaceEditors::PasteSeveral(const QString& text) {
    State& s = *state_;
    // ClipboardFigures is used when the pasted text equals the clipboard's present text; other
    // text goes on as it came. Its flag is true for columns 0 to 11, the Actual cells.
    if (!s.cellOpen || !s.cell || s.document == nullptr) return;
    // A copied line of this program gives the figures of the cell's kind.
    const QString figures = text == QGuiApplication::clipboard()->text()
                                ? Widgets::ClipboardFigures(s.cellTarget.column < 12)
                                : text;
    const Doc::EditResult result = s.document->Apply(
        Doc::PasteFigures(*s.document, ToSheetCell(s.cellTarget), figures.toStdString()));
    emit Edited(result);
    // A refused paste keeps the editor open with its own figure.
    if (result.ok) Finish();
}

void InPlaceEditors::Press(Doc::CellButton button) {
    State& s = *state_;
    if (!s.cellOpen || !s.cell || s.cellEditor == nullptr) return;
    Widgets::NumberEdit* box = s.cellEditor->Box();
    // Read before the switch, because the edit state works from what is typed now and ShowNumber
    // overwrites the box later.
    const std::string text = box->text().toStdString();
    switch (button) {
        case Doc::CellButton::FillRestOfYear:
            Write(Doc::CellScope::RestOfYear);
            return;
        case Doc::CellButton::CopyToScenarios:
            Write(Doc::CellScope::Scenarios);
            return;
        // The buttons from here on apply nothing to the document. They change the edit state, and
        // the number reaches the document through a later Write.
        case Doc::CellButton::TakePreviousActual:
            s.cell->TakePreviousActual(text);
            break;
        case Doc::CellButton::TakePreviousExpected:
            s.cell->TakePreviousExpected(text);
            break;
        default:
            if (const auto message = s.cell->ChangeMode(Doc::ModeOfButton(button), text)) {
                Doc::EditResult refused;
                refused.ok = false;
                refused.messages.push_back(*message);
                s.cellEditor->ShowNumber(*s.cell);  // the mode stays as it was
                // ShowNumber has just put the state's own text into the box, so what was typed is
                // restored for the user to correct.
                box->setText(QString::fromStdString(text));
                box->setFocus(Qt::OtherFocusReason);
                box->selectAll();
                emit Edited(refused);
                return;
            }
            break;
    }
    s.cellEditor->ShowNumber(*s.cell);
    // Placed again because ShowNumber may have added a button to the strip, which makes it wider.
    s.cellEditor->Place(s.rect, s.font);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void InPlaceEditors::Close() {
    if (!IsOpen()) return;
    Finish();
}

void InPlaceEditors::Finish() {
    State& s = *state_;
    // Read before the flags are cleared, so that Closed is emitted for an open editor and not for
    // a call with nothing open. Closed comes last: a handler then finds IsOpen() false and the
    // targets empty.
    const bool wasOpen = IsOpen();
    s.cellOpen = false;
    s.taxOpen = false;
    s.cell.reset();
    s.cellTarget = CellTarget{};
    s.taxTarget = TaxCodeTarget{};
    if (s.cellEditor != nullptr) s.cellEditor->hide();
    if (s.taxBox != nullptr) s.taxBox->hide();
    if (wasOpen) emit Closed();
}

void InPlaceEditors::Reposition(const QRect& cell, const QFont& font) {
    State& s = *state_;
    s.rect = cell;
    s.font = font;
    if (s.cellOpen && s.cellEditor != nullptr) s.cellEditor->Place(cell, font);
    if (s.taxOpen && s.taxBox != nullptr) s.taxBox->Place(cell, font);
}

CellTarget InPlaceEditors::OpenCellTarget() const {
    return state_->cellOpen ? state_->cellTarget : CellTarget{};
}

TaxCodeTarget InPlaceEditors::OpenTaxCodeTarget() const {
    return state_->taxOpen ? state_->taxTarget : TaxCodeTarget{};
}

}  // namespace View

#pragma once

#include <QDialog>

#include "document/NoteEdits.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace Dialog {

// "Add/Edit Note" over the note form: the note's number after "Note ID:", its text (Enter starts
// a new line, Tab moves on), the type and item boxes with "Add Item Link", the "Linked Items"
// list with "Remove Item Link". OK puts the text into the form; the caller writes the note.
// Boxes are named by their control ids ("box1406").
class NoteDialog final : public QDialog {
    Q_OBJECT
  public:
    NoteDialog(Doc::NoteForm& form, QWidget* parent = nullptr);
    void accept() override;

  private:
    void FillItems(int type);
    void FillLinks();

    Doc::NoteForm& form_;
    QPlainTextEdit* text_;
    QComboBox* type_;
    QComboBox* item_;
    QTreeWidget* links_;
};

// The note's text as the edit box shows it (LF line ends) and as the forecast keeps it (CR LF).
QString NoteTextForEdit(const std::string& stored);
std::string NoteTextToStore(const QString& edited);

}  // namespace Dialog

#pragma once

#include <QDialog>
#include <functional>

#include "model/Names.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace Dialog {

// "Add Item": one radio per type the edition can add (Other Income only in the Advanced
// edition), the first one chosen, a "Name" box, "Insert" (the default button, also Enter) and
// "Close". Insert hands the type and the name to the inserter and stays open, so that several
// rows can be added; the name box is cleared after a row was added, and the focus goes back to it
// in every case.
class AddItemDialog final : public QDialog {
    Q_OBJECT
  public:
    // Adds a row of the type with the name; true when a row was added.
    using Inserter = std::function<bool(int type, const QString& name)>;

    explicit AddItemDialog(Database::Edition edition, QWidget* parent = nullptr);

    void SetInserter(Inserter inserter) { inserter_ = std::move(inserter); }
    // The type of the chosen radio.
    int Type() const;
    void SetType(int type);
    QLineEdit* NameBox() const { return name_; }

  private:
    void Insert();

    QButtonGroup* types_;
    QLineEdit* name_;
    QPushButton* insert_;
    Inserter inserter_;
};

}  // namespace Dialog

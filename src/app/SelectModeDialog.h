#pragma once

#include <QDialog>

#include "model/Names.h"

namespace App {

// The Select Mode dialog: the product picture with "Advanced" (default), "Standard" and "Basic".
// Enter chooses Advanced; Escape rejects.
class SelectModeDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit SelectModeDialog(QWidget* parent = nullptr);
    // The edition of the button that closed the dialog (Advanced until one did).
    Database::Edition Chosen() const { return chosen_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Database::Edition chosen_ = Database::Edition::Advanced;
};

}  // namespace App

#pragma once

#include <QDialog>

#include "model/Names.h"

namespace App {

// The About box: the product picture of the edition; any key or left click closes it.
class AboutDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(Database::Edition edition, QWidget* parent = nullptr);

    // The line under the picture of a program whose updates come with the system's packages;
    // empty for a program that updates itself.
    static QString UpdateNote();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    Database::Edition edition_;
};

}  // namespace App

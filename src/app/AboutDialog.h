#pragma once

#include <QDialog>

#include "model/Names.h"

namespace App {

// The About box: the product picture of the edition; any key or left click closes it.
class AboutDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(Database::Edition edition, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    Database::Edition edition_;
};

}  // namespace App

#pragma once

#include <QWidget>

#include "model/Names.h"

namespace App {

// The start-up picture (520 by 253 pixels, centred). Key presses and clicks do not close it; the
// program closes it once the first document is attached to the main window.
class SplashWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit SplashWindow(Database::Edition edition);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Database::Edition edition_;
};

}  // namespace App

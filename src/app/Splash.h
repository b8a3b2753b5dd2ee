#pragma once

#include <QDialog>
#include <QWidget>

class QPainter;

namespace App {

// Paints the product picture of the splash window, the Select Mode dialog and the About box:
// product name, edition (none: the Select Mode dialog) and version.
void PaintProductPicture(QPainter& painter, const QRect& rect, int edition);

// The start-up picture (520 by 253 pixels, centred). Key presses and clicks do not close it; the
// program closes it once the first document is attached to the main window.
class CSplashWnd final : public QWidget {
    Q_OBJECT
  public:
    explicit CSplashWnd(int edition);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int edition_;
};

// The Select Mode dialog: the picture with "Advanced" (default), "Standard" and "Basic". Enter
// chooses Advanced; Escape rejects.
class CRunning_Mode_dlg final : public QDialog {
    Q_OBJECT
  public:
    explicit CRunning_Mode_dlg(QWidget* parent = nullptr);
    int Mode() const { return mode_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int mode_ = 2;
};

// The About box: the picture of the edition; any key or left click closes it.
class CAboutDlg final : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(int edition, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    int edition_;
};

}  // namespace App

/*
 * Shows the product picture for one edition in a frameless window that repaints itself on demand.
 */
#include "app/SplashWindow.h"

#include <QPainter>

#include "app/ProductPicture.h"

namespace App {

SplashWindow::SplashWindow(Database::Edition edition)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), edition_(edition) {
    setObjectName(QStringLiteral("Splash"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::ArrowCursor);
    setFixedSize(kPictureSize);
    // Centring needs the fixed size set just above.
    CentreOnScreen(*this);
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintProductPicture(p, rect(), edition_);
}

}  // namespace App

#pragma once

#include <QEvent>
#include <QHelpEvent>
#include <QImage>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

#include "display/DeviceContext.h"
#include "persistence/DocumentFields.h"
#include "view/SheetView.h"

namespace View {

// A rectangle of the sheet's drawing in Qt's terms.
inline QRect ToQRect(const Display::Rect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// The back buffer of a view: the page is drawn into it and copied to the window in one go.
class BackBuffer {
  public:
    QImage& Prepare(const QWidget& widget) {
        const qreal ratio = widget.devicePixelRatioF();
        const QSize size = widget.size() * ratio;
        if (image_.size() != size) {
            image_ = QImage(size, QImage::Format_RGB32);
            image_.setDevicePixelRatio(ratio);
        }
        return image_;
    }
    const QImage& Image() const { return image_; }

  private:
    QImage image_;
};

inline void SetRange(QScrollBar* bar, int content, int visible, int step) {
    const int maximum = std::max(0, content - visible);
    if (bar->maximum() != maximum) bar->setRange(0, maximum);
    bar->setPageStep(std::max(1, visible));
    bar->setSingleStep(std::max(1, step));
}

// Common to the edition views: the scroll bars, the focus, the back buffer and the zoom.
class ScrollingSheetView : public SheetView {
  public:
    ScrollingSheetView(Database::Edition edition, QWidget* parent) : SheetView(edition, parent) {
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        viewport()->setBackgroundRole(QPalette::Base);
        setFocusPolicy(Qt::StrongFocus);
        // Always there, so that the page does not jump when the content outgrows the window.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }

  protected:
    void scrollContentsBy(int, int) override { viewport()->update(); }
    bool viewportEvent(QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return SheetView::viewportEvent(event);
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = ToolTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, viewport());
        }
        return true;
    }
    int Zoom() const { return Fields() != nullptr ? Fields()->zoom : 100; }

    BackBuffer buffer_;
};

}  // namespace View

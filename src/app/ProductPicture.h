#pragma once

#include <QRect>
#include <QSize>
#include <optional>

#include "model/Names.h"

class QPainter;
class QWidget;

namespace App {

// The size of the product picture in pixels.
inline constexpr QSize kPictureSize(520, 253);

// Paints the product picture of the splash window, the Select Mode dialog and the About box:
// product name, edition (none: the Select Mode dialog) and version.
void PaintProductPicture(QPainter& painter, const QRect& rect,
                         std::optional<Database::Edition> edition);

// Moves a window to the centre of the primary screen.
void CentreOnScreen(QWidget& widget);

}  // namespace App

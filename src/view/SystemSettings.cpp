/*
 * Takes Qt's wheel step, but turns zero or less into 3.
 */
#include "view/SystemSettings.h"

#include <QApplication>

namespace View {

int WheelScrollLines() {
    const int lines = QApplication::wheelScrollLines();
    return lines > 0 ? lines : 3;
}

}  // namespace View

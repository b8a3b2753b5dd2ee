#include "dialogs/DialogRunner.h"

#include <QDialog>

namespace Dialog {

namespace {

Driver& CurrentDriver() {
    static Driver driver;
    return driver;
}

}  // namespace

int Run(QDialog& dialog) {
    // A copy: the driver may replace itself while it works the dialog.
    const Driver driver = CurrentDriver();
    if (driver) return driver(dialog);
    return dialog.exec();
}

void SetDriver(Driver driver) {
    CurrentDriver() = std::move(driver);
}

}  // namespace Dialog

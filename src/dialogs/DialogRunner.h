#pragma once

#include <functional>

class QDialog;

namespace Dialog {

// Runs a modal dialog and returns its result (QDialog::Accepted or Rejected). The program runs
// it with exec(); a test puts a driver in its place that works the dialog as a user would and
// returns, so that nothing blocks.
int Run(QDialog& dialog);

using Driver = std::function<int(QDialog&)>;
// Replaces exec() for the dialogs that follow; an empty driver restores it.
void SetDriver(Driver driver);

}  // namespace Dialog

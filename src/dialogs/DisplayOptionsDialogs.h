#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "document/DisplayOptions.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Dialog {

// "Display Options" of the Advanced edition over the options' state: every click, keystroke and
// choice is applied at once through the options (and so the document); "&OK", Escape and the
// close box only close. Boxes are named by their control ids ("box1126").
class AdvancedDisplayOptionsDialog final : public QDialog {
    Q_OBJECT
  public:
    // moved: the sheet goes to this position (a scope box changed); applied: a change was
    // written, the sheet is to be redrawn.
    AdvancedDisplayOptionsDialog(Doc::AdvancedDisplayOptions& options,
                                 std::function<void(const Database::EntityAddress&)> moved,
                                 std::function<void()> applied, QWidget* parent = nullptr);

  private:
    // Runs a change of the options, then shows the values and tells the owner.
    void Change(const std::function<Doc::EditResult()>& change);
    // Puts the values into the controls.
    void Show();

    Doc::AdvancedDisplayOptions& options_;
    std::function<void(const Database::EntityAddress&)> moved_;
    std::function<void()> applied_;
    QRadioButton* inclusive_;
    QRadioButton* exclusive_;
    std::array<QComboBox*, 4> scope_{};
    QCheckBox* brackets_;
    QCheckBox* cents_;
    QCheckBox* includeHidden_;
    std::array<QLabel*, 12> monthLabels_{};
    std::array<std::array<QCheckBox*, 12>, 3> months_{};
    std::array<QCheckBox*, 3> totals_{};
    std::array<QCheckBox*, 3> percentages_{};
    std::array<QLineEdit*, 6> captions_{};
    std::array<QCheckBox*, 6> append_{};
    std::array<QComboBox*, 6> display_{};
};

// "Display Options" of the Standard and Basic editions: the three flags and the tax choice;
// nothing is written here (the caller applies Options() after "&OK").
class SimpleDisplayOptionsDialog final : public QDialog {
    Q_OBJECT
  public:
    // taxChoices: the captions of the two radio buttons (inclusive, exclusive).
    SimpleDisplayOptionsDialog(const Doc::SimpleDisplayOptions& options,
                               const std::array<std::string, 2>& taxChoices,
                               QWidget* parent = nullptr);
    Doc::SimpleDisplayOptions Options() const;

  private:
    QCheckBox* brackets_;
    QCheckBox* cents_;
    QCheckBox* percentage_;
    QRadioButton* inclusive_;
    QRadioButton* exclusive_;
};

}  // namespace Dialog

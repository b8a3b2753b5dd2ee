#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "document/ItemEditor.h"
#include "model/EntityAddress.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace Widgets {
class NumberEdit;
}

namespace Dialog {

// How the item editor asks and tells the user (the shell answers through its prompts, tests
// through scripts).
struct ItemEditorPrompts {
    // A Yes/No question with a warning icon: true for Yes.
    std::function<bool(const QString& caption, const QString& text)> ask;
    // A message with one OK button.
    std::function<void(const QString& caption, const QString& text)> tell;
};

// The item editor: one row month by month. In the Basic and Standard editions each month has a
// "%" box; the Advanced editor adds the Expected/Actual switch, an entry mode per month, the tax
// type list with its code box, the bank's three hide boxes and the three previous-year copies.
// The widgets show and feed Doc::ItemEditorState; every rule lives there.
class ItemEditorDialog final : public QDialog {
    Q_OBJECT
  public:
    ItemEditorDialog(Doc::Document& document, const Database::EntityAddress& position,
                     ItemEditorPrompts prompts, QWidget* parent = nullptr);
    ~ItemEditorDialog() override;

    Doc::ItemEditorState& State() { return *state_; }

    // Called after a change was written (the sheet repaints) and after the editor moved to
    // another row or position (the sheet selects it).
    std::function<void(const Doc::EditResult&)> onChanged;
    std::function<void(const Database::EntityAddress&)> onMoved;

    // The value box of a month row and column, and the month row's label (for tests).
    Widgets::NumberEdit* ValueBox(int month, int column) const;

  public slots:
    void Save();
    void SaveAndClose();
    void DeleteItem();
    void reject() override;  // Cancel/Close, Escape and the window's close button

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct MonthRow {
        QLabel* label = nullptr;
        std::array<Widgets::NumberEdit*, Doc::kEditorColumns> values{};
        QCheckBox* percent = nullptr;  // Basic/Standard
        QComboBox* mode = nullptr;     // Advanced
        QCheckBox* actual = nullptr;   // the tax row's "A" box in Actual mode
    };

    void Build();
    // The parts Build lays out: the row's controls, the scenario, company and year between
    // their stepping buttons, the months, the buttons, and the tab order over them all.
    void BuildRowControls(QHBoxLayout* top);
    void BuildPosition(QHBoxLayout* top);
    void BuildMonths(QVBoxLayout* left);
    void BuildButtons(QHBoxLayout* main);
    void SetTabOrder();
    QPushButton* AddButton(const QString& text, const char* name);
    // Shows the state in the widgets.
    void Refresh();
    void RefreshButtons();
    // Runs an operation that writes: presents its messages and tells the owner.
    bool Present(const Doc::EditResult& result, bool moved);
    void StepTo(Doc::Step step);
    void SwitchActuals();
    void ModeChosen(int month);
    void PercentToggled(int month, bool on);
    void FocusValue(int month, int column);
    // A paste of several figures into a month box: they fill its column from that month down
    // (an empty cell keeps its month); a cell that is not a number refuses the whole paste.
    void PasteDown(int month, int column, const QString& text);
    // After a step: the value box that has the focus is the one the copy buttons act on.
    void FollowFocus();
    bool Ask(const QString& text);

    std::unique_ptr<Doc::ItemEditorState> state_;
    ItemEditorPrompts prompts_;
    bool refreshing_ = false;

    QLineEdit* name_ = nullptr;
    QComboBox* type_ = nullptr;
    std::array<QCheckBox*, 3> hide_{};
    QLabel* taxTypeLabel_ = nullptr;
    QComboBox* taxType_ = nullptr;
    QLabel* taxCodeLabel_ = nullptr;
    QComboBox* taxCode_ = nullptr;
    QLabel* scenarioLabel_ = nullptr;
    QLabel* scenario_ = nullptr;
    QLabel* companyLabel_ = nullptr;
    QLabel* company_ = nullptr;
    QLabel* year_ = nullptr;
    QLabel* openingLabel_ = nullptr;
    Widgets::NumberEdit* opening_ = nullptr;
    QLabel* modeHeader_ = nullptr;
    std::array<QLabel*, Doc::kEditorColumns> headers_{};
    std::array<MonthRow, Doc::kEditorMonths> months_{};

    QPushButton* save_ = nullptr;
    QPushButton* saveClose_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* previousItem_ = nullptr;
    QPushButton* nextItem_ = nullptr;
    QToolButton* previousYear_ = nullptr;
    QToolButton* nextYear_ = nullptr;
    QToolButton* previousCompany_ = nullptr;
    QToolButton* nextCompany_ = nullptr;
    QToolButton* previousScenario_ = nullptr;
    QToolButton* nextScenario_ = nullptr;
    QPushButton* copyDown_ = nullptr;
    QPushButton* copyToScenarios_ = nullptr;
    QPushButton* copyPrevYear_ = nullptr;
    QPushButton* prevPerDisplay_ = nullptr;
    QPushButton* prevActuals_ = nullptr;
    QPushButton* prevExpected_ = nullptr;
    QPushButton* switch_ = nullptr;
};

}  // namespace Dialog

#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "document/ImporterState.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace Dialog {

// How the importer asks and tells the user (the shell answers through its prompts, tests
// through scripts).
struct ImporterPrompts {
    // A Yes/No question (question icon): true for Yes.
    std::function<bool(const QString& caption, const QString& text)> ask;
    // A message with one OK button ("Error" with the error icon).
    std::function<void(const QString& caption, const QString& text)> tell;
    // An open-file dialog for an existing file: caption, filters, start; empty when cancelled.
    std::function<QString(const QString& caption, const QString& filters, const QString& start)>
        openFile;
};

// "Quorvel Importer": the "Import" box (company, package, file with "&Select File" and "&Load",
// "Tax Inclusive"/"Tax Exclusive", year and month, "&Add Month" and the list of months to import
// with "Remo&ve Month"), the "Ledgers" box (the ledger list and the
// forecast row list with "&Ignore", "&Match", "Add Item", "&Show All", "&Hide Zeros"), the
// "Matching" box (the matching list, sortable by its headers, with "&UnMatch" and "&Save
// Matchings"), and "&Import" (OK) and "&Cancel". Resizable down to 575 x 510; the lists grow.
// The widgets show and feed Doc::ImporterState; every rule lives there.
class ImporterDialog final : public QDialog {
    Q_OBJECT
  public:
    ImporterDialog(Doc::ImporterState& state, ImporterPrompts prompts, QWidget* parent = nullptr);

    // Another year was chosen (the sheet shows it).
    std::function<void(int year)> onYearChosen;
    // "Add Item": runs the edition's Add Item dialog; the rows are rebuilt afterwards.
    std::function<void()> onAddItem;
    // "&Save Matchings": writes the session's matchings to the company (an edit).
    std::function<void()> onSaveMatchings;

    // The month to import into (after OK), when no months are listed.
    int Month() const { return state_.month; }
    // After OK: the listed months are imported (Doc::ImportMonths over the state's parts).
    bool ImportsSeveralMonths() const { return state_.MonthCount() > 0; }

  public slots:
    void accept() override;  // "&Import"

  private:
    void Build();
    // The parts Build lays out: the three boxes, the tab order over them and the connections.
    QGroupBox* BuildImportBox();
    QGroupBox* BuildLedgerBox();
    QGroupBox* BuildMatchingBox();
    void SetTabOrder();
    void ConnectControls();
    void FillChoices();
    void FillMonths();
    // Shows the state's lists and the buttons' states.
    void Refresh();
    void UpdateButtons();
    void PackageChosen(int entry);
    void SelectFile();
    void Load();
    void Match();
    void Ignore();
    void UnMatch();
    void AddItem();
    void SaveMatchings();
    void AddMonth();
    // The source of the selected line of a list, or -1.
    static int SelectedSource(const QTreeWidget* list);
    static int SelectedCount(const QTreeWidget* list);

    Doc::ImporterState& state_;
    ImporterPrompts prompts_;
    bool filling_ = false;

    QLabel* company_ = nullptr;
    QComboBox* packages_ = nullptr;
    QLineEdit* file_ = nullptr;
    QPushButton* selectFile_ = nullptr;
    QPushButton* load_ = nullptr;
    QRadioButton* inclusive_ = nullptr;
    QRadioButton* exclusive_ = nullptr;
    QCheckBox* decimalComma_ = nullptr;  // the Generic layout's amounts are written 1.234,56
    QComboBox* years_ = nullptr;
    QComboBox* months_ = nullptr;
    QPushButton* addMonth_ = nullptr;
    QTreeWidget* monthList_ = nullptr;
    QPushButton* removeMonth_ = nullptr;
    QTreeWidget* ledgers_ = nullptr;
    QTreeWidget* rows_ = nullptr;
    QTreeWidget* matchings_ = nullptr;
    QPushButton* ignore_ = nullptr;
    QPushButton* match_ = nullptr;
    QPushButton* addItem_ = nullptr;
    QCheckBox* showAll_ = nullptr;
    QCheckBox* hideZeros_ = nullptr;
    QPushButton* unMatch_ = nullptr;
    QPushButton* saveMatchings_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace Dialog

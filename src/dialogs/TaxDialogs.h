#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "document/TaxSetup.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QShowEvent;
class QTreeWidget;
class QVBoxLayout;

namespace Doc {
class Document;
}

// The Tax Setup dialog (the forecast's tax types, their periods and codes) and the Tax Rate
// dialog (one code and its dated rates). The widgets show and feed Doc::TaxSetupState and
// Doc::TaxRateForm; every rule lives there. Boxes are named by their control ids ("box1017").
namespace Dialog {

// How the Tax Setup dialog asks and tells the user (the shell answers through its prompts,
// tests through scripts).
struct TaxSetupPrompts {
    // A Yes/No question without caption: true for Yes.
    std::function<bool(const QString& text)> ask;
    // A message with one OK button.
    std::function<void(const QString& caption, const QString& text)> tell;
};

// "Tax Rate": "Code" (at most 3 characters), "From" month and year, "Rate", "Add", the list of
// dated rates ("Month", "Year", "Rate") with "Remove", "&OK" and "&Cancel". A box that does not
// hold its value shows the framework's message and keeps the dialog open.
class TaxRateDialog final : public QDialog {
    Q_OBJECT
  public:
    // code: the code to edit, or none for a new one; year: the year the "From" box starts on.
    TaxRateDialog(const Doc::TaxCode* code, int year, QWidget* parent = nullptr);

    // The code as edited (after OK).
    const Doc::TaxCode& Code() const { return form_.Code(); }

  public slots:
    void accept() override;

  protected:
    // The code box has the focus.
    void showEvent(QShowEvent* event) override;

  private:
    void AddLine();
    void RemoveLines();
    void FillList();
    // Checks the boxes in turn: false after showing the first one's message.
    bool CheckBoxes();

    Doc::TaxRateForm form_;
    QLineEdit* code_;
    QComboBox* month_;
    QLineEdit* year_;
    QLineEdit* rate_;
    QTreeWidget* list_;
    QPushButton* remove_;
};

// "Tax Setup": the tax type list with "Add", "Remove", "Move Up" and "Move Down"; the company
// choice (not in the Basic edition), "Name:", "Compound" (Advanced), "Period Start:", "Period
// Length:", "Payment Delay:"; the codes with "&Add Rate", "&Edit Rate", "&Remove Rate"; "Rever&t",
// "Sa&ve", "&Save && Close" and "&Cancel/Close" (which closes without a question).
class TaxSetupDialog final : public QDialog {
    Q_OBJECT
  public:
    TaxSetupDialog(Doc::Document& document, TaxSetupPrompts prompts, QWidget* parent = nullptr);
    ~TaxSetupDialog() override;

    Doc::TaxSetupState& State() { return *state_; }

    // Called after each change written to the forecast (the sheet follows).
    std::function<void(const Doc::EditResult&)> onChanged;

  public slots:
    void accept() override;  // "&Save && Close"

  private:
    void Build();
    // The parts Build lays out: the tax types, the selected type's fields and rates, the
    // dialog's buttons, the tab order over them and the connections.
    QGroupBox* BuildTypesBox();
    QVBoxLayout* BuildSelectedType();
    QHBoxLayout* BuildButtons();
    void SetTabOrder();
    void ConnectControls();
    QPushButton* AddButton(const QString& text, const char* name);
    // Shows the state in the widgets.
    void Refresh();
    // Before an action that reloads: with pending changes asks whether to save them, and saves
    // on Yes (No discards them).
    void SettlePending();
    void Present(const Doc::EditResult& result);
    void Save();
    void AddTaxType();
    void RemoveTaxType();
    void Move(bool down);
    void AddRate();
    void EditRate();
    void RemoveRate();
    int RateYear() const;

    std::unique_ptr<Doc::TaxSetupState> state_;
    TaxSetupPrompts prompts_;
    bool refreshing_ = false;

    QListWidget* types_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* moveUp_ = nullptr;
    QPushButton* moveDown_ = nullptr;
    QLabel* companyLabel_ = nullptr;
    QComboBox* company_ = nullptr;
    QLineEdit* name_ = nullptr;
    QCheckBox* compound_ = nullptr;
    QComboBox* periodStart_ = nullptr;
    QComboBox* periodLength_ = nullptr;
    QComboBox* paymentDelay_ = nullptr;
    QListWidget* rates_ = nullptr;
    QPushButton* addRate_ = nullptr;
    QPushButton* editRate_ = nullptr;
    QPushButton* removeRate_ = nullptr;
    QPushButton* revert_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* saveClose_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace Dialog

#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "document/EntityForms.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QShowEvent;
class QWidget;

// The small dialogs that add and edit companies, scenarios, views and years and offset the
// forecast. They only collect and check what is typed; the document's edits store it. Boxes are
// named by their control ids ("box1017"), the dialogs by what they do ("AddCompany").
namespace Dialog {

// A dialog of labelled boxes in tab order with OK and Cancel. OK reads the number boxes in turn:
// the first one that does not hold its number shows its message and takes the focus with its text
// selected, and the dialog stays open.
class EntityDialog : public QDialog {
    Q_OBJECT
  public:
    void accept() override;

  protected:
    EntityDialog(const QString& objectName, const QString& caption, QWidget* parent);

    QComboBox* AddList(const QString& label, const std::vector<std::string>& entries, int id);
    QLineEdit* AddText(const QString& label, const QString& text, int id);
    // A whole number min..max.
    QLineEdit* AddInteger(const QString& label, int value, int min, int max, int id);
    // A currency weighting (a decimal number in the weighting range).
    QLineEdit* AddNumber(const QString& label, double value, int id);
    QComboBox* AddMonth(const QString& label, int month, int id);
    QCheckBox* AddTick(const QString& label, bool ticked, int id);
    // Adds OK and Cancel below the boxes.
    void Finish();
    // The first enabled box takes the focus.
    void showEvent(QShowEvent* event) override;

    // What a checked box holds (after OK).
    static int IntegerOf(const QLineEdit* box, int min, int max);
    static double NumberOf(const QLineEdit* box);

  private:
    struct Check {
        QLineEdit* box;
        std::function<std::string(const QString&)> message;  // empty when the box is right
    };
    QFormLayout* form_;
    std::vector<QWidget*> fields_;  // in tab order
    std::vector<Check> checks_;
};

// "Add Company": "Copy From" ("Blank", then the companies) and "Company Name"; the Advanced
// edition adds "Currency Weighting" (1.0).
class AddCompanyDialog final : public EntityDialog {
    Q_OBJECT
  public:
    AddCompanyDialog(const std::vector<std::string>& copyList, bool weighting,
                     QWidget* parent = nullptr);
    int CopyFrom() const;
    QString Name() const;
    // The weighting entered; 1.0 without the box.
    double Weight() const;

  private:
    QComboBox* copy_;
    QLineEdit* name_;
    QLineEdit* weight_ = nullptr;
};

// "Edit Company": "Company Name"; the Advanced edition adds "Currency Weighting" and the ticks
// "Apply Weight to all Scenarios" and "Apply Weight to all TabViews" (both ticked).
class EditCompanyDialog final : public EntityDialog {
    Q_OBJECT
  public:
    EditCompanyDialog(const QString& name, double weight, bool advanced, QWidget* parent = nullptr);
    QString Name() const;
    double Weight() const;  // 1.0 without the box
    bool AllScenarios() const;
    bool AllViews() const;

  private:
    QLineEdit* name_;
    QLineEdit* weight_ = nullptr;
    QCheckBox* allScenarios_ = nullptr;
    QCheckBox* allViews_ = nullptr;
};

// "Add Scenario": "Copy From" ("Blank", then the scenarios), "Scenario Name", "Weighting" 0..100.
class AddScenarioDialog final : public EntityDialog {
    Q_OBJECT
  public:
    explicit AddScenarioDialog(const std::vector<std::string>& copyList, QWidget* parent = nullptr);
    int CopyFrom() const;
    QString Name() const;
    int Weight() const;

  private:
    QComboBox* copy_;
    QLineEdit* name_;
    QLineEdit* weight_;
};

// "Edit Scenario": "Scenario Name", "Weighting" 0..100; the Advanced edition adds "Apply Weight
// to all TabViews" (ticked).
class EditScenarioDialog final : public EntityDialog {
    Q_OBJECT
  public:
    EditScenarioDialog(const QString& name, int weight, bool advanced, QWidget* parent = nullptr);
    QString Name() const;
    int Weight() const;
    bool AllViews() const;  // true without the tick

  private:
    QLineEdit* name_;
    QLineEdit* weight_;
    QCheckBox* allViews_ = nullptr;
};

// "Add View": "Copy From" (every view, the first chosen) and "View Name".
class AddViewDialog final : public EntityDialog {
    Q_OBJECT
  public:
    explicit AddViewDialog(const std::vector<std::string>& copyList, QWidget* parent = nullptr);
    int CopyFrom() const;
    QString Name() const;

  private:
    QComboBox* copy_;
    QLineEdit* name_;
};

// "Edit View": "View Name".
class EditViewDialog final : public EntityDialog {
    Q_OBJECT
  public:
    explicit EditViewDialog(const QString& name, QWidget* parent = nullptr);
    QString Name() const;

  private:
    QLineEdit* name_;
};

// "Year": "Copy From" (Add Year only: the edition's list), "Year" 1950..3000, "Start Month" and
// "Number of Months" 1..12, each box enabled as the form says.
class YearDialog final : public EntityDialog {
    Q_OBJECT
  public:
    // copyList empty: the Edit Year dialog, without "Copy From".
    YearDialog(const Doc::YearForm& form, const std::vector<std::string>& copyList,
               QWidget* parent = nullptr);
    // The form with what was entered.
    Doc::YearForm Form() const;

  private:
    Doc::YearForm form_;
    QComboBox* copy_ = nullptr;
    QLineEdit* number_;
    QComboBox* start_;
    QLineEdit* months_;
};

// "Offset Zeridodo": "Months to offset cashflow" -12..12 (12), "Offset all Scenarios" and
// "Offset all Companies" (both ticked).
class OffsetDialog final : public EntityDialog {
    Q_OBJECT
  public:
    explicit OffsetDialog(QWidget* parent = nullptr);
    int Months() const;
    bool AllScenarios() const;
    bool AllCompanies() const;

  private:
    QLineEdit* months_;
    QCheckBox* allScenarios_;
    QCheckBox* allCompanies_;
};

}  // namespace Dialog

/*
 * Builds each small entry form from one shared frame. A dialog's constructor calls the Add
 * functions in the order the boxes are to appear, then Finish() for the buttons. Number boxes also
 * register a check, which accept() runs against the typed text before it lets the dialog close.
 * The getters parse that text again, so they are meant to be read after OK; before that,
 * unreadable text comes back as a fallback value. A box that a dialog leaves out stays a null
 * pointer, and its getter answers with a fixed default.
 */
#include "dialogs/EntityDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "model/Names.h"

namespace Dialog {

namespace {

// The framework's message for a box that does not hold its number: a warning captioned with the
// program's name, owned by the dialog.
void ShowMessage(QWidget* dialog, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
                    dialog);
    // The fixed object name lets the message be found among the open windows while exec() blocks
    // below.
    box.setObjectName(QStringLiteral("BoxMessage"));
    box.exec();
}

// The ids are unique only within one dialog: 1017 is the name box in most of them but the year
// number in YearDialog, so a search for "box1017" has to start from the right dialog.
QString BoxName(int id) {
    return QStringLiteral("box%1").arg(id);
}

}  // namespace

// ---- the common frame ----

EntityDialog::EntityDialog(const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent), form_(new QFormLayout) {
    setObjectName(objectName);
    setWindowTitle(caption);
    // Only fields whose size policy is Expanding widen with the dialog; AddList() and AddMonth()
    // set their policies with this in mind.
    form_->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    auto* layout = new QVBoxLayout(this);
    // The form is nested in an outer vertical layout, which takes ownership of it and leaves room
    // below for the buttons of Finish().
    layout->addLayout(form_);
}

QComboBox* EntityDialog::AddList(const QString& label, const std::vector<std::string>& entries,
                                 int id) {
    auto* box = new QComboBox(this);
    box->setObjectName(BoxName(id));
    for (const std::string& entry : entries)
        box->addItem(QString::fromStdString(entry));
    // With no entries the index stays -1, and a CopyFrom() getter would return that.
    box->setCurrentIndex(0);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    form_->addRow(label, box);
    // The order of these calls is the order in which showEvent() looks for a box to focus.
    fields_.push_back(box);
    return box;
}

QLineEdit* EntityDialog::AddText(const QString& label, const QString& text, int id) {
    auto* box = new QLineEdit(text, this);
    box->setObjectName(BoxName(id));
    // Number boxes get this width too, because AddInteger() and AddNumber() create theirs through
    // here.
    box->setMinimumWidth(220);
    form_->addRow(label, box);
    fields_.push_back(box);
    return box;
}

QLineEdit* EntityDialog::AddInteger(const QString& label, int value, int min, int max, int id) {
    QLineEdit* box = AddText(label, QString::number(value), id);
    // The range is captured by value since it must outlive this call: the check runs only when OK
    // is pressed. The box pointer stays valid because the dialog owns the box.
    checks_.push_back({box, [min, max](const QString& text) {
                           return Doc::ReadIntegerBox(text.toStdString(), min, max).message;
                       }});
    return box;
}

QLineEdit* EntityDialog::AddNumber(const QString& label, double value, int id) {
    QLineEdit* box = AddText(label, QString::fromStdString(Doc::NumberBoxText(value)), id);
    // Uses the same reader as NumberOf(), so text that passes here also yields a value there.
    checks_.push_back({box, [](const QString& text) {
                           return Doc::ReadWeightingBox(text.toStdString()).message;
                       }});
    return box;
}

QComboBox* EntityDialog::AddMonth(const QString& label, int month, int id) {
    std::vector<std::string> names;
    for (const std::string_view name : Database::kMonthAbbreviations)
        names.emplace_back(name);
    QComboBox* box = AddList(label, names, id);
    // Undoes the Expanding policy of AddList(), so the short month names do not stretch across the
    // form.
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Months count from 0: 11 selects the last name, while 12 or -1 falls back to the first.
    box->setCurrentIndex(month >= 0 && month < 12 ? month : 0);
    return box;
}

QCheckBox* EntityDialog::AddTick(const QString& label, bool ticked, int id) {
    auto* box = new QCheckBox(label, this);
    box->setObjectName(BoxName(id));
    box->setChecked(ticked);
    // A tick carries its own label, so it takes a whole row instead of a label and a field.
    form_->addRow(box);
    fields_.push_back(box);
    return box;
}

void EntityDialog::Finish() {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Connected to the checking accept() and not to QDialog's, otherwise OK would close the dialog
    // with unread numbers. Cancel goes straight to reject() and checks nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, &EntityDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // layout() is the outer vertical layout, not the form, which puts the buttons under all rows.
    layout()->addWidget(buttons);
}

void EntityDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The first box that can take the focus has it.
    for (QWidget* field : fields_) {
        // Disabled boxes are passed over. In a YearDialog without a copy list and with the number
        // disabled, the focus lands on the start month if that is enabled.
        if (field->isEnabled()) {
            field->setFocus();
            break;
        }
    }
}

// Checks run in the order the boxes were added and stop at the first message, so the user sees one
// problem at a time. Only when every check returns an empty message does QDialog::accept() close
// the dialog.
void EntityDialog::accept() {
    for (const Check& check : checks_) {
        const std::string message = check.message(check.box->text());
        if (message.empty()) continue;
        ShowMessage(this, QString::fromStdString(message));
        // The message box had the activation; the dialog takes it back so that the focus set next
        // lands in the active window.
        activateWindow();
        check.box->setFocus();
        check.box->selectAll();
        return;
    }
    QDialog::accept();
}

int EntityDialog::IntegerOf(const QLineEdit* box, int min, int max) {
    // After a successful OK the fallback is not reached, provided min and max are the ones given
    // to AddInteger(). Before that, an unreadable text gives min: for a range of 1 to 12, it reads
    // as 1.
    return Doc::ReadIntegerBox(box->text().toStdString(), min, max).value.value_or(min);
}

double EntityDialog::NumberOf(const QLineEdit* box) {
    return Doc::ReadWeightingBox(box->text().toStdString()).value.value_or(0.0);
}

// ---- companies ----

AddCompanyDialog::AddCompanyDialog(const std::vector<std::string>& copyList, bool weighting,
                                   QWidget* parent)
    : EntityDialog(QStringLiteral("AddCompany"), QStringLiteral("Add Company"), parent) {
    copy_ = AddList(QStringLiteral("Copy From"), copyList, 1285);
    name_ = AddText(QStringLiteral("Company Name"), QString(), 1017);
    // Without weighting the pointer keeps its null from the class, which Weight() tests.
    if (weighting) weight_ = AddNumber(QStringLiteral("Currency Weighting"), 1.0, 1018);
    Finish();
}

int AddCompanyDialog::CopyFrom() const {
    // The position in the copyList given to the constructor, counted from 0; the caller has to map
    // it back to an item.
    return copy_->currentIndex();
}

QString AddCompanyDialog::Name() const {
    return name_->text();
}

double AddCompanyDialog::Weight() const {
    return weight_ != nullptr ? NumberOf(weight_) : 1.0;
}

EditCompanyDialog::EditCompanyDialog(const QString& name, double weight, bool advanced,
                                     QWidget* parent)
    : EntityDialog(QStringLiteral("EditCompany"), QStringLiteral("Edit Company"), parent) {
    name_ = AddText(QStringLiteral("Company Name"), name, 1017);
    if (advanced) {
        weight_ = AddNumber(QStringLiteral("Currency Weighting"), weight, 1018);
        allScenarios_ = AddTick(QStringLiteral("Apply Weight to all Scenarios"), true, 1289);
        allViews_ = AddTick(QStringLiteral("Apply Weight to all TabViews"), true, 1288);
    }
    Finish();
}

QString EditCompanyDialog::Name() const {
    return name_->text();
}

double EditCompanyDialog::Weight() const {
    return weight_ != nullptr ? NumberOf(weight_) : 1.0;
}

bool EditCompanyDialog::AllScenarios() const {
    // Without the tick box the answer is true, the same as the box's initial state.
    return allScenarios_ == nullptr || allScenarios_->isChecked();
}

bool EditCompanyDialog::AllViews() const {
    return allViews_ == nullptr || allViews_->isChecked();
}

// ---- scenarios ----

AddScenarioDialog::AddScenarioDialog(const std::vector<std::string>& copyList, QWidget* parent)
    : EntityDialog(QStringLiteral("AddScenario"), QStringLiteral("Add Scenario"), parent) {
    copy_ = AddList(QStringLiteral("Copy From"), copyList, 1285);
    name_ = AddText(QStringLiteral("Scenario Name"), QString(), 1017);
    weight_ = AddInteger(QStringLiteral("Weighting"), 0, 0, Doc::kMaxWeighting, 1018);
    Finish();
}

int AddScenarioDialog::CopyFrom() const {
    return copy_->currentIndex();
}

QString AddScenarioDialog::Name() const {
    return name_->text();
}

int AddScenarioDialog::Weight() const {
    // Repeats the range of the box's check; if the two differed, a text accepted by OK could come
    // back here as the fallback 0.
    return IntegerOf(weight_, 0, Doc::kMaxWeighting);
}

EditScenarioDialog::EditScenarioDialog(const QString& name, int weight, bool advanced,
                                       QWidget* parent)
    : EntityDialog(QStringLiteral("EditScenario"), QStringLiteral("Edit Scenario"), parent) {
    name_ = AddText(QStringLiteral("Scenario Name"), name, 1017);
    weight_ = AddInteger(QStringLiteral("Weighting"), weight, 0, Doc::kMaxWeighting, 1018);
    if (advanced) allViews_ = AddTick(QStringLiteral("Apply Weight to all TabViews"), true, 1288);
    Finish();
}

QString EditScenarioDialog::Name() const {
    return name_->text();
}

int EditScenarioDialog::Weight() const {
    return IntegerOf(weight_, 0, Doc::kMaxWeighting);
}

bool EditScenarioDialog::AllViews() const {
    return allViews_ == nullptr || allViews_->isChecked();
}

// ---- views ----

AddViewDialog::AddViewDialog(const std::vector<std::string>& copyList, QWidget* parent)
    : EntityDialog(QStringLiteral("AddView"), QStringLiteral("Add View"), parent) {
    copy_ = AddList(QStringLiteral("Copy From"), copyList, 1285);
    name_ = AddText(QStringLiteral("View Name"), QString(), 1017);
    Finish();
}

int AddViewDialog::CopyFrom() const {
    return copy_->currentIndex();
}

QString AddViewDialog::Name() const {
    return name_->text();
}

EditViewDialog::EditViewDialog(const QString& name, QWidget* parent)
    : EntityDialog(QStringLiteral("EditView"), QStringLiteral("Edit View"), parent) {
    name_ = AddText(QStringLiteral("View Name"), name, 1017);
    Finish();
}

QString EditViewDialog::Name() const {
    return name_->text();
}

// ---- years ----

YearDialog::YearDialog(const Doc::YearForm& form, const std::vector<std::string>& copyList,
                       QWidget* parent)
    : EntityDialog(copyList.empty() ? QStringLiteral("EditYear") : QStringLiteral("AddYear"),
                   QStringLiteral("Year"), parent),
      form_(form) {
    if (!copyList.empty()) {
        copy_ = AddList(QStringLiteral("Copy From"), copyList, 1285);
        // A copy mode outside the list selects the first entry: with three entries, 2 is kept and
        // 3 becomes 0.
        copy_->setCurrentIndex(form.copyMode >= 0 && form.copyMode < copy_->count() ? form.copyMode
                                                                                    : 0);
    }
    number_ = AddInteger(QStringLiteral("Year"), form.number, Doc::kFirstYearNumber,
                         Doc::kLastYearNumber, 1017);
    start_ = AddMonth(QStringLiteral("Start Month"), form.startMonth, 1021);
    months_ = AddInteger(QStringLiteral("Number of Months"), form.months, 1, 12, 1019);
    // Disabling comes after the values are set. A disabled box keeps its text, so Form() reads it
    // like the others.
    number_->setEnabled(form.numberEnabled);
    start_->setEnabled(form.startEnabled);
    months_->setEnabled(form.monthsEnabled);
    Finish();
}

Doc::YearForm YearDialog::Form() const {
    // Starts from the form passed in, so whatever has no box here, such as copyMode when there is
    // no copy list, is handed back unchanged. This form_ is the dialog's own YearForm; the frame's
    // private layout has the same name.
    Doc::YearForm form = form_;
    if (copy_ != nullptr) form.copyMode = copy_->currentIndex();
    form.number = IntegerOf(number_, Doc::kFirstYearNumber, Doc::kLastYearNumber);
    // The list index is the month counted from 0, the same convention AddMonth() takes.
    form.startMonth = start_->currentIndex();
    form.months = IntegerOf(months_, 1, 12);
    return form;
}

// ---- the offset ----

OffsetDialog::OffsetDialog(QWidget* parent)
    : EntityDialog(QStringLiteral("OffsetZeridodo"), QStringLiteral("Offset Zeridodo"), parent) {
    // The box opens at the upper end of its range, so pressing OK untouched asks for the largest
    // forward offset.
    months_ = AddInteger(QStringLiteral("Months to offset cashflow"), Doc::kMaxOffset,
                         -Doc::kMaxOffset, Doc::kMaxOffset, 1291);
    allScenarios_ = AddTick(QStringLiteral("Offset all Scenarios"), true, 1289);
    allCompanies_ = AddTick(QStringLiteral("Offset all Companies"), true, 1290);
    Finish();
}

int OffsetDialog::Months() const {
    return IntegerOf(months_, -Doc::kMaxOffset, Doc::kMaxOffset);
}

bool OffsetDialog::AllScenarios() const {
    return allScenarios_->isChecked();
}

bool OffsetDialog::AllCompanies() const {
    return allCompanies_->isChecked();
}

}  // namespace Dialog

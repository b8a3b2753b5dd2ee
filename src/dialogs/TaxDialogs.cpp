/*
 * Lets the user edit a forecast's tax types and, in a second dialog, one tax code with its dated
 * rates. In Tax Setup a user action writes to state_, then Refresh redraws the widgets from it,
 * with refreshing_ silencing the list signals this sets off. Switching, adding or moving a tax
 * type and switching the company first go through SettlePending, because edits wait in the state
 * until they are saved. Present shows the messages of a save or a list change and notifies
 * onChanged. Tax Rate works on its own form_, and AddRate and EditRate take its code only when
 * that dialog was accepted.
 */
#include "dialogs/TaxDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/DialogRunner.h"
#include "document/Document.h"
#include "model/Names.h"

namespace Dialog {

namespace {

// Decodes the text as UTF-8. The handlers go back with toStdString, which encodes as UTF-8 too, so
// accented names survive the round trip.
QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

QString BoxName(int id) {
    // The numbers are unique only within one dialog: 1017 is the code box in Tax Rate and the name
    // box in Tax Setup, so a search by object name has to start from the right dialog.
    return QStringLiteral("box%1").arg(id);
}

// The framework's message for a box that does not hold its value: a warning captioned with the
// program's name, owned by the dialog.
void ShowMessage(QWidget* dialog, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
                    dialog);
    box.setObjectName(QStringLiteral("BoxMessage"));
    // Blocks until the user closes the box, which lets CheckBoxes move the focus to the failing
    // field afterwards.
    box.exec();
}

// Replaces the box's choices. The handlers pass the chosen index straight to the state, so the
// entries must stay in the order given and must not be sorted here.
void Fill(QComboBox* box, const std::vector<std::string>& entries) {
    box->clear();
    for (const std::string& entry : entries)
        box->addItem(FromStd(entry));
}

// A list's entry, or blank (-1) when there is none.
void Show(QComboBox* box, std::optional<int> entry) {
    // An index outside the list also shows blank: with 12 entries, 11 selects the last one and 12
    // gives -1. Setting the index from code does not emit activated, so the handlers connected to
    // that signal stay quiet.
    box->setCurrentIndex(entry && *entry >= 0 && *entry < box->count() ? *entry : -1);
}

}  // namespace

// ---- Tax Rate ----

TaxRateDialog::TaxRateDialog(const Doc::TaxCode* code, int year, QWidget* parent)
    : QDialog(parent), form_(code != nullptr ? Doc::TaxRateForm(*code) : Doc::TaxRateForm()) {
    setObjectName(QStringLiteral("TaxRate"));
    setWindowTitle(QStringLiteral("Tax Rate"));

    // The boxes start from the form's code, blank or the one being edited. The rate starts at "0",
    // and the dated rates come later through FillList.
    code_ = new QLineEdit(FromStd(form_.Code().code), this);
    code_->setObjectName(BoxName(1017));
    code_->setMaxLength(Doc::kMaxTaxCodeLength);
    code_->setMaximumWidth(80);
    month_ = new QComboBox(this);
    month_->setObjectName(BoxName(1261));
    // The index in this box is what AddLine passes as the month, so it counts from 0 in table
    // order. The first name added becomes the current one by itself.
    for (const std::string_view name : Database::kMonthAbbreviations)
        month_->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    year_ = new QLineEdit(QString::number(year), this);
    year_->setObjectName(BoxName(1117));
    year_->setMaximumWidth(80);
    rate_ = new QLineEdit(QStringLiteral("0"), this);
    rate_->setObjectName(BoxName(1155));
    rate_->setMaximumWidth(80);
    auto* add = new QPushButton(QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("add"));
    // Buttons in a dialog are auto-default unless told otherwise, and a focused one would then
    // take the Enter key. With this off here and on the other side buttons, Enter goes to OK.
    add->setAutoDefault(false);

    auto* form = new QGridLayout;
    auto* codeLabel = new QLabel(QStringLiteral("Code"), this);
    auto* fromLabel = new QLabel(QStringLiteral("From"), this);
    auto* rateLabel = new QLabel(QStringLiteral("Rate"), this);
    // Buddies matter only for labels with a mnemonic or for accessibility tools, which use them to
    // name the box.
    codeLabel->setBuddy(code_);
    fromLabel->setBuddy(month_);
    rateLabel->setBuddy(rate_);
    form->addWidget(codeLabel, 0, 0);
    form->addWidget(code_, 0, 1);
    form->addWidget(fromLabel, 1, 0);
    form->addWidget(month_, 1, 1);
    form->addWidget(year_, 1, 2);
    form->addWidget(rateLabel, 2, 0);
    form->addWidget(rate_, 2, 1);
    form->addWidget(add, 2, 2);
    form->setColumnStretch(3, 1);

    // Row n of this list is line n of form_.Lines(). RemoveLines depends on that, so sorting must
    // not be switched on for the list.
    list_ = new QTreeWidget(this);
    list_->setObjectName(BoxName(1437));
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHeaderLabels(
        {QStringLiteral("Month"), QStringLiteral("Year"), QStringLiteral("Rate")});
    list_->setMinimumSize(260, 150);
    // Three columns side by side, the amounts to the right, nothing to scroll sideways.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The last section is released first so that the Stretch mode can give the three columns equal
    // widths.
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(QHeaderView::Stretch);
    list_->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    list_->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    remove_ = new QPushButton(QStringLiteral("Remove"), this);
    remove_->setObjectName(QStringLiteral("remove"));
    remove_->setAutoDefault(false);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(remove_);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &TaxRateDialog::AddLine);
    connect(remove_, &QPushButton::clicked, this, &TaxRateDialog::RemoveLines);
    connect(ok, &QPushButton::clicked, this, &TaxRateDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Remove follows the selection: it is enabled while at least one dated rate is selected.
    connect(list_, &QTreeWidget::itemSelectionChanged, this,
            [this] { remove_->setEnabled(!list_->selectedItems().isEmpty()); });
    // Has to come last, because it writes to both list_ and remove_.
    FillList();
}

// Selecting the whole code as well means that typing replaces it at once. The base class handles
// the event first, so the focus is set on a dialog that is being shown.
void TaxRateDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    code_->setFocus();
    code_->selectAll();
}

// Rebuilds the rows from the form after each change to its lines instead of patching single rows,
// which keeps row numbers and line numbers equal.
void TaxRateDialog::FillList() {
    list_->clear();
    for (const Doc::DatedRate& line : form_.Lines()) {
        QStringList texts;
        for (const std::string& text : Doc::TaxRateForm::LineTexts(line))
            texts << FromStd(text);
        // Giving the list as parent appends the row and hands its ownership to the list, so
        // clear() deletes it.
        auto* item = new QTreeWidgetItem(list_, texts);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The new rows come up unselected, so there is nothing to remove until the user picks one.
    remove_->setEnabled(false);
}

// An empty message means the box is valid. The three checks run up front and the first message in
// the order code, year, rate wins: with a bad year and a bad rate, only the year is reported and
// focused. The month needs no check since it comes from a fixed list.
bool TaxRateDialog::CheckBoxes() {
    const std::pair<QLineEdit*, std::string> checks[] = {
        {code_, Doc::TaxRateForm::CheckCode(code_->text().toStdString())},
        {year_, Doc::TaxRateForm::CheckYear(year_->text().toStdString())},
        {rate_, Doc::TaxRateForm::CheckRate(rate_->text().toStdString())},
    };
    for (const auto& [box, message] : checks) {
        if (message.empty()) continue;
        ShowMessage(this, FromStd(message));
        // Makes the dialog the active window again after the message box, so that the focus set
        // next takes effect.
        activateWindow();
        box->setFocus();
        box->selectAll();
        return false;
    }
    return true;
}

// The code is checked here as well, although only the month, year and rate go into the line. The
// boxes keep their contents, so a further line can be entered by changing just what differs.
void TaxRateDialog::AddLine() {
    if (!CheckBoxes()) return;
    form_.Add(month_->currentIndex(), year_->text().toStdString(), rate_->text().toStdString());
    FillList();
}

// The row numbers are collected before the form changes, so they all refer to the same numbering.
// They arrive in the order of selectedItems, which need not be the order of the rows.
void TaxRateDialog::RemoveLines() {
    std::vector<int> lines;
    for (QTreeWidgetItem* item : list_->selectedItems())
        lines.push_back(list_->indexOfTopLevelItem(item));
    form_.Remove(lines);
    FillList();
}

// Year and rate must be valid here too, but only the code goes to Finish: a rate that was typed
// but not put in the list with Add is not part of the result. When a check fails the base accept
// is not reached and the dialog stays open.
void TaxRateDialog::accept() {
    if (!CheckBoxes()) return;
    form_.Finish(code_->text().toStdString());
    QDialog::accept();
}

// ---- Tax Setup ----

TaxSetupDialog::TaxSetupDialog(Doc::Document& document, TaxSetupPrompts prompts, QWidget* parent)
    : QDialog(parent),
      state_(std::make_unique<Doc::TaxSetupState>(document)),
      prompts_(std::move(prompts)) {
    // Missing prompts are replaced by message boxes here, so the other methods call ask and tell
    // without testing them.
    if (!prompts_.ask) {
        prompts_.ask = [this](const QString& text) {
            // Any answer but Yes counts as No, including closing the box with Escape.
            return QMessageBox::question(this, QString(), text,
                                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        };
    }
    if (!prompts_.tell) {
        prompts_.tell = [this](const QString& caption, const QString& text) {
            QMessageBox::information(this, caption, text);
        };
    }
    setObjectName(QStringLiteral("TaxSetup"));
    setWindowTitle(QStringLiteral("Tax Setup"));
    // Build must come first, as Refresh writes to the widgets it creates. The signals are
    // connected by then, and refreshing_ keeps the first fill from being taken for user input.
    Build();
    Refresh();
}

TaxSetupDialog::~TaxSetupDialog() = default;

// Auto-default is off for the dialog's buttons, which leaves Enter to the one that BuildButtons
// makes the default.
QPushButton* TaxSetupDialog::AddButton(const QString& text, const char* name) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// The Build... helpers fill the widget members, so they run before the visibility, the tab order
// and the connections that use them. The layouts they return have no parent until they are added
// here.
void TaxSetupDialog::Build() {
    auto* top = new QHBoxLayout;
    top->addWidget(BuildTypesBox());
    top->addLayout(BuildSelectedType(), 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(BuildButtons());

    // The Basic edition keeps every company's periods alike; only the Advanced one compounds.
    companyLabel_->setVisible(state_->ShowsCompany());
    company_->setVisible(state_->ShowsCompany());
    compound_->setVisible(state_->ShowsCompound());

    SetTabOrder();
    ConnectControls();
}

// ---- the tax types ----
QGroupBox* TaxSetupDialog::BuildTypesBox() {
    auto* typesBox = new QGroupBox(QStringLiteral("Select Tax Type"), this);
    types_ = new QListWidget(typesBox);
    types_->setObjectName(BoxName(1240));
    types_->setMinimumWidth(150);
    // The buttons are created as children of the dialog and move into the group box when its
    // layout takes them in.
    add_ = AddButton(QStringLiteral("Add"), "addTaxType");
    remove_ = AddButton(QStringLiteral("Remove"), "removeTaxType");
    moveUp_ = AddButton(QStringLiteral("Move Up"), "moveUp");
    moveDown_ = AddButton(QStringLiteral("Move Down"), "moveDown");
    auto* typeButtons = new QGridLayout;
    typeButtons->addWidget(add_, 0, 0);
    typeButtons->addWidget(remove_, 0, 1);
    typeButtons->addWidget(moveUp_, 1, 0);
    typeButtons->addWidget(moveDown_, 1, 1);
    auto* typesLayout = new QVBoxLayout(typesBox);
    typesLayout->addWidget(types_, 1);
    typesLayout->addLayout(typeButtons);
    return typesBox;
}

// ---- the selected tax type: its fields and its rates ----
QVBoxLayout* TaxSetupDialog::BuildSelectedType() {
    // Kept as a member, unlike the other labels, because Build shows or hides it together with the
    // company box.
    companyLabel_ = new QLabel(QStringLiteral("Company"), this);
    company_ = new QComboBox(this);
    company_->setObjectName(BoxName(1116));
    companyLabel_->setBuddy(company_);
    name_ = new QLineEdit(this);
    name_->setObjectName(BoxName(1017));
    compound_ = new QCheckBox(QStringLiteral("Compound"), this);
    compound_->setObjectName(BoxName(1245));
    periodStart_ = new QComboBox(this);
    periodStart_->setObjectName(BoxName(1021));
    // These three choice lists are filled once and Refresh only moves their current entry, while
    // the company list is compared and refilled there.
    Fill(periodStart_, Doc::PeriodStartChoices());
    periodLength_ = new QComboBox(this);
    periodLength_->setObjectName(BoxName(1019));
    Fill(periodLength_, Doc::PeriodLengthChoices());
    paymentDelay_ = new QComboBox(this);
    paymentDelay_->setObjectName(BoxName(1136));
    Fill(paymentDelay_, Doc::PaymentDelayChoices());
    auto* fields = new QFormLayout;
    fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    fields->addRow(companyLabel_, company_);
    auto* nameLabel = new QLabel(QStringLiteral("Name:"), this);
    nameLabel->setBuddy(name_);
    fields->addRow(nameLabel, name_);
    // The empty label puts the check box in the column of the fields.
    fields->addRow(QString(), compound_);
    auto* startLabel = new QLabel(QStringLiteral("Period Start:"), this);
    startLabel->setBuddy(periodStart_);
    fields->addRow(startLabel, periodStart_);
    auto* lengthLabel = new QLabel(QStringLiteral("Period Length:"), this);
    lengthLabel->setBuddy(periodLength_);
    fields->addRow(lengthLabel, periodLength_);
    auto* delayLabel = new QLabel(QStringLiteral("Payment Delay:"), this);
    delayLabel->setBuddy(paymentDelay_);
    fields->addRow(delayLabel, paymentDelay_);

    auto* ratesBox = new QGroupBox(QStringLiteral("Rates"), this);
    // The rows follow state_->Codes(), and the row number is the index passed to ReplaceCode and
    // RemoveCode.
    rates_ = new QListWidget(ratesBox);
    rates_->setObjectName(BoxName(1151));
    rates_->setMinimumHeight(110);
    addRate_ = AddButton(QStringLiteral("&Add Rate"), "addRate");
    editRate_ = AddButton(QStringLiteral("&Edit Rate"), "editRate");
    removeRate_ = AddButton(QStringLiteral("&Remove Rate"), "removeRate");
    auto* rateButtons = new QVBoxLayout;
    rateButtons->addWidget(addRate_);
    rateButtons->addWidget(editRate_);
    rateButtons->addWidget(removeRate_);
    rateButtons->addStretch();
    auto* ratesLayout = new QHBoxLayout(ratesBox);
    ratesLayout->addWidget(rates_, 1);
    ratesLayout->addLayout(rateButtons);

    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addWidget(ratesBox, 1);
    return right;
}

// ---- the dialog's buttons ----
QHBoxLayout* TaxSetupDialog::BuildButtons() {
    revert_ = AddButton(QStringLiteral("Rever&t"), "revert");
    save_ = AddButton(QStringLiteral("Sa&ve"), "save");
    saveClose_ = AddButton(QStringLiteral("&Save && Close"), "saveAndClose");
    // Enter therefore saves and closes. The doubled && in the caption shows one ampersand, while
    // the single one marks the mnemonic.
    saveClose_->setDefault(true);
    cancel_ = AddButton(QStringLiteral("&Cancel/Close"), "cancelClose");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(revert_);
    buttons->addWidget(save_);
    buttons->addStretch();
    buttons->addWidget(saveClose_);
    buttons->addWidget(cancel_);
    return buttons;
}

// Each call puts its second widget right after its first, so the calls have to form one chain from
// start to end. A new control goes in by splitting one link in two. Hidden widgets are passed over
// by the Tab key.
void TaxSetupDialog::SetTabOrder() {
    setTabOrder(types_, add_);
    setTabOrder(add_, remove_);
    setTabOrder(remove_, moveUp_);
    setTabOrder(moveUp_, moveDown_);
    setTabOrder(moveDown_, company_);
    setTabOrder(company_, name_);
    setTabOrder(name_, compound_);
    setTabOrder(compound_, periodStart_);
    setTabOrder(periodStart_, periodLength_);
    setTabOrder(periodLength_, paymentDelay_);
    setTabOrder(paymentDelay_, rates_);
    setTabOrder(rates_, addRate_);
    setTabOrder(addRate_, editRate_);
    setTabOrder(editRate_, removeRate_);
    setTabOrder(removeRate_, revert_);
    setTabOrder(revert_, save_);
    setTabOrder(save_, saveClose_);
    setTabOrder(saveClose_, cancel_);
}

// ---- what the user does ----
void TaxSetupDialog::ConnectControls() {
    // Ignores the row changes that Refresh causes and a row that is already selected. Pending
    // edits are settled while the state is still on the old type, and only then is the new row
    // selected.
    connect(types_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (refreshing_ || row == state_->Selected()) return;
        SettlePending();
        state_->Select(row);
        Refresh();
    });
    // activated also fires when the user picks the entry already shown. Without the comparison
    // that would raise the save question for no change of company.
    connect(company_, &QComboBox::activated, this, [this](int choice) {
        if (refreshing_ || choice == state_->CompanyChoice()) return;
        SettlePending();
        state_->ChooseCompany(choice);
        Refresh();
    });
    // textEdited comes only from the user's typing, not from setText, so Refresh can write to the
    // box without coming back here. The same holds for clicked on the check box and activated on
    // the lists below.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        state_->SetName(text.toStdString());
        Refresh();
    });
    connect(compound_, &QCheckBox::clicked, this, [this](bool on) {
        state_->SetCompound(on);
        Refresh();
    });
    connect(periodStart_, &QComboBox::activated, this, [this](int month) {
        state_->SetPeriodStart(month);
        Refresh();
    });
    connect(periodLength_, &QComboBox::activated, this, [this](int choice) {
        state_->SetPeriodLengthChoice(choice);
        Refresh();
    });
    connect(paymentDelay_, &QComboBox::activated, this, [this](int months) {
        state_->SetPaymentDelay(months);
        Refresh();
    });
    // Nothing in the state changes here; Refresh runs to enable or disable Edit and Remove for the
    // chosen rate.
    connect(rates_, &QListWidget::currentRowChanged, this, [this] {
        if (!refreshing_) Refresh();
    });
    connect(rates_, &QListWidget::itemDoubleClicked, this, [this] { EditRate(); });
    connect(add_, &QPushButton::clicked, this, &TaxSetupDialog::AddTaxType);
    connect(remove_, &QPushButton::clicked, this, &TaxSetupDialog::RemoveTaxType);
    connect(moveUp_, &QPushButton::clicked, this, [this] { Move(false); });
    connect(moveDown_, &QPushButton::clicked, this, [this] { Move(true); });
    connect(addRate_, &QPushButton::clicked, this, &TaxSetupDialog::AddRate);
    connect(editRate_, &QPushButton::clicked, this, &TaxSetupDialog::EditRate);
    connect(removeRate_, &QPushButton::clicked, this, &TaxSetupDialog::RemoveRate);
    // Drops the pending edits without asking, then shows what the state holds.
    connect(revert_, &QPushButton::clicked, this, [this] {
        state_->Revert();
        Refresh();
    });
    connect(save_, &QPushButton::clicked, this, &TaxSetupDialog::Save);
    connect(saveClose_, &QPushButton::clicked, this, &TaxSetupDialog::accept);
    // Goes straight to QDialog::reject, past Save and SettlePending.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Safe to call after any change, as it derives every widget from the state. There must be no early
// return between setting and clearing refreshing_, or the list handlers would stay silent from
// then on.
void TaxSetupDialog::Refresh() {
    refreshing_ = true;
    const Doc::TaxSetupState& s = *state_;
    const bool selected = s.HasSelection();

    QStringList names;
    for (const std::string& name : s.TaxTypes())
        names << FromStd(name);
    QStringList shown;
    for (int i = 0; i < types_->count(); ++i)
        shown << types_->item(i)->text();
    // The list is refilled only when its texts differ, since clear() would drop the current row
    // and the scroll position on every keystroke in the name box.
    if (shown != names) {
        types_->clear();
        types_->addItems(names);
    }
    types_->setCurrentRow(s.Selected());
    // Removes the highlight as well when no type is selected.
    if (!selected) types_->clearSelection();

    QStringList companies;
    for (const std::string& name : s.CompanyChoices())
        companies << FromStd(name);
    QStringList listed;
    for (int i = 0; i < company_->count(); ++i)
        listed << company_->itemText(i);
    if (listed != companies) {
        company_->clear();
        company_->addItems(companies);
    }
    company_->setCurrentIndex(s.CompanyChoice());

    const QString name = FromStd(s.Name());
    // setText moves the cursor to the end. Skipping it while the texts agree lets the user type in
    // the middle of a name: making "GT" into "GST" leaves the cursor after the S.
    if (name_->text() != name) name_->setText(name);
    compound_->setChecked(s.Compound());
    Show(periodStart_, s.PeriodStart());
    Show(periodLength_, s.PeriodLengthChoice());
    Show(paymentDelay_, s.PaymentDelay());

    // Read before the list is cleared, because clearing resets it to -1.
    const int rateRow = rates_->currentRow();
    QStringList codes;
    for (const Doc::TaxCode& code : s.Codes())
        codes << FromStd(code.code);
    QStringList coded;
    for (int i = 0; i < rates_->count(); ++i)
        coded << rates_->item(i)->text();
    if (coded != codes) {
        rates_->clear();
        rates_->addItems(codes);
        // Keeps the row where possible and else takes the last one. With three codes and row 2
        // current, removing one gives min(2, 1) = 1; removing the only code gives min(0, -1) = -1,
        // no row.
        rates_->setCurrentRow(std::min(rateRow, static_cast<int>(codes.size()) - 1));
    }
    // Worked out after the list has settled, so that it describes the row now shown.
    const bool rateChosen = selected && rates_->currentRow() >= 0;

    add_->setEnabled(s.CanAdd());
    remove_->setEnabled(s.CanRemove());
    moveUp_->setEnabled(s.CanMoveUp());
    moveDown_->setEnabled(s.CanMoveDown());
    for (QWidget* field :
         std::initializer_list<QWidget*>{company_, name_, compound_, periodStart_, periodLength_,
                                         paymentDelay_, rates_, addRate_})
        field->setEnabled(selected);
    editRate_->setEnabled(rateChosen);
    removeRate_->setEnabled(rateChosen);
    revert_->setEnabled(s.Modified());
    save_->setEnabled(s.Modified());
    refreshing_ = false;
}

// The messages come before the notification, so the user has read them by the time the listener
// reacts. onChanged may be unset, and a result without a change does not call it.
void TaxSetupDialog::Present(const Doc::EditResult& result) {
    for (const Doc::Message& message : result.messages)
        prompts_.tell(FromStd(message.caption), FromStd(message.text));
    if (result.changed && onChanged) onChanged(result);
}

// Offers no way to call off the action: the caller goes on after either answer. It does not
// redraw, so callers finish with Refresh.
void TaxSetupDialog::SettlePending() {
    if (!state_->Modified()) return;
    if (prompts_.ask(QString::fromLatin1(Doc::kSaveTaxChangesQuestion))) {
        Present(state_->Save());
    } else {
        state_->Revert();
    }
}

// Does nothing without pending edits, which lets accept call it unconditionally.
void TaxSetupDialog::Save() {
    if (!state_->Modified()) return;
    Present(state_->Save());
    Refresh();
}

// Save shows its messages first; the dialog then closes whatever they said.
void TaxSetupDialog::accept() {
    Save();
    QDialog::accept();
}

void TaxSetupDialog::AddTaxType() {
    if (!state_->CanAdd()) return;
    SettlePending();
    Present(state_->AddTaxType());
    Refresh();
    // Comes after Refresh, because the box is disabled while no type is selected and a disabled
    // widget cannot take the focus. The selected text is replaced as the user types the new name.
    name_->setFocus();
    name_->selectAll();
}

// Asks its own question and does not go through SettlePending. The list takes the focus
// afterwards, as the button may have become disabled.
void TaxSetupDialog::RemoveTaxType() {
    if (!state_->CanRemove()) return;
    if (!prompts_.ask(QString::fromLatin1(Doc::kRemoveTaxTypeQuestion))) return;
    Present(state_->RemoveTaxType());
    Refresh();
    types_->setFocus();
}

// The direction picks the test, the state call and the button alike. Refresh must run before the
// button is examined, since it sets the enabled state for the new position.
void TaxSetupDialog::Move(bool down) {
    if (!(down ? state_->CanMoveDown() : state_->CanMoveUp())) return;
    SettlePending();
    Present(down ? state_->MoveDown() : state_->MoveUp());
    Refresh();
    // The button keeps the focus while it can move on; else the list takes it.
    QPushButton* button = down ? moveDown_ : moveUp_;
    if (!button->isEnabled()) types_->setFocus();
}

int TaxSetupDialog::RateYear() const {
    return state_->RateYear();
}

void TaxSetupDialog::AddRate() {
    if (!state_->HasSelection()) return;
    // A null code opens the dialog for a new one.
    TaxRateDialog dialog(nullptr, RateYear(), this);
    if (Run(dialog) != QDialog::Accepted) return;
    // Changes the state only; onChanged hears of it when the edits are saved.
    state_->AddCode(dialog.Code());
    Refresh();
    // Moves to the last row. The signal refreshes only if the row really changes, hence the
    // explicit Refresh after it.
    rates_->setCurrentRow(rates_->count() - 1);
    Refresh();
}

// Also reached by a double click, which does not depend on the button being enabled, so the row is
// checked here against the codes.
void TaxSetupDialog::EditRate() {
    const int row = rates_->currentRow();
    if (!state_->HasSelection() || row < 0 || row >= static_cast<int>(state_->Codes().size()))
        return;
    // A copy of its own, so the pointer given to the dialog stays valid whatever happens to the
    // state's list meanwhile.
    const Doc::TaxCode code = state_->Codes()[static_cast<size_t>(row)];
    TaxRateDialog dialog(&code, RateYear(), this);
    if (Run(dialog) != QDialog::Accepted) return;
    state_->ReplaceCode(row, dialog.Code());
    Refresh();
}

// Asks nothing. Refresh keeps the row number, so after removing row 1 of three the former row 2 is
// current.
void TaxSetupDialog::RemoveRate() {
    const int row = rates_->currentRow();
    if (!state_->HasSelection() || row < 0) return;
    state_->RemoveCode(row);
    Refresh();
}

}  // namespace Dialog

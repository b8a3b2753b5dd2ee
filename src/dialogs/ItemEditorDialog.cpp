/*
 * Edits one item of the document, with its name, type, tax codes, opening balance and monthly
 * values, and steps to neighbouring items, years, companies and scenarios. The constructor makes
 * the editing state, then Build creates the widgets once, and Refresh copies the state into them
 * whenever it may have changed. User input travels the other way, from widget signals into the
 * state, while refreshing_ stops Refresh's own writes from coming back as input. Saves, deletes,
 * steps and copies into scenarios return an EditResult, which Present turns into messages,
 * callbacks and a new Refresh. The state also tracks the focused value box, which eventFilter,
 * FollowFocus and the copy buttons depend on.
 */
#include "dialogs/ItemEditorDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "document/Document.h"
#include "document/NumberText.h"
#include "document/PastedText.h"
#include "widgets/NumberEdit.h"

namespace Dialog {

namespace {

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Makes the object names of numbered widgets: Name("month", 3) gives "month3" and Name("value", 3,
// 1) gives "value3_1". A negative b leaves out the second part.
QString Name(const char* base, int a, int b = -1) {
    QString name = QString::fromLatin1(base) + QString::number(a);
    if (b >= 0) name += QLatin1Char('_') + QString::number(b);
    return name;
}

// Indexed by entry mode number. Refresh reads it for modes 0 up to Doc::kEntryModeCount - 1, so a
// new mode needs a caption here, in the same order.
constexpr const char* kModeCaptions[] = {"$", "%I", "%E", "%A"};

}  // namespace

// The state has to exist before the body runs, because the object name and the Build methods ask
// it for the edition.
ItemEditorDialog::ItemEditorDialog(Doc::Document& document, const Database::EntityAddress& position,
                                   ItemEditorPrompts prompts, QWidget* parent)
    : QDialog(parent),
      state_(std::make_unique<Doc::ItemEditorState>(document, position)),
      prompts_(std::move(prompts)) {
    // Only a missing prompt gets a message box; one supplied by the caller is kept. Closing the
    // default question in any way other than Yes counts as No.
    if (!prompts_.ask) {
        prompts_.ask = [this](const QString& caption, const QString& text) {
            return QMessageBox::warning(this, caption, text, QMessageBox::Yes | QMessageBox::No) ==
                   QMessageBox::Yes;
        };
    }
    if (!prompts_.tell) {
        prompts_.tell = [this](const QString& caption, const QString& text) {
            QMessageBox::information(this, caption, text);
        };
    }
    setObjectName(state_->IsAdvanced() ? QStringLiteral("ItemEditorAdvanced")
                                       : QStringLiteral("ItemEditor"));
    setWindowTitle(QStringLiteral("Edit Item"));
    // Build leaves the widgets without figures and Refresh writes through their pointers, so the
    // two cannot change places.
    Build();
    Refresh();
}

ItemEditorDialog::~ItemEditorDialog() {
    // QDialog's destructor removes the boxes after this part of the dialog (and its editing
    // state) is gone; a box that changes its text as it loses the focus must not reach them.
    for (QObject* child : findChildren<QObject*>()) {
        // The filter was installed on the value boxes only. Qt ignores a removal where there is no
        // filter, so the children need no sorting by kind.
        child->removeEventFilter(this);
        // The lambdas were connected with this dialog as their context, so this cuts them along
        // with the plain slots.
        disconnect(child, nullptr, this, nullptr);
    }
}

// Takes indexes from 0 and returns null outside the fixed grid. The limits are those of the built
// grid, not of the months and columns now shown, so the box returned may be hidden; callers test
// for that where it matters.
Widgets::NumberEdit* ItemEditorDialog::ValueBox(int month, int column) const {
    if (month < 0 || month >= Doc::kEditorMonths || column < 0 || column >= Doc::kEditorColumns)
        return nullptr;
    return months_[static_cast<size_t>(month)].values[static_cast<size_t>(column)];
}

// QDialog makes an auto-default button the default while it has the focus. With that turned off,
// Enter keeps meaning the one button that BuildButtons sets as default.
QPushButton* ItemEditorDialog::AddButton(const QString& text, const char* name) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// SetTabOrder comes last because it chains widgets that the other parts create. Controls and
// months share the left column, which takes the extra width; the buttons stand to its right.
void ItemEditorDialog::Build() {
    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    main->addLayout(left, 1);
    auto* top = new QHBoxLayout;
    left->addLayout(top);
    BuildRowControls(top);
    BuildPosition(top);
    BuildMonths(left);
    left->addStretch();
    BuildButtons(main);
    SetTabOrder();
}

// ---- the row: name, type, hide boxes, tax codes, opening balance ----
void ItemEditorDialog::BuildRowControls(QHBoxLayout* top) {
    // The edition is read while building and decides which widgets exist. Refresh can show or hide
    // them later but never creates any.
    const bool advanced = state_->IsAdvanced();
    auto* head = new QGridLayout;
    top->addLayout(head);
    auto* nameLabel = new QLabel(QStringLiteral("Na&me:"), this);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setMinimumWidth(220);
    nameLabel->setBuddy(name_);
    auto* typeLabel = new QLabel(QStringLiteral("T&ype:"), this);
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("type"));
    type_->setMinimumWidth(150);
    typeLabel->setBuddy(type_);
    head->addWidget(nameLabel, 0, 0);
    head->addWidget(name_, 0, 1);
    head->addWidget(typeLabel, 0, 2);
    head->addWidget(type_, 0, 3);

    auto* hideRow = new QHBoxLayout;
    for (size_t i = 0; i < hide_.size(); ++i) {
        hide_[i] = new QCheckBox(this);
        hide_[i]->setObjectName(Name("hide", static_cast<int>(i)));
        hideRow->addWidget(hide_[i]);
        connect(hide_[i], &QCheckBox::toggled, this, [this, i](bool on) {
            // Refresh calls setChecked, which emits toggled just as a click does. Without this
            // test it would write to the state and start another Refresh inside itself.
            if (refreshing_) return;
            state_->SetHidden(static_cast<int>(i), on);
            // Reads the boxes back from the state, so the check marks show what the state holds
            // after the change.
            Refresh();
        });
    }
    hideRow->addStretch();
    head->addLayout(hideRow, 1, 0, 1, 4);

    taxTypeLabel_ = new QLabel(QStringLiteral("Tax &Type:"), this);
    taxType_ = new QComboBox(this);
    taxType_->setObjectName(QStringLiteral("taxType"));
    taxTypeLabel_->setBuddy(taxType_);
    taxCodeLabel_ = new QLabel(QStringLiteral("Tax C&ode:"), this);
    taxCode_ = new QComboBox(this);
    taxCode_->setObjectName(QStringLiteral("taxCode"));
    taxCode_->setMinimumWidth(90);
    taxCodeLabel_->setBuddy(taxCode_);
    auto* taxRow = new QHBoxLayout;
    taxRow->addWidget(taxTypeLabel_);
    taxRow->addWidget(taxType_);
    if (advanced) taxRow->addSpacing(12);
    taxRow->addWidget(taxCodeLabel_);
    taxRow->addWidget(taxCode_);
    taxRow->addStretch();
    head->addLayout(taxRow, 2, 0, 1, 4);

    openingLabel_ = new QLabel(QStringLiteral("Openin&g Balance:"), this);
    opening_ = new Widgets::NumberEdit(this);
    opening_->setObjectName(QStringLiteral("opening"));
    opening_->setAlignment(Qt::AlignRight);
    opening_->setMinimumWidth(110);
    openingLabel_->setBuddy(opening_);
    auto* openingRow = new QHBoxLayout;
    openingRow->addWidget(openingLabel_);
    openingRow->addWidget(opening_);
    openingRow->addStretch();
    head->addLayout(openingRow, 3, 0, 1, 4);

    connect(opening_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // textChanged also fires for setText, so the opening figure written by Refresh has to be
        // kept from returning as an edit.
        if (!refreshing_) state_->SetOpeningText(text.toStdString());
    });
    // Enter in a number box saves and closes, and Escape goes through reject, so it asks about
    // unsaved changes as the Cancel button does.
    connect(opening_, &Widgets::NumberEdit::EnterPressed, this, &ItemEditorDialog::SaveAndClose);
    connect(opening_, &Widgets::NumberEdit::EscapePressed, this, &ItemEditorDialog::reject);

    // textEdited fires for the user's typing but not for setText, so this connection needs no
    // refreshing_ test.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_->SetName(text.toStdString()); });
    // activated reports a choice by the user and not setCurrentIndex, so refilling the list in
    // Refresh does not come back here. Only the buttons are updated after a new type.
    connect(type_, &QComboBox::activated, this, [this](int index) {
        state_->SetTypeChoice(index);
        RefreshButtons();
    });
    // The list of tax codes is refilled from the state in Refresh, so a new tax type needs the
    // full Refresh and not just the buttons.
    connect(taxType_, &QComboBox::activated, this, [this](int index) {
        state_->SelectTaxType(index);
        Refresh();
    });
    connect(taxCode_, &QComboBox::activated, this,
            [this](int index) { state_->SetTaxCode(index); });
}

// ---- where it is: scenario, company and year, each between its stepping buttons ----
void ItemEditorDialog::BuildPosition(QHBoxLayout* top) {
    auto* where = new QGridLayout;
    where->setHorizontalSpacing(4);
    where->setVerticalSpacing(3);
    int whereRow = 0;
    // Builds one row and stores its widgets through the references to the pointer members.
    // whereRow is shared by reference so that each call lands on the next row. The click handlers
    // outlive the call, so they copy their step instead of referring to it.
    const auto stepper = [this, where, &whereRow](const QString& caption, QLabel*& label,
                                                  QLabel*& value, QToolButton*& previous,
                                                  QToolButton*& next, const char* name,
                                                  Doc::Step back, Doc::Step forward) {
        label = new QLabel(caption, this);
        previous = new QToolButton(this);
        previous->setText(QStringLiteral("<"));
        // With the name "Scenario" the buttons become "previousScenario" and "nextScenario", and
        // the field between them "scenario".
        previous->setObjectName(QStringLiteral("previous") + QString::fromLatin1(name));
        previous->setToolTip(QStringLiteral("Previous ") + QString::fromLatin1(name));
        value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(name).toLower());
        value->setFrameShape(QFrame::StyledPanel);
        value->setFrameShadow(QFrame::Sunken);
        // Only the starting width: Refresh raises it when a name needs more room, and lets it fall
        // back to 120 for short names.
        value->setMinimumWidth(120);
        value->setAlignment(Qt::AlignCenter);
        next = new QToolButton(this);
        next->setText(QStringLiteral(">"));
        next->setObjectName(QStringLiteral("next") + QString::fromLatin1(name));
        next->setToolTip(QStringLiteral("Next ") + QString::fromLatin1(name));
        where->addWidget(label, whereRow, 0);
        where->addWidget(previous, whereRow, 1);
        where->addWidget(value, whereRow, 2);
        where->addWidget(next, whereRow, 3);
        ++whereRow;
        connect(previous, &QToolButton::clicked, this, [this, back] { StepTo(back); });
        connect(next, &QToolButton::clicked, this, [this, forward] { StepTo(forward); });
    };
    stepper(QStringLiteral("Scenario:"), scenarioLabel_, scenario_, previousScenario_,
            nextScenario_, "Scenario", Doc::Step::PreviousScenario, Doc::Step::NextScenario);
    stepper(QStringLiteral("Company:"), companyLabel_, company_, previousCompany_, nextCompany_,
            "Company", Doc::Step::PreviousCompany, Doc::Step::NextCompany);
    // The year row is never hidden, so its label needs no member; the dialog owns the label as its
    // parent.
    QLabel* yearLabel = nullptr;
    stepper(QStringLiteral("Year:"), yearLabel, year_, previousYear_, nextYear_, "Year",
            Doc::Step::PreviousYear, Doc::Step::NextYear);
    where->setRowStretch(whereRow, 1);
    top->addSpacing(16);
    top->addLayout(where);
    top->addStretch();
}

// ---- the months ----
void ItemEditorDialog::BuildMonths(QVBoxLayout* left) {
    const bool advanced = state_->IsAdvanced();
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    left->addLayout(grid);
    // Column 0 holds the month labels and the value columns follow from 1. With three value
    // columns they would take 1 to 3, the mode 4, the "A" box 5, and the stretch 6.
    constexpr int kModeColumn = 1 + Doc::kEditorColumns;
    for (int c = 0; c < Doc::kEditorColumns; ++c) {
        headers_[static_cast<size_t>(c)] = new QLabel(this);
        headers_[static_cast<size_t>(c)]->setObjectName(Name("header", c));
        headers_[static_cast<size_t>(c)]->setAlignment(Qt::AlignCenter);
        grid->addWidget(headers_[static_cast<size_t>(c)], 0, 1 + c);
    }
    // The "%" and "A" boxes carry their own labels; the Advanced entry modes have a heading.
    modeHeader_ = new QLabel(advanced ? QStringLiteral("Mode") : QString(), this);
    modeHeader_->setAlignment(Qt::AlignCenter);
    grid->addWidget(modeHeader_, 0, kModeColumn);
    // The boxes keep their width; the room left over goes to the right of the months.
    grid->setColumnStretch(kModeColumn + 2, 1);
    // Every row and column the editor can need is built here, and Refresh hides those the current
    // item does not use. The handlers can therefore keep k and c for the life of the dialog.
    for (int k = 0; k < Doc::kEditorMonths; ++k) {
        MonthRow& row = months_[static_cast<size_t>(k)];
        row.label = new QLabel(this);
        row.label->setObjectName(Name("month", k));
        grid->addWidget(row.label, 1 + k, 0);
        for (int c = 0; c < Doc::kEditorColumns; ++c) {
            auto* box = new Widgets::NumberEdit(this);
            box->setObjectName(Name("value", k, c));
            box->setAlignment(Qt::AlignRight);
            box->setMinimumWidth(105);
            // Sends the box's focus changes to eventFilter, which is how the state learns the cell
            // that the copy buttons act on.
            box->installEventFilter(this);
            row.values[static_cast<size_t>(c)] = box;
            grid->addWidget(box, 1 + k, 1 + c);
            // Each change of text goes straight to the state, so a save needs no pass over the
            // boxes. PasteDown relies on this too.
            connect(box, &QLineEdit::textChanged, this, [this, k, c](const QString& text) {
                if (!refreshing_) state_->SetText(k, c, text.toStdString());
            });
            connect(box, &Widgets::NumberEdit::EnterPressed, this, &ItemEditorDialog::SaveAndClose);
            connect(box, &Widgets::NumberEdit::EscapePressed, this, &ItemEditorDialog::reject);
            // A paste of several figures is spread over the months below, starting from this box.
            connect(box, &Widgets::NumberEdit::SeveralPasted, this,
                    [this, k, c](const QString& text) { PasteDown(k, c, text); });
        }
        // A row gets either the mode list or the "%" box, and the other pointer stays null.
        // Refresh tests both pointers, and SetTabOrder picks by the same edition flag.
        if (advanced) {
            row.mode = new QComboBox(this);
            row.mode->setObjectName(Name("mode", k));
            row.mode->setToolTip(QStringLiteral("Entry mode"));
            grid->addWidget(row.mode, 1 + k, kModeColumn);
            connect(row.mode, &QComboBox::activated, this, [this, k] { ModeChosen(k); });
        } else {
            row.percent = new QCheckBox(QStringLiteral("%"), this);
            row.percent->setObjectName(Name("percent", k));
            grid->addWidget(row.percent, 1 + k, kModeColumn);
            connect(row.percent, &QCheckBox::toggled, this,
                    [this, k](bool on) { PercentToggled(k, on); });
        }
        row.actual = new QCheckBox(QStringLiteral("A"), this);
        row.actual->setObjectName(Name("actual", k));
        grid->addWidget(row.actual, 1 + k, kModeColumn + 1);
        // setChecked in Refresh emits toggled as well, hence the test before the flag is stored.
        connect(row.actual, &QCheckBox::toggled, this, [this, k](bool on) {
            if (!refreshing_) state_->SetActualFlag(k, on);
        });
    }
}

// ---- the buttons ----
void ItemEditorDialog::BuildButtons(QHBoxLayout* main) {
    const bool advanced = state_->IsAdvanced();
    auto* right = new QVBoxLayout;
    main->addLayout(right);
    save_ = AddButton(QStringLiteral("S&ave"), "save");
    saveClose_ = AddButton(QStringLiteral("&Save && Close"), "saveClose");
    // The only default button, so Enter pressed on another button of this dialog also saves and
    // closes.
    saveClose_->setDefault(true);
    cancel_ = AddButton(QStringLiteral("&Cancel/Close"), "cancel");
    delete_ = AddButton(QStringLiteral("&Delete Item"), "deleteItem");
    previousItem_ = AddButton(QStringLiteral("Pre&vious Item"), "previousItem");
    nextItem_ = AddButton(QStringLiteral("Ne&xt Item"), "nextItem");
    // The copy buttons act on the value box that has the focus: they never take it.
    copyDown_ = AddButton(QStringLiteral("Copy Do&wn"), "copyDown");
    copyDown_->setFocusPolicy(Qt::NoFocus);
    copyToScenarios_ = AddButton(QStringLiteral("Copy To Sce&narios"), "copyToScenarios");
    copyToScenarios_->setFocusPolicy(Qt::NoFocus);
    for (QPushButton* button : {save_, saveClose_, cancel_, delete_, previousItem_, nextItem_})
        right->addWidget(button);
    right->addSpacing(12);
    right->addWidget(copyDown_);
    right->addWidget(copyToScenarios_);
    // Each edition makes only its own copy buttons. Those of the other edition stay null, which
    // SetTabOrder, Refresh and RefreshButtons check for.
    if (advanced) {
        prevPerDisplay_ = AddButton(QStringLiteral("Prev Per D&isplay"), "prevPerDisplay");
        prevActuals_ = AddButton(QStringLiteral("Prev Act&uals"), "prevActuals");
        prevExpected_ = AddButton(QStringLiteral("Prev Ex&pected"), "prevExpected");
        for (QPushButton* button : {prevPerDisplay_, prevActuals_, prevExpected_})
            right->addWidget(button);
        right->addSpacing(12);
        // Has no caption yet; Refresh sets it from the state, as the wording follows what the
        // switch would do next.
        switch_ = AddButton(QString(), "switchActuals");
        right->addWidget(switch_);
        connect(prevPerDisplay_, &QPushButton::clicked, this, [this] {
            state_->CopyPrevious(Doc::PreviousCopy::PerDisplay);
            Refresh();
        });
        connect(prevActuals_, &QPushButton::clicked, this, [this] {
            state_->CopyPrevious(Doc::PreviousCopy::Actuals);
            Refresh();
        });
        connect(prevExpected_, &QPushButton::clicked, this, [this] {
            state_->CopyPrevious(Doc::PreviousCopy::Expected);
            Refresh();
        });
        connect(switch_, &QPushButton::clicked, this, &ItemEditorDialog::SwitchActuals);
    } else {
        copyPrevYear_ = AddButton(QStringLiteral("Copy Prev Yea&r"), "copyPrevYear");
        right->addWidget(copyPrevYear_);
        connect(copyPrevYear_, &QPushButton::clicked, this, [this] {
            state_->CopyPrevious(Doc::PreviousCopy::Year);
            Refresh();
        });
    }
    right->addStretch();

    connect(save_, &QPushButton::clicked, this, &ItemEditorDialog::Save);
    connect(saveClose_, &QPushButton::clicked, this, &ItemEditorDialog::SaveAndClose);
    connect(cancel_, &QPushButton::clicked, this, &ItemEditorDialog::reject);
    connect(delete_, &QPushButton::clicked, this, &ItemEditorDialog::DeleteItem);
    connect(previousItem_, &QPushButton::clicked, this,
            [this] { StepTo(Doc::Step::PreviousItem); });
    connect(nextItem_, &QPushButton::clicked, this, [this] { StepTo(Doc::Step::NextItem); });
    // Copying down works on the state alone and hands back no result, so a Refresh is enough.
    // Copying to scenarios returns an EditResult and has to pass through Present for its messages
    // and callbacks.
    connect(copyDown_, &QPushButton::clicked, this, [this] {
        state_->CopyDown();
        Refresh();
    });
    connect(copyToScenarios_, &QPushButton::clicked, this,
            [this] { Present(state_->CopyToScenarios(), false); });
}

// Tab walks the row's controls, then the months row by row, then the buttons; the stepping
// buttons come last.
void ItemEditorDialog::SetTabOrder() {
    const bool advanced = state_->IsAdvanced();
    // Hidden controls can stay in the chain, since Tab passes over widgets that are not visible.
    // The two copy buttons are left out because they take no focus.
    std::vector<QWidget*> order{name_,    type_,    hide_[0], hide_[1],
                                hide_[2], taxType_, taxCode_, opening_};
    for (const MonthRow& m : months_) {
        for (Widgets::NumberEdit* box : m.values)
            order.push_back(box);
        order.push_back(advanced ? static_cast<QWidget*>(m.mode) : m.percent);
        order.push_back(m.actual);
    }
    for (QWidget* w : {static_cast<QWidget*>(save_), static_cast<QWidget*>(saveClose_),
                       static_cast<QWidget*>(cancel_), static_cast<QWidget*>(delete_),
                       static_cast<QWidget*>(previousItem_), static_cast<QWidget*>(nextItem_),
                       static_cast<QWidget*>(copyPrevYear_), static_cast<QWidget*>(prevPerDisplay_),
                       static_cast<QWidget*>(prevActuals_), static_cast<QWidget*>(prevExpected_),
                       static_cast<QWidget*>(switch_), static_cast<QWidget*>(previousScenario_),
                       static_cast<QWidget*>(nextScenario_),
                       static_cast<QWidget*>(previousCompany_), static_cast<QWidget*>(nextCompany_),
                       static_cast<QWidget*>(previousYear_), static_cast<QWidget*>(nextYear_)}) {
        // Buttons that belong to the other edition are null here.
        if (w != nullptr) order.push_back(w);
    }
    // Links neighbours pair by pair: for a, b, c it sets a before b, then b before c. Each call
    // builds on the one before, so the loop has to run from front to back.
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void ItemEditorDialog::Refresh() {
    // Stays set until the last line, so handlers that test it ignore the signals raised by the
    // writes below. An early return added in between would have to clear it, or later typing would
    // no longer reach the state.
    refreshing_ = true;
    const Doc::ItemEditorState& s = *state_;
    const bool advanced = s.IsAdvanced();
    const bool row = s.HasRow();

    name_->setText(FromStd(s.Name()));
    name_->setEnabled(s.NameEditable());
    type_->clear();
    for (const auto& choice : s.TypeChoices())
        type_->addItem(FromStd(choice));
    // Index -1 leaves the list with no choice shown when there is no row.
    type_->setCurrentIndex(row ? s.TypeChoice() : -1);
    type_->setEnabled(s.IsOrdinary());

    const auto& boxes = s.HideBoxes();
    // The state gives as many hide boxes as apply to the row. With two entries, hide_[0] and
    // hide_[1] are shown and hide_[2] is hidden; the skip also keeps boxes[i] within its range.
    for (size_t i = 0; i < hide_.size(); ++i) {
        const bool shown = i < boxes.size();
        hide_[i]->setVisible(shown);
        if (!shown) continue;
        hide_[i]->setText(FromStd(boxes[i].label));
        hide_[i]->setChecked(boxes[i].checked);
    }

    const auto& taxTypes = s.TaxTypes();
    // No tax types means no tax controls at all. The type list is further limited to the Advanced
    // edition, while the code list appears in both.
    const bool taxes = !taxTypes.empty();
    taxTypeLabel_->setVisible(advanced && taxes);
    taxType_->setVisible(advanced && taxes);
    taxCodeLabel_->setVisible(taxes);
    taxCode_->setVisible(taxes);
    taxType_->clear();
    for (const auto& name : taxTypes)
        taxType_->addItem(FromStd(name));
    taxType_->setCurrentIndex(taxes ? s.TaxType() : -1);
    taxCode_->clear();
    for (const auto& code : s.TaxCodes())
        taxCode_->addItem(FromStd(code));
    taxCode_->setCurrentIndex(s.TaxCode());

    const bool scenarios = s.ShowsScenarioControls();
    const bool companies = s.ShowsCompanyControls();
    for (QWidget* w :
         {static_cast<QWidget*>(scenarioLabel_), static_cast<QWidget*>(scenario_),
          static_cast<QWidget*>(previousScenario_), static_cast<QWidget*>(nextScenario_)})
        w->setVisible(scenarios);
    for (QWidget* w :
         {static_cast<QWidget*>(companyLabel_), static_cast<QWidget*>(company_),
          static_cast<QWidget*>(previousCompany_), static_cast<QWidget*>(nextCompany_)})
        w->setVisible(companies);
    scenario_->setText(FromStd(s.ScenarioName()));
    company_->setText(FromStd(s.CompanyName()));
    year_->setText(FromStd(s.YearName()));
    // A name wider than the field (a long name, a large font) widens it rather than being cut.
    for (QLabel* field : {scenario_, company_, year_})
        field->setMinimumWidth(std::max(120, field->sizeHint().width()));

    openingLabel_->setVisible(s.ShowsOpening());
    opening_->setVisible(s.ShowsOpening());
    opening_->setText(FromStd(s.OpeningText()));

    const auto& columns = s.Columns();
    const int count = s.ColumnCount();
    for (int c = 0; c < Doc::kEditorColumns; ++c) {
        QLabel* header = headers_[static_cast<size_t>(c)];
        header->setVisible(c < count);
        if (c < count) header->setText(FromStd(columns[static_cast<size_t>(c)].label));
    }
    const bool modes = s.HasModes();
    modeHeader_->setVisible(modes);
    for (int k = 0; k < Doc::kEditorMonths; ++k) {
        MonthRow& m = months_[static_cast<size_t>(k)];
        const bool shown = row && k < s.MonthCount();
        m.label->setVisible(shown);
        if (shown) m.label->setText(FromStd(s.MonthLabel(k)));
        for (int c = 0; c < Doc::kEditorColumns; ++c) {
            Widgets::NumberEdit* box = m.values[static_cast<size_t>(c)];
            box->setVisible(shown && c < count);
            // Hidden boxes keep their old text, and skipping them also avoids reading a column
            // beyond the state's count.
            if (!shown || c >= count) continue;
            box->setEnabled(columns[static_cast<size_t>(c)].enabled);
            // The box has no label of its own, so its accessible name joins the month label and
            // the column header, such as "Jan, Budget" for those two texts.
            box->setAccessibleName(m.label->text() + QStringLiteral(", ") +
                                   FromStd(columns[static_cast<size_t>(c)].label));
            // setText moves the cursor to the end and clears the selection and undo history, even
            // when the text is the same. Comparing first leaves the box being typed in
            // undisturbed.
            if (box->text() != FromStd(s.Text(k, c))) box->setText(FromStd(s.Text(k, c)));
        }
        if (m.percent != nullptr) {
            m.percent->setAccessibleName(m.label->text() + QStringLiteral(", percent"));
            m.percent->setVisible(shown && modes);
            // Any mode other than 0 shows as checked, while a click stores only 1 or 0. The box is
            // enabled only where mode 1 is offered.
            m.percent->setChecked(s.Mode(k) != 0);
            m.percent->setEnabled(s.OffersMode(k, 1));
        }
        if (m.mode != nullptr) {
            m.mode->setAccessibleName(m.label->text() + QStringLiteral(", entry mode"));
            m.mode->setVisible(shown && modes);
            m.mode->clear();
            // Only the offered modes are listed, so a position in the list need not equal the mode
            // number, which is kept as item data. If modes 0 and 2 are offered, "%E" stands at
            // position 1 and findData(2) returns 1.
            for (int mode = 0; mode < Doc::kEntryModeCount; ++mode) {
                if (s.OffersMode(k, mode))
                    m.mode->addItem(QString::fromLatin1(kModeCaptions[mode]), mode);
            }
            m.mode->setCurrentIndex(m.mode->findData(s.Mode(k)));
        }
        m.actual->setVisible(shown && s.HasActualFlags());
        m.actual->setChecked(s.ActualFlag(k));
    }

    const bool previous = s.ShowsPreviousYearCopies();
    if (copyPrevYear_ != nullptr) copyPrevYear_->setVisible(previous);
    for (QPushButton* button : {prevPerDisplay_, prevActuals_, prevExpected_}) {
        if (button != nullptr) button->setVisible(previous);
    }
    // Puts the shortcut mark before "Edit ", so "Edit X" becomes "&Edit X"; a caption without that
    // word is left as it is.
    if (switch_ != nullptr)
        switch_->setText(QString::fromLatin1(s.SwitchCaption())
                             .replace(QStringLiteral("Edit "), QStringLiteral("&Edit ")));
    // The Basic edition has one scenario: no copy into scenarios.
    copyToScenarios_->setVisible(s.GetEdition() != Database::Edition::Basic);
    RefreshButtons();
    refreshing_ = false;
}

// Changes only whether buttons are enabled and writes no text or choice. It can therefore run by
// itself on a focus change, where a full Refresh would be needless.
void ItemEditorDialog::RefreshButtons() {
    const Doc::ItemEditorState& s = *state_;
    const bool row = s.HasRow();
    save_->setEnabled(row);
    saveClose_->setEnabled(true);
    delete_->setEnabled(s.CanDelete());
    previousItem_->setEnabled(s.CanStep(Doc::Step::PreviousItem));
    nextItem_->setEnabled(s.CanStep(Doc::Step::NextItem));
    previousYear_->setEnabled(s.CanStep(Doc::Step::PreviousYear));
    nextYear_->setEnabled(s.CanStep(Doc::Step::NextYear));
    previousCompany_->setEnabled(s.CanStep(Doc::Step::PreviousCompany));
    nextCompany_->setEnabled(s.CanStep(Doc::Step::NextCompany));
    previousScenario_->setEnabled(s.CanStep(Doc::Step::PreviousScenario));
    nextScenario_->setEnabled(s.CanStep(Doc::Step::NextScenario));
    copyDown_->setEnabled(s.CanCopyDown());
    copyToScenarios_->setEnabled(s.CanCopyToScenarios());
    const bool previous = s.CanCopyPrevious();
    for (QPushButton* button : {copyPrevYear_, prevPerDisplay_, prevActuals_, prevExpected_}) {
        if (button != nullptr) button->setEnabled(previous);
    }
    if (switch_ != nullptr) switch_->setEnabled(row);
}

// Messages come first, then onChanged, then onMoved with the position the state has by then.
// Refresh is last, so the dialog shows the state as it stands after the callbacks. moved is the
// caller's own finding; the result can also ask for the selection through select. Returns whether
// the operation succeeded.
bool ItemEditorDialog::Present(const Doc::EditResult& result, bool moved) {
    for (const auto& message : result.messages)
        prompts_.tell(FromStd(message.caption), FromStd(message.text));
    if (result.changed && onChanged) onChanged(result);
    if ((moved || result.select) && onMoved) onMoved(state_->Position());
    Refresh();
    return result.ok;
}

bool ItemEditorDialog::Ask(const QString& text) {
    return prompts_.ask(QStringLiteral("Warning"), text);
}

void ItemEditorDialog::Save() {
    const Doc::EditResult result = state_->Save();
    Present(result, false);
}

void ItemEditorDialog::SaveAndClose() {
    const Doc::EditResult result = state_->Save();
    // A save that is not ok leaves the dialog open with its messages shown. The call goes straight
    // to QDialog::accept, so no question about lost changes is asked.
    if (Present(result, false)) QDialog::accept();
}

// Cancel, Escape and the window's close button all end here, as QDialog routes them to reject. The
// question appears only for a modified item, and answering No keeps the dialog open.
void ItemEditorDialog::reject() {
    if (state_->Modified() && !Ask(QString::fromLatin1(Doc::kLoseChangesQuestion))) return;
    QDialog::reject();
}

void ItemEditorDialog::DeleteItem() {
    // CanDelete is tested first, so the user is not asked about an item that cannot be deleted.
    if (!state_->CanDelete() || !Ask(QString::fromLatin1(Doc::kDeleteItemQuestion))) return;
    // true makes onMoved run even if the address is the same as before, because a different item
    // may now stand there.
    Present(state_->Delete(), true);
    FollowFocus();
}

void ItemEditorDialog::StepTo(Doc::Step step) {
    // Copied before the step, since the state's position may change in it. If the two are equal
    // afterwards, onMoved runs only when the result asks for it through select.
    const Database::EntityAddress before = state_->Position();
    const Doc::EditResult result = state_->StepTo(step);
    Present(result, state_->Position() != before);
    FollowFocus();
}

void ItemEditorDialog::FollowFocus() {
    // Loading a row forgets the focused box; the box that keeps the focus is the copy buttons'
    // box again, with its new figure selected for typing over.
    for (int k = 0; k < state_->MonthCount(); ++k) {
        for (int c = 0; c < state_->ColumnCount(); ++c) {
            Widgets::NumberEdit* box = ValueBox(k, c);
            // A box that the new row hides or disables gets no claim, so the copy buttons are not
            // pointed at a cell the user cannot edit.
            if (box != focusWidget() || !box->isVisible() || !box->isEnabled()) continue;
            state_->SetFocusedCell(Doc::GridCell{k, c});
            box->selectAll();
            // Must follow SetFocusedCell, so that the copy buttons are judged by the new cell.
            RefreshButtons();
            return;
        }
    }
}

void ItemEditorDialog::SwitchActuals() {
    Present(state_->SwitchActuals(), false);
    FollowFocus();
}

void ItemEditorDialog::ModeChosen(int month) {
    if (refreshing_) return;
    QComboBox* box = months_[static_cast<size_t>(month)].mode;
    // The mode number comes from the item data, because the list may leave out modes and its index
    // would then be wrong.
    const int mode = box->currentData().toInt();
    if (const auto message = state_->ChangeMode(month, mode))
        prompts_.tell(FromStd(message->caption), FromStd(message->text));
    // Runs with or without a message and sets the list to the mode the state really holds, so a
    // refused choice does not stay on display.
    Refresh();
    FocusValue(month, 0);
}

void ItemEditorDialog::PercentToggled(int month, bool on) {
    // Refresh sets the check mark too, and that must not count as a change of mode.
    if (refreshing_) return;
    if (const auto message = state_->ChangeMode(month, on ? 1 : 0))
        prompts_.tell(FromStd(message->caption), FromStd(message->text));
    Refresh();
    FocusValue(month, 0);
}

void ItemEditorDialog::PasteDown(int month, int column, const QString& text) {
    // Counts the months from the starting one to the end: with 12 months shown and a paste into
    // index 9, room is 3, for rows 9, 10 and 11.
    const int room = state_->MonthCount() - month;
    if (room <= 0) return;
    const Doc::PastedFigures pasted =
        Doc::ReadPastedFigures(text.toStdString(), static_cast<size_t>(room));
    // A refused paste stops here, before any box has been changed.
    if (pasted.refusal) {
        prompts_.tell(FromStd(pasted.refusal->caption), FromStd(pasted.refusal->text));
        return;
    }
    // Figures as the sheet shows them, as a paste into the sheet's row takes them.
    const int sign =
        column < state_->ColumnCount() ? state_->Columns()[static_cast<size_t>(column)].sign : 1;
    for (size_t i = 0; i < pasted.figures.size(); ++i) {
        Widgets::NumberEdit* box = ValueBox(month + static_cast<int>(i), column);
        // An empty figure or a disabled box is passed over but still uses up its row. Three
        // entries with the middle one empty, pasted at month 4, fill months 4 and 6 and leave 5
        // alone.
        if (!pasted.figures[i] || box == nullptr || !box->isEnabled()) continue;
        // The new text emits textChanged, which hands the figure to the state just as typing does,
        // so no Refresh follows.
        box->SetNumberText(FromStd(Doc::FormatHundredths(sign * *pasted.figures[i])));
    }
}

// Does nothing for a cell outside the grid or a hidden box. Gaining the focus reaches eventFilter,
// which records the cell, and selecting the text lets the next key replace the figure.
void ItemEditorDialog::FocusValue(int month, int column) {
    Widgets::NumberEdit* box = ValueBox(month, column);
    if (box == nullptr || !box->isVisible()) return;
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void ItemEditorDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // Up and Down move between the month rows of the same column.
        for (int k = 0; k < state_->MonthCount(); ++k) {
            for (int c = 0; c < state_->ColumnCount(); ++c) {
                if (ValueBox(k, c) != focusWidget()) continue;
                const int to = k + (event->key() == Qt::Key_Up ? -1 : 1);
                // Up in the first row and Down in the last stay where they are. The key is
                // accepted even then, so QDialog does not see it.
                if (to >= 0 && to < state_->MonthCount()) FocusValue(to, c);
                event->accept();
                return;
            }
        }
    }
    // Other keys, and Up or Down outside the value boxes, get QDialog's usual handling, such as
    // Enter for the default button and Escape for reject.
    QDialog::keyPressEvent(event);
}

// Only watches the focus and never swallows an event. Moving between two boxes brings a FocusOut
// that clears the cell and then a FocusIn that sets the new one, so the state ends with the box
// just entered.
bool ItemEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (int k = 0; k < Doc::kEditorMonths; ++k) {
            for (int c = 0; c < Doc::kEditorColumns; ++c) {
                if (ValueBox(k, c) != watched) continue;
                if (event->type() == QEvent::FocusIn) {
                    state_->SetFocusedCell(Doc::GridCell{k, c});
                } else {
                    // A message box or a menu over the dialog keeps the box's claim.
                    const auto reason = static_cast<QFocusEvent*>(event)->reason();
                    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                        state_->SetFocusedCell(std::nullopt);
                }
                // Runs for both events, as gaining or losing the cell changes which copy buttons
                // may be used.
                RefreshButtons();
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace Dialog

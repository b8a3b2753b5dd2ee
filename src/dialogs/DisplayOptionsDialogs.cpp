/*
 * Builds two dialogs over the display options. In the Advanced one the controls hold no state of
 * their own: a click, keystroke or choice calls the options object, and Show then copies its
 * values back into the controls, so that they show what the options hold and not what Qt did to
 * the widget. Most controls go through Change, which also calls the applied callback; the scope
 * boxes call Choose and the moved callback instead. The simple dialog works the other way round:
 * it takes a copy of the values, lets the widgets keep the edits and gives them back through
 * Options.
 */
#include "dialogs/DisplayOptionsDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Dialog {

namespace {

QString BoxName(int id) {
    return QStringLiteral("box%1").arg(id);
}

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <class W>
W* Named(W* widget, int id) {
    widget->setObjectName(BoxName(id));
    return widget;
}

// Values other than kOn and kMixed, not just one "off" value, show as unchecked.
Qt::CheckState StateOf(std::int32_t value) {
    return value == Doc::kOn      ? Qt::Checked
           : value == Doc::kMixed ? Qt::PartiallyChecked
                                  : Qt::Unchecked;
}

// A three-state box whose clicks go to the options, not to its own state.
QCheckBox* TriStateBox(const QString& text, int id, QWidget* parent) {
    auto* box = Named(new QCheckBox(text, parent), id);
    // Qt steps the box through its three states on a click, but that state lasts only until Show
    // sets the one from the options. Handlers connect to clicked, which setCheckState does not
    // emit, so Show can write to the box without starting another change.
    box->setTristate(true);
    return box;
}

}  // namespace

AdvancedDisplayOptionsDialog::AdvancedDisplayOptionsDialog(
    Doc::AdvancedDisplayOptions& options, std::function<void(const Database::EntityAddress&)> moved,
    std::function<void()> applied, QWidget* parent)
    : QDialog(parent), options_(options), moved_(std::move(moved)), applied_(std::move(applied)) {
    setObjectName(QStringLiteral("DisplayOptions"));
    setWindowTitle(QStringLiteral("Display Options"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left);

    // The tax pair.
    auto* figures = new QGroupBox(QStringLiteral("Figures are"), this);
    auto* figuresLayout = new QVBoxLayout(figures);
    inclusive_ = Named(new QRadioButton(QStringLiteral("Tax &Inclusive"), figures), 1165);
    exclusive_ = Named(new QRadioButton(QStringLiteral("Tax &Exclusive"), figures), 1166);
    for (auto* radio : {inclusive_, exclusive_}) {
        // Radios with the same parent exclude each other by default, and Qt then refuses to
        // uncheck the checked one. With that off, Show can set the two independently, even both
        // off, and the options alone decide how the pair works together.
        radio->setAutoExclusive(false);
        figuresLayout->addWidget(radio);
    }
    connect(inclusive_, &QRadioButton::clicked, this,
            [this] { Change([this] { return options_.ClickInclusive(); }); });
    connect(exclusive_, &QRadioButton::clicked, this,
            [this] { Change([this] { return options_.ClickExclusive(); }); });
    left->addWidget(figures);

    // The scope.
    auto* scope = new QGridLayout;
    // The order must follow Doc::ScopeBox, because b is at once the enum value, the offset of the
    // control id, the grid row and the index into Scope(). For b = 2 this gives "Company", box1116
    // and row 2.
    const std::array<const char*, 4> scopeLabels = {"View", "Scenario", "Company", "Year"};
    for (int b = 0; b < 4; ++b) {
        const auto which = static_cast<Doc::ScopeBox>(b);
        auto* box = Named(new QComboBox(this), 1114 + b);
        // The order of the entries matters: the index of an entry is what Choose receives and what
        // Scope() gives back for setCurrentIndex.
        for (const std::string& entry : options_.Entries(which))
            box->addItem(QString::fromStdString(entry));
        box->setCurrentIndex(options_.Scope()[static_cast<size_t>(b)]);
        auto* label = new QLabel(QString::fromLatin1(scopeLabels[static_cast<size_t>(b)]), this);
        label->setBuddy(box);
        scope->addWidget(label, b, 0);
        scope->addWidget(box, b, 1);
        scope_[static_cast<size_t>(b)] = box;
        // activated reports only choices of the user, so the setCurrentIndex calls in Show do not
        // come back here. The owner is told of the new position before the controls are refreshed.
        connect(box, &QComboBox::activated, this, [this, which](int entry) {
            const Database::EntityAddress to = options_.Choose(which, entry);
            if (moved_) moved_(to);
            Show();
        });
    }
    left->addLayout(scope);

    auto* formatting = new QGroupBox(QStringLiteral("Number Formating"), this);
    auto* formattingLayout = new QVBoxLayout(formatting);
    brackets_ = TriStateBox(QStringLiteral("&Brackets"), 1126, formatting);
    cents_ = TriStateBox(QStringLiteral("&Cents"), 1127, formatting);
    formattingLayout->addWidget(brackets_);
    formattingLayout->addWidget(cents_);
    connect(brackets_, &QCheckBox::clicked, this,
            [this] { Change([this] { return options_.ClickBrackets(); }); });
    connect(cents_, &QCheckBox::clicked, this,
            [this] { Change([this] { return options_.ClickCents(); }); });
    left->addWidget(formatting);

    auto* calculations = new QGroupBox(QStringLiteral("Calculations"), this);
    auto* calculationsLayout = new QVBoxLayout(calculations);
    includeHidden_ = TriStateBox(QStringLiteral("Include Hidden Columns"), 1287, calculations);
    calculationsLayout->addWidget(includeHidden_);
    connect(includeHidden_, &QCheckBox::clicked, this,
            [this] { Change([this] { return options_.ClickIncludeHidden(); }); });
    left->addWidget(calculations);
    left->addStretch();

    // The month grid.
    auto* columns = new QGroupBox(QStringLiteral("Column Setup"), this);
    auto* grid = new QGridLayout(columns);
    grid->setVerticalSpacing(2);
    const std::array<const char*, 3> kindHeadings = {"Actuals", "Expected", "Variances"};
    // Each kind has twelve ids in a row, one per month, counted from zero: the third month of
    // Expected is 1204 + 2 = 1206. The kind index k (0 Actuals, 1 Expected, 2 Variances) is also
    // the first index of months_ and the number given to the options.
    const std::array<int, 3> firstMonthId = {1192, 1204, 1216};
    // The ids of these buttons follow no common step (1262, then 1236 and 1238), hence tables and
    // not a formula.
    const std::array<int, 3> selectAllId = {1262, 1236, 1238};
    const std::array<int, 3> unselectAllId = {1235, 1237, 1239};
    for (int k = 0; k < 3; ++k) {
        const auto kk = static_cast<size_t>(k);
        grid->addWidget(new QLabel(QString::fromLatin1(kindHeadings[kk]), columns), 0, k + 1,
                        Qt::AlignHCenter);
    }
    for (int j = 0; j < 12; ++j) {
        const auto jj = static_cast<size_t>(j);
        // The label stays empty until Show fills in the month name. Row 0 holds the headings, so
        // month j lies in row j + 1.
        monthLabels_[jj] = Named(new QLabel(columns), 1026 + j);
        grid->addWidget(monthLabels_[jj], j + 1, 0);
        for (int k = 0; k < 3; ++k) {
            auto* box = TriStateBox(QString(), firstMonthId[static_cast<size_t>(k)] + j, columns);
            months_[static_cast<size_t>(k)][jj] = box;
            grid->addWidget(box, j + 1, k + 1, Qt::AlignHCenter);
            // k and j are captured by value, because the loop variables are gone by the time a
            // click arrives.
            connect(box, &QCheckBox::clicked, this,
                    [this, k, j] { Change([this, k, j] { return options_.ClickMonth(k, j); }); });
        }
    }
    grid->addWidget(new QLabel(QStringLiteral("Totals"), columns), 13, 0);
    grid->addWidget(new QLabel(QStringLiteral("Percentages"), columns), 14, 0);
    grid->addWidget(new QLabel(QStringLiteral("Select All"), columns), 15, 0);
    grid->addWidget(new QLabel(QStringLiteral("Unselect All"), columns), 16, 0);
    for (int k = 0; k < 3; ++k) {
        const auto kk = static_cast<size_t>(k);
        // The ids of the two rows alternate by kind: totals have 1228, 1230 and 1232, percentages
        // 1229, 1231 and 1233.
        totals_[kk] = TriStateBox(QString(), 1228 + 2 * k, columns);
        percentages_[kk] = TriStateBox(QString(), 1229 + 2 * k, columns);
        grid->addWidget(totals_[kk], 13, k + 1, Qt::AlignHCenter);
        grid->addWidget(percentages_[kk], 14, k + 1, Qt::AlignHCenter);
        connect(totals_[kk], &QCheckBox::clicked, this,
                [this, k] { Change([this, k] { return options_.ClickTotal(k); }); });
        connect(percentages_[kk], &QCheckBox::clicked, this,
                [this, k] { Change([this, k] { return options_.ClickPercentage(k); }); });
        auto* all = Named(new QPushButton(QStringLiteral("All"), columns), selectAllId[kk]);
        auto* none = Named(new QPushButton(QStringLiteral("None"), columns), unselectAllId[kk]);
        for (auto* button : {all, none}) {
            // A focused auto-default button would take Enter; with this off, Enter keeps going to
            // OK.
            button->setAutoDefault(false);
            button->setMaximumWidth(56);
        }
        grid->addWidget(all, 15, k + 1, Qt::AlignHCenter);
        grid->addWidget(none, 16, k + 1, Qt::AlignHCenter);
        connect(all, &QPushButton::clicked, this,
                [this, k] { Change([this, k] { return options_.SelectAll(k, true); }); });
        connect(none, &QPushButton::clicked, this,
                [this, k] { Change([this, k] { return options_.SelectAll(k, false); }); });
    }
    layout->addWidget(columns);

    // The derived-line captions.
    auto* right = new QVBoxLayout;
    layout->addLayout(right);
    auto* headings = new QGroupBox(QStringLiteral("Total Headings"), this);
    auto* table = new QGridLayout(headings);
    table->addWidget(new QLabel(QStringLiteral("Total Text"), headings), 0, 0);
    table->addWidget(new QLabel(QStringLiteral("Append"), headings), 0, 1);
    table->addWidget(new QLabel(QStringLiteral("Display"), headings), 0, 2);
    table->addWidget(new QLabel(QStringLiteral("Reset"), headings), 0, 3);
    for (int i = 0; i < 6; ++i) {
        const auto ii = static_cast<size_t>(i);
        captions_[ii] = Named(new QLineEdit(headings), 1438 + i);
        captions_[ii]->setMinimumWidth(240);
        append_[ii] = Named(new QCheckBox(headings), 1468 + i);
        display_[ii] = Named(new QComboBox(headings), 1450 + i);
        // The order is part of the data: the index (0 Auto, 1 Show, 2 Hide) goes to
        // SetCaptionOption as it is, and Show uses the stored captionOptions value as the index
        // again.
        display_[ii]->addItems(
            {QStringLiteral("Auto"), QStringLiteral("Show"), QStringLiteral("Hide")});
        auto* reset = Named(new QPushButton(QStringLiteral("Reset"), headings), 1462 + i);
        reset->setAutoDefault(false);
        table->addWidget(captions_[ii], i + 1, 0);
        table->addWidget(append_[ii], i + 1, 1, Qt::AlignHCenter);
        table->addWidget(display_[ii], i + 1, 2);
        table->addWidget(reset, i + 1, 3);
        // textEdited comes only from typing, not from setText. With textChanged, the captions that
        // Show writes would come back as new edits.
        connect(captions_[ii], &QLineEdit::textEdited, this, [this, i](const QString& text) {
            Change([this, i, text] { return options_.SetCaption(i, text.toStdString()); });
        });
        connect(append_[ii], &QCheckBox::clicked, this, [this, i](bool checked) {
            Change([this, i, checked] { return options_.SetAppend(i, checked); });
        });
        connect(display_[ii], &QComboBox::activated, this, [this, i](int option) {
            Change([this, i, option] { return options_.SetCaptionOption(i, option); });
        });
        // The new caption is not set here: ResetCaption changes the options, and the Show inside
        // Change brings the text into the box.
        connect(reset, &QPushButton::clicked, this,
                [this, i] { Change([this, i] { return options_.ResetCaption(i); }); });
    }
    right->addWidget(headings);
    right->addStretch();
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = Named(buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole), 1);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    right->addWidget(buttons);
    // This has to stay last, since Show uses the control pointers without a null test and they are
    // all set only by now.
    Show();
}

// The order matters: the options change first, then the controls are read back from them, and the
// owner is called last, when dialog and options agree. The EditResult is not used; whatever the
// outcome, Show puts the values the options now hold into the controls. An empty callback is
// skipped.
void AdvancedDisplayOptionsDialog::Change(const std::function<Doc::EditResult()>& change) {
    change();
    Show();
    if (applied_) applied_();
}

void AdvancedDisplayOptionsDialog::Show() {
    const Doc::DisplayOptionValues& v = options_.Values();
    // A radio has no third state, so a mixed value shows as not chosen; when neither value is kOn,
    // both radios are off.
    inclusive_->setChecked(v.inclusive == Doc::kOn);
    exclusive_->setChecked(v.exclusive == Doc::kOn);
    brackets_->setCheckState(StateOf(v.brackets));
    cents_->setCheckState(StateOf(v.cents));
    includeHidden_->setCheckState(StateOf(v.includeHidden));
    const auto names = options_.MonthNames();
    for (int j = 0; j < 12; ++j) {
        const auto jj = static_cast<size_t>(j);
        monthLabels_[jj]->setText(QString::fromStdString(names[jj]));
        for (int k = 0; k < 3; ++k) {
            QCheckBox* box = months_[static_cast<size_t>(k)][jj];
            box->setCheckState(StateOf(v.months[static_cast<size_t>(k)][jj]));
            // The enabled state is set apart from the check state, so a month that cannot be
            // changed still shows its value.
            box->setEnabled(options_.MonthEnabled(k, j));
        }
    }
    for (size_t k = 0; k < 3; ++k) {
        totals_[k]->setCheckState(StateOf(v.totals[k]));
        percentages_[k]->setCheckState(StateOf(v.percentages[k]));
    }
    for (size_t i = 0; i < 6; ++i) {
        const QString text = QString::fromStdString(v.captions[i]);
        // The box being typed in keeps its cursor.
        if (captions_[i]->text() != text) captions_[i]->setText(text);
        append_[i]->setChecked(v.append[i] != 0);
        display_[i]->setCurrentIndex(static_cast<int>(v.captionOptions[i]));
    }
    // A scope box follows the position the options hold, even if that differs from the entry just
    // chosen.
    for (size_t b = 0; b < 4; ++b)
        scope_[b]->setCurrentIndex(options_.Scope()[b]);
}

// ---- Standard and Basic ----

SimpleDisplayOptionsDialog::SimpleDisplayOptionsDialog(const Doc::SimpleDisplayOptions& options,
                                                       const std::array<std::string, 2>& taxChoices,
                                                       QWidget* parent)
    : QDialog(parent) {
    // Both dialogs carry the same object name, so a lookup by name finds the one that is open,
    // whatever the edition.
    setObjectName(QStringLiteral("DisplayOptions"));
    setWindowTitle(QStringLiteral("Display Options"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    auto* formatting = new QGroupBox(QStringLiteral("Formating"), this);
    auto* formattingLayout = new QVBoxLayout(formatting);
    brackets_ = Named(new QCheckBox(QStringLiteral("&Brackets"), formatting), 1126);
    cents_ = Named(new QCheckBox(QStringLiteral("&Cents"), formatting), 1127);
    percentage_ = Named(new QCheckBox(QStringLiteral("&Percentage Column"), formatting), 1128);
    for (auto* box : {brackets_, cents_, percentage_})
        formattingLayout->addWidget(box);
    // The values are copied into the widgets once; from here on the widgets hold the edits, and
    // the caller's options stay as they were.
    brackets_->setChecked(options.brackets);
    cents_->setChecked(options.cents);
    percentage_->setChecked(options.percentageColumn);
    row->addWidget(formatting);
    auto* figures = new QGroupBox(QStringLiteral("Figures are"), this);
    auto* figuresLayout = new QVBoxLayout(figures);
    // These two keep Qt's automatic exclusion, as they share the group box as parent, so choosing
    // one clears the other. The second has id 1008, not the 1166 of the Advanced dialog. A
    // taxChoice of 0 selects the first radio, and any other value the second.
    inclusive_ = Named(new QRadioButton(QString::fromStdString(taxChoices[0]), figures), 1165);
    exclusive_ = Named(new QRadioButton(QString::fromStdString(taxChoices[1]), figures), 1008);
    figuresLayout->addWidget(inclusive_);
    figuresLayout->addWidget(exclusive_);
    (options.taxChoice == 0 ? inclusive_ : exclusive_)->setChecked(true);
    row->addWidget(figures);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = Named(buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole), 1);
    // Cancel needs no undo: the edits live in the widgets, and a caller that does not read
    // Options() drops them.
    Named(buttons->addButton(QStringLiteral("C&ancel"), QDialogButtonBox::RejectRole), 2);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Reads the widgets at the moment of the call, so it also works after exec() has returned, as long
// as the dialog object lives.
Doc::SimpleDisplayOptions SimpleDisplayOptionsDialog::Options() const {
    Doc::SimpleDisplayOptions options;
    options.brackets = brackets_->isChecked();
    options.cents = cents_->isChecked();
    options.percentageColumn = percentage_->isChecked();
    // Only 0 and 1 can come out: a dialog opened with a taxChoice of 3 starts on the second radio
    // and gives back 1.
    options.taxChoice = inclusive_->isChecked() ? 0 : 1;
    return options;
}

}  // namespace Dialog

/*
 * Builds the importer window and turns its controls into calls on state_, which holds the loaded
 * session, the lists, the matchings and the chosen period. The constructor creates and connects
 * the widgets, fills the choice boxes and then draws the lists. After that, a handler typically
 * changes state_ and calls Refresh, which rebuilds the four lists from it and ends in
 * UpdateButtons. Each list line carries its source number, and the handlers read that number back
 * to tell state_ which entry is meant. File choice and questions go through the prompt functions,
 * and accept closes the window only after the checks of state_ have been answered.
 */
#include "dialogs/ImporterDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace Dialog {

namespace {

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// The pictures of the lists' icons: a matched ledger (green tick), a matching with its row
// (blue link), an unmatched amount (orange dot), an unmatched zero or an ignored ledger (grey
// dash), a matching whose row is gone (red cross), an amount that could not be read (red disc with
// an exclamation mark).
QIcon ListIcon(int icon) {
    // Icon 0 means a line without a picture, so an empty QIcon comes back before a pixmap is made.
    // A number that has no case below still gets a fully transparent 16 by 16 picture.
    if (icon == 0) return {};
    QPixmap picture(16, 16);
    // A new QPixmap has undefined contents, so it is cleared before the shapes are drawn.
    // Transparent pixels let the line's own background, such as the selection colour, show
    // through.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen;
    pen.setWidthF(2.2);
    pen.setCapStyle(Qt::RoundCap);
    switch (icon) {
        case Import::MatchedLedger:
            pen.setColor(QColor(0x2e, 0x8b, 0x3a));
            p.setPen(pen);
            p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
            break;
        case Import::MatchingWithRow:
            pen.setColor(QColor(0x1f, 0x5f, 0xbf));
            p.setPen(pen);
            // The two rings overlap to look like a chain: the first spans x from 2 to 9, the
            // second from 7 to 14, so they share two pixels.
            p.drawEllipse(QRectF(2, 5, 7, 6));
            p.drawEllipse(QRectF(7, 5, 7, 6));
            break;
        case Import::UnmatchedLedger:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xe0, 0x7b, 0x00));
            p.drawEllipse(QRectF(3, 3, 10, 10));
            break;
        case Import::UnmatchedZeroOrIgnored:
            pen.setColor(QColor(0x80, 0x80, 0x80));
            p.setPen(pen);
            p.drawLine(QPointF(4, 8), QPointF(12, 8));
            break;
        case Import::UnreadableAmount: {
            // A red disc with a white exclamation mark: the error icon.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xc8, 0x1e, 0x1e));
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            pen.setColor(Qt::white);
            p.setPen(pen);
            p.drawLine(QPointF(8, 4.5), QPointF(8, 9));
            // The point takes the pen's width and round cap, so it appears as a dot 2.2 pixels
            // across, below the stroke that ends at y 9.
            p.drawPoint(QPointF(8, 12));
            break;
        }
        case Import::MatchingWithoutRow:
            pen.setColor(QColor(0xc0, 0x20, 0x20));
            p.setPen(pen);
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        default:
            break;
    }
    return QIcon(picture);
}

// Every line of the three lists as high as a line with an icon, so that the lists side by side
// keep their lines level.
class LineDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The height is the larger of the text's own need and the decoration height plus 4. With a 16
    // pixel decoration a line is at least 20 high, whether or not it has an icon; a larger font
    // still raises it.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), option.decorationSize.height() + 4));
        return size;
    }
};

// Creates a flat, single selection list with the settings shared by the four lists. The object
// name identifies the widget; columns and lines come later from Fill.
QTreeWidget* MakeList(const char* name, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    // The view measures one line and uses its height for the others, which holds because
    // LineDelegate gives lines with and without an icon the same minimum height.
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setTextElideMode(Qt::ElideRight);
    // Without a horizontal scroll bar the columns have to fit the list's width. Fill sees to this
    // by stretching the name columns, and long texts are cut with an ellipsis at the right.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Stretching the last section would override the resize mode that Fill sets for that column,
    // for example a right aligned amount column that should only fit its text.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    list->setMinimumHeight(90);
    // The view does not take ownership of a delegate, so the list is made its parent and deletes
    // it.
    list->setItemDelegate(new LineDelegate(list));
    return list;
}

// Shows a list's content: its headers (the amount columns to the right), its lines with their
// icons and sources. The name columns share the room the others leave; the others fit their
// texts. A placeholder line is not selectable.
void Fill(QTreeWidget* list, const Doc::ListContent& content, const std::vector<int>& rightAligned,
          const std::vector<int>& names) {
    // Clearing drops the lines and with them the selection, so after each Fill no line is selected
    // and the buttons that depend on a selection have to be updated.
    list->clear();
    QStringList headers;
    for (const std::string& column : content.columns)
        headers << FromStd(column);
    // The count is set explicitly because setHeaderLabels adds columns when needed but does not
    // remove surplus ones. Going from four headers to one would otherwise leave three old columns
    // standing.
    list->setColumnCount(static_cast<int>(headers.size()));
    list->setHeaderLabels(headers);
    const auto has = [](const std::vector<int>& columns, int c) {
        return std::find(columns.begin(), columns.end(), c) != columns.end();
    };
    auto* header = list->header();
    for (int c = 0; c < headers.size(); ++c) {
        // A placeholder is a message and not data, so its columns stay left aligned and all of
        // them stretch, whatever the caller passed for amounts and names.
        const bool right = !content.placeholder && has(rightAligned, c);
        list->headerItem()->setTextAlignment(
            c, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        header->setSectionResizeMode(c, content.placeholder || has(names, c)
                                            ? QHeaderView::Stretch
                                            : QHeaderView::ResizeToContents);
    }
    for (const Doc::ListLine& line : content.lines) {
        QStringList cells;
        for (const std::string& cell : line.cells)
            cells << FromStd(cell);
        auto* item = new QTreeWidgetItem(list, cells);
        // The source number ties the line to its entry in state_. It is kept in column 0 under
        // UserRole, where SelectedSource and SelectedCount read it, so both sides must use the
        // same column and role.
        item->setData(0, Qt::UserRole, line.source);
        if (line.icon != 0) item->setIcon(0, ListIcon(line.icon));
        for (int c : rightAligned) {
            // A line may have fewer cells than the header has columns, so the column is checked
            // against the cells before it is aligned.
            if (!content.placeholder && c < cells.size())
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        // A negative source marks a line that stands for no entry. Setting the enabled flag alone
        // removes the selectable one, so the line looks normal but cannot be picked.
        if (line.source < 0) item->setFlags(Qt::ItemIsEnabled);
    }
    // The list repaints whole: the view alone repaints only the lines it saw change, and left
    // lines of the old content on the screen below a removed one.
    list->viewport()->update();
}

QPushButton* MakeButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // In a dialog a push button is auto default and would take over Enter when focused. Turning
    // this off leaves Import as the default button.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// The order matters: Build creates and connects the widgets, FillChoices needs the combo boxes to
// exist, and Refresh draws the lists from the state once the choices have been applied.
ImporterDialog::ImporterDialog(Doc::ImporterState& state, ImporterPrompts prompts, QWidget* parent)
    : QDialog(parent), state_(state), prompts_(std::move(prompts)) {
    setObjectName(QStringLiteral("QuorvelImporter"));
    setWindowTitle(QString::fromLatin1(Doc::kImporterCaption));
    setSizeGripEnabled(true);
    Build();
    FillChoices();
    Refresh();
    resize(760, 600);
}

// The three boxes are built first because SetTabOrder and ConnectControls at the end use widgets
// from all of them, as well as the Import and Cancel buttons made here.
void ImporterDialog::Build() {
    QGroupBox* importBox = BuildImportBox();
    QGroupBox* ledgerBox = BuildLedgerBox();
    QGroupBox* matchingBox = BuildMatchingBox();

    // ---- Import and Cancel ----
    import_ = new QPushButton(QStringLiteral("&Import"), this);
    import_->setObjectName(QStringLiteral("import"));
    import_->setDefault(true);
    cancel_ = MakeButton(QStringLiteral("&Cancel"), "cancel", this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(import_);
    bottom->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(importBox);
    // The stretch factors share out spare height: of 50 extra pixels the ledger box is meant to
    // get 30 and the matching box 20, while the import box and the buttons have no stretch.
    layout->addWidget(ledgerBox, 3);
    layout->addWidget(matchingBox, 2);
    layout->addLayout(bottom);
    setMinimumSize(575, 510);

    SetTabOrder();
    ConnectControls();
}

// ---- Import: the company, the package and file, the tax choice, the period, the months ----
QGroupBox* ImporterDialog::BuildImportBox() {
    auto* importBox = new QGroupBox(QStringLiteral("Import"), this);
    company_ = new QLabel(importBox);
    company_->setObjectName(QStringLiteral("company"));
    packages_ = new QComboBox(importBox);
    packages_->setObjectName(QStringLiteral("packages"));
    file_ = new QLineEdit(importBox);
    file_->setObjectName(QStringLiteral("file"));
    selectFile_ = MakeButton(QStringLiteral("&Select File"), "selectFile", importBox);
    load_ = MakeButton(QStringLiteral("&Load"), "load", importBox);
    inclusive_ = new QRadioButton(QStringLiteral("Tax Inclusive"), importBox);
    inclusive_->setObjectName(QStringLiteral("inclusive"));
    exclusive_ = new QRadioButton(QStringLiteral("Tax Exclusive"), importBox);
    exclusive_->setObjectName(QStringLiteral("exclusive"));
    // The group makes the two choices exclude each other, so checking one unchecks the other. This
    // is why ConnectControls listens to the inclusive button alone: choosing exclusive toggles it
    // off.
    auto* taxGroup = new QButtonGroup(this);
    taxGroup->addButton(inclusive_, 0);
    taxGroup->addButton(exclusive_, 1);
    decimalComma_ = new QCheckBox(QStringLiteral("&Decimal Comma"), importBox);
    decimalComma_->setObjectName(QStringLiteral("decimalComma"));
    decimalComma_->setToolTip(
        QStringLiteral("The Generic file writes its amounts with a decimal comma (1.234,56)"));
    years_ = new QComboBox(importBox);
    years_->setObjectName(QStringLiteral("years"));
    months_ = new QComboBox(importBox);
    months_->setObjectName(QStringLiteral("months"));
    months_->setMinimumContentsLength(10);

    auto* companyLabel = new QLabel(QStringLiteral("Company"), importBox);
    auto* yearLabel = new QLabel(QStringLiteral("Year"), importBox);
    auto* monthLabel = new QLabel(QStringLiteral("Month"), importBox);
    yearLabel->setBuddy(years_);
    monthLabel->setBuddy(months_);
    auto* grid = new QGridLayout(importBox);
    grid->addWidget(companyLabel, 0, 0);
    grid->addWidget(company_, 0, 1, 1, 3);
    // Decimal Comma beside the company, so that the tax choice, the year and the month keep one
    // line at the dialog's smallest width.
    grid->addWidget(decimalComma_, 0, 4);
    grid->addWidget(packages_, 1, 0, 1, 2);
    grid->addWidget(file_, 1, 2);
    grid->addWidget(selectFile_, 1, 3);
    grid->addWidget(load_, 1, 4);
    // The tax choice, the year and the month share one line.
    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(inclusive_);
    periodRow->addWidget(exclusive_);
    periodRow->addStretch();
    periodRow->addWidget(yearLabel);
    periodRow->addWidget(years_);
    periodRow->addSpacing(12);
    periodRow->addWidget(monthLabel);
    periodRow->addWidget(months_);
    grid->addLayout(periodRow, 2, 0, 1, 5);
    // The months to import, one file each (the list shows once a month is added), with their
    // buttons under Load.
    addMonth_ = MakeButton(QStringLiteral("&Add Month"), "addMonth", importBox);
    addMonth_->setToolTip(QStringLiteral(
        "Lists the loaded file for the chosen month; load the next month's file and add it too, "
        "then Import imports every listed month as one change"));
    monthList_ = MakeList("monthList", importBox);
    monthList_->setAccessibleName(QStringLiteral("Months to import"));
    monthList_->setMinimumHeight(60);
    monthList_->setMaximumHeight(110);
    removeMonth_ = MakeButton(QStringLiteral("Remo&ve Month"), "removeMonth", importBox);
    auto* monthButtons = new QVBoxLayout;
    monthButtons->addWidget(addMonth_);
    monthButtons->addWidget(removeMonth_);
    monthButtons->addStretch();
    grid->addWidget(monthList_, 3, 0, 1, 4);
    grid->addLayout(monthButtons, 3, 4);
    // Column 2 holds the file path, so it takes the width left over when the dialog grows.
    grid->setColumnStretch(2, 1);
    return importBox;
}

// ---- Ledgers: the ledgers and the rows side by side ----
QGroupBox* ImporterDialog::BuildLedgerBox() {
    auto* ledgerBox = new QGroupBox(QStringLiteral("Ledgers"), this);
    ledgers_ = MakeList("ledgers", ledgerBox);
    ledgers_->setAccessibleName(QStringLiteral("Ledgers"));
    rows_ = MakeList("rows", ledgerBox);
    rows_->setAccessibleName(QStringLiteral("Ledger rows"));
    ignore_ = MakeButton(QStringLiteral("&Ignore"), "ignore", ledgerBox);
    match_ = MakeButton(QStringLiteral("&Match"), "match", ledgerBox);
    addItem_ = MakeButton(QStringLiteral("Add Item"), "addItem", ledgerBox);
    showAll_ = new QCheckBox(QStringLiteral("&Show All"), ledgerBox);
    showAll_->setObjectName(QStringLiteral("showAll"));
    hideZeros_ = new QCheckBox(QStringLiteral("&Hide Zeros"), ledgerBox);
    hideZeros_->setObjectName(QStringLiteral("hideZeros"));
    // The lists side by side take the box's width; their buttons and the check boxes below.
    auto* lists = new QHBoxLayout;
    lists->addWidget(ledgers_, 2);
    lists->addWidget(rows_, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(match_);
    buttons->addWidget(ignore_);
    buttons->addWidget(addItem_);
    buttons->addStretch();
    buttons->addWidget(showAll_);
    buttons->addWidget(hideZeros_);
    auto* ledgerLayout = new QVBoxLayout(ledgerBox);
    ledgerLayout->addLayout(lists, 1);
    ledgerLayout->addLayout(buttons);
    return ledgerBox;
}

// ---- Matching ----
QGroupBox* ImporterDialog::BuildMatchingBox() {
    auto* matchingBox = new QGroupBox(QStringLiteral("Matching"), this);
    matchings_ = MakeList("matchings", matchingBox);
    matchings_->setAccessibleName(QStringLiteral("Matchings"));
    // Sections of a QTreeWidget header are not clickable by default, and sectionClicked is sent
    // only by clickable ones. Sorting the matchings by column depends on this line.
    matchings_->header()->setSectionsClickable(true);
    unMatch_ = MakeButton(QStringLiteral("&UnMatch"), "unMatch", matchingBox);
    saveMatchings_ = MakeButton(QStringLiteral("&Save Matchings"), "saveMatchings", matchingBox);
    auto* matchingButtons = new QVBoxLayout;
    matchingButtons->addWidget(unMatch_);
    matchingButtons->addWidget(saveMatchings_);
    matchingButtons->addStretch();
    auto* matchingLayout = new QHBoxLayout(matchingBox);
    matchingLayout->addWidget(matchings_, 1);
    matchingLayout->addLayout(matchingButtons);
    return matchingBox;
}

// Tab order: the form from top to bottom, the buttons beside their lists.
void ImporterDialog::SetTabOrder() {
    // Each call places its second widget right after its first, so the pairs form one chain and
    // must stay in this order. A new control needs its two neighbouring pairs changed: the one
    // before it must end with it and the next must start with it.
    setTabOrder(packages_, file_);
    setTabOrder(file_, selectFile_);
    setTabOrder(selectFile_, load_);
    setTabOrder(load_, inclusive_);
    setTabOrder(inclusive_, exclusive_);
    setTabOrder(exclusive_, decimalComma_);
    setTabOrder(decimalComma_, years_);
    setTabOrder(years_, months_);
    setTabOrder(months_, addMonth_);
    setTabOrder(addMonth_, monthList_);
    setTabOrder(monthList_, removeMonth_);
    setTabOrder(removeMonth_, ledgers_);
    setTabOrder(ledgers_, rows_);
    setTabOrder(rows_, match_);
    setTabOrder(match_, ignore_);
    setTabOrder(ignore_, addItem_);
    setTabOrder(addItem_, showAll_);
    setTabOrder(showAll_, hideZeros_);
    setTabOrder(hideZeros_, matchings_);
    setTabOrder(matchings_, unMatch_);
    setTabOrder(unMatch_, saveMatchings_);
    setTabOrder(saveMatchings_, import_);
    setTabOrder(import_, cancel_);
}

void ImporterDialog::ConnectControls() {
    connect(packages_, &QComboBox::currentIndexChanged, this, &ImporterDialog::PackageChosen);
    connect(selectFile_, &QPushButton::clicked, this, &ImporterDialog::SelectFile);
    connect(load_, &QPushButton::clicked, this, &ImporterDialog::Load);
    // While filling_ is set the change comes from code, as when PackageChosen shows the session's
    // own tax choice, and must not be written back as a choice of the user.
    connect(inclusive_, &QRadioButton::toggled, this, [this](bool on) {
        if (!filling_) state_.Session().taxInclusive = on;
    });
    // Unlike the tax choice, this one affects how the amounts are read from the file, so a change
    // by the user stores the flag first and then loads again if there is something to import. The
    // guard keeps PackageChosen from triggering such a load when it unchecks the box.
    connect(decimalComma_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        state_.Session().decimalComma = on;
        // The loaded file is read anew with the choice.
        if (state_.CanImport()) Load();
    });
    // An index of -1 means that no year is current and is ignored. The state changes year first,
    // because the month names and the lists are then drawn from it; the optional onYearChosen hook
    // runs last, when the dialog already shows the new year.
    connect(years_, &QComboBox::currentIndexChanged, this, [this](int year) {
        if (filling_ || year < 0) return;
        state_.SelectYear(year);
        FillMonths();
        Refresh();
        if (onYearChosen) onYearChosen(year);
    });
    // The guard protects the stored month while FillMonths empties and refills the box, since both
    // steps send index changes.
    connect(months_, &QComboBox::currentIndexChanged, this, [this](int month) {
        if (!filling_) state_.month = month;
    });
    connect(addMonth_, &QPushButton::clicked, this, &ImporterDialog::AddMonth);
    connect(removeMonth_, &QPushButton::clicked, this, [this] {
        state_.RemoveMonth(SelectedSource(monthList_));
        Refresh();
    });
    connect(monthList_, &QTreeWidget::itemSelectionChanged, this, &ImporterDialog::UpdateButtons);
    connect(ignore_, &QPushButton::clicked, this, &ImporterDialog::Ignore);
    connect(match_, &QPushButton::clicked, this, &ImporterDialog::Match);
    connect(addItem_, &QPushButton::clicked, this, &ImporterDialog::AddItem);
    connect(unMatch_, &QPushButton::clicked, this, &ImporterDialog::UnMatch);
    connect(saveMatchings_, &QPushButton::clicked, this, &ImporterDialog::SaveMatchings);
    connect(import_, &QPushButton::clicked, this, &ImporterDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(showAll_, &QCheckBox::toggled, this, [this](bool on) {
        state_.showAll = on;
        Refresh();
    });
    connect(hideZeros_, &QCheckBox::toggled, this, [this](bool on) {
        state_.hideZeros = on;
        Refresh();
    });
    for (QTreeWidget* list : {ledgers_, rows_, matchings_})
        connect(list, &QTreeWidget::itemSelectionChanged, this, &ImporterDialog::UpdateButtons);
    // With no matchings there is nothing to order, so a click on the header is ignored. Otherwise
    // the state itself is sorted and the list redrawn, which keeps source numbers and lines in
    // step.
    connect(matchings_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (state_.Session().matchings.empty()) return;
        state_.SortMatchings(column);
        Refresh();
    });
}

void ImporterDialog::FillChoices() {
    filling_ = true;
    company_->setText(FromStd(state_.CompanyName()));
    for (const std::string& name : Doc::ImporterState::PackageNames())
        packages_->addItem(FromStd(name));
    packages_->setCurrentIndex(state_.PackageEntry());
    file_->setText(FromStd(state_.Session().filePath.Str()));
    for (const std::string& year : state_.YearTexts())
        years_->addItem(FromStd(year));
    years_->setCurrentIndex(state_.Year());
    filling_ = false;
    FillMonths();
    PackageChosen(packages_->currentIndex());
}

// Rebuilds the month names without losing the chosen month. If state_.month is 2, clearing the box
// reports -1 and adding the first name reports 0; with filling_ set both are ignored, so the last
// step can still select 2.
void ImporterDialog::FillMonths() {
    filling_ = true;
    months_->clear();
    for (const std::string& name : state_.Session().MonthNames())
        months_->addItem(FromStd(name));
    months_->setCurrentIndex(state_.month);
    filling_ = false;
}

// Applies a package and then adjusts the controls to it. The lock, the tax choice and the package
// name are read from the state, so the entry has to be selected there first.
void ImporterDialog::PackageChosen(int entry) {
    if (!filling_) state_.SelectPackageEntry(entry);
    const bool locked = state_.TaxChoiceLocked();
    filling_ = true;
    (state_.Session().taxInclusive ? inclusive_ : exclusive_)->setChecked(true);
    filling_ = false;
    inclusive_->setEnabled(!locked);
    exclusive_->setEnabled(!locked);
    // Only the Generic layout can say that its amounts have a decimal comma.
    const bool generic = state_.PackageName() == "Generic";
    // For other layouts the box is unchecked with filling_ set, so its handler neither stores the
    // flag nor loads the file again. The session's flag is therefore cleared directly afterwards.
    if (!generic) {
        filling_ = true;
        decimalComma_->setChecked(false);
        filling_ = false;
        state_.Session().decimalComma = false;
    }
    decimalComma_->setEnabled(generic);
}

// Redraws the four lists from the state and then updates the buttons, since the selections are
// gone. The first braces name the right aligned columns, the second the stretching ones: in the
// matchings, column 3 is right aligned, columns 0 and 1 share the free width, and the others fit
// their texts.
void ImporterDialog::Refresh() {
    Fill(ledgers_, state_.Ledgers(), {1}, {0});
    Fill(rows_, state_.Rows(), {2}, {0});
    Fill(matchings_, state_.Matchings(), {3}, {0, 1});
    Fill(monthList_, state_.MonthList(), {}, {2});
    // The month list and its remove button take up room only while at least one month is listed;
    // without any, the dialog works on the single loaded file.
    const bool several = state_.MonthCount() > 0;
    monthList_->setVisible(several);
    removeMonth_->setVisible(several);
    UpdateButtons();
}

// Without a chosen month the user is told and sent to the month box; without a file nothing
// happens. A month that was added and one that replaced an earlier entry are treated alike: the
// lists are redrawn and the file field is made ready for the next path.
void ImporterDialog::AddMonth() {
    switch (state_.AddMonth()) {
        case Doc::ImporterState::AddResult::NoMonth:
            if (prompts_.tell)
                prompts_.tell(QStringLiteral("Error"), QString::fromLatin1(Doc::kSelectMonth));
            months_->setFocus();
            return;
        case Doc::ImporterState::AddResult::NoFile:
            return;
        case Doc::ImporterState::AddResult::Added:
        case Doc::ImporterState::AddResult::Replaced:
            break;
    }
    Refresh();
    // The next month's file comes next.
    file_->setFocus();
    file_->selectAll();
}

// Returns the source of the selected line, or -1 unless exactly one line is selected. Source 0 is
// a valid entry, so callers must not test the result for zero.
int ImporterDialog::SelectedSource(const QTreeWidget* list) {
    const auto selected = list->selectedItems();
    if (selected.size() != 1) return -1;
    return selected.front()->data(0, Qt::UserRole).toInt();
}

// Counts the selected lines that stand for an entry. The comparison adds 1 for a source of 0 or
// more and 0 for a negative one, so a placeholder never enables a button.
int ImporterDialog::SelectedCount(const QTreeWidget* list) {
    int count = 0;
    for (const QTreeWidgetItem* item : list->selectedItems())
        count += item->data(0, Qt::UserRole).toInt() >= 0;
    return count;
}

// Derives the enabled state of the action buttons from the selections and the state. It runs on
// selection changes in the lists and at the end of Refresh; a handler that changes the state
// without calling Refresh has to call it itself.
void ImporterDialog::UpdateButtons() {
    const int ledgers = SelectedCount(ledgers_);
    ignore_->setEnabled(Doc::ImporterState::CanIgnore(ledgers));
    match_->setEnabled(Doc::ImporterState::CanMatch(ledgers, SelectedCount(rows_)));
    unMatch_->setEnabled(Doc::ImporterState::CanUnMatch(SelectedCount(matchings_)));
    saveMatchings_->setEnabled(state_.MatchingsChanged());
    addMonth_->setEnabled(state_.Session().ledgersLoaded);
    removeMonth_->setEnabled(SelectedCount(monthList_) == 1);
    import_->setEnabled(state_.CanImport());
}

void ImporterDialog::SelectFile() {
    QStringList filters;
    for (const std::string& filter : state_.FileFilters())
        filters << FromStd(filter);
    // Without an openFile function there is no way to ask for a path, so nothing happens. An empty
    // path from it also leaves the current file and lists as they are.
    if (!prompts_.openFile) return;
    const QString path = prompts_.openFile(QString::fromLatin1(Doc::kSelectImportFile),
                                           filters.join(QStringLiteral(";;")), file_->text());
    if (path.isEmpty()) return;
    file_->setText(path);
    Load();
}

void ImporterDialog::Load() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Import is disabled and the old ledgers are removed before reading, so that they are not
    // taken for those of the new file. Refresh fills the list again and sets the button according
    // to CanImport.
    import_->setEnabled(false);
    ledgers_->clear();
    state_.Load(file_->text().toStdString());
    QApplication::restoreOverrideCursor();
    Refresh();
}

void ImporterDialog::Match() {
    // The sources must be read before Refresh, which rebuilds the lists and drops the selections.
    // Ignore and UnMatch follow the same order.
    state_.Match(SelectedSource(ledgers_), SelectedSource(rows_));
    Refresh();
}

void ImporterDialog::Ignore() {
    state_.Ignore(SelectedSource(ledgers_));
    Refresh();
}

void ImporterDialog::UnMatch() {
    state_.UnMatch(SelectedSource(matchings_));
    Refresh();
}

void ImporterDialog::AddItem() {
    if (onAddItem) onAddItem();
    // The hook may have changed the items the rows come from, so the rows are rebuilt in the state
    // before the list is drawn from them; Refresh alone would show the old rows.
    state_.RebuildRows();
    Refresh();
}

void ImporterDialog::SaveMatchings() {
    if (onSaveMatchings) onSaveMatchings();
    state_.MatchingsSaved();
    // The lists' contents stay the same here, so updating the buttons is enough, and the user's
    // selections are kept, which a Refresh would drop.
    UpdateButtons();
}

// Closes the dialog with the accepted result only when the checks have passed; each early return
// leaves it open with its state, so the user can correct something and press Import again.
void ImporterDialog::accept() {
    if (!state_.CanImport()) return;
    if (state_.MonthCount() > 0) {
        // Every listed file is read again before anything is asked or written.
        const std::string problem = state_.PrepareMonths();
        // An empty text means that the listed months could be prepared. Otherwise the message is
        // shown and the focus goes to the month list, where the entry can be removed.
        if (!problem.empty()) {
            if (prompts_.tell) prompts_.tell(QStringLiteral("Error"), FromStd(problem));
            monthList_->setFocus();
            return;
        }
    }
    // Each pass asks the state for the next open check. Only an accepted warning about unmatched
    // ledgers leads to another pass; AcceptUnmatched records the answer, and the loop relies on
    // NextCheck then moving on instead of asking the same question again.
    for (;;) {
        switch (state_.NextCheck()) {
            case Doc::ImporterState::Check::Unreadable:
                if (prompts_.tell)
                    prompts_.tell(QStringLiteral("Error"),
                                  FromStd(state_.Session().UnreadableMessage()));
                ledgers_->setFocus();
                return;
            case Doc::ImporterState::Check::NoMonth:
                if (prompts_.tell)
                    prompts_.tell(QStringLiteral("Error"), QString::fromLatin1(Doc::kSelectMonth));
                months_->setFocus();
                return;
            case Doc::ImporterState::Check::Unmatched:
                // A missing ask function counts as a refusal, so the import does not go ahead
                // without an explicit yes. The confirmation below follows the same rule.
                if (!prompts_.ask || !prompts_.ask(QStringLiteral("Warning"),
                                                   QString::fromLatin1(Doc::kUnmatchedQuestion)))
                    return;
                state_.AcceptUnmatched();
                continue;
            case Doc::ImporterState::Check::Confirm:
                if (!prompts_.ask || !prompts_.ask(QStringLiteral("Warning"),
                                                   QString::fromLatin1(Doc::kConfirmImport)))
                    return;
                // The base class version is called by name because it closes the dialog; an
                // unqualified accept would call this method again.
                QDialog::accept();
                return;
        }
    }
}

}  // namespace Dialog

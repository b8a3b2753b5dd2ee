/*
 * Builds the modal dialogs for choosing what to print and how the page is laid out. The dialogs
 * write nothing to the forecast or the preferences themselves: the caller passes starting values
 * to a constructor and reads the choices back through getters. In the Advanced dialog the ticks
 * live in a selection object and the tree widgets only mirror it: a click goes to the selection,
 * then both trees are redrawn from it. That redraw raises the same change signal as a click, so a
 * flag shared by the fill, redraw and click handlers keeps it from being taken for one. The simple
 * and page setup dialogs keep no such model and read their widgets when asked.
 */
#include "dialogs/PrintDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/PERT.h"

namespace Dialog {

using Doc::PrintSelection;

namespace {

// Item data role holding the node's index in the selection's list for that tree. An index is
// meaningful only together with its tree.
constexpr int kNodeRole = Qt::UserRole + 1;

// Maps a node's state to the check image. Unticked leaves the switch by break, so it shares the
// final return with a value outside the enum.
Qt::CheckState CheckOf(PrintSelection::State state) {
    switch (state) {
        case PrintSelection::Ticked:
            return Qt::Checked;
        case PrintSelection::Partly:
            return Qt::PartiallyChecked;
        case PrintSelection::Unticked:
            break;
    }
    return Qt::Unchecked;
}

// The buttons call the dialog's virtual accept and reject, so an override in a dialog class runs
// on OK. Passing false for ampersands leaves out the Alt shortcuts; Page Setup does so, which
// leaves Alt+O to its "Orientation" label.
QDialogButtonBox* OkCancel(QDialog* dialog, bool ampersands = true) {
    auto* buttons = new QDialogButtonBox(dialog);
    auto* ok = buttons->addButton(ampersands ? QStringLiteral("&OK") : QStringLiteral("OK"),
                                  QDialogButtonBox::AcceptRole);
    buttons->addButton(ampersands ? QStringLiteral("&Cancel") : QStringLiteral("Cancel"),
                       QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    ok->setObjectName(QStringLiteral("ok"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The callback is copied into the connection, so the caller's function object need not outlive the
// constructor call. An empty callback is allowed and makes the button do nothing.
QPushButton* PageSetupButton(QWidget* parent, const std::function<void()>& pageSetup) {
    auto* button = new QPushButton(QStringLiteral("Page Setup"), parent);
    button->setObjectName(QStringLiteral("button1398"));
    // Push buttons in a QDialog are auto-default, so with the focus here Enter would open Page
    // Setup instead of pressing OK.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, parent, [pageSetup] {
        if (pageSetup) pageSetup();
    });
    return button;
}

}  // namespace

// ---- Advanced ----

PrintOptionsAdvancedDialog::PrintOptionsAdvancedDialog(const Database::CPERT& root,
                                                       std::function<void()> pageSetup,
                                                       QWidget* parent)
    : QDialog(parent), selection_(root), layout_(root.GetPrintLayout()) {
    setObjectName(QStringLiteral("printOptionsAdvanced"));
    setWindowTitle(QStringLiteral("Printing Options"));
    setMinimumSize(390, 200);
    auto* stack = new QStackedWidget(this);
    // The order matters: Shown becomes stack page 0 and All page 1, the indexes the "Show Hidden
    // Tabs" handler switches between.
    for (const auto tree : {PrintSelection::Shown, PrintSelection::All}) {
        auto* widget = new QTreeWidget(stack);
        widget->setObjectName(tree == PrintSelection::Shown ? QStringLiteral("tree1292")
                                                            : QStringLiteral("tree1294"));
        widget->setHeaderHidden(true);
        trees_[tree] = widget;
        stack->addWidget(widget);
        Fill(tree);
        // Connected after the first Fill, so building the items raises no clicks. The tree is
        // captured because a node index alone does not say which tree it belongs to.
        connect(widget, &QTreeWidget::itemChanged, this,
                [this, tree](QTreeWidgetItem* item) { Clicked(tree, item); });
    }
    showHidden_ = new QCheckBox(QStringLiteral("Show Hidden Tabs"), this);
    showHidden_->setObjectName(QStringLiteral("check1293"));
    connect(showHidden_, &QCheckBox::toggled, stack,
            [stack](bool all) { stack->setCurrentIndex(all ? 1 : 0); });

    auto* group = new QGroupBox(QStringLiteral("Print Zeridodo"), this);
    auto* groupLayout = new QVBoxLayout(group);
    // Each button's group id is the outline value itself, so the click handler can store the id
    // directly; the numbers from 1005 to 1010 only name the widgets. If the stored layout is none
    // of 0 to 3, no button starts checked and the layout keeps its value until one is clicked.
    outline_ = new QButtonGroup(this);
    const struct {
        int id;
        int value;
        const char* text;
    } choices[] = {{1005, 0, "As Selected"},
                   {1008, 1, "Collapsed"},
                   {1009, 2, "Per Display"},
                   {1010, 3, "Expanded"}};
    for (const auto& c : choices) {
        auto* radio = new QRadioButton(QString::fromLatin1(c.text), group);
        radio->setObjectName(QStringLiteral("radio%1").arg(c.id));
        outline_->addButton(radio, c.value);
        groupLayout->addWidget(radio);
        if (c.value == root.GetPrintLayout()) radio->setChecked(true);
    }
    // The outline chosen stays chosen however the dialog closes.
    connect(outline_, &QButtonGroup::idClicked, this, [this](int value) { layout_ = value; });

    auto* side = new QVBoxLayout;
    side->addWidget(showHidden_);
    side->addWidget(group);
    side->addStretch(1);
    side->addWidget(PageSetupButton(this, pageSetup));
    side->addWidget(OkCancel(this));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(5);
    layout->addWidget(stack, 1);
    layout->addLayout(side);
}

QTreeWidget* PrintOptionsAdvancedDialog::TreeShown() const {
    return trees_[showHidden_->isChecked() ? PrintSelection::All : PrintSelection::Shown];
}

// Rebuilds one tree from the selection's flat node list. A parent must stand before its children
// in that list, because its item is looked up by index while the loop is still running; a negative
// parent marks a top-level item.
void PrintOptionsAdvancedDialog::Fill(PrintSelection::Tree tree) {
    filling_ = true;
    QTreeWidget* widget = trees_[tree];
    widget->clear();
    const auto& nodes = selection_.Nodes(tree);
    std::vector<QTreeWidgetItem*> items(nodes.size(), nullptr);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto& node = nodes[i];
        auto* item = node.parent < 0 ? new QTreeWidgetItem(widget)
                                     : new QTreeWidgetItem(items[static_cast<size_t>(node.parent)]);
        item->setText(0, QString::fromStdString(node.caption));
        item->setData(0, kNodeRole, static_cast<int>(i));
        // Auto-tristate is left out, so Qt does not pass ticks between parents and children. The
        // selection alone decides how a click spreads.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, CheckOf(node.state));
        items[i] = item;
    }
    widget->expandAll();
    filling_ = false;
}

// Rereads the states of both trees, so the one out of sight is current when the check box swaps it
// in. Only check states change; the items and their expansion stay as they are.
void PrintOptionsAdvancedDialog::Refresh() {
    filling_ = true;
    for (const auto tree : {PrintSelection::Shown, PrintSelection::All}) {
        for (QTreeWidgetItemIterator it(trees_[tree]); *it != nullptr; ++it) {
            const int node = (*it)->data(0, kNodeRole).toInt();
            (*it)->setCheckState(0, CheckOf(selection_.At(tree, node).state));
        }
    }
    filling_ = false;
}

// Runs on itemChanged, when Qt has already flipped the box. Setting check states in Refresh raises
// itemChanged again, and without the early return each of those would count as a further click.
void PrintOptionsAdvancedDialog::Clicked(PrintSelection::Tree tree, QTreeWidgetItem* item) {
    if (filling_) return;
    // The widget's own toggle is replaced by the selection's rule.
    selection_.Click(tree, item->data(0, kNodeRole).toInt());
    Refresh();
}

// Takes the same path as a mouse click but starts from the selection, so no widget toggle has to
// be overwritten. The node must be an index in the tree now shown.
void PrintOptionsAdvancedDialog::ClickNode(int node) {
    const auto tree = showHidden_->isChecked() ? PrintSelection::All : PrintSelection::Shown;
    selection_.Click(tree, node);
    Refresh();
}

PrintSelection::Tree PrintOptionsAdvancedDialog::ShownTree() const {
    return showHidden_->isChecked() ? PrintSelection::All : PrintSelection::Shown;
}

void PrintOptionsAdvancedDialog::accept() {
    // The command writes the ticks as its edit of the forecast.
    QDialog::accept();
}

// ---- Standard and Basic ----

PrintOptionsSimpleDialog::PrintOptionsSimpleDialog(Database::Edition edition, const Choice& initial,
                                                   std::function<void()> pageSetup, QWidget* parent)
    : QDialog(parent), edition_(edition) {
    setObjectName(QStringLiteral("printOptions"));
    setWindowTitle(QStringLiteral("Printing Options"));
    auto* layout = new QVBoxLayout(this);
    // Returns just the "All" button: the two radio buttons share a parent and exclude each other,
    // so "Current" is simply "All" not checked.
    const auto choice = [&](const char* caption, int allId, int currentId, bool all) {
        auto* box = new QGroupBox(QString::fromLatin1(caption), this);
        auto* row = new QHBoxLayout(box);
        auto* allButton = new QRadioButton(QStringLiteral("All"), box);
        auto* current = new QRadioButton(QStringLiteral("Current"), box);
        allButton->setObjectName(QStringLiteral("radio%1").arg(allId));
        current->setObjectName(QStringLiteral("radio%1").arg(currentId));
        (all ? allButton : current)->setChecked(true);
        row->addWidget(allButton);
        row->addWidget(current);
        layout->addWidget(box);
        return allButton;
    };
    const bool basic = edition == Database::Edition::Basic;
    // In Basic both pointers stay null and Chosen reports false for them, even if the initial
    // choice had allScenarios set to true.
    if (!basic) {
        allScenarios_ = choice("Scenarios", 1115, 1008, initial.allScenarios);
        allCompanies_ = choice("Companies", 1116, 1010, initial.allCompanies);
    }
    allYears_ = choice("Years", 1117, 1012, initial.allYears);
    auto* print = new QGroupBox(QStringLiteral("Print"), this);
    auto* printRow = new QHBoxLayout(print);
    sheets_ = new QCheckBox(QStringLiteral("Zeridodo"), print);
    sheets_->setObjectName(QStringLiteral("check1182"));
    graphs_ = new QCheckBox(basic ? QStringLiteral("Graph") : QStringLiteral("Graphs"), print);
    graphs_->setObjectName(QStringLiteral("check1181"));
    sheets_->setChecked(initial.sheets);
    graphs_->setChecked(initial.graphs);
    printRow->addWidget(sheets_);
    printRow->addWidget(graphs_);
    layout->addWidget(print);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(PageSetupButton(this, pageSetup));
    bottom->addStretch(1);
    bottom->addWidget(OkCancel(this));
    layout->addLayout(bottom);
}

PrintOptionsSimpleDialog::Choice PrintOptionsSimpleDialog::Chosen() const {
    Choice c;
    c.allScenarios = allScenarios_ != nullptr && allScenarios_->isChecked();
    c.allCompanies = allCompanies_ != nullptr && allCompanies_->isChecked();
    c.allYears = allYears_->isChecked();
    c.sheets = sheets_->isChecked();
    c.graphs = graphs_->isChecked();
    return c;
}

// ---- page setup ----

namespace {

// The months-per-page choices in the order listed (0: Auto).
constexpr int kFitMonths[] = {0, 3, 4, 6, 12};

}  // namespace

PageSetupDialog::PageSetupDialog(int left, int top, int right, int bottom, const Fit& fit,
                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("pageSetup"));
    setWindowTitle(QStringLiteral("Page Setup"));
    auto* group = new QGroupBox(QStringLiteral("Margins (mm)"), this);
    auto* form = new QFormLayout(group);
    const auto spin = [&](const char* label, int id, int value) {
        auto* box = new QSpinBox(group);
        box->setObjectName(QStringLiteral("edit%1").arg(id));
        // The range must be set before the value: a spin box starts with 0 to 99, so a margin of
        // 150 would be cut to 99. Values beyond the range are clamped, for example 1200 to 999 and
        // -5 to 0.
        box->setRange(0, 999);
        box->setValue(std::max(0, value));
        form->addRow(QString::fromLatin1(label), box);
        return box;
    };
    // The rows run top, left, right, bottom, while the constructor takes left, top, right, bottom.
    // All are plain ints, so the compiler would not notice a swap.
    top_ = spin("Top", 1296, top);
    left_ = spin("Left", 1298, left);
    right_ = spin("Right", 1300, right);
    bottom_ = spin("Bottom", 1302, bottom);

    auto* page = new QGroupBox(QStringLiteral("Page"), this);
    auto* pageForm = new QFormLayout(page);
    orientation_ = new QComboBox(page);
    orientation_->setObjectName(QStringLiteral("orientation"));
    orientation_->addItems({QStringLiteral("Landscape"), QStringLiteral("Portrait")});
    orientation_->setCurrentIndex(fit.portrait ? 1 : 0);
    auto* orientationLabel = new QLabel(QStringLiteral("&Orientation"), page);
    orientationLabel->setBuddy(orientation_);
    pageForm->addRow(orientationLabel, orientation_);
    fitWidth_ = new QCheckBox(QStringLiteral("Fit &width to page"), page);
    fitWidth_->setObjectName(QStringLiteral("fitWidth"));
    fitWidth_->setChecked(fit.fitWidth);
    pageForm->addRow(fitWidth_);
    months_ = new QComboBox(page);
    months_->setObjectName(QStringLiteral("fitMonths"));
    for (const int months : kFitMonths)
        months_->addItem(months == 0 ? QStringLiteral("Auto") : QString::number(months), months);
    // A month count that is not in the list gives -1 from findData and falls back to entry 0,
    // Auto: 6 selects index 3, while 5 selects Auto.
    months_->setCurrentIndex(std::max(0, months_->findData(fit.months)));
    auto* monthsLabel = new QLabel(QStringLiteral("&Months per page"), page);
    monthsLabel->setBuddy(months_);
    pageForm->addRow(monthsLabel, months_);
    const auto follow = [this, monthsLabel] {
        months_->setEnabled(fitWidth_->isChecked());
        monthsLabel->setEnabled(fitWidth_->isChecked());
    };
    connect(fitWidth_, &QCheckBox::toggled, this, follow);
    // The check box got its value before the connection was made, so the first enabled state has
    // to be set by hand.
    follow();

    auto* columns = new QHBoxLayout;
    columns->addWidget(group);
    columns->addWidget(page);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(OkCancel(this, false));
}

// Months come from the entry's data, not its position: index 3 yields 6. The count is returned
// even while the list is disabled, so it matters only when fitWidth is true. The values are
// positional and must follow the field order of Fit.
PageSetupDialog::Fit PageSetupDialog::Chosen() const {
    return Fit{fitWidth_->isChecked(), months_->currentData().toInt(),
               orientation_->currentIndex() == 1};
}

// The margin getters read the live spin boxes, so they return edited values after Cancel too; the
// caller has to check the dialog's result first.
int PageSetupDialog::Left() const {
    return left_->value();
}
int PageSetupDialog::Top() const {
    return top_->value();
}
int PageSetupDialog::Right() const {
    return right_->value();
}
int PageSetupDialog::Bottom() const {
    return bottom_->value();
}

}  // namespace Dialog

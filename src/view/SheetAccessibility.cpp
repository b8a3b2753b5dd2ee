/*
 * Describes the sheet window to screen readers, since its tabs, table and graph are drawn and have
 * no widgets of their own. BuildAccessibleTable turns the calculated rows and columns into texts
 * and numbers. SheetAccessible caches the window's AccessibleSheetState and makes small interface
 * objects for its parts on demand; they read text, place and state from that cache by index.
 * InstallSheetAccessibility has to run before Qt is asked for a sheet's interface.
 * NotifySheetSelection then refreshes the cache and reports moves of the selection and the
 * keyboard. When the content changed, the parts are deleted and a reorder event is sent.
 */
#include "view/SheetAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <map>

#include "display/Layout.h"
#include "model/PERT.h"
#include "model/Settings.h"
#include "sheet/Plan.h"
#include "sheet/Values.h"
#include "view/SheetView.h"

namespace View {

namespace {

constexpr int kNo = Database::EntityAddress::NoIndex;
// Set on a sheet window once assistive technology (or a test) asked for its interface.
constexpr const char* kAsked = "quorvelAccessibleAsked";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A figure's cell: its text as drawn and its number.
AccessibleCell Figure(std::string drawn, std::int64_t value, bool editable) {
    AccessibleCell cell;
    cell.text = CellText(drawn);
    // Judged by the value and not by the text, so the cell is described as zero however the format
    // draws it.
    cell.zero = value == 0;
    cell.hasNumber = true;
    // Values are in hundredths: 12345 becomes 123.45.
    cell.number = static_cast<double>(value) / 100.0;
    cell.editable = editable;
    return cell;
}

// Heading and note rows carry no amounts, so the table leaves their figure cells blank and without
// a number.
bool HasFigures(const Sheet::Row& row) {
    return row.kind != Sheet::RowKind::Heading && row.kind != Sheet::RowKind::Note;
}

}  // namespace

// Trimmed so that spaces at the ends of the drawn text are neither spoken nor taken for a change
// by SameContent.
QString CellText(const std::string& drawn) {
    return Q(drawn).trimmed();
}

// Compares what would be read out: the name, the headings and the cell texts. Positions, the
// current row and the editable flags are left out, so a scroll or a moved selection counts as the
// same content and Refresh keeps the existing parts.
bool AccessibleTable::SameContent(const AccessibleTable& other) const {
    if (name != other.name || columns.size() != other.columns.size() ||
        rows.size() != other.rows.size())
        return false;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].header != other.columns[c].header) return false;
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto& a = rows[r];
        const auto& b = other.rows[r];
        if (a.header != b.header || a.cells.size() != b.cells.size()) return false;
        for (size_t c = 0; c < a.cells.size(); ++c) {
            if (a.cells[c].text != b.cells[c].text) return false;
        }
    }
    return true;
}

AccessibleTable BuildAccessibleTable(const Database::CPERT& root,
                                     const Database::EntityAddress& position,
                                     Database::Edition edition) {
    AccessibleTable table;
    // No chosen year, or an address that finds no company or year, gives an empty table.
    if (position.year == kNo) return table;
    const auto* company = root.FindCompany(position.view, position.scenario, position.company);
    const auto* year =
        root.FindYear(position.view, position.scenario, position.company, position.year);
    if (company == nullptr || year == nullptr) return table;
    Sheet::Options options;
    options.edition = edition;
    options.taxMode = root.GetTaxMode(position.view);
    const Sheet::Plan plan = Sheet::BuildPlan(*company, position.year, options);
    const auto values = Sheet::Evaluate(plan);
    const bool advanced = edition == Database::Edition::Advanced;
    table.name =
        QStringLiteral("Sheet, %1, %2").arg(Q(company->GetName()), Q(Display::YearName(*year)));

    // A column: its heading and what a row puts in it.
    struct Column {
        QString header;
        // These functions capture pointers and references into root. They are called before
        // BuildAccessibleTable returns and do not go into the table, so they cannot outlive the
        // model.
        std::function<AccessibleCell(const Sheet::Row&, const Sheet::RowValues&)> cell;
    };
    std::vector<Column> columns;
    // The description is taken from the plan's text, so this column has no function. The row loop
    // starts at column 1 and must not call it.
    columns.push_back({QStringLiteral("Description"), nullptr});
    if (advanced) {
        // The numbers of the notes a row links to: the window fills them in from its page.
        if (year->GetItemCount(Item::Note) > 0) {
            columns.push_back(
                {QStringLiteral("Notes"),
                 [](const Sheet::Row&, const Sheet::RowValues&) { return AccessibleCell(); }});
        }
        const auto& d = year->display;
        const auto format = [&d](std::int64_t v) { return d.FormatAmount(v); };
        const int taxes = year->GetItemCount(Item::Tax);
        for (int t = 0; t < taxes; ++t) {
            const auto* tax = year->FindItem(Item::Tax, t);
            columns.push_back(
                {tax != nullptr ? Q(tax->GetName()) : QString(),
                 [year, company, t](const Sheet::Row& row, const Sheet::RowValues&) {
                     AccessibleCell cell;
                     // The codes stand on the item's own row; its other sub-rows and rows of other
                     // roles stay blank.
                     if (row.role != Sheet::Role::ItemLine || row.sub != Sheet::kItemRow)
                         return cell;
                     const auto* item = Item::As<Item::CItem>(year->Items(row.type).Find(row.item));
                     // An item may have fewer tax slots than the year has taxes. A missing slot
                     // gives a blank cell instead of a read past the end.
                     if (item == nullptr || static_cast<size_t>(t) >= item->taxSlots.size())
                         return cell;
                     // The slot stored for tax t picks one of the company's rates of that tax; a
                     // slot that finds no rate leaves the cell blank.
                     const auto* rate =
                         company->GetTaxRate(t, item->taxSlots[static_cast<size_t>(t)]);
                     if (rate != nullptr) cell.text = Q(rate->code);
                     return cell;
                 }});
        }
        // The year in a month's heading comes from the company's dates when the company holds this
        // year, otherwise from the year's own calendar.
        const bool companyDates = company->FindYear(position.year) != nullptr;
        for (int k = 0; k < year->months; ++k) {
            // k counts the months of the fiscal year and m is the calendar month it falls on. The
            // columns follow k, while the shown flags and v.months are indexed by m.
            const int m = year->CalendarMonth(k);
            const int date =
                companyDates ? company->DateOf(position.year, k).year : year->CalendarYear(k);
            const auto mi = static_cast<size_t>(m);
            // The order Actual, Expected, Variance is shared with kKindHeadings and the arrays of
            // RowValues, which are indexed by the same kind. A new order has to be made in each of
            // them.
            const bool shown[3] = {d.actualShown[mi], d.expectedShown[mi], d.varianceShown[mi]};
            for (int kind = 0; kind < 3; ++kind) {
                if (!shown[kind]) continue;
                columns.push_back(
                    {Q(Display::MonthHeading(m, date)) + QLatin1Char(' ') +
                         QLatin1String(Display::kKindHeadings[static_cast<size_t>(kind)]),
                     [=](const Sheet::Row& row, const Sheet::RowValues& v) {
                         // kind and m are captured by value, since the loop variables are gone
                         // when the function runs. On an ordinary line the Actual and Expected
                         // figures are editable and the variance is not.
                         const auto value = v.months[kind][m];
                         return Figure(
                             format(value), value,
                             row.kind == Sheet::RowKind::Line && kind != Sheet::kVariance);
                     }});
            }
        }
        const bool totals[3] = {d.actualTotal, d.expectedTotal, d.varianceTotal};
        const bool percents[3] = {d.actualPercentage, d.expectedPercentage, d.variancePercentage};
        for (int kind = 0; kind < 3; ++kind) {
            if (!totals[kind]) continue;
            columns.push_back({QStringLiteral("Total ") +
                                   QLatin1String(Display::kKindHeadings[static_cast<size_t>(kind)]),
                               [=](const Sheet::Row&, const Sheet::RowValues& v) {
                                   // A row without a total of this kind gets a blank cell with no
                                   // number, which reads differently from a zero.
                                   return v.hasTotal[kind] ? Figure(format(v.totals[kind]),
                                                                    v.totals[kind], false)
                                                           : AccessibleCell();
                               }});
        }
        for (int kind = 0; kind < 3; ++kind) {
            if (!percents[kind]) continue;
            columns.push_back({QStringLiteral("Percentage ") +
                                   QLatin1String(Display::kKindHeadings[static_cast<size_t>(kind)]),
                               [=](const Sheet::Row&, const Sheet::RowValues& v) {
                                   return v.hasPercent[kind] ? Figure(format(v.percents[kind]),
                                                                      v.percents[kind], false)
                                                             : AccessibleCell();
                               }});
        }
    } else {
        // In these editions the number format comes from the root's settings, while the Advanced
        // columns take theirs from the year's display settings.
        const bool brackets = root.GetBrackets() != 0;
        const bool cents = root.GetCents() != 0;
        const auto format = [=](std::int64_t v) {
            return Database::FormatAmount(v, brackets, cents);
        };
        // However many tax setups there are, one column stands for them, headed by the name of the
        // first. Without a setup the column is left out.
        if (company->GetTaxSetupCount() > 0) {
            columns.push_back({Q(company->taxSetups.At(0).Name()),
                               [year, company](const Sheet::Row& row, const Sheet::RowValues&) {
                                   AccessibleCell cell;
                                   if (row.role != Sheet::Role::ItemLine) return cell;
                                   if (const auto* item = Item::As<Item::CItem>(
                                           year->Items(row.type).Find(row.item)))
                                       cell.text = Q(Sheet::TaxCodes(*company, *item));
                                   return cell;
                               }});
        }
        // Twelve month columns whatever the length of the year, in the order of
        // kMonthAbbreviations. A month outside the year gives a blank cell rather than a zero, so
        // a short year keeps the same columns.
        for (int m = 0; m < 12; ++m) {
            const bool inYear = year->ContainsMonth(m);
            columns.push_back(
                {Q(std::string(Database::kMonthAbbreviations[static_cast<size_t>(m)])),
                 [=](const Sheet::Row& row, const Sheet::RowValues& v) {
                     if (!inYear) return AccessibleCell();
                     const auto value = v.months[Sheet::kExpected][static_cast<size_t>(m)];
                     return Figure(format(value), value, row.kind == Sheet::RowKind::Line);
                 }});
        }
        columns.push_back(
            {QStringLiteral("Total"), [=](const Sheet::Row&, const Sheet::RowValues& v) {
                 const auto value = v.totals[Sheet::kExpected];
                 return v.hasTotal[Sheet::kExpected] ? Figure(format(value), value, false)
                                                     : AccessibleCell();
             }});
        if (root.GetPercentageColumn() != 0) {
            columns.push_back(
                {QStringLiteral("%"), [=](const Sheet::Row&, const Sheet::RowValues& v) {
                     const auto value = v.percents[Sheet::kExpected];
                     // The percentage appears only beside a total: a row needs both flags.
                     return v.hasTotal[Sheet::kExpected] && v.hasPercent[Sheet::kExpected]
                                ? Figure(format(value), value, false)
                                : AccessibleCell();
                 }});
        }
    }
    // The two zeros leave the column without a width. CellAccessible::rect answers that with an
    // empty rectangle until a layout is filled in.
    for (const auto& column : columns)
        table.columns.push_back({column.header, 0, 0});
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        const auto& row = plan.rows[i];
        // Hidden rows are skipped but still count in i, because values runs parallel to plan.rows.
        // If plan row 2 is hidden, plan row 3 becomes table row 2 and still reads values[3].
        if (!row.Shown()) continue;
        AccessibleRow out;
        out.header = Q(plan.Text(row)).trimmed();
        // These three lead from a table row back to its sheet line, as the table's row index can
        // differ from the plan's.
        out.type = row.type;
        out.item = row.item;
        out.sub = row.sub;
        AccessibleCell description;
        description.text = out.header;
        out.cells.push_back(description);
        for (size_t c = 1; c < columns.size(); ++c) {
            // Heading and note rows get blank cells without their column functions being asked. A
            // column with an empty heading is asked for every row and decides by itself.
            const bool figures = HasFigures(row) || columns[c].header.isEmpty();
            out.cells.push_back(figures ? columns[c].cell(row, values[i]) : AccessibleCell());
        }
        table.rows.push_back(std::move(out));
    }
    return table;
}

QString DescribeGraphLine(const QString& name, const QString& kind, int firstMonth, int lastMonth,
                          long long firstValue, long long lastValue, bool brackets, bool cents) {
    // The index counts months across years, twelve to each, and may be negative: 14 is month 2 of
    // year 1. C++ division rounds towards zero, so negatives need the extra terms. -1 gives month
    // (-1 + 12) % 12 = 11 and year (-1 - 11) / 12 = -1, and -12 gives month 0 of year -1.
    const auto month = [](int index) {
        return Q(Display::MonthHeading(((index % 12) + 12) % 12,
                                       index >= 0 ? index / 12 : (index - 11) / 12));
    };
    // The texts go into a single arg call, which fills the places together. A line name that
    // itself contains "%2" is therefore not filled in again, as it could be with chained calls.
    return QStringLiteral("%1, %2, %3 to %4, from %5 to %6")
        .arg(name, kind, month(firstMonth), month(lastMonth),
             CellText(Database::FormatAmount(firstValue, brackets, cents)),
             CellText(Database::FormatAmount(lastValue, brackets, cents)));
}

// ---- the interfaces ----

namespace {

// Declared ahead because the parts point to their owner and the owner creates the parts.
class SheetAccessible;
void Send(QAccessibleEvent& event);

// Keys of the virtual children an owner keeps: kind, then two indexes.
enum class Part : std::uint64_t {
    TabList = 1,
    Tab,
    Table,
    Cell,
    Header,
    Legend,
    LegendItem,
    Plot,
    ColourBar
};
std::uint64_t Key(Part part, int a = 0, int b = 0) {
    // The kind takes the top 16 bits and each index 24 bits, so indexes up to 16777215 stay
    // distinct. Cell (2, 3) has kind 4 and gives 0x0004000002000003. SheetAccessible::Part unpacks
    // the same layout.
    return (static_cast<std::uint64_t>(part) << 48) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a) & 0xffffff) << 24) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(b) & 0xffffff));
}

// A part of the sheet window that has no widget of its own.
class VirtualPart : public QAccessibleInterface {
  public:
    explicit VirtualPart(SheetAccessible* owner) : owner_(owner) {}
    // With no QObject behind it, Qt cannot find or delete the interface through an object. It
    // stays in Qt's cache under an id until DropChildren deletes it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    void setText(QAccessible::Text, const QString&) override {}
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  protected:
    const AccessibleSheetState& State() const;
    QRect Global(const QRect& local) const;
    // The owner outlives its parts, because its destructor deletes them through DropChildren.
    SheetAccessible* owner_;
};

// The sheet window: its tab strips, the table or the graph page, and its in-place editors.
class SheetAccessible final : public QAccessibleWidget {
  public:
    explicit SheetAccessible(SheetView* view)
        : QAccessibleWidget(view, QAccessible::Pane, QStringLiteral("Sheet")), view_(view) {}
    ~SheetAccessible() override { DropChildren(); }

    SheetView* View() const { return view_; }
    const AccessibleSheetState& State() const {
        // Built at the first question and then kept, so that the indexes held by the parts go on
        // naming the same things. Reading it does not bring it up to date; Refresh does.
        if (!built_) {
            state_ = view_->AccessibleState();
            built_ = true;
        }
        return state_;
    }
    // Takes the window's state again; when the table or tabs changed, the old parts go and the
    // assistive technology hears of the new table.
    void Refresh() {
        AccessibleSheetState fresh = view_->AccessibleState();
        // With no state built yet there is nothing to compare, so the first refresh counts as a
        // change.
        const bool same = built_ && fresh.sheetShown == state_.sheetShown &&
                          fresh.graphShown == state_.graphShown &&
                          fresh.table.SameContent(state_.table) && SameTabs(fresh, state_) &&
                          SameGraph(fresh.graph, state_.graph);
        if (same) {
            // Even with equal content the new state is taken, for its positions, current row and
            // focus. The parts stay, so assistive technology keeps the references it holds.
            state_ = std::move(fresh);
            return;
        }
        state_ = std::move(fresh);
        built_ = true;
        // The new state is in place before the parts go and the event is sent, because a listener
        // may ask for the children at once and must get them from the new content.
        DropChildren();
        QAccessibleEvent reorder(view_, QAccessible::ObjectReorder);
        Send(reorder);
    }

    int childCount() const override {
        const auto& s = State();
        return static_cast<int>(s.tabLists.size()) + (s.sheetShown ? 1 : 0) + GraphParts(s) +
               static_cast<int>(Widgets().size());
    }
    // Children are numbered as tab strips, table, graph parts, then widgets, and each group takes
    // its size off the index. With two strips and the table, 0 and 1 are the strips, 2 is the
    // table and 3 is the first visible widget. childCount adds up the same groups and has to
    // agree.
    QAccessibleInterface* child(int index) const override {
        const auto& s = State();
        if (index < 0) return nullptr;
        const int tabs = static_cast<int>(s.tabLists.size());
        if (index < tabs) return Part(Key(Part::TabList, index));
        index -= tabs;
        if (s.sheetShown) {
            if (index == 0) return Part(Key(Part::Table));
            --index;
        }
        if (s.graphShown) {
            if (index == 0) return Part(Key(Part::Legend));
            if (index == 1) return Part(Key(Part::Plot));
            if (index == 2 && GraphParts(s) == 3) return Part(Key(Part::ColourBar));
            // On a page without a colour bar, index 2 gets here and becomes 0, the first widget.
            index -= GraphParts(s);
        }
        const auto widgets = Widgets();
        if (index < static_cast<int>(widgets.size()))
            return QAccessible::queryAccessibleInterface(widgets[static_cast<size_t>(index)]);
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0, n = childCount(); i < n; ++i) {
            // Comparing pointers works because Part() and Qt's own cache hand out the same
            // interface for a child as long as it is kept.
            if (this->child(i) == child) return i;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0, n = childCount(); i < n; ++i) {
            QAccessibleInterface* c = child(i);
            // rect() is in screen coordinates, like x and y. The tab strips come before the table,
            // whose rectangle is the whole viewport, so a point on a strip finds the strip.
            if (c != nullptr && c->rect().contains(x, y)) {
                if (QAccessibleInterface* inner = c->childAt(x, y)) return inner;
                return c;
            }
        }
        return nullptr;
    }

    // A virtual part, made once and kept until the window's content changes.
    QAccessibleInterface* Part(std::uint64_t key) const;
    // The cell (row, column) of the table, or nullptr.
    QAccessibleInterface* Cell(int row, int column) const {
        const auto& t = State().table;
        // Tested before a key is made, since Key() cuts an index to 24 bits and a negative one
        // would come back as a large positive number.
        if (!State().sheetShown || row < 0 || column < 0 ||
            static_cast<size_t>(row) >= t.rows.size() ||
            static_cast<size_t>(column) >= t.columns.size())
            return nullptr;
        return Part(Key(Part::Cell, row, column));
    }
    bool Focused() const {
        // An inactive window still remembers its focus widget, so the second test counts the sheet
        // as focused then too. Both tests fail while a child such as the cell editor's box has the
        // focus.
        return view_->hasFocus() ||
               (view_->window() != nullptr && view_->window()->focusWidget() == view_.data());
    }

  private:
    // The legend and the plot, and the colour bar where the page has one.
    static int GraphParts(const AccessibleSheetState& s) {
        return s.graphShown ? (s.graph.colourBar.isEmpty() ? 2 : 3) : 0;
    }
    // The captions decide. A tab's place and which tab is current may differ without the parts
    // being replaced.
    static bool SameTabs(const AccessibleSheetState& a, const AccessibleSheetState& b) {
        if (a.tabLists.size() != b.tabLists.size()) return false;
        for (size_t i = 0; i < a.tabLists.size(); ++i) {
            const auto& x = a.tabLists[i].tabs;
            const auto& y = b.tabLists[i].tabs;
            if (x.size() != y.size()) return false;
            for (size_t j = 0; j < x.size(); ++j) {
                if (x[j].caption != y[j].caption) return false;
            }
        }
        return true;
    }
    // Positions are left out, and so is whether a line is shown: switching a line keeps its
    // interface and changes just its reported state. The presence of the colour bar counts,
    // because it changes the number of children.
    static bool SameGraph(const AccessibleGraph& a, const AccessibleGraph& b) {
        if (a.name != b.name || a.description != b.description ||
            a.items.size() != b.items.size() || a.colourBar.isEmpty() != b.colourBar.isEmpty())
            return false;
        for (size_t i = 0; i < a.items.size(); ++i) {
            if (a.items[i].name != b.items[i].name) return false;
        }
        return true;
    }
    // The window's own editors and options that show (the cell editor, the tax code box...).
    std::vector<QWidget*> Widgets() const {
        std::vector<QWidget*> out;
        // Direct children that are visible are taken, so the number changes as an editor opens and
        // closes. Since child() puts them last, they shift no other index.
        for (QObject* o : view_->viewport()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w != nullptr && w->isVisible()) out.push_back(w);
        }
        return out;
    }
    void DropChildren() {
        // This deletes the object behind the id, so pointers to parts handed out earlier end here.
        for (const auto& [key, id] : parts_)
            QAccessible::deleteAccessibleInterface(id);
        parts_.clear();
    }

    // Turns null when the window is destroyed, which this interface may outlive for a moment.
    // Global and the table test View() for that reason.
    QPointer<SheetView> view_;
    mutable AccessibleSheetState state_;
    mutable bool built_ = false;
    // Ids in Qt's cache by Key(). Mutable, because asking for a child through a const method may
    // create it.
    mutable std::map<std::uint64_t, QAccessible::Id> parts_;
};

const AccessibleSheetState& VirtualPart::State() const {
    return owner_->State();
}

QWindow* VirtualPart::window() const {
    return owner_->window();
}

QRect VirtualPart::Global(const QRect& local) const {
    // An empty rectangle stays empty instead of being moved to the screen; the parts take that to
    // mean not visible.
    if (local.isEmpty() || owner_->View() == nullptr) return {};
    QWidget* viewport = owner_->View()->viewport();
    return QRect(viewport->mapToGlobal(local.topLeft()), local.size());
}

// A tab strip, as a page tab list.
class TabListAccessible final : public VirtualPart {
  public:
    TabListAccessible(SheetAccessible* owner, int list) : VirtualPart(owner), list_(list) {}
    // A strip is known by its index alone, so it is valid while the cached state has a strip at
    // that index.
    bool isValid() const override { return static_cast<size_t>(list_) < State().tabLists.size(); }
    QAccessibleInterface* parent() const override { return owner_; }
    QAccessibleInterface* child(int index) const override {
        if (!isValid() || index < 0 || index >= childCount()) return nullptr;
        return owner_->Part(Key(Part::Tab, list_, index));
    }
    int childCount() const override { return isValid() ? static_cast<int>(List().tabs.size()) : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i) {
            if (this->child(i) == child) return i;
        }
        return -1;
    }
    QString text(QAccessible::Text t) const override {
        return isValid() && t == QAccessible::Name ? List().name : QString();
    }
    QRect rect() const override {
        QRect united;
        if (!isValid()) return united;
        for (const auto& tab : List().tabs)
            united = united.united(tab.rect);
        // The strip's place is the union of its tabs, and null rectangles add nothing to it. When
        // no tab has a place the result is empty and state() reports the strip as invisible.
        return Global(united);
    }
    QAccessible::Role role() const override { return QAccessible::PageTabList; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = rect().isEmpty();
        return s;
    }

  private:
    const AccessibleTabList& List() const { return State().tabLists[static_cast<size_t>(list_)]; }
    int list_;
};

// A tab: its caption, selected when it is the current one; pressing it goes there.
class TabAccessible final : public VirtualPart, public QAccessibleActionInterface {
  public:
    TabAccessible(SheetAccessible* owner, int list, int tab)
        : VirtualPart(owner), list_(list), tab_(tab) {}
    bool isValid() const override {
        return static_cast<size_t>(list_) < State().tabLists.size() &&
               static_cast<size_t>(tab_) < State().tabLists[static_cast<size_t>(list_)].tabs.size();
    }
    QAccessibleInterface* parent() const override {
        return owner_->Part(Key(Part::TabList, list_));
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return isValid() && t == QAccessible::Name ? Tab().caption : QString();
    }
    QRect rect() const override { return isValid() ? Global(Tab().rect) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        s.selected = isValid() && Tab().current;
        // Selected and focused are separate. A strip's current tab is selected, while the focus
        // also needs the keyboard to be on this strip and tab and the sheet to have the focus.
        s.focused = State().focusList == list_ && State().focusTab == tab_ && owner_->Focused();
        s.invisible = rect().isEmpty();
        return s;
    }
    // The result travels as void*, so it must be cast to the requested interface first. With two
    // base classes, that address differs from the object's own.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // Goes to the address the cache holds for the tab. Another action name, or a tab that is
        // no longer there, does nothing.
        if (name == pressAction() && isValid() && owner_->View() != nullptr)
            owner_->View()->SelectAddress(Tab().address);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    const AccessibleTab& Tab() const {
        return State().tabLists[static_cast<size_t>(list_)].tabs[static_cast<size_t>(tab_)];
    }
    int list_;
    int tab_;
};

// The sheet as a table: the column headings first, then the cells row by row.
class TableAccessible final : public VirtualPart, public QAccessibleTableInterface {
  public:
    explicit TableAccessible(SheetAccessible* owner) : VirtualPart(owner) {}
    bool isValid() const override { return State().sheetShown; }
    QAccessibleInterface* parent() const override { return owner_; }
    // The headings count as one more row ahead of the cells, hence rowCount() + 1.
    int childCount() const override { return isValid() ? columnCount() * (rowCount() + 1) : 0; }
    QAccessibleInterface* child(int index) const override {
        const int columns = columnCount();
        // A table without columns is turned away here, before the index is divided by their
        // number.
        if (!isValid() || index < 0 || columns == 0 || index >= childCount()) return nullptr;
        if (index < columns) return owner_->Part(Key(Part::Header, index));
        // With 5 columns, index 12 leaves 7 after the headings: row 7 / 5 = 1 and column 7 % 5 =
        // 2.
        index -= columns;
        return owner_->Cell(index / columns, index % columns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override {
        // Headings and cells that are not drawn have empty rectangles, so a hit here is a drawn
        // cell.
        for (int i = 0, n = childCount(); i < n; ++i) {
            QAccessibleInterface* c = child(i);
            if (c != nullptr && c->rect().contains(x, y)) return c;
        }
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return Table().name;
        if (t == QAccessible::Description)
            return QStringLiteral("%1 rows, %2 columns").arg(rowCount()).arg(columnCount());
        return {};
    }
    QRect rect() const override {
        if (owner_->View() == nullptr) return {};
        return owner_->View()->viewport()->rect().translated(
            owner_->View()->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        s.focusable = true;
        // With a current row the focus belongs to that row's first cell, so the table claims it
        // only while no row is current.
        s.focused = owner_->Focused() && Table().current < 0;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : nullptr;
    }

    // ---- QAccessibleTableInterface ----
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        return owner_->Cell(row, column);
    }
    // Selection goes by rows: the cells of the current row count as selected together, and columns
    // cannot be selected.
    int selectedCellCount() const override { return Table().current >= 0 ? columnCount() : 0; }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        if (Table().current < 0) return cells;
        for (int c = 0; c < columnCount(); ++c)
            cells.append(owner_->Cell(Table().current, c));
        return cells;
    }
    QString columnDescription(int column) const override {
        return column >= 0 && column < columnCount()
                   ? Table().columns[static_cast<size_t>(column)].header
                   : QString();
    }
    QString rowDescription(int row) const override {
        return row >= 0 && row < rowCount() ? Table().rows[static_cast<size_t>(row)].header
                                            : QString();
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return Table().current >= 0 ? 1 : 0; }
    int columnCount() const override { return static_cast<int>(Table().columns.size()); }
    int rowCount() const override { return static_cast<int>(Table().rows.size()); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override {
        return Table().current >= 0 ? QList<int>{Table().current} : QList<int>{};
    }
    bool isColumnSelected(int) const override { return false; }
    // current is negative when nothing is selected; the test of row keeps a row of -1 from
    // matching it.
    bool isRowSelected(int row) const override { return row >= 0 && row == Table().current; }
    bool selectRow(int row) override {
        // The window does the selecting and its answer is passed on. The cached current row
        // follows when the state is next refreshed.
        return owner_->View() != nullptr && row >= 0 && row < rowCount() &&
               owner_->View()->SelectAccessibleRow(row);
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override {
        // Just the current row can be unselected; any other returns false and leaves the selection
        // as it is.
        if (owner_->View() == nullptr || row != Table().current) return false;
        owner_->View()->SelectAddress(Database::EntityAddress());
        return true;
    }
    bool unselectColumn(int) override { return false; }
    // Nothing is stored here by row or column that would need adjusting. A changed table is
    // reported by the ObjectReorder event from Refresh.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

  private:
    const AccessibleTable& Table() const { return State().table; }
};

// A column heading.
class HeaderAccessible final : public VirtualPart {
  public:
    HeaderAccessible(SheetAccessible* owner, int column) : VirtualPart(owner), column_(column) {}
    bool isValid() const override {
        return State().sheetShown && static_cast<size_t>(column_) < State().table.columns.size();
    }
    QAccessibleInterface* parent() const override { return owner_->Part(Key(Part::Table)); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return isValid() && t == QAccessible::Name
                   ? State().table.columns[static_cast<size_t>(column_)].header
                   : QString();
    }
    // A heading reports no place on the screen, so childAt never lands on one.
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override { return {}; }
    int Column() const { return column_; }

  private:
    int column_;
};

// A cell: its text as drawn ("-" for zero, described as "zero"), its row's selection and the
// keyboard's place; a figure also has its value.
class CellAccessible final : public VirtualPart,
                             public QAccessibleTableCellInterface,
                             public QAccessibleValueInterface {
  public:
    CellAccessible(SheetAccessible* owner, int row, int column)
        : VirtualPart(owner), row_(row), column_(column) {}
    bool isValid() const override {
        const auto& t = State().table;
        return State().sheetShown && static_cast<size_t>(row_) < t.rows.size() &&
               static_cast<size_t>(column_) < t.rows[static_cast<size_t>(row_)].cells.size();
    }
    QAccessibleInterface* parent() const override { return owner_->Part(Key(Part::Table)); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return Data().text;
        if (t == QAccessible::Description && Data().zero) return QStringLiteral("zero");
        return {};
    }
    QRect rect() const override {
        if (!isValid()) return {};
        const auto& t = State().table;
        const auto& row = t.rows[static_cast<size_t>(row_)];
        const auto& column = t.columns[static_cast<size_t>(column_)];
        // A row without height or a column without width has no place in the window. The empty
        // rectangle makes state() report the cell as invisible.
        if (row.bottom <= row.top || column.right <= column.left) return {};
        return Global(
            QRect(column.left, row.top, column.right - column.left, row.bottom - row.top));
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        // The whole current row is selected, but its first cell alone takes the focus, and not
        // while the keyboard is on a tab strip (focusList 0 or more).
        s.focused = s.selected && column_ == 0 && State().focusList < 0 && owner_->Focused();
        s.readOnly = !isValid() || !Data().editable;
        s.invisible = rect().isEmpty();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        // Offered for figures alone, so that a blank or text cell is not read out as the number 0.
        if (type == QAccessible::ValueInterface && isValid() && Data().hasNumber)
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    // ---- QAccessibleTableCellInterface ----
    bool isSelected() const override { return isValid() && State().table.current == row_; }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        QList<QAccessibleInterface*> out;
        if (QAccessibleInterface* h = owner_->Part(Key(Part::Header, column_))) out.append(h);
        return out;
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override {
        QList<QAccessibleInterface*> out;
        // The first cell is itself the row's heading, so it names no other.
        if (column_ != 0) {
            if (QAccessibleInterface* h = owner_->Cell(row_, 0)) out.append(h);
        }
        return out;
    }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return owner_->Part(Key(Part::Table)); }

    // ---- QAccessibleValueInterface (read-only: the cell editor changes figures) ----
    QVariant currentValue() const override { return isValid() ? Data().number : QVariant(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return {}; }
    // One hundredth, the unit in which the figures are stored.
    QVariant minimumStepSize() const override { return 0.01; }

  private:
    const AccessibleCell& Data() const {
        return State().table.rows[static_cast<size_t>(row_)].cells[static_cast<size_t>(column_)];
    }
    int row_;
    int column_;
};

// Defined down here because the casts need the complete heading and cell classes. The index is
// computed from the part's own row and column, the reverse of child(): with 5 columns, row 1 and
// column 2 give 5 * 2 + 2 = 12. That saves a walk through the whole table.
int TableAccessible::indexOfChild(const QAccessibleInterface* child) const {
    auto* iface = const_cast<QAccessibleInterface*>(child);
    if (auto* header = dynamic_cast<HeaderAccessible*>(iface)) return header->Column();
    if (auto* cell = dynamic_cast<CellAccessible*>(iface))
        return columnCount() * (cell->rowIndex() + 1) + cell->columnIndex();
    return -1;
}

// The graph page's legend: a list of lines, each checked while it is shown.
class LegendAccessible final : public VirtualPart {
  public:
    explicit LegendAccessible(SheetAccessible* owner) : VirtualPart(owner) {}
    bool isValid() const override { return State().graphShown; }
    QAccessibleInterface* parent() const override { return owner_; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        return owner_->Part(Key(Part::LegendItem, index));
    }
    int childCount() const override {
        return isValid() ? static_cast<int>(State().graph.items.size()) : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i) {
            if (this->child(i) == child) return i;
        }
        return -1;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QStringLiteral("Legend") : QString();
    }
    QRect rect() const override { return isValid() ? Global(State().graph.legend) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::List; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }
};

class LegendItemAccessible final : public VirtualPart {
  public:
    LegendItemAccessible(SheetAccessible* owner, int item) : VirtualPart(owner), item_(item) {}
    bool isValid() const override {
        return State().graphShown && static_cast<size_t>(item_) < State().graph.items.size();
    }
    QAccessibleInterface* parent() const override { return owner_->Part(Key(Part::Legend)); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return isValid() && t == QAccessible::Name ? Item().name : QString();
    }
    QRect rect() const override { return isValid() ? Global(Item().rect) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.checkable = true;
        // A line that is not shown stays in the list, unchecked. No action interface is offered,
        // so the check is reported here but cannot be changed.
        s.checked = isValid() && Item().shown;
        return s;
    }

  private:
    const AccessibleLegendItem& Item() const {
        return State().graph.items[static_cast<size_t>(item_)];
    }
    int item_;
};

// The plot, described in words.
class PlotAccessible final : public VirtualPart {
  public:
    explicit PlotAccessible(SheetAccessible* owner) : VirtualPart(owner) {}
    bool isValid() const override { return State().graphShown; }
    QAccessibleInterface* parent() const override { return owner_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        // The lines of the plot are not children; what there is to say of them is in the
        // description text of the state.
        if (t == QAccessible::Name) return State().graph.name;
        if (t == QAccessible::Description) return State().graph.description;
        return {};
    }
    QRect rect() const override { return isValid() ? Global(State().graph.plot) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Chart; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }
};

// The colour bar of the Standard and Basic graph page: a line chosen in the legend takes the
// colour clicked on it.
class ColourBarAccessible final : public VirtualPart {
  public:
    explicit ColourBarAccessible(SheetAccessible* owner) : VirtualPart(owner) {}
    bool isValid() const override {
        // The same test as in GraphParts, which decides whether the bar is counted as a child. The
        // two have to agree.
        return State().graphShown && !State().graph.colourBar.isEmpty();
    }
    QAccessibleInterface* parent() const override { return owner_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return QStringLiteral("Colour bar");
        if (t == QAccessible::Description)
            return QStringLiteral("Choose a line in the legend, then click a colour for it");
        return {};
    }
    QRect rect() const override { return isValid() ? Global(State().graph.colourBar) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override { return {}; }
};

QAccessibleInterface* SheetAccessible::Part(std::uint64_t key) const {
    if (const auto found = parts_.find(key); found != parts_.end()) {
        QAccessibleInterface* kept = QAccessible::accessibleInterface(found->second);
        // A kept part whose index names nothing in the present state is answered with nullptr but
        // stays in the map.
        return kept != nullptr && kept->isValid() ? kept : nullptr;
    }
    auto* self = const_cast<SheetAccessible*>(this);
    // The method Part() hides the enum of the same name inside this class, so the type has to be
    // written with the word enum.
    const auto part = static_cast<enum Part>(key >> 48);
    // Undoes Key(): 0x0004000002000003 gives kind 4, a cell, with a = 2 for the row and b = 3 for
    // the column.
    const int a = static_cast<int>((key >> 24) & 0xffffff);
    const int b = static_cast<int>(key & 0xffffff);
    QAccessibleInterface* made = nullptr;
    switch (part) {
        case Part::TabList:
            made = new TabListAccessible(self, a);
            break;
        case Part::Tab:
            made = new TabAccessible(self, a, b);
            break;
        case Part::Table:
            made = new TableAccessible(self);
            break;
        case Part::Cell:
            made = new CellAccessible(self, a, b);
            break;
        case Part::Header:
            made = new HeaderAccessible(self, a);
            break;
        case Part::Legend:
            made = new LegendAccessible(self);
            break;
        case Part::LegendItem:
            made = new LegendItemAccessible(self, a);
            break;
        case Part::Plot:
            made = new PlotAccessible(self);
            break;
        case Part::ColourBar:
            made = new ColourBarAccessible(self);
            break;
    }
    // A key whose kind is outside the enum makes nothing and is not stored.
    if (made == nullptr) return nullptr;
    // Kept even when it names nothing now (the cache deletes it with the others).
    parts_[key] = QAccessible::registerAccessibleInterface(made);
    return made->isValid() ? made : nullptr;
}

// Shared by all sheet windows, and null until SetAccessibleEventObserver sets it.
AccessibleEventObserver g_observer = nullptr;

// Tells the platform's bridge (and the observer, when one is set) of an event.
void Send(QAccessibleEvent& event) {
    // The observer is called first. It gets a pointer to an event on the caller's stack, so it
    // must not keep that pointer after the call.
    if (g_observer != nullptr) g_observer(&event);
    QAccessible::updateAccessibility(&event);
}

QAccessibleInterface* SheetFactory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<SheetView*>(object)) {
        // The mark is on the window and not on the interface. Qt may ask again after an interface
        // was deleted, and a second connection would notify twice at each paint.
        if (!view->property(kAsked).toBool()) {
            view->setProperty(kAsked, true);
            // A paint may have brought the tabs and rows the keyboard moved to (once per window,
            // whichever interface stands for it then).
            QObject::connect(view, &SheetView::Painted, view,
                             [view] { NotifySheetSelection(*view); });
        }
        return new SheetAccessible(view);
    }
    // nullptr tells Qt that this factory does not serve the object, and Qt goes on to ask others.
    return nullptr;
}

}  // namespace

void SetAccessibleEventObserver(AccessibleEventObserver observer) {
    g_observer = observer;
}

void InstallSheetAccessibility() {
    // A static local is initialised once, so later calls do not install the factory a second time.
    static const bool installed = [] {
        QAccessible::installFactory(&SheetFactory);
        return true;
    }();
    (void)installed;
}

void NotifySheetSelection(SheetView& view) {
    // Nothing to tell before anyone asked what the window shows.
    if (!view.property(kAsked).toBool()) return;
    // This makes the interface when none stands for the window at the moment. The cast gives
    // nullptr if the answer is of another class.
    auto* sheet = dynamic_cast<SheetAccessible*>(QAccessible::queryAccessibleInterface(&view));
    if (sheet == nullptr) return;
    // Where the keyboard was: a tab list's current tab, or a row of the table.
    const auto place = [](const AccessibleSheetState& s) {
        // The tab index without a focused strip, and the row while the sheet is not shown, are
        // stored as -1, so values left over there do not look like a move.
        return std::array<int, 3>{s.focusList, s.focusList >= 0 ? s.focusTab : -1,
                                  s.sheetShown ? s.table.current : -1};
    };
    // Taken before Refresh, which replaces the cached state. If nobody has read the state yet,
    // State() builds it here, and the comparison then starts from the present place.
    const auto before = place(sheet->State());
    sheet->Refresh();
    const auto& state = sheet->State();
    const auto now = place(state);
    // This runs at every paint, so finding no move is the usual case. Changed content has already
    // been reported by Refresh.
    if (before == now) return;
    if (now[0] >= 0) {
        // The keyboard is on a tab strip: its current tab has the focus.
        if (now[1] < 0 || !sheet->Focused()) return;
        if (QAccessibleInterface* tab = sheet->Part(Key(Part::Tab, now[0], now[1]))) {
            QAccessibleEvent focus(tab, QAccessible::Focus);
            Send(focus);
        }
        // While the keyboard is on a strip no selection events are sent for the table, even when
        // its current row changed as well.
        return;
    }
    if (!state.sheetShown) return;
    const int rows = static_cast<int>(state.table.rows.size());
    // The old row's index is tested against the new table, which may have become shorter: with old
    // row 8 and 6 rows left, no removal is sent.
    if (before[2] != now[2] && before[2] >= 0 && before[2] < rows) {
        if (QAccessibleInterface* old = sheet->Cell(before[2], 0)) {
            QAccessibleEvent removed(old, QAccessible::SelectionRemove);
            Send(removed);
        }
    }
    QAccessibleInterface* cell = now[2] >= 0 ? sheet->Cell(now[2], 0) : nullptr;
    if (cell == nullptr) return;
    // A move from row 3 to row 5 sends a removal for 3, an addition for 5 and then the focus. A
    // return from a tab strip to the same row sends the focus alone.
    if (before[2] != now[2]) {
        QAccessibleEvent added(cell, QAccessible::SelectionAdd);
        Send(added);
    }
    if (sheet->Focused()) {
        QAccessibleEvent focus(cell, QAccessible::Focus);
        Send(focus);
    }
}

}  // namespace View

/*
 * Builds two element trees from a position in the document and lays out, paints and hit-tests
 * them: one tree for the page header, tabs and frames, the other for the sheet rows or a graph
 * page. The sheet tree is mapped from a plan of rows whose lines and totals point at the totals
 * they feed, and the note markers are added last. Layout rebuilds the trees when asked, resolves
 * the current company and year, and runs one or two passes in which the elements work on one
 * shared geometry. Paint runs Layout first and then draws from that geometry, while the tooltip
 * and hit-test queries answer from what the latest calls left behind.
 */
#include "display/AdvancedPage.h"

#include "display/GraphPage.h"
#include "display/PrintJob.h"
#include "model/PERT.h"
#include "persistence/DocumentFields.h"
#include "sheet/Plan.h"

namespace Display {

using Database::CPERT;
using Database::CYear;
// Stands in an address for a level that is not chosen, such as the year in the address of a graph
// tab.
constexpr int kNo = EntityAddress::NoIndex;

namespace {

using Node = LayoutTree::Node;

// The expand-box state of a row without a box of its own: its connector glyph.
int Glyph(Sheet::Connector connector) {
    // The switch has no default: None leaves it and gets 8, the state the note markers are also
    // created with.
    switch (connector) {
        case Sheet::Connector::Stub:
            return 4;
        case Sheet::Connector::Tee:
            return 5;
        case Sheet::Connector::End:
            return 6;
        case Sheet::Connector::None:
            break;
    }
    return 8;
}

// The sheet tree of the plan: headings own their rows, every row feeds the total the plan
// names. Headings borrow the stored expand states they toggle.
void MapPlan(LayoutTree& tree, const Sheet::Plan& plan, CYear& year,
             const EntityAddress& position) {
    // A row without an item has a negative type and gets an empty address, so it cannot be matched
    // by type and item when the note markers look for their row.
    const auto address = [&](int type, int item) {
        return type < 0 ? EntityAddress()
                        : EntityAddress(position.view, position.scenario, position.company,
                                        position.year, type, item);
    };
    const auto& rows = plan.rows;
    // Totals first, from the bottom up, so that each one's target exists.
    std::vector<std::unique_ptr<CTotal>> totals(rows.size());
    // Raw pointers are kept apart from the owning ones because the second loop moves each total
    // into the tree, while rows after it may still ask for it as a target. Moving the unique_ptr
    // does not move the total, so the pointers stay good.
    std::vector<CTotal*> targets(rows.size(), nullptr);
    const auto target = [&](const Sheet::Row& row) {
        return row.target >= 0 ? targets[static_cast<size_t>(row.target)] : nullptr;
    };
    // The unsigned index counts down from the last row to 0 and copes with an empty plan. If row 3
    // feeds the total in row 7, row 7 is created first and targets[7] is set when row 3 asks for
    // it. A total that named a row above itself would get nullptr here.
    for (size_t i = rows.size(); i-- > 0;) {
        const auto& row = rows[i];
        if (!row.IsTotal()) continue;
        auto total = std::make_unique<CTotal>(row.caption, row.total, row.spaceAfter, target(row),
                                              row.add, Glyph(row.connector), row.highlighted,
                                              row.percentages, address(row.type, row.item));
        total->SetPositiveIsGood(row.positiveIsGood);
        total->SetMarksBreaches(row.role == Sheet::Role::BankClosing);
        targets[i] = total.get();
        totals[i] = std::move(total);
    }
    std::vector<Node*> nodes(rows.size(), nullptr);
    // The second loop runs top down, the order in which the tree shows the rows and in which a
    // parent must come before its children. By now all totals exist, so a line can feed one that
    // stands further down.
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        std::unique_ptr<CLayout> element;
        switch (row.kind) {
            case Sheet::RowKind::Heading: {
                // The heading keeps this pointer and writes the toggled state through it, so the
                // tree must not outlive the year it was built from.
                std::int32_t* state = Sheet::ExpandStatePointer(year, row);
                std::unique_ptr<CLineHeader> heading;
                if (row.role == Sheet::Role::ItemHeading) {
                    heading = std::make_unique<CLineHeader>(address(row.type, row.item), row.indent,
                                                            state);
                } else {
                    heading = std::make_unique<CLineHeader>(row.caption, row.indent, state);
                }
                heading->SetExpandTarget(row.expand);
                element = std::move(heading);
                break;
            }
            case Sheet::RowKind::Line: {
                // A line finds its item, caption and arrays when it is laid out.
                auto line =
                    std::make_unique<CLine>(address(row.type, row.item), row.sub, target(row),
                                            row.add, row.spaceBefore, Glyph(row.connector));
                line->SetTotalMode(row.total);
                line->SetPercentAllowed(row.percentages);
                element = std::move(line);
                break;
            }
            case Sheet::RowKind::Total:
            case Sheet::RowKind::Derived:
                // Hands over the total made in the first loop instead of creating another, because
                // other rows already point at that very object. Its slot is empty afterwards.
                element = std::move(totals[i]);
                break;
            case Sheet::RowKind::Note:
                element = std::make_unique<CNoteBox>(address(row.type, row.item), -1, nullptr,
                                                     Glyph(row.connector));
                break;
        }
        // The plan's hidden flag is passed on for headings, totals and notes but not for lines.
        // Both calls rely on the switch having set an element, so a new row kind needs a case of
        // its own.
        if (row.hidden && row.kind != Sheet::RowKind::Line) element->SetHidden(true);
        if (row.collapsed) element->SetCollapsed(true);
        // Parents are looked up among the nodes made so far. A row whose parent came later in the
        // plan would find nullptr and end up at the top level.
        Node* parent = row.parent >= 0 ? nodes[static_cast<size_t>(row.parent)] : nullptr;
        nodes[i] = parent != nullptr ? tree.AddChild(parent, std::move(element))
                                     : tree.Append(std::move(element));
    }
}

// The element that shows a row for its note markers: the heading of a tax item's, an
// investment's or a loan's block, otherwise the row's own line; nullptr when the sheet has none.
Node* MarkerRow(const LayoutTree& tree, int type, int item) {
    // The walk covers the whole tree and keeps the first heading and the first item line that
    // match. It does not stop at a line, because a heading found later still takes precedence.
    Node* heading = nullptr;
    Node* line = nullptr;
    // The lambda receives itself as its first argument, since a lambda held in an auto variable
    // cannot call itself by name. It loops over siblings and recurses only into children, so the
    // depth follows the nesting and not the number of rows.
    const auto walk = [&](const auto& self, const Node* node) -> void {
        for (; node != nullptr; node = node->next) {
            const CLayout* e = node->element.get();
            const auto& a = e->Address();
            if (a.type == type && a.item == item) {
                if (heading == nullptr && dynamic_cast<const CLineHeader*>(e) != nullptr)
                    heading = const_cast<Node*>(node);
                const auto* l = dynamic_cast<const CLine*>(e);
                // An item can have several lines with the same address; only the one of the
                // item-row kind may carry markers.
                if (line == nullptr && l != nullptr && l->LineKind() == Sheet::kItemRow)
                    line = const_cast<Node*>(node);
            }
            self(self, node->firstChild);
        }
    };
    walk(walk, tree.First());
    return heading != nullptr ? heading : line;
}

// The markers of the notes' links, in note and entry order, each the last child of its row; a
// marker that follows another on the same row is owned by it.
void AddMarkers(LayoutTree& tree, const CYear& year, const EntityAddress& position) {
    // This has to run after the plan is mapped: it searches the finished rows, and a marker must
    // come behind the children a heading already has. Links whose row is not on the sheet are
    // passed over.
    for (int n = 0; n < year.GetItemCount(Item::Note); ++n) {
        const auto* note = year.FindItemAs<Item::CNote>(Item::Note, n);
        if (note == nullptr) continue;
        for (size_t j = 0; j < note->entries.size(); ++j) {
            const auto& link = note->entries[j];
            Node* row = MarkerRow(tree, link.type, link.position);
            if (row == nullptr) continue;
            CNoteBox* owner = nullptr;
            // Since markers are appended, the last child tells whether the row has one already.
            // With two links to one row, the first marker finds none and has no owner; the second
            // finds the first and is owned by it, even when the links belong to different notes.
            if (row->lastChild != nullptr) {
                owner = dynamic_cast<CNoteBox*>(row->lastChild->element.get());
                // A note box with a negative entry is a note's own row, created with -1 when the
                // plan was mapped, and not a marker. It cannot own one.
                if (owner != nullptr && owner->Entry() < 0) owner = nullptr;
            }
            auto marker = std::make_unique<CNoteBox>(
                EntityAddress(position.view, position.scenario, position.company, position.year,
                              Item::Note, n),
                static_cast<int>(j), owner, 8);
            marker->SetRow(row->element.get());
            tree.AddChild(row, std::move(marker));
        }
    }
}

}  // namespace

// Goes down the levels from views to years and stops at the first level where nothing is chosen.
// The strips of views and scenarios are there for any position; companies need a chosen scenario,
// and years and graphs need a chosen company.
void BuildFrameTree(LayoutTree& tree, const CPERT& root, const EntityAddress& position) {
    tree.Clear();
    tree.Append(std::make_unique<CPageHeader>());
    // A strip holds a tab for every shown entity of the level that exists; a level whose owner
    // does not resolve gets an empty strip.
    const auto strip = [&](int level, auto&& addTabs) {
        // The page gets plain pointers to its tabs, while the tree owns both. Tabs therefore must
        // not be removed from the tree on their own; clearing the whole tree drops them together
        // with their page.
        std::vector<CTab*> tabs;
        const auto add = [&](const EntityAddress& address) {
            // The year strip also holds the graph tabs, which are tabs of the graph level.
            const bool graph = address.year == kNo && address.graph != kNo;
            const int tabLevel = graph ? static_cast<int>(Database::Level::Graph) : level;
            auto tab = std::make_unique<CTab>(address, tabLevel);
            tabs.push_back(tab.get());
            tree.Append(std::move(tab));
        };
        // The tabs are appended while this runs and the page only afterwards, so a strip's tabs
        // always precede their page in tree order.
        addTabs(add);
        tree.Append(std::make_unique<CPage>(level, std::move(tabs)));
    };
    strip(0, [&](auto& add) {
        for (int v = 0; v < root.GetViewCount(); ++v) {
            const auto* view = root.FindView(v);
            if (view != nullptr && !view->IsHidden())
                add(EntityAddress(v, kNo, kNo, kNo, kNo, kNo));
        }
    });
    const int v = position.view;
    strip(1, [&](auto& add) {
        const auto* view = root.FindView(v);
        if (view == nullptr) return;
        // Scenarios, like the companies below, are tried from index -1, one before the counted
        // ones. That index gets a tab only if the lookup returns a visible entity for it. Views
        // and years start at 0.
        for (int s = -1; s < view->GetScenarioCount(); ++s) {
            const auto* scenario = view->FindScenario(s);
            if (scenario != nullptr && !scenario->IsHidden())
                add(EntityAddress(v, s, kNo, kNo, kNo, kNo));
        }
    });
    if (position.scenario == kNo) return;
    strip(2, [&](auto& add) {
        const auto* scenario = root.FindScenario(v, position.scenario);
        if (scenario == nullptr) return;
        for (int c = -1; c < scenario->GetCompanyCount(); ++c) {
            const auto* company = scenario->FindCompany(c);
            if (company != nullptr && !company->IsHidden())
                add(EntityAddress(v, position.scenario, c, kNo, kNo, kNo));
        }
    });
    if (position.company == kNo) return;
    strip(3, [&](auto& add) {
        const auto* company = root.FindCompany(v, position.scenario, position.company);
        if (company == nullptr) return;
        for (int y = 0; y < company->GetYearCount(); ++y) {
            const auto* year = company->FindYear(y);
            if (year != nullptr && !year->IsHidden())
                add(EntityAddress(v, position.scenario, position.company, y, kNo, kNo));
        }
        // The graphs live in the first year.
        const auto* first = company->FindYear(0);
        // Graph tabs follow the year tabs and carry no year in their address. They are offered
        // even when the first year itself is hidden, since only the graph's own flag is tested.
        if (first == nullptr) return;
        for (int g = 0; g < first->GetGraphCount(); ++g) {
            const auto* graph = first->graphs.Find(g);
            if (graph != nullptr && !graph->IsHidden())
                add(EntityAddress(v, position.scenario, position.company, kNo, kNo, kNo, g));
        }
    });
}

// Clears the tree before anything else, so a position that does not resolve leaves an empty sheet
// and not the previous one. The outline argument overrides the expand states with 1 for collapsed
// and 2 for expanded; any other value uses the stored ones.
void BuildSheetTree(LayoutTree& tree, const CPERT& root, const EntityAddress& position,
                    int outline) {
    tree.Clear();
    if (position.year == kNo) {
        // A graph tab shows its graph page.
        if (position.graph != kNo && position.scenario != kNo && position.company != kNo) {
            // Whether the graph exists is not checked here. GraphShown decides that during layout,
            // and without the graph the sheet area stays empty and the page is not drawn.
            tree.Append(std::make_unique<CGraphPage>(EntityAddress(position.view, position.scenario,
                                                                   position.company, kNo, kNo, kNo,
                                                                   position.graph)));
        }
        return;
    }
    // No sheet for a position that does not resolve. The expand boxes toggle the states stored in
    // the year and its items.
    auto* company = root.FindCompany(position.view, position.scenario, position.company);
    CYear* year = company != nullptr ? company->FindYear(position.year) : nullptr;
    if (year == nullptr) return;
    Sheet::Options options;
    options.edition = Database::Edition::Advanced;
    options.taxMode = root.GetTaxMode(position.view);
    options.outline = outline == 1   ? Sheet::Outline::Collapsed
                      : outline == 2 ? Sheet::Outline::Expanded
                                     : Sheet::Outline::Stored;
    const Sheet::Plan plan = Sheet::BuildPlan(*company, *year, options);
    tree.Append(std::make_unique<CColumnHeaders>(position));
    MapPlan(tree, plan, *year, position);
    AddMarkers(tree, *year, position);
}

// ---- passes ----

int WholeRows(int scroll, int rowHeight) {
    // Rounds up to a full row: with rows of 20, a scroll of 25 becomes (25 + 19) / 20 * 20 = 40,
    // while 40 stays 40. A negative scroll becomes 0, and without a usable row height the scroll
    // is returned unrounded, which also avoids dividing by zero.
    if (scroll <= 0 || rowHeight <= 0) return std::max(0, scroll);
    return (scroll + rowHeight - 1) / rowHeight * rowHeight;
}

// Printing ignores the screen zoom. The minimum size of 10 applies before zooming, so the result
// can be smaller: size 10 at 50 percent gives 5.
FontSpec AdvancedPage::SheetFont(const Input& input) const {
    const int zoom = input.printing ? 100 : std::clamp(input.zoom, 10, 400);
    return FontSpec{input.fields.fontName, std::max(10, input.fields.fontSize) * zoom / 100, 400,
                    0};
}

// Splits the value columns into bands as wide as the page and moves the requested band to the left
// edge. With fixedRight 100, a value area 300 wide and groups at 100-220, 230-350, 360-480 and
// 490-610, the bands are 100-350 and 360-610. Page 1 then shifts by 260, so its groups stand at
// 100-220 and 230-350. It expects columns laid out without horizontal scroll, as printing does.
void PlaceHorizontalBand(SheetGeometry& g, int fixedRight, int page, int monthsPerBand,
                         int months) {
    // The column groups (and spare columns) in their order, as laid out from fixedRight, each
    // with its month (-1 for the columns after the months).
    struct Unit {
        int left, right, month;
    };
    std::vector<Unit> units;
    for (size_t i = 0; i < g.groups.size(); ++i) {
        const auto& group = g.groups[i];
        // Group positions below the month count are months; the totals and percentages behind them
        // get -1. In a year of nine months, groups 9 to 11 were never filled and drop out through
        // the width test below.
        const int month = static_cast<int>(i) < std::min(months, 12) ? static_cast<int>(i) : -1;
        if (group.second > group.first) units.push_back({group.first, group.second, month});
    }
    for (int spare = 0; spare < 3; ++spare) {
        const auto& column = g.valueColumns[static_cast<size_t>(kSpareColumn + spare)];
        if (column.second > column.first) units.push_back({column.first, column.second, -1});
    }
    // A group that would cross the right edge of a band starts the next one; with a count of
    // months per band, every that many months starts one.
    const int width = std::max(1, g.valueArea.Width());
    std::vector<std::pair<int, int>> bands;
    int monthsInBand = 0;
    for (const auto& [left, right, month] : units) {
        // With a fixed count only a month can start a band, so totals, percentages and spare
        // columns stay with the last months even when they exceed the width. At 3 per band, the
        // fourth month opens the second band. Without a count, a group wider than the page still
        // gets a band, because a band always takes its first group.
        const bool full = monthsPerBand > 0 ? month >= 0 && monthsInBand >= monthsPerBand
                                            : !bands.empty() && right - bands.back().first > width;
        if (bands.empty()) {
            bands.push_back({fixedRight, right});
        } else if (full) {
            bands.push_back({left, right});
            monthsInBand = 0;
        } else {
            bands.back().second = right;
        }
        if (month >= 0) ++monthsInBand;
    }
    int widest = 0;
    for (const auto& [left, right] : bands)
        widest = std::max(widest, right - left);
    // Replaces the value area's share of the client width by the widest band: the client width a
    // page needs for its largest band to fit. It must be computed before the value area is trimmed
    // below.
    g.bandClientWidth = g.client.Width() - (g.valueArea.right - fixedRight) + widest;
    // Without any shown column there is nothing to shift, and the single page the caller has set
    // up stays in force.
    if (bands.empty()) return;
    // A page number past the end shows the last band and a negative one the first.
    const size_t h = static_cast<size_t>(std::clamp(page, 0, static_cast<int>(bands.size()) - 1));
    const int offset = bands[h].first - fixedRight;
    // Columns of no width are left at 0,0, which marks them as not shown. The shown columns of
    // other bands are shifted as well and land left or right of the trimmed value area.
    const auto shift = [&](std::pair<int, int>& column) {
        if (column.second > column.first) {
            column.first -= offset;
            column.second -= offset;
        }
    };
    for (auto& column : g.valueColumns)
        shift(column);
    for (auto& group : g.groups)
        shift(group);
    g.contentRight -= offset;
    g.valueArea.right = std::min(g.valueArea.right, bands[h].second - offset);
    g.horizontalPage = static_cast<int>(h);
    g.horizontalOffset = offset;
    g.horizontalPages = static_cast<int>(bands.size());
}

// Reads the company that Layout resolved, so it must not be asked before that has happened for the
// same input.
bool AdvancedPage::GraphShown(const Input& input) const {
    const auto& p = input.position;
    if (p.year != kNo || p.graph == kNo || company_ == nullptr) return false;
    const CYear* first = company_->FindYear(0);
    return first != nullptr && first->graphs.Find(p.graph) != nullptr;
}

// Works from the outside in: units and fonts, then the nested tab strips and frames, then the
// sheet and its columns. It also puts the row cursor at its start, so it has to run before the
// elements are laid out in every pass. The frame tree must be built already, since its tabs decide
// which strips take up space.
void AdvancedPage::ComputeGeometry(DeviceContext& dc, const Input& input, bool measure) {
    auto& g = geometry_;
    g.printing = input.printing;
    g.zoom = input.printing ? 100 : input.zoom;
    const double ux = dc.UnitsPerMmX();
    const double uy = dc.UnitsPerMmY();
    g.u05 = {UnitsAtZoom(0.5, g.zoom, ux), UnitsAtZoom(0.5, g.zoom, uy)};
    g.u1 = {UnitsAtZoom(1, g.zoom, ux), UnitsAtZoom(1, g.zoom, uy)};
    g.u15 = {UnitsAtZoom(1.5, g.zoom, ux), UnitsAtZoom(1.5, g.zoom, uy)};
    g.u25 = {UnitsAtZoom(2.5, g.zoom, ux), UnitsAtZoom(2.5, g.zoom, uy)};
    const FontSpec font = SheetFont(input);
    dc.SelectFont(font);
    g.textHeight = dc.FontHeight();
    g.rowHeight =
        g.textHeight + (input.printing && input.tightRows ? FittedLead(g.textHeight) : g.u1.y);
    // The larger title font is selected only to measure the header. The sheet font must be
    // selected again right after, because the column widths below are measured with whatever font
    // is current.
    dc.SelectFont(FontSpec{font.face, DerivedFontSize(dc, g.textHeight, 150), 900, 0});
    const int titleHeight = dc.TextExtent("Fg").cy;
    dc.SelectFont(font);

    g.client = input.client;
    const Rect& c = g.client;
    g.header =
        Rect{c.left + g.u15.x, c.top + g.u05.y, c.right - g.u15.x, c.top + g.u05.y + titleHeight};
    Rect area{c.left + g.u15.x, g.header.bottom + g.u05.y, c.right - g.u15.x, c.bottom - g.u15.y};
    // Which strips have tabs.
    g.stripShown = {false, false, false, false};
    frame_.ForEach([&](CLayout& e) {
        // Levels 3 and 4 share the last strip, so a company with graph tabs and no visible year
        // still shows it.
        if (auto* tab = dynamic_cast<CTab*>(&e); tab != nullptr && tab->Level() <= 4)
            g.stripShown[static_cast<size_t>(std::min(tab->Level(), 3))] = true;
    });
    const int tabHeight = g.textHeight + 2 * g.u05.y + g.u05.y;
    // Each shown level takes its strip and frame out of the area the previous one left. The first
    // strip runs down the left side, the others across the top. A level without tabs takes no
    // space, so the next one starts in the same area.
    for (size_t level = 0; level < 4; ++level) {
        g.frameShown[level] = g.stripShown[level];
        if (!g.stripShown[level]) {
            g.frames[level] = Rect{};
            continue;
        }
        if (level == 0) {
            g.strips[0] = Rect{area.left, area.top + g.u25.y, area.left + tabHeight, area.bottom};
            g.stripCursor[0] = g.strips[0].top;
            // The frame starts one unit inside the strip, so that tabs and frame overlap by their
            // border. The other levels do the same vertically.
            g.frames[0] = Rect{g.strips[0].right - 1, area.top, area.right, area.bottom};
        } else {
            g.strips[level] = Rect{area.left, area.top, area.right, area.top + tabHeight};
            g.stripCursor[level] = area.left + g.u25.x;
            g.frames[level] = Rect{area.left, g.strips[level].bottom - 1, area.right, area.bottom};
        }
        area = g.frames[level].Deflate(g.u1.x, g.u1.y);
    }
    // The sheet needs the last strip as well as a year or graph that resolves. Otherwise it is
    // empty, and Paint skips the whole sheet tree.
    g.sheet = g.frameShown[3] && (year_ != nullptr || GraphShown(input))
                  ? g.frames[3].Deflate(g.u15.x, g.u15.y)
                  : Rect{};
    if (g.sheet.Empty()) g.sheet = Rect{};

    // Columns from the widths the last pass measured.
    g.usedDescription = std::max(g.maxDescription, dc.TextExtent("Description").cx);
    g.usedNote = g.maxNote;
    g.usedValue = std::max(g.maxValue, dc.TextExtent("Expected").cx);
    g.usedTax = g.maxTax;
    g.scrollX = input.printing ? 0 : input.scrollX;
    // On screen the rows start at whole rows below the column headings, so that no row shows
    // cut in half under them.
    g.scrollY = input.printing ? input.scrollY : WholeRows(input.scrollY, g.rowHeight);
    g.columnHeaderHeight = g.rowHeight * (input.printing ? 2 : 3);
    g.toggleWidth = std::max(g.u25.x, g.textHeight * 2 / 3);
    const Rect& sh = g.sheet;
    g.boxLeft = sh.left;
    g.boxRight = sh.left + g.textHeight;
    g.descriptionLeft = g.boxRight + g.u05.x;
    g.descriptionRight = g.descriptionLeft + g.usedDescription;
    int x = g.descriptionRight;
    const CYear* year = year_;
    // Without notes the column keeps equal left and right edges and takes no space, not even a
    // gap.
    g.notesLeft = g.notesRight = x;
    if (year != nullptr && year->GetItemCount(Item::Note) > 0) {
        g.notesLeft = x + g.u25.x;
        g.notesRight = g.notesLeft + std::max(g.usedNote, dc.TextExtent("Notes").cx);
        x = g.notesRight;
    }
    const size_t taxes = year != nullptr ? static_cast<size_t>(year->GetItemCount(Item::Tax)) : 0;
    // The last pass may have measured a year with a different number of taxes. Extra widths are
    // dropped and new ones start at 0, which still gives a column as wide as the text is high.
    g.usedTax.resize(taxes, 0);
    g.taxColumns.assign(taxes, {0, 0});
    for (size_t t = 0; t < taxes; ++t) {
        const int left = x + g.u25.x;
        g.taxColumns[t] = {left, left + std::max(g.usedTax[t], g.textHeight)};
        x = g.taxColumns[t].second;
    }
    // Everything left of this edge stays in place when the sheet scrolls sideways; the scroll
    // offset is first subtracted where the value columns begin.
    const int fixedRight = x + g.u15.x;
    g.valueArea = Rect{fixedRight, sh.top, sh.right, sh.bottom};
    g.rowArea = Rect{sh.left, sh.top + g.columnHeaderHeight, sh.right, sh.bottom};
    g.valueColumns.fill({0, 0});
    g.groups.fill({0, 0});
    x = fixedRight - g.scrollX;
    if (year != nullptr) {
        const auto& d = year->display;
        // Places up to three columns side by side from x and leaves x at the start of the next
        // group. A kind that is not shown keeps 0,0 in its slot, so slot numbers do not depend on
        // what is visible.
        const auto group = [&](int index, int firstColumn, const std::array<bool, 3>& shown) {
            const int left = x;
            int count = 0;
            for (int kind = 0; kind < 3; ++kind) {
                if (!shown[static_cast<size_t>(kind)]) continue;
                if (count > 0) x += g.u05.x;
                g.valueColumns[static_cast<size_t>(firstColumn + kind)] = {x, x + g.usedValue};
                x += g.usedValue;
                ++count;
            }
            if (!input.printing && x - left < 3 * g.toggleWidth) {
                // Wide enough for the group's three toggles.
                const int extra = 3 * g.toggleWidth - (x - left);
                if (count == 0) {
                    // On screen a group with no shown column still gets the width of its three
                    // toggles, so they have a place from which the columns can be switched on
                    // again.
                    x += extra;
                } else {
                    // Spreads the missing width evenly, rounded up. With toggles of 20, a gap of 2
                    // and two columns of 25, the group is 52 wide and lacks 8: each column grows
                    // by 4, so 0-25 and 27-52 become 0-29 and 31-60.
                    const int each = (extra + count - 1) / count;
                    int shift = 0;
                    for (int kind = 0; kind < 3; ++kind) {
                        auto& col = g.valueColumns[static_cast<size_t>(firstColumn + kind)];
                        if (!shown[static_cast<size_t>(kind)]) continue;
                        col.first += shift;
                        shift += each;
                        col.second += shift;
                    }
                    x += shift;
                }
            }
            g.groups[static_cast<size_t>(index)] = {left, x};
            // In print a group with nothing shown has no width, and it must not leave a gap
            // either.
            if (x > left) x += g.u25.x;
        };
        // Columns are numbered by the month's place in the year, but the display flags by calendar
        // month, hence the conversion. Totals and percentages use groups 12 and 13, so a year may
        // have at most twelve months.
        for (int k = 0; k < year->months; ++k) {
            const auto m = static_cast<size_t>(year->CalendarMonth(k));
            group(k, 3 * k, {d.actualShown[m], d.expectedShown[m], d.varianceShown[m]});
        }
        group(12, kTotalColumn, {d.actualTotal, d.expectedTotal, d.varianceTotal});
        group(13, kPercentColumn, {d.actualPercentage, d.expectedPercentage, d.variancePercentage});
        // Spare columns belong to no group, which is why PlaceHorizontalBand collects them
        // separately.
        for (int spare = 0; spare < 2; ++spare) {
            if (spare == 0 ? d.extraColumn1 : d.extraColumn2) {
                g.valueColumns[static_cast<size_t>(kSpareColumn + spare)] = {x, x + g.usedValue};
                x += g.usedValue + g.u25.x;
            }
        }
    }
    // This edge is already moved left by the scroll offset; LayoutPass adds the offset back to get
    // the full content width.
    g.contentRight = x;
    g.horizontalPage = 0;
    g.horizontalOffset = 0;
    g.horizontalPages = 1;
    g.bandClientWidth = g.client.Width();
    if (input.printing)
        PlaceHorizontalBand(g, fixedRight, input.horizontalPage, input.monthsPerBand,
                            year != nullptr ? year->months : 12);
    // The cursor for the next row starts above the visible area by the scroll offset, so rows
    // scrolled away fall behind the column headings.
    g.row =
        Rect{sh.left, g.rowArea.top - g.scrollY, sh.right, g.rowArea.top - g.scrollY + g.rowHeight};
    // Notes and headings are measured on every pass; the rows' widths only when they measure.
    g.maxNote = 0;
    // Without measuring, the old maxima must survive, or the comparison in Layout would see
    // changed columns and force a second pass on every paint.
    if (measure) {
        g.maxDescription = g.maxValue = 0;
        g.maxTax.assign(taxes, 0);
    } else {
        g.maxTax.resize(taxes, 0);
    }
    g.pageCount = 1;
    g.pageBreak = 0;
}

AdvancedPage::Result AdvancedPage::LayoutPass(DeviceContext& dc, const Input& input, bool measure) {
    ComputeGeometry(dc, input, measure);
    const CYear* year = year_;
    const Database::CCompany* company = company_;
    LayoutContext ctx{dc,
                      input.root,
                      input.fields,
                      geometry_,
                      input.position,
                      input.selection,
                      input.noteSelection,
                      year,
                      company,
                      input.position.year,
                      input.scrollToSelection,
                      0,
                      false,
                      measure};
    // Both trees are laid out in tree order on the same context, the frame first. The elements
    // change the geometry as they go, so the results below may only be read afterwards.
    frame_.ForEach([&](CLayout& e) { e.Layout(ctx); });
    sheet_.ForEach([&](CLayout& e) { e.Layout(ctx); });
    Result result;
    const auto& g = geometry_;
    result.visibleWidth = std::max(0, g.valueArea.Width());
    result.visibleHeight = std::max(0, g.rowArea.Height());
    result.contentWidth = std::max(0, g.contentRight + g.scrollX - g.valueArea.left);
    // Derived from where the row cursor ended. With the row area at 100 and a scroll of 40 it
    // starts at 60; ten rows of 20 bring it to 260, and 260 + 40 - 100 gives the full height of
    // 200.
    result.contentHeight = std::max(0, g.row.top + g.scrollY - g.rowArea.top);
    result.scrollDelta = ctx.scrollDelta;
    result.verticalPages = g.pageCount;
    result.horizontalPages = g.horizontalPages;
    result.bandClientWidth = g.bandClientWidth;
    return result;
}

AdvancedPage::Result AdvancedPage::Layout(DeviceContext& dc, const Input& input) {
    // New elements have measured nothing yet, so the record of the last measurement is dropped
    // together with the old trees.
    if (rebuild_) {
        BuildFrameTree(frame_, input.root, input.position);
        BuildSheetTree(sheet_, input.root, input.position, input.outline);
        rebuild_ = false;
        measured_.reset();
    }
    // The current company and year, once per paint; none when they do not resolve.
    const auto& position = input.position;
    // These pointers are borrowed from the document and renewed on each call. Geometry, GraphShown
    // and Paint all use them, so they must be set before the first pass.
    company_ = input.root.FindCompany(position.view, position.scenario, position.company);
    year_ =
        company_ != nullptr && position.year != kNo ? company_->FindYear(position.year) : nullptr;
    // The rows are measured again after a rebuild and when the values, the font or the year
    // may have changed; printing always measures.
    const Measured now{input.revision, SheetFont(input), year_};
    // Revision 0 means that the caller cannot tell whether values changed, so it always measures.
    // Neither such a pass nor a printed one is remembered, which makes the next layout measure
    // again.
    const bool measure =
        input.printing || input.revision == 0 || !measured_ || !(*measured_ == now);
    Result result = LayoutPass(dc, input, measure);
    measured_ = now;
    if (input.printing || input.revision == 0) measured_.reset();
    // Widths measured by this pass take effect in a second one when they change the columns.
    const auto& g = geometry_;
    // The elements may have left another font selected, and the two heading texts must be measured
    // with the same font ComputeGeometry used, or the comparison would report a change that is
    // none.
    dc.SelectFont(SheetFont(input));
    const bool changed =
        std::max(g.maxDescription, dc.TextExtent("Description").cx) != g.usedDescription ||
        g.maxNote != g.usedNote ||
        std::max(g.maxValue, dc.TextExtent("Expected").cx) != g.usedValue || g.maxTax != g.usedTax;
    // The second pass always measures and its result replaces the first. There is no third, so a
    // paint costs two passes at most.
    if (changed) result = LayoutPass(dc, input, true);
    return result;
}

AdvancedPage::Result AdvancedPage::Paint(DeviceContext& dc, const Input& input) {
    // Layout must come first: it builds the trees and sets the geometry, company and year that the
    // drawing context is filled with.
    const Result result = Layout(dc, input);
    const auto& g = geometry_;
    dc.SetClip(Rect{});
    dc.FillRect(input.client, input.printing ? Colours::kWhite : Rgb(236, 236, 236));
    const CYear* year = year_;
    const Database::CCompany* company = company_;
    DrawContext ctx{dc,
                    input.root,
                    input.fields,
                    geometry_,
                    year != nullptr ? &year->display : nullptr,
                    year,
                    company,
                    input.position.year,
                    input.root.GetTaxMode(input.position.view),
                    0,
                    input.noteSelection,
                    &breachMarks_,
                    input.position};
    // The drawing elements refill this list through the context, so it holds the marks of the
    // latest paint only and does not grow from one paint to the next.
    breachMarks_.clear();
    dc.SelectFont(SheetFont(input));
    frame_.ForEach([&](CLayout& e) { e.Draw(ctx); });
    if (!g.sheet.Empty() && (year != nullptr || GraphShown(input))) {
        // Rows partly scrolled out of the sheet must not draw over the tabs and frames. The clip
        // is lifted again for the drag image, which may lie anywhere.
        dc.SetClip(g.sheet);
        sheet_.ForEach([&](CLayout& e) { e.Draw(ctx); });
        dc.SetClip(Rect{});
    }
    // The drag image goes over both trees.
    if (overlay_ != nullptr) overlay_->Draw(ctx);
    return result;
}

std::string AdvancedPage::ToolTipAt(int x, int y) const {
    // The cells are those of the last paint, so before the first paint there is no tip. Where
    // marks overlap, the one drawn first answers.
    for (const auto& mark : breachMarks_) {
        if (mark.cell.Contains(x, y)) return BreachTip(mark.beyond);
    }
    return {};
}

CLayout* AdvancedPage::ElementAt(int x, int y) const {
    // The sheet's frame lies under every row: it answers only where no other element does. A
    // note marker answers before the row it lies on.
    CLayout* found = nullptr;
    CLayout* frame = nullptr;
    CLayout* marker = nullptr;
    const auto probe = [&](CLayout& e) {
        // Markers are tested before the early return below, because a row comes before its markers
        // in the tree and would otherwise end the search for them.
        if (marker == nullptr && e.GetKind() == 3 && e.HitTest(x, y)) marker = &e;
        if (found != nullptr || !e.HitTest(x, y)) return;
        if (dynamic_cast<const CPage*>(&e) != nullptr) {
            if (frame == nullptr) frame = &e;
        } else {
            found = &e;
        }
    };
    // The frame tree is probed first, so a tab or the header wins over a sheet row at the same
    // point. The result is nullptr when nothing is hit.
    frame_.ForEach(probe);
    sheet_.ForEach(probe);
    if (marker != nullptr) return marker;
    return found != nullptr ? found : frame;
}

}  // namespace Display

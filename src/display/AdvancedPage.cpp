#include "display/AdvancedPage.h"

#include "model/ModelError.h"
#include "model/PERT.h"
#include "persistence/DocumentFields.h"

namespace Display {

using Database::CPERT;
using Database::CYear;
constexpr int kNo = EntityAddress::NoIndex;

namespace {

// Box glyphs of the rows.
constexpr int kStub = 4;
constexpr int kTee = 5;
constexpr int kEnd = 6;
constexpr int kNoBox = 8;

using Node = LayoutTree::Node;

class SheetBuilder {
  public:
    SheetBuilder(LayoutTree& tree, const CPERT& root, const EntityAddress& position)
        : tree_(tree),
          position_(position),
          company_(root.GetCompany(position.view, position.scenario, position.company)),
          year_(company_.GetYear(position.year)) {}

    void Build();
    void ApplyCollapse(int outline);

  private:
    EntityAddress Row(int type, int item) const {
        return EntityAddress(position_.view, position_.scenario, position_.company, position_.year,
                             type, item);
    }
    // The year's section state, changed by the expand box of the heading.
    std::int32_t* SectionState(int index) {
        return &const_cast<CYear&>(year_).sectionExpanded[static_cast<size_t>(index)];
    }
    Node* Heading(Node* parent, const std::string& caption, std::int32_t* state, int indent = 1) {
        auto heading = std::make_unique<CLineHeader>(caption, indent, state);
        return parent != nullptr ? tree_.AddChild(parent, std::move(heading))
                                 : tree_.Append(std::move(heading));
    }
    Node* ItemHeading(Node* parent, int type, int item, std::int32_t* state) {
        auto heading = std::make_unique<CLineHeader>(Row(type, item), 2, state);
        return parent != nullptr ? tree_.AddChild(parent, std::move(heading))
                                 : tree_.Append(std::move(heading));
    }
    CLine* Line(Node* parent, int type, int item, int kind, CTotal* target, int sign = 1,
                int totalMode = kSum, bool percent = true, bool spaceBefore = false) {
        auto line = std::make_unique<CLine>(Row(type, item), kind, target, true, spaceBefore, kTee);
        line->SetSign(sign);
        line->SetTotalMode(totalMode);
        line->SetPercentAllowed(percent);
        CLine* raw = line.get();
        tree_.AddChild(parent, std::move(line));
        return raw;
    }
    static std::unique_ptr<CTotal> Total(const std::string& caption, int mode, bool spaceAfter,
                                         CTotal* target, bool add, int box, bool percent,
                                         bool highlighted = false,
                                         const EntityAddress& address = EntityAddress()) {
        auto total = std::make_unique<CTotal>(caption, mode, spaceAfter, target, add, box,
                                              highlighted, percent, address);
        // A total that adds into its target (income-like) is bad when negative, one that
        // subtracts (cost-like) when positive.
        total->SetPositiveIsGood(add);
        return total;
    }
    CTotal* Place(Node* parent, std::unique_ptr<CTotal> total) {
        CTotal* raw = total.get();
        if (parent != nullptr) {
            tree_.AddChild(parent, std::move(total));
        } else {
            tree_.Append(std::move(total));
        }
        return raw;
    }
    // A section: heading, one line per item of the type (none for type -1), the extra rows
    // added by extras (heading, total), the closing total into target; hidden whole when it has
    // no rows.
    template <class Extras>
    void Section(const std::string& caption, int state, int type, const std::string& totalCaption,
                 CTotal* target, bool add, bool hasRows, Extras&& extras);
    void Section(const std::string& caption, int type, const std::string& totalCaption,
                 CTotal* target, bool add) {
        Section(caption, type, type, totalCaption, target, add, Count(type) > 0,
                [](Node*, CTotal*) {});
    }
    std::string TaxNames(const std::vector<int>& taxes) const {
        std::string names;
        for (const int t : taxes) {
            if (!names.empty()) names += '/';
            names += year_.GetItem(Item::Tax, t).GetName();
        }
        return names;
    }
    int Count(int type) const { return year_.GetItemCount(type); }

    LayoutTree& tree_;
    EntityAddress position_;
    const Database::CCompany& company_;
    const CYear& year_;
    int nonEmpty_ = 0;  // sections with rows so far, for the automatic derived lines
};

template <class Extras>
void SheetBuilder::Section(const std::string& caption, int state, int type,
                           const std::string& totalCaption, CTotal* target, bool add, bool hasRows,
                           Extras&& extras) {
    auto total = Total(totalCaption, kSum, true, target, add, kEnd, true);
    CTotal* raw = total.get();
    Node* heading = Heading(nullptr, caption, SectionState(state));
    if (type >= 0) {
        for (int i = 0; i < Count(type); ++i)
            Line(heading, type, i, kItemRow, raw);
    }
    extras(heading, raw);
    Place(heading, std::move(total));
    if (hasRows) {
        ++nonEmpty_;
    } else {
        heading->element->SetHidden(true);
        raw->SetHidden(true);
    }
}

void SheetBuilder::Build() {
    // Derived lines first: every source needs its target.
    std::array<std::unique_ptr<CTotal>, 6> derived;
    std::vector<int> taxes;
    for (int t = 0; t < Count(Item::Tax); ++t) {
        if (!year_.GetItem(Item::Tax, t).IsHidden()) taxes.push_back(t);
    }
    const std::string taxNames = TaxNames(taxes);
    auto closing = Total("Closing Balance", kLastMonth, false, nullptr, true, kEnd, false);
    auto bankNet = Total("Net Movement", kSum, false, closing.get(), true, kStub, false, true,
                         Row(Item::BankAC, 0));
    const bool hasBank = Count(Item::BankAC) > 0;
    for (int i = 5; i >= 0; --i) {
        std::string caption = year_.captions[static_cast<size_t>(i)];
        if (year_.captionAppendTax[static_cast<size_t>(i)]) caption += taxNames;
        CTotal* target = i == 5 ? (hasBank ? bankNet.get() : nullptr)
                                : derived[static_cast<size_t>(i + 1)].get();
        derived[static_cast<size_t>(i)] = Total(caption, kSum, true, target, true, kNoBox, true);
    }
    std::array<CTotal*, 6> d{};
    for (size_t i = 0; i < 6; ++i)
        d[i] = derived[i].get();

    const int loans = Count(Item::Loan);
    const int investments = Count(Item::Investment);
    const auto showDerived = [&](int i, bool automatic) {
        const int option = year_.captionOptions[static_cast<size_t>(i)];
        if (option == 2 || (option == 0 && !automatic)) d[static_cast<size_t>(i)]->SetHidden(true);
        Place(nullptr, std::move(derived[static_cast<size_t>(i)]));
    };
    const auto lines = [&](Node* heading, int type, int count, int kind, CTotal* total) {
        for (int i = 0; i < count; ++i)
            Line(heading, type, i, kind, total);
    };

    Section("INCOME", Item::Income, "Total Income", d[0], true);
    Section("DIRECT COSTS", Item::DirectCost, "Total Direct Costs", d[0], false);
    const bool expenses = Count(Item::Expense) > 0;
    showDerived(0, nonEmpty_ >= 2 && expenses);
    Section("EXPENSES", Item::Expense, "Total Expenses", d[1], false);
    const bool interest = hasBank || loans > 0;
    showDerived(1, nonEmpty_ >= 2 && interest);
    Section("INTEREST", 13, -1, "Total Interest", d[2], false, interest,
            [&](Node* h, CTotal* total) {
                if (hasBank) Line(h, Item::BankAC, 0, kBankOverdraftInterest, total);
                lines(h, Item::Loan, loans, kLoanInterest, total);
            });
    const bool otherIncome = Count(Item::OtherIncome) > 0 || investments > 0 || hasBank;
    showDerived(2, nonEmpty_ >= 2 && otherIncome);
    Section("OTHER INCOME", Item::OtherIncome, Item::OtherIncome, "Total Other Income", d[3], true,
            otherIncome, [&](Node* h, CTotal* total) {
                if (hasBank) Line(h, Item::BankAC, 0, kBankCreditInterest, total);
                lines(h, Item::Investment, investments, kLoanInterest, total);
            });
    const bool receipts = Count(Item::CapitalReceipt) > 0 || loans > 0 || investments > 0;
    const bool capitalExpenses = Count(Item::CapitalExpense) > 0;
    const bool payments = Count(Item::CapitalPayment) > 0 || loans > 0 || investments > 0;
    showDerived(3, nonEmpty_ >= 1 && (receipts || capitalExpenses || payments));
    Section("CAPITAL RECEIPTS", Item::CapitalReceipt, Item::CapitalReceipt,
            "Total Capital Receipts", d[4], true, receipts, [&](Node* h, CTotal* total) {
                lines(h, Item::Loan, loans, kLoanAdvances, total);
                lines(h, Item::Investment, investments, kLoanPrincipal, total);
            });
    Section("CAPITAL EXPENSES", Item::CapitalExpense, "Total Capital Expenses", d[4], false);
    Section("CAPITAL PAYMENTS", Item::CapitalPayment, Item::CapitalPayment,
            "Total Capital Payments", d[4], false, payments, [&](Node* h, CTotal* total) {
                lines(h, Item::Loan, loans, kLoanPrincipal, total);
                lines(h, Item::Investment, investments, kLoanAdvances, total);
            });
    showDerived(4, nonEmpty_ >= 1 && !taxes.empty());
    // The tax section: one tax closes with its own total; several end with a joint one.
    if (!taxes.empty()) {
        const bool several = taxes.size() >= 2;
        // On sales and on expenses move cash only when amounts are held exclusive of tax.
        const bool exclusive = company_.GetYearCount() > 0 && year_.display.taxExclusive;
        std::unique_ptr<CTotal> joint;
        Node* outer = nullptr;
        if (several) {
            joint = Total("Total " + taxNames, kSum, true, d[5], true, kEnd, true);
            joint->SetPositiveIsGood(false);  // tax is a cost
            outer = Heading(nullptr, taxNames, SectionState(Item::Tax));
        }
        for (const int t : taxes) {
            auto& tax = const_cast<Item::CTaxSum&>(year_.GetItemAs<Item::CTaxSum>(Item::Tax, t));
            const std::string name = tax.GetName();
            auto total = Total((several ? "  Total " : "Total ") + name, kSum, true,
                               several ? joint.get() : d[5], true, several ? kTee : kEnd, true);
            total->SetPositiveIsGood(false);  // tax is a cost
            CTotal* raw = total.get();
            Node* h =
                ItemHeading(outer, Item::Tax, t, several ? &tax.expanded : SectionState(Item::Tax));
            Line(h, Item::Tax, t, kTaxOnSales, exclusive ? raw : nullptr);
            Line(h, Item::Tax, t, kTaxOnExpenses, exclusive ? raw : nullptr, -1);
            Line(h, Item::Tax, t, kTaxPayments, raw, -1);
            Line(h, Item::Tax, t, kTaxRefunds, raw);
            Line(h, Item::Tax, t, kTaxAdjustments, raw);
            Place(h, std::move(total));
        }
        if (several) Place(outer, std::move(joint));
        ++nonEmpty_;
    }
    showDerived(5, nonEmpty_ >= 2 && hasBank);
    // The bank block.
    if (hasBank) {
        CTotal* closingRaw = closing.get();
        Node* h = ItemHeading(nullptr, Item::BankAC, 0, SectionState(Item::BankAC));
        Line(h, Item::BankAC, 0, kBankOpening, closingRaw, 1, kFirstMonth, false);
        Place(h, std::move(bankNet));
        Line(h, Item::BankAC, 0, kBankAdjustments, closingRaw);
        Place(h, std::move(closing));
        Line(h, Item::BankAC, 0, kBankOverdraftLimit, nullptr, 1, kNoTotal, false, true);
        ++nonEmpty_;
    }
    // Investments and loans: a block per item under the heading of the kind.
    for (const int type : {Item::Investment, Item::Loan}) {
        const bool investment = type == Item::Investment;
        auto all = Total(investment ? "Total Investments" : "Total Loans", kLastMonth, true,
                         nullptr, true, kEnd, false);
        CTotal* allRaw = all.get();
        Node* h = Heading(nullptr, investment ? "INVESTMENTS" : "LOANS", SectionState(type));
        for (int i = 0; i < Count(type); ++i) {
            auto& loan = const_cast<Item::CLoan&>(year_.GetItemAs<Item::CLoan>(type, i));
            auto total = Total("  Total " + loan.GetName(), kLastMonth, true, allRaw, true, kTee,
                               false, false, Row(type, i));
            CTotal* raw = total.get();
            Node* block = ItemHeading(h, type, i, &loan.expanded);
            Line(block, type, i, kBlockOpening, raw, 1, kFirstMonth, false);
            Line(block, type, i, kBlockAdvances, raw);
            Line(block, type, i, kBlockInterest, raw);
            Line(block, type, i, kBlockPayments, raw, -1);
            Line(block, type, i, kBlockAdjustments, raw);
            Place(block, std::move(total));
        }
        Place(h, std::move(all));
        if (Count(type) == 0) {
            h->element->SetHidden(true);
            allRaw->SetHidden(true);
        }
    }
    // Notes.
    {
        Node* h = Heading(nullptr, "NOTES", SectionState(Item::Note));
        for (int i = 0; i < Count(Item::Note); ++i) {
            tree_.AddChild(h, std::make_unique<CNoteBox>(Row(Item::Note, i), -1, nullptr, kTee));
        }
        if (Count(Item::Note) == 0) h->element->SetHidden(true);
    }
}

// Collapses the rows under every collapsed heading; a heading's closing total stays.
void CollapseBelow(Node* heading, bool collapse, int outline) {
    for (Node* child = heading->firstChild; child != nullptr; child = child->next) {
        const bool closingTotal =
            child->next == nullptr && dynamic_cast<CTotal*>(child->element.get()) != nullptr;
        if (collapse && !closingTotal) child->element->SetCollapsed(true);
        if (child->firstChild != nullptr) {
            const int state = child->element->GetBoxState();
            const bool own = outline == 1 || (outline == 0 && (state == 0 || state == 2));
            CollapseBelow(child, collapse || (outline != 2 && own), outline);
        }
    }
}

void SheetBuilder::ApplyCollapse(int outline) {
    for (const Node* node = tree_.First(); node != nullptr; node = node->next) {
        if (node->firstChild == nullptr) continue;
        const int state = node->element->GetBoxState();
        const bool collapsed = outline == 1 || (outline == 0 && (state == 0 || state == 2));
        CollapseBelow(const_cast<Node*>(node), collapsed && outline != 2, outline);
    }
}

}  // namespace

void BuildFrameTree(LayoutTree& tree, const CPERT& root, const EntityAddress& position) {
    tree.Clear();
    tree.Append(std::make_unique<CPageHeader>());
    const auto strip = [&](int level, auto&& addTabs) {
        std::vector<CTab*> tabs;
        const auto add = [&](const EntityAddress& address) {
            auto tab = std::make_unique<CTab>(address, level);
            tabs.push_back(tab.get());
            tree.Append(std::move(tab));
        };
        try {
            addTabs(add);
        } catch (const Database::ModelError&) {
        }
        tree.Append(std::make_unique<CPage>(level, std::move(tabs)));
    };
    strip(0, [&](auto& add) {
        for (int v = 0; v < root.GetViewCount(); ++v) {
            if (!root.GetView(v).IsHidden()) add(EntityAddress(v, kNo, kNo, kNo, kNo, kNo));
        }
    });
    const int v = position.view;
    strip(1, [&](auto& add) {
        const auto& view = root.GetView(v);
        for (int s = -1; s < view.GetScenarioCount(); ++s) {
            if (!view.GetScenario(s).IsHidden()) add(EntityAddress(v, s, kNo, kNo, kNo, kNo));
        }
    });
    if (position.scenario == kNo) return;
    strip(2, [&](auto& add) {
        const auto& scenario = root.GetScenario(v, position.scenario);
        for (int c = -1; c < scenario.GetCompanyCount(); ++c) {
            if (!scenario.GetCompany(c).IsHidden())
                add(EntityAddress(v, position.scenario, c, kNo, kNo, kNo));
        }
    });
    if (position.company == kNo) return;
    strip(3, [&](auto& add) {
        const auto& company = root.GetCompany(v, position.scenario, position.company);
        for (int y = 0; y < company.GetYearCount(); ++y) {
            if (!company.GetYear(y).IsHidden())
                add(EntityAddress(v, position.scenario, position.company, y, kNo, kNo));
        }
        if (company.GetYearCount() == 0) return;
        const auto& year = company.GetYear(0);
        for (int g = 0; g < year.GetGraphCount(); ++g) {
            if (!year.GetGraph(g).IsHidden()) {
                auto address =
                    EntityAddress(v, position.scenario, position.company, kNo, kNo, kNo, g);
                add(address);
            }
        }
    });
}

void BuildSheetTree(LayoutTree& tree, const CPERT& root, const EntityAddress& position,
                    int outline) {
    tree.Clear();
    if (position.year == kNo) return;  // a graph page or nothing
    try {
        SheetBuilder builder(tree, root, position);
        tree.Append(std::make_unique<CColumnHeaders>(position));
        builder.Build();
        builder.ApplyCollapse(outline);
    } catch (const Database::ModelError&) {
        tree.Clear();
    }
}

// ---- passes ----

FontSpec AdvancedPage::SheetFont(const Input& input) const {
    const int zoom = input.printing ? 100 : std::clamp(input.zoom, 10, 400);
    return FontSpec{input.fields.fontName, std::max(10, input.fields.fontSize) * zoom / 100, 400,
                    0};
}

namespace {}  // namespace

void AdvancedPage::ComputeGeometry(DeviceContext& dc, const Input& input) {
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
    g.rowHeight = g.textHeight + g.u1.y;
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
        if (auto* tab = dynamic_cast<CTab*>(&e); tab != nullptr && tab->Level() <= 4)
            g.stripShown[static_cast<size_t>(std::min(tab->Level(), 3))] = true;
    });
    const int tabHeight = g.textHeight + 2 * g.u05.y + g.u05.y;
    for (size_t level = 0; level < 4; ++level) {
        g.frameShown[level] = g.stripShown[level];
        if (!g.stripShown[level]) {
            g.frames[level] = Rect{};
            continue;
        }
        if (level == 0) {
            g.strips[0] = Rect{area.left, area.top + g.u25.y, area.left + tabHeight, area.bottom};
            g.stripCursor[0] = g.strips[0].top;
            g.frames[0] = Rect{g.strips[0].right - 1, area.top, area.right, area.bottom};
        } else {
            g.strips[level] = Rect{area.left, area.top, area.right, area.top + tabHeight};
            g.stripCursor[level] = area.left + g.u25.x;
            g.frames[level] = Rect{area.left, g.strips[level].bottom - 1, area.right, area.bottom};
        }
        area = g.frames[level].Deflate(g.u1.x, g.u1.y);
    }
    g.sheet = g.frameShown[3] && year_ != nullptr ? g.frames[3].Deflate(g.u15.x, g.u15.y) : Rect{};
    if (g.sheet.Empty()) g.sheet = Rect{};

    // Columns from the widths the last pass measured.
    g.usedDescription = std::max(g.maxDescription, dc.TextExtent("Description").cx);
    g.usedNote = g.maxNote;
    g.usedValue = std::max(g.maxValue, dc.TextExtent("Expected").cx);
    g.usedTax = g.maxTax;
    g.scrollX = input.scrollX;
    g.scrollY = input.scrollY;
    g.columnHeaderHeight = g.rowHeight * (input.printing ? 2 : 3);
    g.toggleWidth = std::max(g.u25.x, g.textHeight * 2 / 3);
    const Rect& sh = g.sheet;
    g.boxLeft = sh.left;
    g.boxRight = sh.left + g.textHeight;
    g.descriptionLeft = g.boxRight + g.u05.x;
    g.descriptionRight = g.descriptionLeft + g.usedDescription;
    int x = g.descriptionRight;
    const CYear* year = year_;
    g.notesLeft = g.notesRight = x;
    if (year != nullptr && year->GetItemCount(Item::Note) > 0) {
        g.notesLeft = x + g.u25.x;
        g.notesRight = g.notesLeft + std::max(g.usedNote, dc.TextExtent("Notes").cx);
        x = g.notesRight;
    }
    const size_t taxes = year != nullptr ? static_cast<size_t>(year->GetItemCount(Item::Tax)) : 0;
    g.usedTax.resize(taxes, 0);
    g.taxColumns.assign(taxes, {0, 0});
    for (size_t t = 0; t < taxes; ++t) {
        const int left = x + g.u25.x;
        g.taxColumns[t] = {left, left + std::max(g.usedTax[t], g.textHeight)};
        x = g.taxColumns[t].second;
    }
    const int fixedRight = x + g.u15.x;
    g.valueArea = Rect{fixedRight, sh.top, sh.right, sh.bottom};
    g.rowArea = Rect{sh.left, sh.top + g.columnHeaderHeight, sh.right, sh.bottom};
    g.valueColumns.fill({0, 0});
    g.groups.fill({0, 0});
    x = fixedRight - g.scrollX;
    if (year != nullptr) {
        const auto& d = year->display;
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
                    x += extra;
                } else {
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
            if (x > left) x += g.u25.x;
        };
        for (int k = 0; k < year->months; ++k) {
            const auto m = static_cast<size_t>(year->CalendarMonth(k));
            group(k, 3 * k, {d.actualShown[m], d.expectedShown[m], d.varianceShown[m]});
        }
        group(12, kTotalColumn, {d.actualTotal, d.expectedTotal, d.varianceTotal});
        group(13, kPercentColumn, {d.actualPercentage, d.expectedPercentage, d.variancePercentage});
        for (int spare = 0; spare < 2; ++spare) {
            if (spare == 0 ? d.extraColumn1 : d.extraColumn2) {
                g.valueColumns[static_cast<size_t>(kSpareColumn + spare)] = {x, x + g.usedValue};
                x += g.usedValue + g.u25.x;
            }
        }
    }
    g.contentRight = x;
    g.row =
        Rect{sh.left, g.rowArea.top - g.scrollY, sh.right, g.rowArea.top - g.scrollY + g.rowHeight};
    g.maxDescription = g.maxNote = g.maxValue = 0;
    g.maxTax.assign(taxes, 0);
    g.pageCount = 1;
    g.pageBreak = 0;
}

AdvancedPage::Result AdvancedPage::LayoutPass(DeviceContext& dc, const Input& input) {
    ComputeGeometry(dc, input);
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
                      0};
    frame_.ForEach([&](CLayout& e) { e.Layout(ctx); });
    sheet_.ForEach([&](CLayout& e) { e.Layout(ctx); });
    Result result;
    const auto& g = geometry_;
    result.visibleWidth = std::max(0, g.valueArea.Width());
    result.visibleHeight = std::max(0, g.rowArea.Height());
    result.contentWidth = std::max(0, g.contentRight + g.scrollX - g.valueArea.left);
    result.contentHeight = std::max(0, g.row.top + g.scrollY - g.rowArea.top);
    result.scrollDelta = ctx.scrollDelta;
    return result;
}

AdvancedPage::Result AdvancedPage::Layout(DeviceContext& dc, const Input& input) {
    if (rebuild_) {
        BuildFrameTree(frame_, input.root, input.position);
        BuildSheetTree(sheet_, input.root, input.position, input.outline);
        rebuild_ = false;
    }
    // The current company and year, once per paint; none when they do not resolve.
    company_ = nullptr;
    year_ = nullptr;
    try {
        company_ = &input.root.GetCompany(input.position.view, input.position.scenario,
                                          input.position.company);
        if (input.position.year != EntityAddress::NoIndex)
            year_ = &company_->GetYear(input.position.year);
    } catch (const Database::ModelError&) {
        year_ = nullptr;
    }
    Result result = LayoutPass(dc, input);
    // Widths measured by this pass take effect in a second one when they change the columns.
    const auto& g = geometry_;
    dc.SelectFont(SheetFont(input));
    const bool changed =
        std::max(g.maxDescription, dc.TextExtent("Description").cx) != g.usedDescription ||
        g.maxNote != g.usedNote ||
        std::max(g.maxValue, dc.TextExtent("Expected").cx) != g.usedValue || g.maxTax != g.usedTax;
    if (changed) result = LayoutPass(dc, input);
    return result;
}

AdvancedPage::Result AdvancedPage::Paint(DeviceContext& dc, const Input& input) {
    const Result result = Layout(dc, input);
    const auto& g = geometry_;
    dc.SetClip(Rect{});
    dc.FillRect(input.client, Rgb(236, 236, 236));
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
                    input.noteSelection};
    dc.SelectFont(SheetFont(input));
    frame_.ForEach([&](CLayout& e) { e.Draw(ctx); });
    if (!g.sheet.Empty() && year != nullptr) {
        dc.SetClip(g.sheet);
        sheet_.ForEach([&](CLayout& e) { e.Draw(ctx); });
        dc.SetClip(Rect{});
    }
    return result;
}

CLayout* AdvancedPage::ElementAt(int x, int y) const {
    CLayout* found = nullptr;
    const auto probe = [&](CLayout& e) {
        if (found == nullptr && e.HitTest(x, y)) found = &e;
    };
    frame_.ForEach(probe);
    sheet_.ForEach(probe);
    return found;
}

}  // namespace Display

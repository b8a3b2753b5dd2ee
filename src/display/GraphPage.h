#pragma once

#include <array>
#include <string>
#include <vector>

#include "display/Graph.h"
#include "display/Layout.h"

// The graph page of the Advanced edition: a legend of the lines the graph's years enable and the
// plot of those lines month by month across all years of the company.
namespace Display {

inline constexpr int kGraphLines = 3 * Item::kCaptionRowCount;  // kind x series
// "Actual - ", "Expected - ", "Variance - ".
inline constexpr std::array<const char*, 3> kGraphKindPrefixes = {"Actual - ", "Expected - ",
                                                                  "Variance - "};

// The legend: a column per year headed by its name turned upwards, a row per line that some
// year enables, with a swatch in that year's colour where the year enables the line.
class CGraphLedgend final : public CLayout {
  public:
    explicit CGraphLedgend(const EntityAddress& address) : CLayout(address) {}
    // Places the legend at the top left of the area; its width is that of its widest row.
    void Place(LayoutContext& ctx, const Rect& area);
    void Draw(DrawContext& ctx) override;

    struct Row {
        int kind = 0;
        int series = 0;
        std::string text;
        Rect textCell;
        std::vector<bool> swatch;  // per year: the year enables the line
        std::vector<Colour> colours;
    };
    const std::vector<Row>& Rows() const { return rows_; }
    const std::vector<Rect>& Columns() const { return columns_; }
    const std::vector<std::string>& YearNames() const { return yearNames_; }
    // The rectangle of the entry (kind, series) (empty when it has no row).
    const Rect& Entry(int kind, int series) const {
        return entries_[static_cast<size_t>(kind * Item::kCaptionRowCount + series)];
    }
    int Width() const { return bounds_.Width(); }

  private:
    std::array<Rect, kGraphLines> entries_{};
    std::vector<Rect> columns_;  // heading cells, one per year
    std::vector<std::string> yearNames_;
    std::vector<Row> rows_;
    int rowHeight_ = 0;
};

// The plot: the value range over every enabled point, the month range, the axes and the lines.
class CGraph final : public CLayout {
  public:
    explicit CGraph(const EntityAddress& address) : CLayout(address) {}
    void Place(LayoutContext& ctx, const Rect& plot);
    void Draw(DrawContext& ctx) override;

    GraphMoney Maximum() const { return maximum_; }
    GraphMoney Minimum() const { return minimum_; }
    int LowMonth() const { return lowMonth_; }
    int HighMonth() const { return highMonth_; }
    int BaseYear() const { return baseYear_; }
    const GraphScale& Scale() const { return scale_; }
    // Where the last draw placed the axes and labels.
    const PlotPlacement& Placement() const { return placement_; }

  private:
    GraphMoney maximum_ = 0;
    GraphMoney minimum_ = 0;
    int lowMonth_ = 0;
    int highMonth_ = 1;
    int baseYear_ = 2000;
    GraphScale scale_;
    PlotPlacement placement_;
    const Database::CCompany* company_ = nullptr;
};

// The page of a graph tab: the legend at the left, the plot right of it after the 2.5 mm unit.
class CGraphPage final : public CLayout {
  public:
    explicit CGraphPage(const EntityAddress& address)
        : CLayout(address), legend_(address), graph_(address) {}
    void Layout(LayoutContext& ctx) override;
    void Draw(DrawContext& ctx) override;

    const CGraphLedgend& Legend() const { return legend_; }
    const CGraph& Graph() const { return graph_; }

  private:
    CGraphLedgend legend_;
    CGraph graph_;
};

// The value of a line at a calendar month of a year: the caption row's actual, expected or
// actual - expected; 0 when the year has no such row.
GraphMoney GraphLineValue(const Database::CYear& year, int kind, int series, int month);

}  // namespace Display

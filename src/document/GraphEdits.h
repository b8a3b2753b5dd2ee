#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/Edit.h"
#include "model/EntityAddress.h"

namespace Database {
class CPERT;
class CCompany;
class CYear;
class CGraphSettings;
}  // namespace Database

// The graph operations as the Graph menu and the graph pages pass them on: adding and renaming
// graphs, the Graph Setup dialog's state and its changes, and the series, colours and "Offset
// Year" of the Standard and Basic graph page.
namespace Doc {

using Database::EntityAddress;

// The name of a graph series (a caption row of the year): the row's name, or for a row without
// one its standard name; the tax row takes the name of the company's first tax setup ("Tax"
// without one).
std::string GraphSeriesName(const Database::CCompany* company, const Database::CYear* year,
                            int series);

// "Copy From" of Add Graph: "Blank", then the graphs by name.
std::vector<std::string> GraphCopyList(const Database::CPERT& root);

// Appends a graph to every year of every company, copied from a template position (0 "Blank":
// none; k graph k - 1). The view goes to the new graph.
class AddGraph final : public Edit {
  public:
    AddGraph(std::string name, int copyFrom) : name_(std::move(name)), copyFrom_(copyFrom) {}
    std::string Name() const override { return "Add Graph"; }
    EditResult Apply(Document& document) const override;

  private:
    std::string name_;
    int copyFrom_;
};

// Renames a graph everywhere.
class RenameGraph final : public Edit {
  public:
    RenameGraph(int graph, std::string name) : graph_(graph), name_(std::move(name)) {}
    // A user company of a user scenario shows a graph that exists.
    static bool Enabled(const Document& document, const EntityAddress& position);
    std::string Name() const override { return "Edit Graph"; }
    EditResult Apply(Document& document) const override;

  private:
    int graph_;
    std::string name_;
};

// One place a Graph Setup change goes to: the graph of a year.
struct GraphTarget {
    int view = 0;
    int scenario = 0;
    int company = 0;
    int year = 0;
    bool operator==(const GraphTarget&) const = default;
};

// A change of one line (series, kind) of a graph in every target: its shown flag, one calendar
// month's flag, every month's flag, or its colour.
class ChangeGraphLine final : public Edit {
  public:
    enum class What { Shown, Month, AllMonths, Colour };
    ChangeGraphLine(std::vector<GraphTarget> targets, int graph, int series, int kind, What what,
                    bool on, int month = 0, std::int32_t colour = 0)
        : targets_(std::move(targets)),
          graph_(graph),
          series_(series),
          kind_(kind),
          what_(what),
          on_(on),
          month_(month),
          colour_(colour) {}
    std::string Name() const override { return "Graph Setup"; }
    EditResult Apply(Document& document) const override;

  private:
    std::vector<GraphTarget> targets_;
    int graph_;
    int series_;
    int kind_;
    What what_;
    bool on_;
    int month_;
    std::int32_t colour_;
};

// A check box over several targets: all on, all off or mixed.
enum class Tri { Off, On, Mixed };

// The Graph Setup dialog's state: the scope boxes (view, scenario, company, year, each "(All)"
// first), the chosen series and what the targets hold for it. Indexes of the scope boxes: 0
// "(All)", then the entities in order (the combined scenario and the consolidated company first
// in theirs).
class GraphSetup {
  public:
    // Opens on the sheet's position: its view, scenario and company, every year, its graph, the
    // first series.
    GraphSetup(const Database::CPERT& root, const EntityAddress& position);

    enum Scope : int { ViewBox = 0, ScenarioBox = 1, CompanyBox = 2, YearBox = 3 };
    std::vector<std::string> ScopeEntries(Scope box) const;
    int ScopeIndex(Scope box) const { return scope_[static_cast<size_t>(box)]; }
    void SetScope(Scope box, int index);

    // The 18 series names of the current year; the chosen one.
    std::vector<std::string> SeriesNames() const;
    int Series() const { return series_; }
    void SetSeries(int series);

    // The twelve month captions ("January" ..) in the fiscal order of the current year and the
    // calendar month of each.
    std::vector<std::string> MonthCaptions() const;
    int CalendarMonth(int fiscal) const;

    // What the targets hold for the chosen series.
    Tri Shown(int kind) const;
    Tri Month(int kind, int fiscal) const;
    std::int32_t Colour(int kind) const;

    // The places the dialog changes: every selected (view, scenario, company, year) whose graph
    // exists.
    std::vector<GraphTarget> Targets() const;
    int Graph() const { return graph_; }
    bool HasTargets() const { return !Targets().empty(); }

    // The edits of the dialog's controls, for the document to run.
    ChangeGraphLine SetShown(int kind, bool on) const;
    ChangeGraphLine SetMonth(int kind, int fiscal, bool on) const;
    ChangeGraphLine SetAllMonths(int kind, bool on) const;
    ChangeGraphLine SetColour(int kind, std::int32_t colour) const;

  private:
    const Database::CGraphSettings* SettingsAt(const GraphTarget& target) const;
    // The year whose months and series names the dialog shows.
    int CurrentYear() const;
    template <class F>
    Tri Gather(F&& value) const;

    const Database::CPERT& root_;
    int graph_;
    std::array<int, 4> scope_{};
    int series_ = 0;
    int firstView_ = 0;  // the view whose lists the boxes show
};

// The Standard and Basic graph page: a click on a legend row flips its series' shown flag; a
// colour taken from the colour bar; the "Offset Year" box.
class ToggleGraphSeries final : public Edit {
  public:
    explicit ToggleGraphSeries(int series) : series_(series) {}
    std::string Name() const override { return "Show Series"; }
    EditResult Apply(Document& document) const override;
    // Only the presentation values.
    std::optional<std::vector<YearPosition>> Scope(const Document&) const override {
        return std::vector<YearPosition>{};
    }

  private:
    int series_;
};

class SetGraphSeriesColour final : public Edit {
  public:
    SetGraphSeriesColour(int series, std::int32_t colour) : series_(series), colour_(colour) {}
    std::string Name() const override { return "Series Colour"; }
    EditResult Apply(Document& document) const override;
    // Only the presentation values.
    std::optional<std::vector<YearPosition>> Scope(const Document&) const override {
        return std::vector<YearPosition>{};
    }

  private:
    int series_;
    std::int32_t colour_;
};

class SetOffsetYear final : public Edit {
  public:
    explicit SetOffsetYear(bool on) : on_(on) {}
    std::string Name() const override { return "Offset Year"; }
    EditResult Apply(Document& document) const override;
    // Only the presentation values.
    std::optional<std::vector<YearPosition>> Scope(const Document&) const override {
        return std::vector<YearPosition>{};
    }

  private:
    bool on_;
};

}  // namespace Doc

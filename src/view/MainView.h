#pragma once

#include <QAbstractScrollArea>
#include <QRect>
#include <memory>

#include "model/EntityAddress.h"

namespace Database {
class CPERT;
}
namespace Persistence {
struct DocumentFields;
}
namespace Doc {
class Document;
}

namespace View {

// Where a context menu was asked for over the sheet window.
enum MenuArea : int {
    kNoMenu = 0,
    kViewTab = 1,
    kScenarioTab = 2,
    kCompanyTab = 3,
    kYearTab = 4,
    kGraphTab = 5,
    kNoteArea = 6,
    kGraphPage = 7,
    kSheetArea = 8,
};

// The sheet window of one edition. It draws the document it is given (root and presentation
// values, both owned by the document) and keeps the current position and the selection.
// Positions use the model's indexes: -1 is the combined scenario or the consolidated company,
// EntityAddress::NoIndex (-10) means none.
class CMainView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    using EntityAddress = Database::EntityAddress;

    // runningMode: 0 Basic, 1 Standard, 2 Advanced.
    static std::unique_ptr<CMainView> Create(int runningMode, QWidget* parent = nullptr);
    ~CMainView() override;

    int RunningMode() const { return runningMode_; }

    // Attaches a document (nullptr detaches). The position goes to the first view, scenario,
    // company and year that are shown, and the sheet is rebuilt. A paint asks the document for
    // its calculated forecast.
    void SetDocument(Doc::Document* document);
    Doc::Document* Document() const { return document_; }
    // The document's forecast and presentation values (nullptr without a document).
    Database::CPERT* Root() const;
    const Persistence::DocumentFields* Fields() const;

    // ---- position ----
    int GetCurrentView() const { return position_.view; }
    int GetCurrentScenario() const { return position_.scenario; }
    int GetCurrentCompany() const { return position_.company; }
    int GetCurrentYear() const { return position_.year; }
    int GetCurrentGraph() const { return position_.graph; }
    int GetSelectedType() const { return selection_.type; }
    int GetSelectedItem() const { return selection_.item; }
    const EntityAddress& Position() const { return position_; }
    const EntityAddress& Selection() const { return selection_; }
    // -10 does nothing; otherwise switches that field of the position (a year clears the graph
    // and a graph the year) and rebuilds; PositionShown is emitted in every case.
    void SelectView(int i);
    void SelectScenario(int i);
    void SelectCompany(int i);
    void SelectYear(int i);
    void SelectGraph(int i);
    // Switches the position to the address and selects it; a default address clears the
    // selection only.
    void SelectAddress(const EntityAddress& address);
    // Accepts and closes an open in-place editor (none yet).
    virtual void CommitEdit() {}

    // Rebuilds the element trees at the next paint (after a change of the model's structure,
    // of the font or of the zoom) and repaints.
    void RequestRebuild(bool rebuild = true);
    // The page header band, in widget coordinates (repainted when the document is modified).
    virtual QRect HeaderRect() const = 0;

  signals:
    // A position field changed or was confirmed: level 0 view, 1 scenario, 2 company, 3 year,
    // 4 graph, with the new index (the frame shows it in its selection box).
    void PositionShown(int level, int index);
    // The right mouse button was pressed over an area (MenuArea) at a global position; the
    // Advanced view has already selected the element under the mouse.
    void ContextMenuRequested(int area, QPoint globalPosition);

  protected:
    CMainView(int runningMode, QWidget* parent);
    // The document changed: the edition view drops what it built from the old one.
    virtual void DocumentChanged() {}
    bool RebuildRequested() const { return rebuild_; }
    void RebuildDone() { rebuild_ = false; }

  private:
    void SwitchPosition(int level, int i);
    bool Resolves(const EntityAddress& address) const;

    int runningMode_;
    Doc::Document* document_ = nullptr;
    EntityAddress position_;
    EntityAddress selection_;
    bool rebuild_ = true;
};

}  // namespace View

#pragma once

#include <vector>

#include "display/DeviceContext.h"
#include "model/EntityAddress.h"
#include "model/Names.h"

namespace Database {
class CPERT;
}
namespace Persistence {
struct DocumentFields;
}

namespace Display {

// The page of the Standard and Basic views, drawn directly: tab strips, the sheet of the current
// year with one expected amount per calendar month, its total and percentage.
class SimplePage {
  public:
    struct Input {
        const Database::CPERT& root;
        const Persistence::DocumentFields& fields;
        Database::Edition edition = Database::Edition::Standard;
        Rect client;
        int scrollX = 0;
        int scrollY = 0;
        int zoom = 100;
        bool printing = false;
        Database::EntityAddress position;  // view 0; a graph index for the graph tab
    };
    struct Result {
        int contentWidth = 0;
        int contentHeight = 0;
        int visibleWidth = 0;
        int visibleHeight = 0;
    };
    struct TabHit {
        Rect rect;
        Database::EntityAddress address;
    };

    Result Paint(DeviceContext& dc, const Input& input);
    const std::vector<TabHit>& Tabs() const { return tabs_; }
    const Rect& HeaderRect() const { return header_; }
    const Rect& SheetArea() const { return sheet_; }

  private:
    std::vector<TabHit> tabs_;
    Rect header_;
    Rect sheet_;
};

}  // namespace Display

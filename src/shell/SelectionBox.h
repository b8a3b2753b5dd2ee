#pragma once

namespace Shell {

// The selection boxes of the font and page toolbars. The values number their object names
// ("box104").
enum class SelectionBox : int {
    Font = 104,
    FontSize = 105,
    Zoom = 106,
    View = 107,
    Scenario = 108,
    Company = 109,
    YearOrGraph = 110,  // the years in order, then the graphs
};

}  // namespace Shell

/*
 * Paints one edition's page onto a recording device and reads a row back from the recorded texts:
 * the caption's cell gives the row's top, and the texts with that same top make up the row.
 */
#include "DrawnRow.h"

#include <algorithm>
#include <utility>

#include "display/AdvancedPage.h"
#include "display/RecordingDeviceContext.h"
#include "display/SimplePage.h"
#include "document/Document.h"

std::vector<std::string> DrawnRowTexts(Doc::Document& document, Database::Edition edition,
                                       const Database::EntityAddress& position,
                                       const std::string& caption, int nth) {
    using Database::EntityAddress;
    const auto& root = document.Calculated();
    Display::RecordingDeviceContext dc;
    const Display::Rect client{0, 0, 30000, 12000};
    if (edition == Database::Edition::Advanced) {
        Display::AdvancedPage page;
        page.RequestRebuild();
        const Display::AdvancedPage::Input input{
            root,     document.Fields(), client,          0,     0, 100, false,
            position, EntityAddress(),   EntityAddress(), false, 0};
        page.Paint(dc, input);
    } else {
        Display::SimplePage page;
        const Display::SimplePage::Input input{root,  document.Fields(), edition, client, 0, 0, 100,
                                               false, position};
        page.Paint(dc, input);
    }
    const auto& texts = dc.Texts();
    // Stays -1 when the caption has fewer than nth + 1 matches; the result is then empty.
    int top = -1;
    int seen = 0;
    for (const auto& t : texts) {
        if (t.text == caption || t.text == "  " + caption) {
            // With nth = 1 the first match is skipped (0 < 1) and the second is taken (1 < 1
            // fails).
            if (seen++ < nth) continue;
            top = t.cell.top;
            break;
        }
    }
    std::vector<std::pair<int, std::string>> row;
    for (const auto& t : texts) {
        if (top >= 0 && t.cell.top == top) row.emplace_back(t.cell.left, t.text);
    }
    // Sorts by left edge alone; texts sharing one keep their recorded order.
    std::stable_sort(row.begin(), row.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (auto& [left, text] : row) {
        const size_t first = text.find_first_not_of(' ');
        // A blank text stays as an empty entry, so later columns keep their index; "  Rent " has
        // first 2 and last 5, so length 4.
        out.push_back(first == std::string::npos
                          ? std::string()
                          : text.substr(first, text.find_last_not_of(' ') - first + 1));
    }
    return out;
}

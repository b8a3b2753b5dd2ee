/*
 * Translates places in the program into addresses in the user guide. HelpPages gives the pages in
 * display order, HelpUrl builds an address from a file and an optional section, and the two
 * lookups choose a page for a sheet area or a toolbar box. The file names and sections used here
 * must match the guide's resources and their anchors.
 */
#include "shell/HelpTopics.h"

namespace Shell {

// The list is built at the first call and lives until the program ends, so the returned reference
// stays valid. HelpWindow lists the pages in this order.
const QList<HelpPage>& HelpPages() {
    static const QList<HelpPage> pages = {
        {QStringLiteral("index.html"), QStringLiteral("Contents")},
        {QStringLiteral("getting-started.html"), QStringLiteral("Getting started")},
        {QStringLiteral("sheet.html"), QStringLiteral("The sheet")},
        {QStringLiteral("entering-figures.html"), QStringLiteral("Entering figures")},
        {QStringLiteral("scenarios-companies.html"),
         QStringLiteral("Scenarios, companies and views")},
        {QStringLiteral("years.html"), QStringLiteral("Years")},
        {QStringLiteral("tax.html"), QStringLiteral("Tax")},
        {QStringLiteral("notes.html"), QStringLiteral("Notes")},
        {QStringLiteral("graphs.html"), QStringLiteral("Graphs")},
        {QStringLiteral("trouble.html"), QStringLiteral("Seeing trouble coming")},
        {QStringLiteral("printing.html"), QStringLiteral("Printing")},
        {QStringLiteral("import.html"), QStringLiteral("Importing actual figures")},
        {QStringLiteral("export.html"), QStringLiteral("Exporting to a spreadsheet")},
        {QStringLiteral("command-line.html"), QStringLiteral("The command-line tool")},
        {QStringLiteral("keys.html"), QStringLiteral("Keys")},
    };
    return pages;
}

// For example, "sheet.html" with "fonts" gives qrc:/help/sheet.html#fonts, and "years.html" alone
// gives qrc:/help/years.html without a fragment. The same resource opens as a file under :/help/.
QUrl HelpUrl(const QString& file, const QString& section) {
    QUrl url(QStringLiteral("qrc:/help/") + file);
    if (!section.isEmpty()) url.setFragment(section);
    return url;
}

QUrl HelpContentsUrl() {
    return HelpUrl(QStringLiteral("index.html"));
}

// There is no default label, so a compiler can warn when a new area has no case. An area without a
// page of its own leaves the switch and gets the page about the sheet.
QUrl HelpUrlOfArea(View::MenuArea area) {
    switch (area) {
        case View::kViewTab:
            return HelpUrl(QStringLiteral("scenarios-companies.html"), QStringLiteral("views"));
        case View::kScenarioTab:
            return HelpUrl(QStringLiteral("scenarios-companies.html"), QStringLiteral("scenarios"));
        case View::kCompanyTab:
            return HelpUrl(QStringLiteral("scenarios-companies.html"), QStringLiteral("companies"));
        case View::kYearTab:
            return HelpUrl(QStringLiteral("years.html"));
        case View::kGraphTab:
        case View::kGraphPage:
            return HelpUrl(QStringLiteral("graphs.html"));
        case View::kNoteArea:
            return HelpUrl(QStringLiteral("notes.html"));
        case View::kSheetArea:
            return HelpUrl(QStringLiteral("entering-figures.html"));
        case View::kNoMenu:
            break;
    }
    return HelpUrl(QStringLiteral("sheet.html"));
}

// The boxes that choose what is shown share one section, reached after the switch; the font and
// zoom boxes share another.
QUrl HelpUrlOfBox(SelectionBox box) {
    switch (box) {
        case SelectionBox::Font:
        case SelectionBox::FontSize:
        case SelectionBox::Zoom:
            return HelpUrl(QStringLiteral("sheet.html"), QStringLiteral("fonts"));
        case SelectionBox::View:
        case SelectionBox::Scenario:
        case SelectionBox::Company:
        case SelectionBox::YearOrGraph:
            break;
    }
    return HelpUrl(QStringLiteral("scenarios-companies.html"), QStringLiteral("boxes"));
}

}  // namespace Shell

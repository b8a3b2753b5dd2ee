#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include "shell/SelectionBox.h"
#include "view/SheetView.h"

namespace Shell {

// A page of the user guide: its file among the guide's resources and its title.
struct HelpPage {
    QString file;
    QString title;
};

// The guide's pages in the order of its contents, the contents page first.
const QList<HelpPage>& HelpPages();

// The address of a page of the guide (a file of HelpPages()) and a section in it.
QUrl HelpUrl(const QString& file, const QString& section = {});
// The guide's contents page.
QUrl HelpContentsUrl();

// The section about a command: its definition's (CommandTable::HelpUrl()).
// The section about an area of the sheet window (its tabs, the notes, the graph page, the rows).
QUrl HelpUrlOfArea(View::MenuArea area);
// The section about a selection box of the toolbars.
QUrl HelpUrlOfBox(SelectionBox box);

}  // namespace Shell

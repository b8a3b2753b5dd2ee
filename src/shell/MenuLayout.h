#pragma once

#include <QList>
#include <QString>

#include "model/Names.h"
#include "view/SheetView.h"

namespace Shell {

// Which commands the edition shows where, in order; 0 stands for a separator. The commands'
// texts, keys and pictures are their definitions' (CommandTable): here are their places only.

// A menu of the menu bar: its title and its commands.
struct MenuPlan {
    QString title;
    QList<int> ids;
};
// The menu bar of the edition, in order.
QList<MenuPlan> MenuBarCommands(Database::Edition edition);
// The commands whose keys work anywhere in the window, with or without a menu entry.
QList<int> WindowKeyCommands();

// The buttons of a toolbar of the edition (the bar's command id); empty for the bars that hold
// selection boxes and for the bars the edition does not have.
QList<int> ToolbarCommands(Database::Edition edition, int bar);

// The context menu over an area of the sheet window: the edition's submenu reduced to the area.
// Empty: no menu there in this edition.
QList<int> ContextCommands(Database::Edition edition, View::MenuArea area);

// The add, edit, remove, hide and unhide commands of a level (view, scenario, company, year).
struct LevelCommands {
    int add, edit, remove, hide, unhide;
};
LevelCommands CommandsOf(Database::Level level);
// The levels whose commands the edition's Zeridodo menu has, in menu order.
QList<Database::Level> MenuLevels(Database::Edition edition);

}  // namespace Shell

#pragma once

// The ids of the commands. Each handler's header states the ids of its own commands; this one
// those of the main window itself and gathers the others. The ids name the actions ("cmd32776")
// and the toolbars ("bar32802") that the saved toolbar state refers to: they do not change.
#include "shell/ClipboardCommands.h"
#include "shell/DisplayOptionsCommand.h"
#include "shell/EditCommands.h"
#include "shell/ExportImportCommands.h"
#include "shell/FileCommands.h"
#include "shell/GraphCommands.h"
#include "shell/HelpCommands.h"
#include "shell/ItemCommands.h"
#include "shell/ItemEditorCommand.h"
#include "shell/NoteCommands.h"
#include "shell/SelectionBox.h"
#include "shell/StructureCommands.h"
#include "shell/TaxCommands.h"

// The main window's own commands: the View menu's bars (the ids of the bars themselves) and the
// marks of overdraft breaches.
namespace Shell::Cmd {

enum : int {
    FileToolbar = 32802,
    FontToolbar = 32803,
    ZeridodoToolbar = 32799,
    ItemToolbar = 32801,
    StatusBar = 59393,
    PageToolbar = 32810,
    GraphToolbar = 32842,
    NoteToolbar = 32892,
    OverdraftBreaches = 32963,  // View > Highlight Overdraft Breaches
};

}  // namespace Shell::Cmd

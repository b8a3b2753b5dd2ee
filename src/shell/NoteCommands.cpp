#include "shell/NoteCommands.h"

#include "shell/CommandTable.h"
#include "shell/Commands.h"

namespace Shell {

void NoteCommands::Register(CommandTable& table) {
    if (!IsAdvanced()) return;
    for (const int id :
         {Cmd::EditNote, Cmd::AddNote, Cmd::DeleteNote, Cmd::HideNote, Cmd::UnhideNote})
        table.Pending(id);
}

}  // namespace Shell

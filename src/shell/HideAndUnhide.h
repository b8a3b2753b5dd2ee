#pragma once

#include <functional>
#include <optional>

#include "document/HideEdits.h"
#include "shell/CommandHandler.h"

namespace Shell {

// Runs an edit through a handler, which presents its result (CommandHandler::Apply).
using ApplyEdit = std::function<Doc::EditResult(const Doc::Edit&)>;

// The entity of a level at the view's position: the position's fields down to that level (a
// graph below the company). A default address when the position has no entity at the level.
Database::EntityAddress EntityAt(const Database::EntityAddress& position, Database::Level level);
// The owner of a level's entities at the view's position: the position's fields above it.
Database::EntityAddress OwnerAt(const Database::EntityAddress& position, Database::Level level);

// The Hide For dialog on the entity; Hide hides it in the chosen scope through apply. The hide's
// result, or none when the dialog was cancelled.
std::optional<Doc::EditResult> HideFor(const CommandContext& context,
                                       const Database::EntityAddress& entity,
                                       const ApplyEdit& apply);

// The Unhide dialog over the hidden entities of the kind below the owner; each Unhide runs
// through apply and the list is filled anew. A run that fails outside the document's unhide
// shows "Failed to Unhide" (caption "Error") and leaves the dialog open. The notes' commands
// use the note kind over the sheet's year.
void Unhide(const CommandContext& context, Doc::Hideable kind, const Database::EntityAddress& owner,
            const ApplyEdit& apply);

// The Hide and Unhide commands of a level (view, scenario, company, year or graph): the Hide For
// dialog on the entity at the sheet's position, enabled while it is shown; the Unhide dialog
// over the hidden entities of its owner, enabled while there is one.
Behaviour Hiding(const CommandContext& context, Database::Level level, const ApplyEdit& apply);
Behaviour Unhiding(const CommandContext& context, Database::Level level, const ApplyEdit& apply);

}  // namespace Shell

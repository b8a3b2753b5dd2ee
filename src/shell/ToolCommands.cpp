/*
 * Turns toolbar picks into document edits; an open in-place edit is committed first, so it goes in
 * ahead of the new setting.
 */
#include "shell/ToolCommands.h"

#include "document/PresentationEdits.h"
#include "view/SheetView.h"

namespace Shell {

void ToolCommands::Register(CommandTable&) {}

void ToolCommands::SetFontName(const QString& face) {
    context_.view.CommitEdit();
    Apply(Doc::SetFontName(face.toStdString()));
}

void ToolCommands::SetFontSize(int points) {
    context_.view.CommitEdit();
    // The edit takes tenths: 12 becomes 120.
    Apply(Doc::SetFontSize(points * 10));
}

void ToolCommands::SetZoom(int percent) {
    context_.view.CommitEdit();
    Apply(Doc::SetZoom(percent));
}

}  // namespace Shell

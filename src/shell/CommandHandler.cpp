/*
 * Gives the handlers one path for a change: ask, apply the edit, tell its messages, move the sheet
 * and signal the refresh. Removal() builds a whole command from these steps.
 */
#include "shell/CommandHandler.h"

#include "document/Document.h"
#include "document/StructureEdits.h"
#include "shell/Prompts.h"
#include "view/SheetView.h"

namespace Shell {

using Database::EntityAddress;
constexpr int kNo = EntityAddress::NoIndex;

CommandHandler::CommandHandler(const CommandContext& context, QObject* parent)
    : QObject(parent), context_(context) {}

bool CommandHandler::Confirm(const Doc::Edit& edit) {
    const std::string question = edit.Question();
    if (question.empty()) return true;
    // Any answer other than Yes refuses the edit.
    return context_.prompts.Ask(context_.window, QString::fromStdString(edit.QuestionCaption()),
                                QString::fromStdString(question), false) == Prompts::Answer::Yes;
}

Doc::EditResult CommandHandler::Apply(const Doc::Edit& edit) {
    // Taken while the document is still unchanged, since the failure path needs the name after the
    // edit may have altered part of it.
    const std::string change = edit.ChangeName(context_.document);
    Doc::EditResult result;
    try {
        result = context_.document.Apply(edit);
    } catch (const std::exception&) {
        // Part of the edit may have been applied: the document keeps it (recovery copy, a step
        // to undo); the window shows it once the boundary has reported the failure.
        context_.document.SetModifiedFlag(true, change);
        const Doc::Message failure = edit.FailureMessage();
        // Leaves as a CommandFailure, so the boundary shows the edit's own caption and text. The
        // messages, the move and the signal below are skipped.
        throw CommandFailure(failure.caption, failure.text);
    }
    for (const Doc::Message& message : result.messages) {
        context_.prompts.Tell(context_.window, QString::fromStdString(message.caption),
                              QString::fromStdString(message.text));
    }
    // The sheet moves before the signal, so that receivers find the new position. A move without a
    // change is signalled too.
    if (result.select) ShowPosition(*result.select);
    if (result.changed || result.select) emit Changed(Change::Forecast);
    return result;
}

Behaviour CommandHandler::Removal(Database::Level level) {
    return {[this, level] {
                // The open edit is committed before the position is read and the question is put
                // together.
                context_.view.CommitEdit();
                const Doc::RemoveEntity edit(level, context_.view.Position());
                if (Confirm(edit)) Apply(edit);
            },
            [this, level] {
                return Doc::RemoveEntity::Enabled(context_.document, level,
                                                  context_.view.Position());
            }};
}

void CommandHandler::ShowPosition(const EntityAddress& to) {
    View::SheetView& view = context_.view;
    if (to.type != kNo && to.item != kNo) {
        // A row: the sheet's position with the given fields replaced, the row selected.
        EntityAddress row = view.Position();
        for (const auto level : {Database::Level::View, Database::Level::Scenario,
                                 Database::Level::Company, Database::Level::Year}) {
            // An address that gives only company, type and item keeps the sheet's view, scenario
            // and year.
            if (to.At(level) != kNo) row.At(level) = to.At(level);
        }
        row.graph = kNo;
        row.type = to.type;
        row.item = to.item;
        view.SelectAddress(row);
        return;
    }
    // Goes from the outer level to the inner one; a graph takes precedence over a year.
    view.SelectView(to.view);
    view.SelectScenario(to.scenario);
    view.SelectCompany(to.company);
    if (to.graph != kNo) {
        view.SelectGraph(to.graph);
    } else {
        view.SelectYear(to.year);
    }
}

}  // namespace Shell

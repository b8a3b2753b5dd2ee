/*
 * Provides the hide and unhide commands shared by the levels of the document. Hiding and Unhiding
 * return a body with its enable rule; both halves derive their target from the sheet's current
 * position, through EntityAt or OwnerAt, so the rule tests what the dialog will act on. The bodies
 * run HideFor or Unhide, which send their edits through the caller's apply function.
 */
#include "shell/HideAndUnhide.h"

#include "dialogs/DialogRunner.h"
#include "dialogs/HideForDialog.h"
#include "dialogs/UnhideDialog.h"
#include "document/Document.h"
#include "shell/Prompts.h"
#include "view/SheetView.h"

namespace Shell {

using Database::EntityAddress;
using Database::Level;
constexpr int kNo = EntityAddress::NoIndex;

// Copies the fields outside the level, then the level itself. For view 1, scenario 2, company 3,
// year 5 and Level::Company, the result is 1, 2, 3 with the year unset. The comparison relies on
// Level running from the outermost level inwards; year and graph both take all three outer fields.
EntityAddress EntityAt(const EntityAddress& position, Level level) {
    if (position.At(level) == kNo) return {};
    EntityAddress entity;
    for (const Level outer : {Level::View, Level::Scenario, Level::Company}) {
        if (static_cast<int>(outer) >= static_cast<int>(level)) break;
        entity.At(outer) = position.At(outer);
    }
    entity.At(level) = position.At(level);
    return entity;
}

// Like EntityAt but without the level's own field: graph 4 of company 3 gives the company's
// address, and Level::View gives a default address.
EntityAddress OwnerAt(const EntityAddress& position, Level level) {
    EntityAddress owner;
    for (const Level outer : {Level::View, Level::Scenario, Level::Company}) {
        if (static_cast<int>(outer) >= static_cast<int>(level)) break;
        owner.At(outer) = position.At(outer);
    }
    return owner;
}

std::optional<Doc::EditResult> HideFor(const CommandContext& context, const EntityAddress& entity,
                                       const ApplyEdit& apply) {
    Dialog::HideForDialog dialog(context.edition, Doc::HideGroups(context.edition, entity),
                                 context.window);
    // Cancelling gives nullopt, which callers can tell apart from an edit that ran and failed.
    if (Dialog::Run(dialog) != QDialog::Accepted) return std::nullopt;
    return apply(Doc::HideEntity(entity, dialog.Scope()));
}

void Unhide(const CommandContext& context, Doc::Hideable kind, const EntityAddress& owner,
            const ApplyEdit& apply) {
    Doc::Document& document = context.document;
    Prompts& prompts = context.prompts;
    QWidget* window = context.window;
    // The listing reads the document again at each call, so it shows what an unhide has changed.
    // The second callback captures by reference, which holds because Run returns before these
    // locals go away.
    Dialog::UnhideDialog dialog(
        context.edition, Doc::UnhideGroups(context.edition, kind),
        [&document, kind, owner] { return Doc::HiddenEntries(document.Root(), kind, owner); },
        [&](const std::vector<int>& positions, const Doc::HideScope& scope) {
            // The dialog's run happens inside its own event loop: nothing may escape it.
            try {
                apply(Doc::UnhideEntries(kind, owner, positions, scope));
            } catch (const std::exception&) {
                prompts.Tell(window, QStringLiteral("Error"), QStringLiteral("Failed to Unhide"));
            }
        },
        window);
    Dialog::Run(dialog);
}

// The lambdas keep copies of the context, level and apply because they are called after this
// function has returned. HideFor's result is dropped here.
Behaviour Hiding(const CommandContext& context, Level level, const ApplyEdit& apply) {
    return {[context, level, apply] {
                HideFor(context, EntityAt(context.view.Position(), level), apply);
            },
            [context, level] {
                return Doc::HideEntity::Enabled(context.document,
                                                EntityAt(context.view.Position(), level));
            }};
}

Behaviour Unhiding(const CommandContext& context, Level level, const ApplyEdit& apply) {
    // Any level not named here is treated as Graph, so callers should pass one of the five levels.
    const Doc::Hideable kind = level == Level::View       ? Doc::Hideable::View
                               : level == Level::Scenario ? Doc::Hideable::Scenario
                               : level == Level::Company  ? Doc::Hideable::Company
                               : level == Level::Year     ? Doc::Hideable::Year
                                                          : Doc::Hideable::Graph;
    return {[context, level, kind, apply] {
                Unhide(context, kind, OwnerAt(context.view.Position(), level), apply);
            },
            [context, level, kind] {
                return Doc::UnhideEntries::Enabled(context.document, kind,
                                                   OwnerAt(context.view.Position(), level));
            }};
}

}  // namespace Shell

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/Parts.h"
#include "model/EntityAddress.h"

namespace Doc {

class Document;

// A message for the user: the caption of its box ("Error", "Warning") and its text.
struct Message {
    std::string caption;
    std::string text;
    bool operator==(const Message&) const = default;
};

// What an edit did, for the caller to show.
struct EditResult {
    bool ok = true;                 // the operation succeeded
    bool changed = false;           // the forecast changed: the document marks itself modified
    std::vector<Message> messages;  // to show in this order
    // The position the view moves to: each field that is not NoIndex replaces the view's own
    // (view, scenario, company, year, graph; type and item select a row). None: stays.
    std::optional<Database::EntityAddress> select;
};

// One user operation on the open forecast. An edit holds its parameters; Apply checks them,
// calls the data root's operations and says what happened. The document runs it (Document::Apply),
// marks itself modified after a change and turns a model error into a failure. Apply never shows
// anything: the caller presents the result.
class Edit {
  public:
    virtual ~Edit() = default;
    // The operation's name for menus and the history ("Delete Company", "Import March").
    virtual std::string Name() const = 0;
    // The change as the Undo and Redo commands name it ("Edit Item 'Rent'", "Delete Company"),
    // asked before the edit runs: the operation's name unless the edit names its change more
    // closely. Never throws.
    virtual std::string ChangeName(const Document& document) const {
        (void)document;
        return Name();
    }
    // The question to confirm before the edit runs (a Yes/No box captioned QuestionCaption());
    // empty when there is none.
    virtual std::string Question() const { return {}; }
    // "Confirmation" for deletions, "Warning" for a question about losing or moving data.
    virtual std::string QuestionCaption() const { return "Confirmation"; }
    // The message when a model error ends the edit.
    virtual Message FailureMessage() const { return {"Error", "Failed to " + Name()}; }
    virtual EditResult Apply(Document& document) const = 0;
    // The years the edit may change besides the presentation values, asked before it runs, when
    // the edit can say: the document then keeps only what changed in them, for Undo and for the
    // recovery journal. An empty list: only presentation values. Nothing: the edit may change
    // anything, and the document keeps the whole state. Never throws.
    virtual std::optional<std::vector<YearPosition>> Scope(const Document& document) const {
        (void)document;
        return std::nullopt;
    }
    // For an edit of the structure without a Scope: what it may change in every year (see
    // StructureScope); the document then keeps only the stretches of rows and the values that
    // changed. Nothing: the whole state. Never throws.
    virtual std::optional<StructureScope> Structure(const Document& document) const {
        (void)document;
        return std::nullopt;
    }
};

}  // namespace Doc

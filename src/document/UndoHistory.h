#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "document/Parts.h"
#include "persistence/DocumentFields.h"

namespace Doc {

// One state of the forecast: the data file's bytes written with no last-modified time (so that
// two states with the same content have the same bytes), and that time beside them. The bytes are
// shared, never copied: the recovery writer writes them while the history keeps them.
struct Snapshot {
    Snapshot() = default;
    Snapshot(std::vector<std::uint8_t> bytes_, std::int64_t lastModified_)
        : data(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes_))),
          lastModified(lastModified_) {}
    std::shared_ptr<const std::vector<std::uint8_t>> data;
    std::int64_t lastModified = -1;
    const std::vector<std::uint8_t>& Bytes() const;
    std::size_t Size() const { return data ? data->size() : 0; }
    bool Empty() const { return data == nullptr; }
};

// What one edit changed, and only that: the years it changed (whole, when their rows were added,
// removed or moved) or just the rows whose records differ, each before and after; for an edit of
// the structure the stretches of row lists it replaced and the values of the years, companies or
// the forecast besides what they hold; and the presentation values before and after (the
// last-modified time with them).
struct Change {
    struct YearPart {
        YearPosition at;
        Bytes before, after;
    };
    struct RowPart {
        YearPosition at;
        int type = 0;
        int index = 0;
        Bytes before, after;
    };
    // A year's, a company's (year -1), a scenario's (company -1 too), a view's (scenario -1 too)
    // or the forecast's own values besides what it holds.
    enum class Level : int { Root = 0, View = 1, Scenario = 2, Company = 3, Year = 4 };
    struct ShellPart {
        Level level = Level::Year;
        YearPosition at;
        Bytes before, after;
    };
    // Rows of one list from start on that an edit of the structure replaced: before, the rows
    // that stood there; after, those that stand there now (either side may be empty).
    struct ListPart {
        YearPosition at;
        int type = 0;
        int start = 0;
        std::vector<Bytes> before, after;
    };
    std::vector<YearPart> years;
    std::vector<RowPart> rows;
    std::vector<ShellPart> shells;
    std::vector<ListPart> lists;
    Persistence::DocumentFields fieldsBefore, fieldsAfter;
    std::size_t Size() const;
};

// The states the forecast went through, for Undo and Redo: the current state, the states before
// it (each with the name of the change that left it) and, after an undo, the states that redo
// brings back. A state reached by a described change (RecordChange) keeps only that change; a
// state reached otherwise keeps its whole bytes, and so does the state before it. Bounded: at most
// maxSteps changes and maxBytes of states and changes besides the current state (except that the
// last change always stays undoable, however large the forecast); the oldest go first. Each state
// carries a number that no other state of the history shares, so that the document can tell
// whether it is back at the state it saved.
class UndoHistory final {
  public:
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{64} << 20;
    static constexpr std::size_t kDefaultMaxSteps = 100;

    explicit UndoHistory(std::size_t maxBytes = kDefaultMaxBytes,
                         std::size_t maxSteps = kDefaultMaxSteps);

    // Starts over at this state (a new forecast, an open, a restore): nothing to undo or redo.
    // The state may be empty (its bytes not taken).
    void Reset(Snapshot current);
    // No states at all: nothing to undo or redo until the next Reset.
    void Clear();
    bool Empty() const { return states_.empty(); }
    // A change named name led to this whole state: it becomes the current state, the states that
    // redo would have brought back are dropped, and the oldest states go while the history is
    // over its bounds. False, and nothing recorded, when the bytes are those of the current state
    // (only the current state's time follows). Without a current state (no Reset yet) the state
    // just becomes the current one. The current state must hold its bytes (SetCurrentState).
    bool Record(const std::string& name, Snapshot after);
    // A described change named name led to the new current state (which keeps no bytes). The
    // state left keeps its bytes when keepLeft (the saved state: a change made after undoing back
    // to it needs them) or when a whole step led to it.
    void RecordChange(const std::string& name, Change change, bool keepLeft = false);
    // The current state's bytes, when the history holds them (empty otherwise).
    const Snapshot& CurrentState() const;
    // Gives the current state its bytes (taken by the document when it needs them).
    void SetCurrentState(Snapshot state);
    // The way to the current state from the last state before it that holds its bytes: that
    // state, and the changes that lead on from it in order (redo sides). from nullptr: none does.
    struct Path {
        const Snapshot* from = nullptr;
        std::vector<const Change*> forward;
    };
    Path PathToCurrent() const;

    bool CanUndo() const { return current_ > 0; }
    bool CanRedo() const { return current_ + 1 < states_.size(); }
    // The name of the change Undo takes back, and of the one Redo makes again; empty when none.
    std::string UndoName() const;
    std::string RedoName() const;

    // A step back or forward: the change to take back (undo: its before side) or to make again
    // (redo: its after side), or else the whole state to restore. valid false: nothing to do.
    struct Move {
        bool valid = false;
        const Change* change = nullptr;
        const Snapshot* state = nullptr;
    };
    Move StepBack();
    Move StepForward();
    // Steps back or forward over whole states: the state to restore (then the current state), or
    // nullptr when there is nothing to undo or redo.
    const Snapshot* Undo();
    const Snapshot* Redo();

    // The number of the current state (0 without one).
    std::uint64_t CurrentId() const;
    // The states held besides the current one and their bytes.
    std::size_t UndoCount() const { return current_; }
    std::size_t RedoCount() const { return states_.empty() ? 0 : states_.size() - current_ - 1; }
    std::size_t HeldBytes() const;

  private:
    struct State {
        Snapshot snapshot;
        std::shared_ptr<const Change> change;  // the change that led here, when described
        std::string name;  // the change that led to this state from the one before it
        std::uint64_t id = 0;
        // The bytes are kept for the document (the saved state's), not for a step: they do not
        // count against the bound.
        bool keptAside = false;
        std::size_t Size() const {
            return (keptAside ? 0 : snapshot.Size()) + (change ? change->Size() : 0);
        }
    };
    void Push(State state);
    void Trim();

    std::size_t maxBytes_;
    std::size_t maxSteps_;
    std::deque<State> states_;
    std::size_t current_ = 0;  // index of the current state in states_
    std::size_t bytes_ = 0;    // bytes of all states, the current one included
    std::uint64_t nextId_ = 1;
};

}  // namespace Doc

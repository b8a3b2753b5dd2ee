#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace Doc {

// One state of the forecast: the data file's bytes written with no last-modified time (so that
// two states with the same content have the same bytes), and that time beside them.
struct Snapshot {
    std::vector<std::uint8_t> bytes;
    std::int64_t lastModified = -1;
};

// The states the forecast went through, for Undo and Redo: the current state, the states before
// it (each with the name of the change that left it) and, after an undo, the states that redo
// brings back. Bounded: at most maxSteps changes and maxBytes of states besides the current one;
// the oldest go first. Each state carries a number that no other state of the history shares, so
// that the document can tell whether it is back at the state it saved.
class UndoHistory final {
  public:
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{64} << 20;
    static constexpr std::size_t kDefaultMaxSteps = 100;

    explicit UndoHistory(std::size_t maxBytes = kDefaultMaxBytes,
                         std::size_t maxSteps = kDefaultMaxSteps);

    // Starts over at this state (a new forecast, an open, a restore): nothing to undo or redo.
    void Reset(Snapshot current);
    // No states at all: nothing to undo or redo until the next Reset.
    void Clear();
    // A change named name led to this state: it becomes the current state, the states that redo
    // would have brought back are dropped, and the oldest states go while the history is over its
    // bounds. False, and nothing recorded, when the bytes are those of the current state (only
    // the current state's time follows). Without a current state (no Reset yet) the state just
    // becomes the current one.
    bool Record(const std::string& name, Snapshot after);

    bool CanUndo() const { return current_ > 0; }
    bool CanRedo() const { return current_ + 1 < states_.size(); }
    // The name of the change Undo takes back, and of the one Redo makes again; empty when none.
    std::string UndoName() const;
    std::string RedoName() const;
    // Steps back or forward: the state to restore (then the current state), or nullptr when there
    // is nothing to undo or redo.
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
        std::string name;  // the change that led to this state from the one before it
        std::uint64_t id = 0;
    };
    void Trim();

    std::size_t maxBytes_;
    std::size_t maxSteps_;
    std::deque<State> states_;
    std::size_t current_ = 0;  // index of the current state in states_
    std::size_t bytes_ = 0;    // bytes of all states, the current one included
    std::uint64_t nextId_ = 1;
};

}  // namespace Doc

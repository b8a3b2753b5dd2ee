/*
 * Keeps undo and redo as one deque of states with an index to the current one; states behind the
 * index can be undone, those ahead redone. Recording drops everything ahead, appends, then trims
 * from the front, while stepping only moves the index and hands back a pointer to a change or a
 * whole state for the caller to put in place. A running byte total follows each modification, so
 * any code that alters a state's snapshot, change or kept-aside flag must subtract its size before
 * and add it after.
 */
#include "document/UndoHistory.h"

#include <utility>

namespace Doc {

// Returns a reference, so a snapshot without data needs a static empty vector that outlives the
// call.
const std::vector<std::uint8_t>& Snapshot::Bytes() const {
    static const std::vector<std::uint8_t> kNone;
    return data ? *data : kNone;
}

std::size_t Change::Size() const {
    std::size_t size = sizeof(Change);
    for (const auto& part : years)
        size += sizeof(part) + part.before.size() + part.after.size();
    for (const auto& part : rows)
        size += sizeof(part) + part.before.size() + part.after.size();
    for (const auto& part : shells)
        size += sizeof(part) + part.before.size() + part.after.size();
    for (const auto& part : lists) {
        size += sizeof(part);
        for (const auto& row : part.before)
            size += sizeof(row) + row.size();
        for (const auto& row : part.after)
            size += sizeof(row) + row.size();
    }
    return size;
}

UndoHistory::UndoHistory(std::size_t maxBytes, std::size_t maxSteps)
    : maxBytes_(maxBytes), maxSteps_(maxSteps) {}

void UndoHistory::Reset(Snapshot current) {
    states_.clear();
    State state;
    state.snapshot = std::move(current);
    // The counter is not restarted here or in Clear, so an id from before a reset cannot match a
    // later state.
    state.id = nextId_++;
    bytes_ = state.Size();
    states_.push_back(std::move(state));
    current_ = 0;
}

void UndoHistory::Clear() {
    states_.clear();
    current_ = 0;
    bytes_ = 0;
}

const Snapshot& UndoHistory::CurrentState() const {
    static const Snapshot kNone;
    return states_.empty() ? kNone : states_[current_].snapshot;
}

void UndoHistory::SetCurrentState(Snapshot state) {
    if (states_.empty()) {
        Reset(std::move(state));
        return;
    }
    State& now = states_[current_];
    bytes_ -= now.Size();
    now.snapshot = std::move(state);
    now.keptAside = false;
    bytes_ += now.Size();
}

UndoHistory::Path UndoHistory::PathToCurrent() const {
    Path path;
    if (states_.empty()) return path;
    // Walks back to the nearest state holding bytes, then gathers the changes after it. With bytes
    // only in state 0 and the current state at 2, the path is state 0 plus the changes of states 1
    // and 2; if the current state has bytes, the list is empty. The pointers are borrowed from the
    // history.
    for (std::size_t i = current_ + 1; i-- > 0;) {
        if (!states_[i].snapshot.Empty()) {
            for (std::size_t k = i + 1; k <= current_; ++k) {
                if (!states_[k].change) return {};  // a whole step without its bytes
                path.forward.push_back(states_[k].change.get());
            }
            path.from = &states_[i].snapshot;
            return path;
        }
    }
    return path;
}

void UndoHistory::Push(State state) {
    while (states_.size() > current_ + 1) {
        bytes_ -= states_.back().Size();
        states_.pop_back();
    }
    state.id = nextId_++;
    bytes_ += state.Size();
    states_.push_back(std::move(state));
    current_ = states_.size() - 1;
    Trim();
}

bool UndoHistory::Record(const std::string& name, Snapshot after) {
    if (states_.empty()) {
        Reset(std::move(after));
        return false;
    }
    State& now = states_[current_];
    // An empty current snapshot is not compared, since its missing bytes say nothing about whether
    // the content is the same.
    if (!now.snapshot.Empty() && now.snapshot.Bytes() == after.Bytes()) {
        now.snapshot.lastModified = after.lastModified;
        return false;
    }
    State state;
    state.snapshot = std::move(after);
    state.name = name;
    Push(std::move(state));
    return true;
}

void UndoHistory::RecordChange(const std::string& name, Change change, bool keepLeft) {
    if (states_.empty()) Reset({});
    State state;
    state.change = std::make_shared<const Change>(std::move(change));
    state.name = name;
    // The state left keeps its bytes only when a whole step led to it (Redo puts them back):
    // from it a change leads on.
    State& now = states_[current_];
    // Undo and redo reach such a state through changes, or it is the first one, so no step needs
    // its bytes. Otherwise StepForward would hand out this snapshot, and it must stay.
    if (current_ == 0 || now.change) {
        bytes_ -= now.Size();
        if (keepLeft) {
            now.keptAside = true;
        } else {
            now.snapshot = {};
        }
        bytes_ += now.Size();
    }
    Push(std::move(state));
}

void UndoHistory::Trim() {
    // The last change can always be taken back, however large the forecast: the bytes' bound
    // drops only states older than the one before the current state.
    while (current_ > 0 && (UndoCount() > maxSteps_ || (current_ > 1 && HeldBytes() > maxBytes_))) {
        bytes_ -= states_.front().Size();
        states_.pop_front();
        // Indexes shift down by one with the removed front, so this keeps pointing at the same
        // state.
        --current_;
        // The first state is reached by no change of its own any more.
        State& first = states_.front();
        if (first.change) {
            bytes_ -= first.change->Size();
            first.change.reset();
        }
    }
}

std::string UndoHistory::UndoName() const {
    return CanUndo() ? states_[current_].name : std::string();
}

std::string UndoHistory::RedoName() const {
    return CanRedo() ? states_[current_ + 1].name : std::string();
}

UndoHistory::Move UndoHistory::StepBack() {
    Move move;
    if (!CanUndo()) return move;
    const State& left = states_[current_];
    --current_;
    move.valid = true;
    // The change is stored with the state it led to, hence the one being left; a whole state is
    // taken from the new position instead.
    if (left.change) {
        move.change = left.change.get();
    } else {
        move.state = &states_[current_].snapshot;
    }
    return move;
}

UndoHistory::Move UndoHistory::StepForward() {
    Move move;
    if (!CanRedo()) return move;
    ++current_;
    const State& reached = states_[current_];
    move.valid = true;
    if (reached.change) {
        move.change = reached.change.get();
    } else {
        move.state = &reached.snapshot;
    }
    return move;
}

const Snapshot* UndoHistory::Undo() {
    // Over a described change the index still moves but the result is null, so this suits whole
    // states only.
    const Move move = StepBack();
    return move.valid ? move.state : nullptr;
}

const Snapshot* UndoHistory::Redo() {
    const Move move = StepForward();
    return move.valid ? move.state : nullptr;
}

std::uint64_t UndoHistory::CurrentId() const {
    return states_.empty() ? 0 : states_[current_].id;
}

std::size_t UndoHistory::HeldBytes() const {
    return states_.empty() ? 0 : bytes_ - states_[current_].Size();
}

}  // namespace Doc

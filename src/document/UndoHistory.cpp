/*
 * Holds the recorded states in one deque, with an index marking the current one. Undo and redo
 * move that index and hand out pointers into the deque; recording cuts off what lies behind the
 * index, appends the new state and trims from the front. The byte total covers every held state,
 * so each push and pop has to adjust it.
 */
#include "document/UndoHistory.h"

#include <utility>

namespace Doc {

UndoHistory::UndoHistory(std::size_t maxBytes, std::size_t maxSteps)
    : maxBytes_(maxBytes), maxSteps_(maxSteps) {}

void UndoHistory::Reset(Snapshot current) {
    states_.clear();
    bytes_ = current.bytes.size();
    // The size was read above, before the move empties current. nextId_ keeps counting across
    // resets, so an id from before never comes back.
    states_.push_back(State{std::move(current), {}, nextId_++});
    current_ = 0;
}

void UndoHistory::Clear() {
    states_.clear();
    current_ = 0;
    bytes_ = 0;
}

bool UndoHistory::Record(const std::string& name, Snapshot after) {
    if (states_.empty()) {
        Reset(std::move(after));
        return false;
    }
    State& now = states_[current_];
    if (now.snapshot.bytes == after.bytes) {
        now.snapshot.lastModified = after.lastModified;
        return false;
    }
    while (states_.size() > current_ + 1) {
        bytes_ -= states_.back().snapshot.bytes.size();
        states_.pop_back();
    }
    bytes_ += after.bytes.size();
    states_.push_back(State{std::move(after), name, nextId_++});
    current_ = states_.size() - 1;
    Trim();
    return true;
}

void UndoHistory::Trim() {
    // With maxSteps_ 2 and current_ 3, one state goes. The current state stays even when it alone
    // exceeds maxBytes_.
    while (current_ > 0 && (UndoCount() > maxSteps_ || HeldBytes() > maxBytes_)) {
        bytes_ -= states_.front().snapshot.bytes.size();
        states_.pop_front();
        --current_;
    }
}

std::string UndoHistory::UndoName() const {
    return CanUndo() ? states_[current_].name : std::string();
}

std::string UndoHistory::RedoName() const {
    return CanRedo() ? states_[current_ + 1].name : std::string();
}

const Snapshot* UndoHistory::Undo() {
    if (!CanUndo()) return nullptr;
    --current_;
    return &states_[current_].snapshot;
}

const Snapshot* UndoHistory::Redo() {
    if (!CanRedo()) return nullptr;
    ++current_;
    return &states_[current_].snapshot;
}

std::uint64_t UndoHistory::CurrentId() const {
    return states_.empty() ? 0 : states_[current_].id;
}

std::size_t UndoHistory::HeldBytes() const {
    return states_.empty() ? 0 : bytes_ - states_[current_].snapshot.bytes.size();
}

}  // namespace Doc

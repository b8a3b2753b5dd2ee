#pragma once

#include <memory>
#include <vector>

namespace BaseStruct {

// A node of an ordered tree: a payload it owns and its children in order. The parent is not
// owned. Readers of outside input bound the depth they build.
template <class T>
class Tree {
  public:
    Tree() = default;
    explicit Tree(std::unique_ptr<T> payload, Tree* parent = nullptr)
        : parent_(parent), payload_(std::move(payload)) {}
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // Appends a child holding the payload and returns it.
    Tree& AddChild(std::unique_ptr<T> payload) {
        return InsertAt(children_.size(), std::move(payload));
    }
    Tree& AddFirstChild(std::unique_ptr<T> payload) { return InsertAt(0, std::move(payload)); }
    // Inserts before or after the given child; appends when it is not a child of this node.
    Tree& InsertBefore(const Tree& child, std::unique_ptr<T> payload) {
        return InsertAt(IndexOf(child), std::move(payload));
    }
    Tree& InsertAfter(const Tree& child, std::unique_ptr<T> payload) {
        const size_t index = IndexOf(child);
        return InsertAt(index == children_.size() ? index : index + 1, std::move(payload));
    }
    // Removes (and destroys) a child with its subtree; false when it is not a child of this node.
    bool RemoveChild(const Tree& child) {
        const size_t index = IndexOf(child);
        if (index == children_.size()) return false;
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    }

    Tree* Parent() const { return parent_; }
    T* Payload() const { return payload_.get(); }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Tree& Child(int index) const { return *children_.at(static_cast<size_t>(index)); }
    // Iteration over the children in order.
    auto begin() const { return children_.begin(); }
    auto end() const { return children_.end(); }

    // This node and all its descendants (walked without recursion).
    int NodeCount() const {
        int count = 0;
        std::vector<const Tree*> pending{this};
        while (!pending.empty()) {
            const Tree* node = pending.back();
            pending.pop_back();
            ++count;
            for (const auto& child : node->children_)
                pending.push_back(child.get());
        }
        return count;
    }

  private:
    size_t IndexOf(const Tree& child) const {
        for (size_t i = 0; i < children_.size(); ++i) {
            if (children_[i].get() == &child) return i;
        }
        return children_.size();
    }
    Tree& InsertAt(size_t index, std::unique_ptr<T> payload) {
        auto node = std::make_unique<Tree>(std::move(payload), this);
        Tree& result = *node;
        children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
        return result;
    }

    Tree* parent_ = nullptr;
    std::unique_ptr<T> payload_;
    std::vector<std::unique_ptr<Tree>> children_;
};

}  // namespace BaseStruct

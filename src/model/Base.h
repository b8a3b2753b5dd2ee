#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/ModelError.h"

namespace Database {

// The outcome of an operation that only succeeds or fails; the values are the design's 0 and 1.
enum class Status : int { Ok = 0, Failed = 1 };

using Money = std::int64_t;  // cents
using Rate = std::int64_t;   // hundredths of a percent (1250 = 12.5%)

// Base of every named entity. Names are kept as UTF-8.
class CBase {
  public:
    CBase() = default;
    virtual ~CBase() = default;
    CBase(const CBase&) = delete;
    CBase& operator=(const CBase&) = delete;

    // Name of the concrete class; the file format uses it for its class records.
    virtual const char* ClassName() const { return "CBase"; }

    virtual void SetHidden(bool hidden) { hidden_ = hidden; }
    virtual bool IsHidden() const { return hidden_; }
    virtual std::string GetName() const { return name_; }

    // The owner names its children (rename operations set the name directly).
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Name() const { return name_; }

    std::int32_t GetPrintFlag() const { return printFlag_; }
    void SetPrintFlag(std::int32_t flag) { printFlag_ = flag; }

  private:
    std::string name_ = " ";
    bool hidden_ = false;
    std::int32_t printFlag_ = 0;
};

// An ordered list that owns its elements. Position is identity: a child is found by its 0-based
// position and inserting or removing renumbers the ones behind it.
template <class T>
class ObjectList {
  public:
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    bool Has(int pos) const { return pos >= 0 && pos < Count(); }

    // The child at pos, or nullptr.
    T* Find(int pos) const { return Has(pos) ? items_[static_cast<size_t>(pos)].get() : nullptr; }

    // The child at pos; a missing position fails with "Not Found".
    T& At(int pos) const {
        if (!Has(pos)) throw ModelError("Not Found");
        return *items_[static_cast<size_t>(pos)];
    }

    // The child at pos as class U; a missing position or another class fails with "Not Found".
    template <class U>
    U& AtAs(int pos) const {
        U* typed = FindAs<U>(pos);
        if (typed == nullptr) throw ModelError("Not Found");
        return *typed;
    }

    // The child at pos as class U, or nullptr when the position is missing or of another class.
    template <class U>
    U* FindAs(int pos) const {
        U* typed = nullptr;
        if constexpr (requires(T * p) {
                          U::kClass;
                          p->GetItemClass();
                      }) {
            // Rows carry their class: no run-time type lookup.
            T* found = Find(pos);
            if (found != nullptr && found->GetItemClass() == U::kClass) {
                typed = static_cast<U*>(found);
            }
        } else {
            typed = dynamic_cast<U*>(Find(pos));
        }
        return typed;
    }

    T& Append(std::unique_ptr<T> child) {
        items_.push_back(std::move(child));
        return *items_.back();
    }

    T& Insert(int pos, std::unique_ptr<T> child) {
        pos = std::clamp(pos, 0, Count());
        return **items_.insert(items_.begin() + pos, std::move(child));
    }

    std::unique_ptr<T> Take(int pos) {
        if (!Has(pos)) return nullptr;
        auto child = std::move(items_[static_cast<size_t>(pos)]);
        items_.erase(items_.begin() + pos);
        return child;
    }

    // Deletes the child at pos; a missing position changes nothing.
    void Remove(int pos) { Take(pos); }

    // Moves the child at from behind the child at after (positions before the move); when no child
    // has position after, to the front. Returns the new position, or -1 when from is missing.
    int Move(int from, int after) {
        if (!Has(from)) return -1;
        int to = 0;
        if (Has(after)) to = after < from ? after + 1 : after;
        if (to == from) return from;
        auto child = Take(from);
        Insert(to, std::move(child));
        return to;
    }

    // Deletes every child, from the head.
    void Clear() {
        while (!items_.empty())
            items_.erase(items_.begin());
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::vector<std::unique_ptr<T>> items_;
};

}  // namespace Database

#pragma once

#include <cstdint>
#include <string>

#include "document/Edit.h"

namespace Doc {

// The sheet's font face, font size (tenths of a point) and zoom (percent), from the font toolbar.
class SetFontName final : public Edit {
  public:
    explicit SetFontName(std::string name) : name_(std::move(name)) {}
    std::string Name() const override { return "Font"; }
    EditResult Apply(Document& document) const override;
    // Only the presentation values.
    std::optional<std::vector<YearPosition>> Scope(const Document&) const override {
        return std::vector<YearPosition>{};
    }

  private:
    std::string name_;
};

class SetFontSize final : public Edit {
  public:
    explicit SetFontSize(std::int32_t tenthsOfPoint) : size_(tenthsOfPoint) {}
    std::string Name() const override { return "Font Size"; }
    EditResult Apply(Document& document) const override;
    // Only the presentation values.
    std::optional<std::vector<YearPosition>> Scope(const Document&) const override {
        return std::vector<YearPosition>{};
    }

  private:
    std::int32_t size_;
};

class SetZoom final : public Edit {
  public:
    explicit SetZoom(std::int32_t percent) : zoom_(percent) {}
    std::string Name() const override { return "Zoom"; }
    EditResult Apply(Document& document) const override;
    // Only the presentation values.
    std::optional<std::vector<YearPosition>> Scope(const Document&) const override {
        return std::vector<YearPosition>{};
    }

  private:
    std::int32_t zoom_;
};

}  // namespace Doc

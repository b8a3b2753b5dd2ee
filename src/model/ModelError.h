#pragma once

#include <stdexcept>
#include <string>

namespace Database {

// Raised by lookups, address steps and the removal through an address. The text is one of the
// model's short failure texts ("Not Found", "Remove failed", "invalid year", ...); callers that
// only probe catch it and treat the entity as absent.
class ModelError final : public std::runtime_error {
  public:
    explicit ModelError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace Database

#pragma once

#include <cstdint>

#include "model/NewForecast.h"

namespace Doc {

// "Now" and "today" for the document; tests replace them.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t Now() const = 0;              // seconds since 1970 (UTC)
    virtual Database::CalendarDate Today() const = 0;  // local date
};

// The system clock.
class SystemClock final : public Clock {
  public:
    std::int64_t Now() const override;
    Database::CalendarDate Today() const override;
};

}  // namespace Doc

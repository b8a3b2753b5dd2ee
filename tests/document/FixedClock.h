#pragma once

#include <cstdint>

#include "document/Clock.h"

namespace test {

// The fake clock of the tests: "now" (seconds since 1970) and "today" are what the test sets,
// 15 May 2026 unless it says otherwise.
class FixedClock : public Doc::Clock {
  public:
    FixedClock() = default;
    FixedClock(Database::CalendarDate day, std::int64_t seconds) : now(seconds), today(day) {}

    std::int64_t now = 1'778'800'000;
    Database::CalendarDate today{2026, 5, 15};

    std::int64_t Now() const override { return now; }
    Database::CalendarDate Today() const override { return today; }
};

// The same clock set to the day of the item and edit tests: 14 December 2026.
class ItemClock final : public FixedClock {
  public:
    ItemClock() : FixedClock({2026, 12, 14}, 1'800'000'000) {}
};

}  // namespace test

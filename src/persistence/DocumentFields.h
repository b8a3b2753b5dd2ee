#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Persistence {

// One series of the graph page of the Standard and Basic editions.
struct SeriesEntry {
    bool shown = false;
    std::int32_t colour = 0;  // 0x00BBGGRR
    bool operator==(const SeriesEntry&) const = default;
};

inline constexpr int kSeriesCount = 16;

inline constexpr std::array<std::int32_t, kSeriesCount> kDefaultSeriesColours = {
    0x00FF00, 0x0000FF, 0xFF0000, 0x0000DC, 0xDC0000, 0x000096, 0x960000, 0x00C800,
    0x007DFF, 0x7D7DFF, 0xFF7D00, 0xFF7DFF, 0xFF7D7D, 0x000000, 0xFF00FF, 0xFF00FF};

inline std::array<SeriesEntry, kSeriesCount> DefaultSeries() {
    std::array<SeriesEntry, kSeriesCount> series{};
    for (int i = 0; i < kSeriesCount; ++i)
        series[static_cast<size_t>(i)].colour = kDefaultSeriesColours[static_cast<size_t>(i)];
    return series;
}

// The presentation values the document keeps beside the data root and stores ahead of it.
struct DocumentFields {
    std::string fontName = "Times New Roman";
    std::int32_t fontSize = 100;     // tenths of a point
    std::int32_t zoom = 100;         // percent
    std::int64_t lastModified = -1;  // seconds since 1970 (UTC); -1 = none
    std::array<SeriesEntry, kSeriesCount> series = DefaultSeries();
    std::int32_t offsetYear = 0;  // "Offset Year" option of the graph page: 0 clear, 1 set
    bool operator==(const DocumentFields&) const = default;
};

}  // namespace Persistence

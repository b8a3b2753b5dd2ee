#pragma once

#include <cstdint>
#include <string>

namespace Sheet {

// The "Last Modified: " line of the sheet's page header and of the workbook: the local time of a
// modification as "%I:%M%p %a, %d %B, %Y" in the program's own English words ("Last Modified:
// 01:20AM Sat, 02 January, 2027"), whatever the locale of the process. Empty for a document never
// modified (a negative time) and for a time the calendar cannot show.
std::string LastModifiedText(std::int64_t seconds);

}  // namespace Sheet

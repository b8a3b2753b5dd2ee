#include "sheet/LastModified.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace Sheet {

std::string LastModifiedText(std::int64_t seconds) {
    if (seconds < 0) return {};
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return {};
    std::ostringstream out;
    // The classic locale's names and no AM/PM of another language.
    out.imbue(std::locale::classic());
    out << "Last Modified: " << std::put_time(&local, "%I:%M%p %a, %d %B, %Y");
    if (out.fail()) return {};
    return out.str();
}

}  // namespace Sheet

#pragma once

#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace test {

// While it lives the process runs under a German locale (built with localedef into a private
// folder, as no machine need have it installed) and in UTC; afterwards under "C" again, in the
// time zone it had. Ready() is false where localedef or its German sources are missing.
class GermanLocale {
  public:
    GermanLocale() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quorvel-locale-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const std::string target = (folder_ / "de_DE.UTF-8").string();
        if (!std::filesystem::exists(target)) {
            const std::string command =
                "localedef -i de_DE -f UTF-8 '" + target + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0 && !std::filesystem::exists(target)) return;
        }
        if (const char* zone = std::getenv("TZ")) zone_ = zone;
        ::setenv("LOCPATH", folder_.c_str(), 1);
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        ready_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~GermanLocale() {
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LOCPATH");
        if (zone_) {
            ::setenv("TZ", zone_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    bool Ready() const { return ready_; }

  private:
    std::filesystem::path folder_;
    std::optional<std::string> zone_;
    bool ready_ = false;
};

// 01:20 UTC on Saturday, 2 January 2027.
inline constexpr std::int64_t kSaturdayMorning = 1'798'852'800;
inline constexpr const char* kSaturdayMorningText = "Last Modified: 01:20AM Sat, 02 January, 2027";

}  // namespace test

#pragma once

#include <array>
#include <string_view>

namespace Database {

// The program's edition (running mode); the values reach the settings and the file format.
enum class Edition : int { Basic = 0, Standard = 1, Advanced = 2 };

// Month names by calendar month (0 = January).
inline constexpr std::array<std::string_view, 12> kMonthAbbreviations = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
inline constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Region names of the regional settings, by region code (0 to 9).
inline constexpr std::array<std::string_view, 10> kRegionNames = {
    "New Zealand",
    "Australia",
    "United Kingdom",
    "Alberta, Northwest Teritories, Nunavut, Yukon Teritory",
    "New Brunswick, Newfoundland, Labrador, Nova Scotia",
    "British Columbia, Manitoba, Saskatchewan",
    "Ontario",
    "Price Edward Island",
    "Quebec",
    "Blank"};

}  // namespace Database

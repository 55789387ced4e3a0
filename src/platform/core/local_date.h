#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hs {

// A day of the calendar, without a time of day or a zone.
struct LocalDate {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to the month's length

  // "2026-12-31"; none unless the text is exactly such a day that exists.
  static std::optional<LocalDate> parse(std::string_view text);
  // The day `days` after 1970-01-01 (negative: before it).
  static LocalDate fromDaysSinceEpoch(long long days);

  long long daysSinceEpoch() const;
  // 1 to 365, or 366 in a leap year.
  int dayOfYear() const;
  std::string text() const;

  static bool isLeapYear(int year);
  static int daysInMonth(int year, int month);

  friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

}  // namespace hs

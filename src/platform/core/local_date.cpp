/*
 * Converts between calendar dates, day counts from 1970-01-01 and text. Both conversions start the
 * year in March, which puts the leap day last, and work inside 400-year eras of 146097 days.
 */
#include "platform/core/local_date.h"

#include <fmt/format.h>

#include <charconv>

namespace hs {

bool LocalDate::isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int LocalDate::daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A bad month has 0 days, which lets parse refuse it through its day check alone.
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

namespace {

bool readNumber(std::string_view text, int& out) {
  if (text.empty()) return false;
  // from_chars accepts a minus sign, so without this loop "-123-01-05" would parse as year -123.
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<LocalDate> LocalDate::parse(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  LocalDate date;
  if (!readNumber(text.substr(0, 4), date.year) || !readNumber(text.substr(5, 2), date.month) ||
      !readNumber(text.substr(8, 2), date.day))
    return std::nullopt;
  if (date.day < 1 || date.day > daysInMonth(date.year, date.month)) return std::nullopt;
  return date;
}

// Days from the civil calendar, counted the proleptic Gregorian way in 400-year eras.
long long LocalDate::daysSinceEpoch() const {
  // January and February count with the year before.
  const long long y = month <= 2 ? year - 1LL : year;
  // Division truncates toward zero, so negative years are shifted first: year -1 falls in era -1
  // as year 399 of it.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yearOfEra = y - era * 400;
  const long long shiftedMonth = month > 2 ? month - 3 : month + 9;
  // Gives the days before a month counted from March: April (1) gives 31, May (2) gives 61.
  const long long dayOfYearFromMarch = (153 * shiftedMonth + 2) / 5 + day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYearFromMarch;
  // For 1970-01-01 the era is 4 and dayOfEra 135080; 584388 + 135080 - 719468 is 0.
  return era * 146097 + dayOfEra - 719468;
}

LocalDate LocalDate::fromDaysSinceEpoch(long long days) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  // Takes leap days out before dividing. The era's last day, 146096, becomes 145999 and gives year
  // 399, where a plain division by 365 would give 400.
  const long long yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYearFromMarch =
      dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long shiftedMonth = (5 * dayOfYearFromMarch + 2) / 153;
  LocalDate date;
  date.day = static_cast<int>(dayOfYearFromMarch - (153 * shiftedMonth + 2) / 5 + 1);
  date.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  // Undoes the March start: January and February belong to the next calendar year.
  date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
  return date;
}

int LocalDate::dayOfYear() const {
  return static_cast<int>(daysSinceEpoch() - LocalDate{year, 1, 1}.daysSinceEpoch()) + 1;
}

std::string LocalDate::text() const {
  return fmt::format("{:04}-{:02}-{:02}", year, month, day);
}

}  // namespace hs

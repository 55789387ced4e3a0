/*
 * Keeps the next due day in two settings that saveDueDate writes together. Missed days move
 * nothing: a reward stays due until collected sets the following day.
 */
#include "frontend/daily_calendar.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/settings/settings_store.h"

namespace hs {

void DailyCalendar::startIfNew(const LocalDate& today) {
  // A save that holds only NextDay counts as started too; savedDueDate works out its date.
  if (settings_.hasKey(kNextDayKey)) return;
  saveDueDate(today.daysSinceEpoch(), today.dayOfYear());
}

long long DailyCalendar::savedDueDate(const LocalDate& today) const {
  if (settings_.hasKey(kNextDateKey)) return settings_.getInt(kNextDateKey);
  // Only the day of the year is known: that day of this year.
  return LocalDate{today.year, 1, 1}.daysSinceEpoch() + settings_.getInt(kNextDayKey) - 1;
}

bool DailyCalendar::due(const LocalDate& today) {
  const long long now = today.daysSinceEpoch();
  const long long dueDate = savedDueDate(today);
  if (dueDate > now + 1) {
    Log::info(fmt::format("daily reward: due {} is more than a day ahead of {}; due tomorrow",
                          LocalDate::fromDaysSinceEpoch(dueDate).text(), today.text()));
    // A due date of 20010 on day 20000 is saved as 20001, so the reward can be collected the next
    // day.
    saveDueDate(now + 1, today.dayOfYear() + 1);
    return false;
  }
  return now >= dueDate;
}

void DailyCalendar::collected(const LocalDate& today) {
  saveDueDate(today.daysSinceEpoch() + 1, today.dayOfYear() + 1);
}

void DailyCalendar::saveDueDate(long long daysSinceEpoch, int dayOfYear) {
  settings_.setInt(kNextDayKey, dayOfYear);
  settings_.setInt(kNextDateKey, static_cast<int>(daysSinceEpoch));
}

}  // namespace hs

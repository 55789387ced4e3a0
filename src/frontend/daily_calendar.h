#pragma once

#include "platform/core/local_date.h"

namespace hs {

class SettingsStore;

// When the next daily reward is due. "NextDay" keeps its meaning (the day of the year from which
// the reward is due, which may be 366 or 367 after 31 December); beside it "NextDate" holds the
// same day as a full date (days since 1970-01-01), so the calendar goes on across a new year.
class DailyCalendar {
 public:
  static constexpr const char* kNextDayKey = "NextDay";
  static constexpr const char* kNextDateKey = "NextDate";

  explicit DailyCalendar(SettingsStore& settings) : settings_(settings) {}

  // A first start ever: the first reward is due today.
  void startIfNew(const LocalDate& today);
  // Whether a reward can be collected today. A due date more than a day ahead can only come
  // from a clock moved backwards (or a save that knew no year): it is brought back to tomorrow
  // and saved so, which pays nothing early and never holds the calendar back for long.
  bool due(const LocalDate& today);
  // A reward was collected today: the next one is due tomorrow.
  void collected(const LocalDate& today);

 private:
  long long savedDueDate(const LocalDate& today) const;
  void saveDueDate(long long daysSinceEpoch, int dayOfYear);
  SettingsStore& settings_;
};

}  // namespace hs

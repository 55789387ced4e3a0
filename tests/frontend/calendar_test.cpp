// The daily reward calendar's dates: a new year, a leap year, a clock moved backwards, and
// saves that know only the day of the year.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/daily_calendar.h"
#include "game/game_types.h"
#include "platform/platform_types.h"
#include "platform/scene/scene_file.h"
#include "platform/settings/settings_store.h"

namespace hs::testing {
namespace {

// Dates are parsed from text and fed to the calendar as "today", so no test depends on the
// machine's clock. The date tests check parsing, day of the year and day counts, on which the
// expected "NextDay" numbers rest. The calendar tests then collect a reward or write "NextDay"
// directly, and ask due() about later or earlier dates, with an in-memory store holding the state.
// The last test is separate: it writes two small scenes to a temporary directory and runs the
// content validator over them.
LocalDate day(const char* text) {
  // The parse result is dereferenced unchecked, so callers must pass a real date; bad texts go to
  // LocalDate::parse directly.
  return *LocalDate::parse(text);
}

TEST(LocalDateTest, ReadsOnlyRealDaysAndCountsThemAcrossYears) {
  for (const char* bad : {"2026-02-29", "2026-13-01", "2026-00-10", "2026-1-01", "26-01-01",
                          "2026/01/01", "2026-01-32", "", "2026-01-01x"})
    EXPECT_FALSE(LocalDate::parse(bad)) << bad;
  // 31 days of January plus 29 of February give 60.
  EXPECT_EQ(day("2028-02-29").dayOfYear(), 60);
  EXPECT_EQ(day("2028-12-31").dayOfYear(), 366);
  EXPECT_EQ(day("2026-12-31").dayOfYear(), 365);
  EXPECT_EQ(day("1970-01-01").daysSinceEpoch(), 0);
  EXPECT_EQ(day("2027-01-01").daysSinceEpoch() - day("2026-12-31").daysSinceEpoch(), 1);
  // These cover a day before the epoch, the leap day of a century year divisible by 400, and 1
  // March in a century year without one.
  for (const char* text : {"1969-12-31", "2000-02-29", "2026-12-31", "2100-03-01"})
    EXPECT_EQ(LocalDate::fromDaysSinceEpoch(day(text).daysSinceEpoch()).text(), text);
}

class CalendarTest : public ::testing::Test {
 protected:
  // The store must be declared before the calendar, because members are initialised in declaration
  // order and the calendar is built from it.
  std::unique_ptr<SettingsStore> store = SettingsStore::openInMemory();
  DailyCalendar calendar{*store};
};

TEST_F(CalendarTest, CollectingMakesTheNextCalendarDayDueTomorrowAcrossTheYearsEnd) {
  struct Case {
    const char* collected;
    const char* sameDayAgain;
    const char* nextDay;
    int savedNextDay;
  };
  // The saved number is the day of the year plus one, not wrapped at the year's end: 31 December
  // is day 365 in 2026, giving 366, and day 366 in 2028, giving 367. In the last row 10 April is
  // day 100, giving 101, and the reward is still due after weeks without a visit.
  for (const Case& c : {Case{"2026-12-31", "2026-12-31", "2027-01-01", 366},
                        Case{"2028-12-31", "2028-12-31", "2029-01-01", 367},
                        Case{"2028-02-28", "2028-02-28", "2028-02-29", 60},
                        Case{"2026-04-10", "2026-04-10", "2026-06-30", 101}}) {
    // Each row starts from an empty store, with a local calendar built on it, since the fixture's
    // calendar was built from the store replaced here.
    store = SettingsStore::openInMemory();
    DailyCalendar calendar(*store);
    calendar.startIfNew(day(c.collected));
    ASSERT_TRUE(calendar.due(day(c.collected))) << c.collected;
    calendar.collected(day(c.collected));
    EXPECT_EQ(store->getInt("NextDay"), c.savedNextDay) << c.collected;
    EXPECT_FALSE(calendar.due(day(c.sameDayAgain))) << c.collected;
    EXPECT_TRUE(calendar.due(day(c.nextDay))) << c.collected;
  }
}

TEST_F(CalendarTest, AClockMovedBackwardsPaysNothingEarlyAndWaitsOneDayAtMost) {
  calendar.startIfNew(day("2027-03-10"));
  calendar.collected(day("2027-03-10"));
  // The clock jumps back a year: nothing today, the next reward tomorrow by that clock.
  EXPECT_FALSE(calendar.due(day("2026-03-10")));
  // 10 March is day 69 in both years, so collecting saved 70, which is 11 March on the turned-back
  // clock.
  EXPECT_TRUE(calendar.due(day("2026-03-11")));
}

TEST_F(CalendarTest, ASaveWithOnlyTheDayOfTheYearGoesOnAfterNewYear) {
  // Saved on 31 December by a build that kept only "NextDay".
  store->setInt("NextDay", 366);
  // 31 December 2026 is day 365, one short of the saved 366. The number has no match in that year,
  // and the reward first falls due on 2 January.
  EXPECT_FALSE(calendar.due(day("2026-12-31")));
  EXPECT_FALSE(calendar.due(day("2027-01-01")));
  EXPECT_TRUE(calendar.due(day("2027-01-02")));
  // An ordinary one: due from that day of this year on.
  store = SettingsStore::openInMemory();
  DailyCalendar fresh(*store);
  // Written after the calendar was constructed, so due() has to read the store when asked. Day 101
  // of 2026 is 11 April.
  store->setInt("NextDay", 101);
  EXPECT_FALSE(fresh.due(day("2026-04-10")));
  EXPECT_TRUE(fresh.due(day("2026-04-11")));
}

// The level grid must have one button per level zone of the game scene.
TEST(LevelGridCheckTest, ValidationNamesAGridThatDoesNotMatchTheLevelZones) {
  registerPlatformTypes();
  registerGameTypes();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("hs_grid_check_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes/MainScene.json") << R"({"objects": [
    {"name": "GameController", "components": [{"type": "GameManager", "fields": {"LevelZones": ["A", "B"]}}]},
    {"name": "A"}, {"name": "B"}]})";
  // Writes a selector scene whose levelButtons list has the given number of entries, all naming
  // the same "Grid" object, so only the count differs between calls. A second call overwrites the
  // first scene.
  const auto selector = [&](int buttons) {
    std::string list;
    for (int i = 0; i < buttons; ++i) list += std::string(i ? "," : "") + R"({"button": "Grid"})";
    std::ofstream(dir / "scenes/LevelSelector.json")
        << R"({"objects": [{"name": "Grid", "components": [{"type": "Button"}]},
          {"name": "Selector", "components": [{"type": "CLManager", "fields": {"levelButtons": [)"
        << list << "]}}]}]}";
  };
  selector(1);
  Diagnostics one = validateContent(dir);
  // Exactly one error shows that the rest of both scenes is acceptable, and the assertion guards
  // the indexing below.
  ASSERT_EQ(one.errors().size(), 1u) << one.joined();
  EXPECT_NE(one.errors()[0].find("LevelSelector.json: Selector: CLManager.levelButtons: 1 level "
                                 "buttons, but MainScene has 2 level zones"),
            std::string::npos)
      << one.errors()[0];
  selector(2);
  EXPECT_TRUE(validateContent(dir).ok()) << validateContent(dir).joined();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hs::testing

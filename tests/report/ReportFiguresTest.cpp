/*
 * Builds short made-up histories of installs and checks the figures that FiguresFromEvents makes
 * of them: the funnel per level, the median winning time and the ad revenue. A History numbers its
 * own events from 1, and Join puts several histories into the one list the figures are made from.
 * Different installs therefore share sequence numbers, and only the installation id tells their
 * events apart.
 */
#include <gtest/gtest.h>

#include "report/ReportFigures.h"

namespace {

// A small history of one install, as its events would be read.
struct History {
  explicit History(std::string installationId) : id(std::move(installationId)) {}
  std::string id;
  uint64_t sequence = 0;
  std::vector<ReportEvent> events;
  // The reference points into the vector and holds only until the next Add, which may move the
  // events. Callers fill in their fields at once and keep nothing.
  ReportEvent& Add(const std::string& name) {
    ReportEvent e;
    e.installationId = id;
    e.sequence = ++sequence;
    e.time = 1799012502;  // 2027-01-03 21:41:42 UTC
    e.kind = "event";
    e.name = name;
    events.push_back(e);
    return events.back();
  }
  void Start(int level) { Add("level_start").level = std::to_string(level); }
  void End(int level, bool won, int seconds, int boosters = 0) {
    ReportEvent& e = Add("level_end");
    e.level = std::to_string(level);
    e.success = won ? "true" : "false";
    e.playTime = seconds;
    e.boosters = boosters;
  }
  // Replaces the fixed time that Add gave, so that a test can choose the day. The value is in
  // millionths of the currency: 200 is 0.0002 USD.
  void Paid(const std::string& format, double micros, int64_t time) {
    ReportEvent& e = Add("paid_ad_impression");
    e.adFormat = format;
    e.adSource = "admob";
    e.currency = "USD";
    e.valueMicros = micros;
    e.time = time;
  }
};

// Passing the same history twice gives true repeats, with id and sequence alike.
std::vector<ReportEvent> Join(const std::vector<History>& hs) {
  std::vector<ReportEvent> all;
  for (const History& h : hs) all.insert(all.end(), h.events.begin(), h.events.end());
  return all;
}

TEST(ReportFigures, TheFunnelCountsAttemptsWinsSkipsAndStopsPerLevel) {
  History a{"a"}, b{"b"};
  // a: wins 1 at the second try, skips 2 after two losses, stops at 3 on a loss.
  a.Start(1), a.End(1, false, 9, 1), a.Start(1), a.End(1, true, 20, 2);
  a.Start(2), a.End(2, false, 5), a.Start(2), a.End(2, false, 7, 3);
  a.Start(3), a.End(3, false, 4);
  // b: wins 1 and 2, then leaves after winning 2 (its furthest level).
  b.Start(1), b.End(1, true, 10), b.Start(2), b.End(2, true, 30);
  const ReportFigures f = FiguresFromEvents(Join({a, b}));
  EXPECT_EQ(f.installs, 2u);
  EXPECT_EQ(f.events, a.events.size() + b.events.size());
  ASSERT_EQ(f.levels.size(), 3u);
  // level installs starts wins ends boosters median skips stopped notWon
  const LevelFigures expected[] = {
      {1, 2, 3, 2, 3, 3, 20, 0, 0, 0}, {2, 2, 3, 1, 3, 3, 30, 1, 1, 0}, {3, 1, 1, 0, 1, 0, 0, 0, 1, 1}};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(f.levels[i], expected[i]) << "level " << i + 1;
}

TEST(ReportFigures, AnEventSeenTwiceCountsOnce) {
  History a{"a"};
  a.Start(1), a.End(1, true, 3), a.Paid("banner", 200, 1799012502);
  std::vector<ReportEvent> twice = Join({a, a});
  // Compares the whole figures, so a repeat must not add to starts, wins, boosters or revenue
  // either.
  EXPECT_EQ(FiguresFromEvents(twice), FiguresFromEvents(a.events));
  EXPECT_EQ(FiguresFromEvents(twice).events, 3u);
}

TEST(ReportFigures, TheMedianWinIsTheUpperMiddleAsTheQueryTakesIt) {
  std::vector<History> hs;
  for (int i = 0; i < 4; ++i) {
    // The wins take 10, 20, 30 and 40 s: the upper middle is 30, where the mean of the two middle
    // ones would be 25.
    hs.push_back(History(std::string(1, static_cast<char>('a' + i))));
    hs.back().Start(1), hs.back().End(1, true, 10 * (i + 1));
  }
  EXPECT_EQ(FiguresFromEvents(Join(hs)).levels[0].medianWinSeconds, 30);
}

TEST(ReportFigures, RevenueIsSummedByUtcDayFormatAndNetwork) {
  History a{"a"};
  a.Paid("banner", 200, 1799020799);  // 2027-01-03 23:59:59
  a.Paid("banner", 300, 1799020800);  // 2027-01-04 00:00:00
  a.Paid("banner", 0.4, 1799020801);  // rounded to millionths
  a.Paid("rewarded_video", 8000, 1799020802);
  const ReportFigures f = FiguresFromEvents(a.events);
  ASSERT_EQ(f.revenue.size(), 3u);
  EXPECT_EQ(f.revenue[0], (RevenueFigures{"2027-01-03", "banner", "admob", "USD", 1, 0.0002}));
  // 300 and 0.4 millionths make 0.0003004, which rounds to 0.0003, yet both impressions count.
  EXPECT_EQ(f.revenue[1], (RevenueFigures{"2027-01-04", "banner", "admob", "USD", 2, 0.0003}));
  EXPECT_EQ(f.revenue[2].revenue, 0.008);
}

TEST(ReportFigures, OnlyDigitsNameALevel) {
  // 0 stands for "no level". A leading zero does not make the number octal, and ten digits are
  // refused even where the value would fit an int.
  for (const auto& [text, level] : std::vector<std::pair<std::string, int>>{
           {"7", 7}, {"051", 51}, {"", 0}, {"-3", 0}, {"4a", 0}, {"1234567890", 0}})
    EXPECT_EQ(LevelNumber(text), level) << text;
  History a{"a"};
  a.Add("level_start").level = "x";
  // A start whose level cannot be read makes no entry at all, not one for level 0.
  EXPECT_TRUE(FiguresFromEvents(a.events).levels.empty());
}

}  // namespace

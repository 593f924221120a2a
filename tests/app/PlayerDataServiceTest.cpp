/*
 * Follows the player record between PlayerDataService and the store's P_PLAYER_DATA entry:
 * defaults on a first run, saving, reading back after a restart, and damaged or partial text.
 * Tests that plant a stored text write it, flush it, restart and only then ask for the instance,
 * whose fields and log lines show how the text was read. The parsing, writing and level-step
 * functions are also called directly, without going through the store.
 */
#include <gtest/gtest.h>

#include "app/PlayerDataService.h"
#include "support/AppFixture.h"

namespace {

using PlayerDataServiceTest = gapfill::test::AppFixture;

TEST_F(PlayerDataServiceTest, FirstRunUsesDefaultsAndStoresNothingUntilSaved) {
  PlayerDataService* p = PlayerDataService::Instance();
  EXPECT_EQ(p->currentLevel, 1);
  EXPECT_TRUE(p->enableSound);
  EXPECT_TRUE(p->enableVibrate);
  EXPECT_TRUE(p->enableInterAds);
  EXPECT_TRUE(p->enableRewardAds);
  EXPECT_FALSE(p->enableHandReview);
  // Asking for the instance above must not write by itself, so the key is still absent after the
  // defaults were read.
  EXPECT_FALSE(store().HasKey("P_PLAYER_DATA"));
  EXPECT_EQ(PlayerDataService::Instance(), p);
}

TEST_F(PlayerDataServiceTest, SetLevelStoresTheCompactRecordThatTheNextRunReads) {
  PlayerDataService::Instance()->SetLevel(7);
  // SetLevel saves without a separate Save() call. The literal also fixes the member order and the
  // absence of spaces.
  EXPECT_EQ(store().GetString("P_PLAYER_DATA"),
            R"({"currentLevel":7,"enableSound":true,"enableVibrate":true,"enableInterAds":true,)"
            R"("enableRewardAds":true,"enableHandReview":false})");

  // These switches are assigned directly, so Save() has to follow before the restart for the next
  // run to see them.
  PlayerDataService::Instance()->enableVibrate = false;
  PlayerDataService::Instance()->enableHandReview = true;
  PlayerDataService::Instance()->Save();
  Restart();
  PlayerDataService* p = PlayerDataService::Instance();
  EXPECT_EQ(p->currentLevel, 7);
  EXPECT_FALSE(p->enableVibrate);
  EXPECT_TRUE(p->enableHandReview);
  EXPECT_TRUE(p->enableSound);
}

TEST_F(PlayerDataServiceTest, UnreadableStoredRecordGivesANewOneThatTheNextSaveMends) {
  // Completes the two damaged records below with valid switches, leaving the level or the extra
  // member as the only thing wrong in each.
  const std::string flags =
      R"(,"enableSound":true,"enableVibrate":true,"enableInterAds":true,"enableRewardAds":true,)"
      R"("enableHandReview":false})";
  // In turn: no JSON at all, JSON that is not an object, a number beyond a double's range (about
  // 1.8e308), and arrays nested 100,000 deep, which could exhaust the stack of a parser that
  // recurses per level. The last one holds level 2, so reading 1 shows that nothing was kept from
  // it.
  for (const std::string& bad :
       {std::string("not json"), std::string("[1,2]"), R"({"currentLevel":1e400)" + flags,
        R"({"currentLevel":2,"x":)" + std::string(100'000, '[') + std::string(100'000, ']') + flags}) {
    // The nested record is over 200,000 characters long, so the trace shows just its start.
    SCOPED_TRACE(bad.substr(0, 60));
    store().SetString("P_PLAYER_DATA", bad);
    store().Flush();
    Restart();
    // Cleared after the restart and before the instance is asked for, so a warning left by an
    // earlier pass cannot satisfy the check.
    logs.Clear();
    EXPECT_EQ(PlayerDataService::Instance()->currentLevel, 1);
    EXPECT_TRUE(logs.Contains("PlayerDataService: stored player data is not readable, using a new record"));
    EXPECT_EQ(store().GetString("P_PLAYER_DATA"), bad) << "nothing is overwritten before a save";
  }
  // The store still holds the last damaged text here; saving replaces it with one that parses.
  PlayerDataService::Instance()->Save();
  ASSERT_TRUE(PlayerDataService::FromJson(store().GetString("P_PLAYER_DATA")));
}

// A record with members missing or unreadable keeps what was read: progress is
// not thrown away for one lost switch. A level outside the 32-bit range counts
// as unreadable (2^64 - 1 once wrapped to -1); one below 1 is read as 1.
TEST_F(PlayerDataServiceTest, APartlyReadableRecordKeepsWhatWasRead) {
  // Values of the wrong type are not converted: the text "3" does not become level 3, and the
  // number 0 does not become false. Both fields take their defaults and are named in the warning.
  const struct {
    const char* stored;
    int level;
    bool sound, vibrate, inter, reward, hand;
    // Names follow the order in which the record is written. It must not be null, as the loop
    // reads its first character.
    const char* defaulted;  // named in the warning; empty: no warning
  } cases[] = {
      {R"({"currentLevel":30})", 30, true, true, true, true, false,
       "enableSound, enableVibrate, enableInterAds, enableRewardAds, enableHandReview"},
      {R"({"currentLevel":30,"enableSound":false,"enableHandReview":true})", 30, false, true, true, true, true,
       "enableVibrate, enableInterAds, enableRewardAds"},
      {R"({"currentLevel":"3","enableSound":false,"enableVibrate":false,"enableInterAds":false,)"
       R"("enableRewardAds":false,"enableHandReview":true})",
       1, false, false, false, false, true, "currentLevel"},
      {R"({"currentLevel":18446744073709551615,"enableSound":false,"enableVibrate":true,)"
       R"("enableInterAds":true,"enableRewardAds":true,"enableHandReview":false})",
       1, false, true, true, true, false, "currentLevel"},
      {R"({"currentLevel":99999999999,"enableVibrate":0})", 1, true, true, true, true, false,
       "currentLevel, enableSound, enableVibrate, enableInterAds, enableRewardAds, enableHandReview"},
      {R"({"currentLevel":-2147483648,"enableSound":true,"enableVibrate":true,"enableInterAds":true,)"
       R"("enableRewardAds":true,"enableHandReview":false})",
       1, true, true, true, true, false, ""},
      {R"({"currentLevel":0,"enableSound":true,"enableVibrate":false,"enableInterAds":true,)"
       R"("enableRewardAds":true,"enableHandReview":false})",
       1, true, false, true, true, false, ""},
      {R"({"currentLevel":2147483647,"enableSound":true,"enableVibrate":true,"enableInterAds":true,)"
       R"("enableRewardAds":true,"enableHandReview":false})",
       2147483647, true, true, true, true, false, ""},
      {"{}", 1, true, true, true, true, false,
       "currentLevel, enableSound, enableVibrate, enableInterAds, enableRewardAds, enableHandReview"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    store().SetString("P_PLAYER_DATA", c.stored);
    store().Flush();
    Restart();
    logs.Clear();
    const PlayerDataService* p = PlayerDataService::Instance();
    EXPECT_EQ(p->currentLevel, c.level);
    EXPECT_EQ(p->enableSound, c.sound);
    EXPECT_EQ(p->enableVibrate, c.vibrate);
    EXPECT_EQ(p->enableInterAds, c.inter);
    EXPECT_EQ(p->enableRewardAds, c.reward);
    EXPECT_EQ(p->enableHandReview, c.hand);
    // A partial read has its own warning and must not end in the replacement of the whole record.
    EXPECT_FALSE(logs.Contains("using a new record"));
    // The fixed words on both sides of the names make the match exact: one name too many or too
    // few fails it.
    if (*c.defaulted)
      EXPECT_TRUE(logs.Contains(std::string("PlayerDataService: stored player data misses or cannot read ") +
                                c.defaulted + "; using the defaults for them"));
    else
      EXPECT_FALSE(logs.Contains("misses or cannot read"));
  }
}

// Next and skip at the largest level stay there instead of wrapping below zero.
TEST_F(PlayerDataServiceTest, TheLevelCounterStopsAtItsLargestValue) {
  EXPECT_EQ(PlayerDataService::LevelAfter(1), 2);
  // The last real step, up to the largest 32-bit int; one more would overflow, so the next line
  // expects the same value back.
  EXPECT_EQ(PlayerDataService::LevelAfter(2147483646), 2147483647);
  EXPECT_EQ(PlayerDataService::LevelAfter(2147483647), 2147483647);
}

// The stored form of a full record is exactly what it was.
TEST_F(PlayerDataServiceTest, AFullRecordReadsAndWritesBackByteForByte) {
  // Level 30, sound and interstitials off and hand review on all differ from the defaults, so a
  // field that was not read would change the text.
  const std::string full =
      R"({"currentLevel":30,"enableSound":false,"enableVibrate":true,"enableInterAds":false,)"
      R"("enableRewardAds":true,"enableHandReview":true})";
  auto r = PlayerDataService::FromJson(full);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ToJson(), full);
}

// An unknown member does not make the record unreadable. The fields checked here hold values other
// than their defaults, which shows they were read and not filled in.
TEST_F(PlayerDataServiceTest, ExtraMembersAreIgnored) {
  auto r = PlayerDataService::FromJson(
      R"({"currentLevel":4,"enableSound":false,"enableVibrate":true,"enableInterAds":false,)"
      R"("enableRewardAds":true,"enableHandReview":true,"future":1})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->currentLevel, 4);
  EXPECT_FALSE(r->enableSound);
  EXPECT_FALSE(r->enableInterAds);
  EXPECT_TRUE(r->enableHandReview);
}

}  // namespace

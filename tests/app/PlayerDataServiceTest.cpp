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
  EXPECT_FALSE(store().HasKey("P_PLAYER_DATA"));
  EXPECT_EQ(PlayerDataService::Instance(), p);
}

TEST_F(PlayerDataServiceTest, SetLevelStoresTheCompactRecordThatTheNextRunReads) {
  PlayerDataService::Instance()->SetLevel(7);
  EXPECT_EQ(store().GetString("P_PLAYER_DATA"),
            R"({"currentLevel":7,"enableSound":true,"enableVibrate":true,"enableInterAds":true,)"
            R"("enableRewardAds":true,"enableHandReview":false})");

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
  const std::string flags =
      R"(,"enableSound":true,"enableVibrate":true,"enableInterAds":true,"enableRewardAds":true,)"
      R"("enableHandReview":false})";
  for (const std::string& bad :
       {std::string("not json"), std::string("[1,2]"), std::string(R"({"currentLevel":"3"})"),
        std::string(R"({"currentLevel":9,"enableSound":true})"), R"({"currentLevel":99999999999)" + flags,
        // Above the signed range: once read as -1.
        R"({"currentLevel":18446744073709551615)" + flags, R"({"currentLevel":1e400)" + flags,
        R"({"currentLevel":2,"x":)" + std::string(100'000, '[') + std::string(100'000, ']') + flags}) {
    SCOPED_TRACE(bad.substr(0, 60));
    store().SetString("P_PLAYER_DATA", bad);
    store().Flush();
    Restart();
    logs.Clear();
    EXPECT_EQ(PlayerDataService::Instance()->currentLevel, 1);
    EXPECT_TRUE(logs.Contains("PlayerDataService: stored player data is not readable, using a new record"));
    EXPECT_EQ(store().GetString("P_PLAYER_DATA"), bad) << "nothing is overwritten before a save";
  }
  PlayerDataService::Instance()->Save();
  ASSERT_TRUE(PlayerDataService::FromJson(store().GetString("P_PLAYER_DATA")));
}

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

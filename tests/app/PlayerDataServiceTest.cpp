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
  for (const char* bad :
       {"not json", "[1,2]", R"({"currentLevel":"3"})", R"({"currentLevel":9,"enableSound":true})",
        R"({"currentLevel":99999999999,"enableSound":true,"enableVibrate":true,)"
        R"("enableInterAds":true,"enableRewardAds":true,"enableHandReview":false})"}) {
    SCOPED_TRACE(bad);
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

/*
 * Checks how AppFlyerController2 turns conversion data into a single analytics event per
 * installation, and how it makes and shares the customer user id. The data goes from a JSON file
 * through the services to the controller, waits until analytics is ready, is trimmed by field
 * priority and is then sent, after which a stored mark blocks later sends. The mark and the id
 * both live in the key-value store, so the tests restart the app or kill a child process to see
 * that they last.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "analytics/AppFlyerController2.h"
#include "analytics/Kestro/KestroAnalyticTracker.h"
#include "support/KilledChild.h"
#include "support/ServicesFixture.h"
#include "support/TempDir.h"

namespace gapfill::test {
namespace {

class AppFlyerController2Test : public ServicesFixture {
 protected:
  // Starts a controller whose conversion data is `conversion`.
  AppFlyerController2* StartWith(const std::string& conversion) {
    // The file is written and the services are started with its path before the controller exists;
    // the controller itself starts at the caller's first step, after its fields are set.
    TempDir::Write(dir_ / "conversion.json", conversion);
    sdk::ServicesSettings s;
    s.conversionDataPath = (dir_ / "conversion.json").string();
    StartServices(s);
    auto* c = engine().CreateGameObject("Attribution")->AddComponent<AppFlyerController2>();
    c->devKey = "key";
    c->appID_GP = "com.example.gapfill";
    return c;
  }
  std::vector<engine::EventRecord> Conversions() {
    std::vector<engine::EventRecord> out;
    for (auto& r : Recorded("analytics"))
      if (r.name == "af_conversion_data") out.push_back(r);
    return out;
  }
  TempDir dir_;
};

TEST_F(AppFlyerController2Test, ConversionDataIsSentOnceWithLowPriorityFieldsCutFirst) {
  // The ordered variant keeps the fields in the order written, and that order decides which fields
  // of equal priority survive the cut.
  nlohmann::ordered_json data;
  data["af_sub1"] = "s1";
  for (int i = 0; i < 14; ++i) data[std::string("field_") + char('a' + i)] = "v";
  data["clickid"] = "c";
  data["media_source"] = "organic";
  data["af_sub2"] = "s2";
  for (int i = 0; i < 12; ++i) data[std::string("other_") + char('a' + i)] = i;
  data["is_first_launch"] = true;
  // One character over the longest accepted value; the next field sits exactly on the limit of
  // 100.
  data["long"] = std::string(101, 'x');
  data["edge"] = std::string(100, 'y');
  data["nothing"] = nullptr;
  ASSERT_EQ(data.size(), 34u);

  StartWith(data.dump());
  Step();
  EXPECT_EQ(Logged("Kestro first conversionData: "), 1);
  StepSeconds(1);
  EXPECT_TRUE(Conversions().empty()) << "waits for analytics";
  Kestro::KestroAnalyticTracker::FirebaseReady = true;
  // Long enough to get past the three-second delay that follows analytics becoming ready.
  StepSeconds(3.5f);

  auto sent = Conversions();
  ASSERT_EQ(sent.size(), 1u);
  std::vector<std::string> names;
  for (const auto& p : sent[0].params) names.push_back(p.name);
  // Fourteen field_ names, media_source and ten other_ names make up the 25 places, so other_k and
  // other_l are cut. af_sub1 and clickid stand earlier in the text than fields that are kept, yet
  // their lower priority costs them their place.
  std::vector<std::string> expected;
  for (int i = 0; i < 14; ++i) expected.push_back(std::string("field_") + char('a' + i));
  expected.push_back("media_source");
  for (int i = 0; i < 10; ++i) expected.push_back(std::string("other_") + char('a' + i));
  EXPECT_EQ(names, expected) << "27 fields of priority 0 in text order, the first 25 kept";
  // Index 15 follows fourteen field_ entries and media_source. The number 0 has become text.
  EXPECT_EQ(sent[0].params[15], (engine::EventParam{"other_a", std::string("0")}));
  EXPECT_TRUE(AppFlyerController2::ConversionLogged());
  EXPECT_EQ(Logged("Kestro: field_a=v,field_b=v"), 1);
}

TEST_F(AppFlyerController2Test, ValueLengthsNullsAndTheOncePerInstallationRule) {
  nlohmann::ordered_json data = {{"long", std::string(101, 'x')},
                                 {"edge", std::string(100, 'y')},
                                 {"gone", nullptr},
                                 {"flag", false},
                                 {"af_sub1", "late"}};
  Kestro::KestroAnalyticTracker::FirebaseReady = true;
  StartWith(data.dump());
  StepSeconds(3.5f);
  auto sent = Conversions();
  ASSERT_EQ(sent.size(), 1u);
  // The 101-character value and the null are gone, the 100-character one stays, and false turns
  // into "False". af_sub1 is kept despite its lower priority, since there is room for it.
  EXPECT_EQ(sent[0].params, (std::vector<engine::EventParam>{{"edge", std::string(100, 'y')},
                                                             {"flag", std::string("False")},
                                                             {"af_sub1", std::string("late")}}));

  // The next start of the app sends nothing and says nothing.
  Restart();
  logs.Clear();
  StartWith(data.dump());
  StepSeconds(3.5f);
  // The record outlives Restart(), so this one event is the one from the first run, and the second
  // run added none.
  EXPECT_EQ(Conversions().size(), 1u);
  EXPECT_EQ(Logged("Kestro first conversionData: "), 0);
}

TEST_F(AppFlyerController2Test, ATextThatIsNotAnObjectUsesUpTheOneChance) {
  Kestro::KestroAnalyticTracker::FirebaseReady = true;
  // Valid JSON, but an array: no event is sent and the mark is still set, so a later start does
  // not try again.
  StartWith("[1,2,3]");
  StepSeconds(3.5f);
  EXPECT_TRUE(Conversions().empty());
  EXPECT_TRUE(AppFlyerController2::ConversionLogged());
}

TEST_F(AppFlyerController2Test, HugeDeepOrForgingConversionDataNeitherCrashesNorMisleads) {
  Kestro::KestroAnalyticTracker::FirebaseReady = true;
  std::string wide = "{";  // 200,000 keys: once 27 s of the main thread
  for (int i = 0; i < 200'000; ++i) wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
  wide += "}";
  // Arrays nested 100,000 deep, behind an ordinary field; a reader that recursed for each level
  // could run out of stack.
  std::string deep = R"({"af_status":"Organic","n":)" + std::string(100'000, '[') +
                           std::string(100'000, ']') + "}";
  for (std::string* data : {&wide, &deep}) {
    Restart();
    // Takes away the once-per-installation mark; with it in place the controller would not look at
    // this text at all.
    store().DeleteKey("ConversionLogged");
    logs.Clear();
    StartWith(*data);
    StepSeconds(3.5f);
    EXPECT_TRUE(Conversions().empty());
    EXPECT_EQ(Logged("Kestro: the conversion data is not read: "), 1);
    for (const auto& line : logs.Texts()) EXPECT_LT(line.size(), 5000u) << "what is logged is bounded";
  }

  // Decoded values reach the log: a line break or an escape code in one must
  // not start a line of its own or reach the terminal.
  Restart();
  logs.Clear();
  store().DeleteKey("ConversionLogged");
  StartWith(R"({"af_status":"Organic\n[error] FAKE LOG LINE","media_source":"\u001b[2J"})");
  StepSeconds(3.5f);
  ASSERT_EQ(Conversions().size(), 1u);
  EXPECT_EQ(Conversions()[0].params[0], (engine::EventParam{"af_status", std::string("Organic\n[error] FAKE LOG LINE")}))
      << "the event keeps the value as sent";
  EXPECT_EQ(Logged("Kestro: af_status=Organic\\n[error] FAKE LOG LINE,media_source=\\x1b[2J"), 1);
  for (const auto& line : logs.Texts())
    for (char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << line;
}

TEST_F(AppFlyerController2Test, PrioritiesFollowTheThreeListsExactly) {
  struct Case {
    const char* name;
    int32_t prior;
  };
  // Names are compared exactly, case and trailing spaces included: "http_referrer " with its space
  // is 2 but without it 0, and "Clickid" is 0 although "clickid" is 2. A name on none of the lists
  // gets 0, the priority that is kept longest.
  const Case cases[] = {{"click_time ", 0}, {"click_time", 0},      {"af_status", 0},     {"af_sub3", 1},
                        {"af_r", 1},        {"af_reengagement", 1}, {"iscache", 1},       {"clickid", 2},
                        {"match_type", 2},  {"http_referrer ", 2},  {"http_referrer", 0}, {"Clickid", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(AppFlyerController2::GetPrior(c.name), c.prior) << '"' << c.name << '"';
}

TEST_F(AppFlyerController2Test, TheCustomerUserIdIsMadeOnceAndSharedWithTheOtherServices) {
  std::string id = AppFlyerController2::CustomerUserId();
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9]{13}-[A-Za-z0-9]{24}"))) << id;
  Restart();
  EXPECT_EQ(AppFlyerController2::CustomerUserId(), id);

  auto* c = engine().CreateGameObject("Attribution")->AddComponent<AppFlyerController2>();
  c->devKey = "key";
  Step();
  // Attribution gets the id at the first step, without waiting for analytics.
  EXPECT_EQ(Names("attribution", "customer_user_id"), std::vector<std::string>{id});
  EXPECT_TRUE(logs.Contains("Please set KestroAnalyticTracker.FirebaseReady on your firebase controller"));
  Kestro::KestroAnalyticTracker::FirebaseReady = true;
  // 2.5 seconds and then 1 more put the two checks on either side of the three-second delay.
  StepSeconds(2.5f);
  EXPECT_TRUE(Names("analytics", "user_id").empty()) << "three seconds after analytics is ready";
  StepSeconds(1);
  EXPECT_EQ(Names("analytics", "user_id"), std::vector<std::string>{id});
  EXPECT_EQ(Names("crash_reports", "user_id"), std::vector<std::string>{id});
}

TEST_F(AppFlyerController2Test, TheIdAndTheConversionMarkSurviveAKilledProcess) {
  TempDir dir;
  auto file = engine::KeyValueStore::FileIn(dir.path());
  ASSERT_TRUE(RunInKilledChild([&] {
    // Never destroyed: its destructor's flush would hide a missing one.
    auto* killed = new engine::KeyValueStore(file);
    // The static calls below work on the current store, so the child's own store has to be made
    // current first.
    engine::KeyValueStore::SetCurrent(killed);
    AppFlyerController2::CustomerUserId();
    AppFlyerController2::SetConversionLogged(true);
  }));
  engine::KeyValueStore reopened(file);
  // 13 digits, a hyphen and 24 letters or digits make 38 characters, so the complete id had
  // reached the file before the kill.
  EXPECT_EQ(reopened.GetString("CustomerUserId").size(), 38u);
  EXPECT_EQ(reopened.GetInt("ConversionLogged"), 1);
}

TEST_F(AppFlyerController2Test, WithoutADeveloperKeyNothingStarts) {
  engine().CreateGameObject("Attribution")->AddComponent<AppFlyerController2>();
  Step();
  EXPECT_TRUE(logs.Contains("PLEASE INPUT DEVKEY TO START APPFLYER"));
  EXPECT_TRUE(Recorded("attribution").empty());
  // The start stops before an id is made, so a missing key leaves nothing in the store.
  EXPECT_FALSE(store().HasKey("CustomerUserId"));
}

}  // namespace
}  // namespace gapfill::test

/*
 * Follows FirebaseManager from its start to usable settings: it fetches remote values, here from a
 * local HTTP server, writes them as JSON to a stored cache, and ParseConfig fills a FirebaseConfig
 * from that cache or, without one, from the shipped resource. The fetch ends some steps after
 * Init(), so tests set the static completion callback first and then wait on log lines or flags.
 * Further groups call ParseConfig, GetRemoteConfigJson and LogEvent directly to pin odd values,
 * escaping and parameter types.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "analytics/FirebaseConfig.h"
#include "analytics/FirebaseManager.h"
#include "engine/core/Resources.h"
#include "engine/platform/Network.h"
#include "engine/sched/Routine.h"
#include "sdk/Installations.h"
#include "sdk/RemoteConfig.h"
#include "support/LocalHttpServer.h"
#include "support/ServicesFixture.h"
#include "support/TempDir.h"

namespace gapfill::test {
namespace {

using engine::EventParam;

class FirebaseManagerTest : public ServicesFixture {
 protected:
  // Init() only begins the work; the manager returned here has not finished its fetch, so callers
  // wait or step before checking.
  FirebaseManager* StartManager() {
    auto* m = engine().CreateGameObject("Services")->AddComponent<FirebaseManager>();
    m->Init();
    return m;
  }
  // Has to run before StartManager(), because the URL is known only once the server is up and
  // reaches the manager through the service settings. The handler captures by value, since it
  // answers requests after this function has returned.
  void ServeConfig(const std::string& body, int status = 200) {
    http_.server().Get("/config", [=](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      if (status == 429) res.set_header("Retry-After", "60");
      res.set_content(body, "application/json");
    });
    ASSERT_TRUE(http_.Start());
    sdk::ServicesSettings s;
    s.configUrl = http_.Url("/config");
    StartServices(s);
  }
  // True once the fetch has either failed or succeeded. A throttled fetch reports with a line of
  // its own, which this does not look for.
  bool FetchEnded() {
    return WaitUntil([&] {
      return logs.Contains("[RemoteConfig] Fetch encountered an error.") ||
             logs.Contains("[RemoteConfig] Fetch completed successfully!");
    });
  }
  LocalHttpServer http_;
};

TEST_F(FirebaseManagerTest, FirstRunWithoutNetworkReadsTheResource) {
  TempDir assets;
  std::string text = R"({"interstitial_time_gap":"33","internet_connection":"false"})";
  std::filesystem::create_directories(assets / "configs");
  TempDir::Write(assets / "configs/firebaseconfig.json", text);
  engine::Resources::SetAssetsRoot(assets.path());
  engine::Network::SetOverride(engine::NetworkReachability::NotReachable);
  // The server offers 45 while the resource says 33, so the 33 read below proves that the values
  // came from the resource.
  ServeConfig(R"({"interstitial_time_gap":"45"})");
  std::vector<bool> told;
  FirebaseManager::onRemoteConfigFetchComplete = [&](bool ok) { told.push_back(ok); };

  FirebaseManager* m = StartManager();
  ASSERT_TRUE(FetchEnded());
  Step(3);
  EXPECT_TRUE(m->IsInitialized());
  EXPECT_TRUE(FirebaseManager::isFirebaseAnalyticInitSuccess);
  EXPECT_TRUE(logs.Contains("[RemoteConfig] Fetch encountered an error."));
  EXPECT_FALSE(m->IsRemoteConfigFetchComplete());
  EXPECT_EQ(told, std::vector<bool>{false});
  EXPECT_EQ(m->GetDefaultConfig(), text);
  FirebaseConfig config = m->ParseConfig<FirebaseConfig>();
  EXPECT_EQ(config.interstitial_time_gap, 33);
  EXPECT_FALSE(config.internet_connection);
  // A failed fetch writes no cache, so the next start reads the resource again.
  EXPECT_FALSE(store().HasKey(FirebaseManager::CONFIG_FIREBASE_LOCAL));
}

TEST_F(FirebaseManagerTest, TheShippedResourceHoldsTheRecordDefaults) {
  auto text = engine::Resources::LoadText(FirebaseManager::kConfigResource);
  ASSERT_TRUE(text);
  FirebaseConfig shipped = FirebaseManager::ParseConfig<FirebaseConfig>(*text), defaults;
  // Needed because a text that cannot be read also yields the defaults, and the comparisons below
  // would then pass for a broken resource.
  EXPECT_EQ(Logged("ParseConfig: error: "), 0);
  EXPECT_EQ(shipped.max_inter_ad_id, defaults.max_inter_ad_id);
  EXPECT_EQ(shipped.interstitial_time_gap, defaults.interstitial_time_gap);
  EXPECT_EQ(shipped.internet_connection, defaults.internet_connection);
  EXPECT_EQ(shipped.native_ad_refresh_after_display, defaults.native_ad_refresh_after_display);
}

TEST_F(FirebaseManagerTest, ActivationRewritesTheCacheAndTheNextRunReadsIt) {
  ServeConfig(R"({"interstitial_time_gap":"45","internet_connection":false,"motd":"say \"hi\" \\ bye"})");
  std::vector<bool> told;
  FirebaseManager::onRemoteConfigFetchComplete = [&](bool ok) { told.push_back(ok); };
  FirebaseManager* m = StartManager();
  ASSERT_TRUE(WaitUntil([&] { return m->IsRemoteConfigFetchComplete(); }));
  EXPECT_EQ(told, std::vector<bool>{true});
  EXPECT_EQ(Logged("[RemoteConfig] Remote data loaded and ready (last fetch time "), 1);

  // Every listed key, the two SDK-level defaults included, escaped where needed.
  const std::string expected =
      R"({"internet_connection":"false","interstitial_time_gap":"45","motd":"say \"hi\" \\ bye",)"
      R"("native_ad_refresh_after_display":"30","show_inter_at_level":"2"})";
  // Keys come out in alphabetical order and values as text: the bare false sent by the server is
  // cached as "false".
  EXPECT_EQ(store().GetString(FirebaseManager::CONFIG_FIREBASE_LOCAL), expected);
  EXPECT_TRUE(logs.Contains("ShowAllConfigs::: " + expected));
  EXPECT_EQ(m->GetDefaultConfig(), expected);

  // Next start, offline: the cache, not the resource, is what ParseConfig reads.
  Restart();
  logs.Clear();
  engine::Network::SetOverride(engine::NetworkReachability::NotReachable);
  // The network is off, so the 45 found below can only come from the cache that the first run
  // left.
  FirebaseManager* next = StartManager();
  ASSERT_TRUE(FetchEnded());
  FirebaseConfig config = next->ParseConfig<FirebaseConfig>();
  EXPECT_EQ(config.interstitial_time_gap, 45);
  EXPECT_FALSE(config.internet_connection);
  EXPECT_EQ(Logged("ParseConfig: error: "), 0);
}

TEST_F(FirebaseManagerTest, AThrottledFetchKeepsTheCacheAndTellsNobody) {
  // Put in place before the start: finding 7 at the end shows that the throttled answer with its
  // empty object did not overwrite the cache.
  store().SetString(FirebaseManager::CONFIG_FIREBASE_LOCAL, R"({"rw_inter_time_gap":"7"})");
  ServeConfig("{}", 429);
  bool told = false;
  FirebaseManager::onRemoteConfigFetchComplete = [&](bool) { told = true; };
  FirebaseManager* m = StartManager();
  ASSERT_TRUE(WaitUntil([&] { return Logged("[RemoteConfig] Fetch throttled until ") == 1; }));
  // A few more steps, so that a callback arriving late would still be noticed.
  Step(3);
  EXPECT_FALSE(m->IsRemoteConfigFetchComplete());
  EXPECT_FALSE(told);
  EXPECT_EQ(m->ParseConfig<FirebaseConfig>().rw_inter_time_gap, 7);
}

TEST_F(FirebaseManagerTest, UnavailableDependenciesStopEverything) {
  sdk::ServicesSettings s;
  s.dependencyStatus = sdk::DependencyStatus::UnavailableMissing;
  StartServices(s);
  FirebaseManager* m = StartManager();
  Step(3);
  EXPECT_TRUE(logs.Contains("Could not resolve all Firebase dependencies: UnavailableMissing"));
  EXPECT_FALSE(m->IsInitialized());
  EXPECT_FALSE(logs.Contains("Load EnableRemoteConfigModule"));
  // With no cache and no fetch, parsing still works and gives the usual value.
  EXPECT_EQ(m->ParseConfig<FirebaseConfig>().show_inter_at_level, 2);
}

TEST_F(FirebaseManagerTest, TheInstallationTokenIsNeverLogged) {
  StartManager();
  ASSERT_TRUE(WaitUntil([&] { return logs.Contains("Installations: auth token obtained"); }));
  // Passing false asks for the token already at hand instead of forcing a new one, so the text
  // searched for is the one the manager obtained.
  std::string token = sdk::Installations::DefaultInstance().GetTokenAsync(false).Result();
  for (const auto& line : logs.Texts()) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

class ParseConfigTest : public ServicesFixture {};

// A value that does not read falls back alone, with a warning naming its key
// and the value; only a text that is no JSON object at all falls back whole
// (one information line, as before).
TEST_F(ParseConfigTest, AnOddValueFallsBackAloneAndNamesItself) {
  struct Case {
    std::string text;
    int32_t interstitialGap;
    bool internet;
    int32_t showAt;
    const char* warning;  // the one warning, or none
    bool whole;           // the whole text could not be read
  };
  // After the text come the expected interstitial_time_gap, internet_connection and
  // show_inter_at_level. Their defaults are 20, true and 2, so these values mean that a key was
  // absent or refused. "45.7" is refused alone, and its neighbour 3 is still read. 99999999999
  // does not fit an int32_t. 1e400 is too large for a double and costs the whole text, as do the
  // nesting of 100,000 levels and the 2 MiB value, although both are well-formed. An empty text
  // gives the defaults without any message.
  const Case cases[] = {
      {R"({"interstitial_time_gap":"45"})", 45, true, 2, nullptr, false},
      {R"({"internet_connection":"False"})", 20, false, 2, nullptr, false},
      {R"({"interstitial_time_gap":12,"internet_connection":true,"unknown":"x"})", 12, true, 2, nullptr, false},
      {R"({"interstitial_time_gap":"-3","show_inter_at_level":"+4"})", -3, true, 4, nullptr, false},
      // Whole numbers written as floats are those integers.
      {R"({"interstitial_time_gap":45.0,"show_inter_at_level":1e2})", 45, true, 100, nullptr, false},
      {R"({"interstitial_time_gap":"45.0","show_inter_at_level":"1e1"})", 45, true, 10, nullptr, false},
      {R"({"interstitial_time_gap":"45","show_inter_at_level":"two"})", 45, true, 2,
       "ParseConfig: 'show_inter_at_level' is \"two\", which is not a whole number; it keeps its default", false},
      {R"({"interstitial_time_gap":"45.7","show_inter_at_level":3})", 20, true, 3,
       "ParseConfig: 'interstitial_time_gap' is \"45.7\", which is not a whole number; it keeps its default", false},
      {R"({"interstitial_time_gap":true,"internet_connection":false})", 20, false, 2,
       "ParseConfig: 'interstitial_time_gap' is true, which is not a whole number; it keeps its default", false},
      {R"({"interstitial_time_gap":null,"show_inter_at_level":5})", 20, true, 5,
       "ParseConfig: 'interstitial_time_gap' is null, which is not a whole number; it keeps its default", false},
      {R"({"interstitial_time_gap":"45","internet_connection":"yes"})", 45, true, 2,
       "ParseConfig: 'internet_connection' is \"yes\", which is not true or false; it keeps its default", false},
      {R"({"interstitial_time_gap":"99999999999","show_inter_at_level":7})", 20, true, 7,
       "ParseConfig: 'interstitial_time_gap' is \"99999999999\", which is not a whole number; it keeps its default",
       false},
      {R"({"interstitial_time_gap":"45","native_ad_refresh_after_display":1e400})", 20, true, 2, nullptr, true},
      {R"({"interstitial_time_gap":"45",)", 20, true, 2, nullptr, true},
      {R"(["interstitial_time_gap"])", 20, true, 2, nullptr, true},
      {"", 20, true, 2, nullptr, false},
      {R"({"interstitial_time_gap":"45","x":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}", 20,
       true, 2, nullptr, true},
      {R"({"interstitial_time_gap":"45","x":")" + std::string(2 << 20, 'x') + "\"}", 20, true, 2, nullptr, true},
  };
  for (const Case& c : cases) {
    // The counts below are per text, so lines from the previous case have to go.
    logs.Clear();
    FirebaseConfig config = FirebaseManager::ParseConfig<FirebaseConfig>(c.text);
    // Keeps a failure message short; the longest text here is over two million characters.
    const std::string shown = c.text.substr(0, 80);
    EXPECT_EQ(config.interstitial_time_gap, c.interstitialGap) << shown;
    EXPECT_EQ(config.internet_connection, c.internet) << shown;
    EXPECT_EQ(config.show_inter_at_level, c.showAt) << shown;
    // No row mentions this key, so it must keep its default whatever happens to the others.
    EXPECT_EQ(config.max_banner_ad_id, FirebaseConfig().max_banner_ad_id) << shown;
    EXPECT_EQ(Logged("ParseConfig: error: "), c.whole ? 1 : 0) << shown;
    EXPECT_EQ(Logged("ParseConfig: '"), c.warning ? 1 : 0) << shown;
    if (c.warning) {
      EXPECT_TRUE(logs.Contains(c.warning)) << shown;
    }
    // The bound holds for the huge texts too, so a message must not repeat the whole input.
    for (const auto& line : logs.Texts()) EXPECT_LT(line.size(), 300u) << "messages stay readable";
    if (c.whole) {
      EXPECT_EQ(logs.Lines().back().level, engine::LogLevel::Info) << shown;
    }
  }
}

class ConfigJsonTest : public ServicesFixture {
 protected:
  // The values go in as defaults and the manager is never initialized, so the JSON is built
  // without a fetch.
  std::string JsonOf(const std::vector<std::pair<std::string, sdk::RemoteConfig::DefaultValue>>& values) {
    services().remoteConfig().SetDefaultsAsync(values);
    auto* m = engine().CreateGameObject("m")->AddComponent<FirebaseManager>();
    return m->GetRemoteConfigJson();
  }
};

TEST_F(ConfigJsonTest, PlainTextsComeOutByteForByte) {
  // No keys at all gives an empty text, not "{}".
  EXPECT_EQ(JsonOf({}), "");
  // The keys are sorted, and the number and the boolean both become quoted text.
  EXPECT_EQ(JsonOf({{"show_inter_at_level", int64_t{2}}, {"b", std::string("x y")}, {"c", true}}),
            R"({"b":"x y","c":"true","show_inter_at_level":"2"})");
}

TEST_F(ConfigJsonTest, QuotesBackslashesAndControlCharactersAreEscaped) {
  std::string odd = "a\"b\\c\nd\te\x01 \xc3\xa9";
  std::string json = JsonOf({{"k\"ey", odd}});
  EXPECT_EQ(json, "{\"k\\\"ey\":\"a\\\"b\\\\c\\nd\\te\\u0001 \xc3\xa9\"}");
  auto parsed = nlohmann::json::parse(json);
  EXPECT_EQ(parsed["k\"ey"], odd) << "the text reads back to the same value";
}

class LogEventTest : public ServicesFixture {};

TEST_F(LogEventTest, DictionaryValuesBecomeTypedParametersUnderValidatedNames) {
  AnalyticDictionary d{{"my key", int32_t{3}}};
  FirebaseManager::LogEvent("level up-now", &d);
  // One value of each kind. The none value is left out with a log line, the float 1.5 widens to
  // the same double, the int64_t keeps its type, and true becomes "True"; the int32_t in the event
  // above becomes the text "3" instead.
  AnalyticDictionary mixed{{"a", std::monostate{}}, {"b", 2.5}, {"c", int64_t{9}}, {"d", 1.5f},
                           {"e", std::string("t")}, {"f", true}};
  FirebaseManager::LogEvent("mixed", &mixed);
  FirebaseManager::LogEvent("no-params", nullptr);
  // An empty name is refused, so four calls leave three events.
  FirebaseManager::LogEvent("", nullptr);

  auto recorded = Recorded("analytics");
  ASSERT_EQ(recorded.size(), 3u);
  EXPECT_EQ(recorded[0].name, "level_up_now");
  EXPECT_EQ(recorded[0].params, (std::vector<EventParam>{{"my_key", std::string("3")}}));
  EXPECT_TRUE(logs.Contains("LogEvent:: Parameter a is null"));
  EXPECT_EQ(
      recorded[1].params,
      (std::vector<EventParam>{
          {"b", 2.5}, {"c", int64_t{9}}, {"d", 1.5}, {"e", std::string("t")}, {"f", std::string("True")}}));
  EXPECT_EQ(recorded[2].name, "no_params");
  EXPECT_TRUE(recorded[2].params.empty());
  EXPECT_EQ(Logged("Firebase LogEvent Exception:"), 1) << "a refused event is logged, not thrown";
}

}  // namespace
}  // namespace gapfill::test

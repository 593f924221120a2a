/*
 * Feeds the settings parser texts it must refuse, then one text at the edge of what is allowed. A
 * refusal is an AdNetworkSettingsError whose message holds the fragments listed with its case; the
 * accepted text is read back through the returned settings to show that its numbers arrive
 * unchanged.
 */
#include "sdk/AdNetworkSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(AdNetworkSettingsTest, BadFilesAreRefusedNamingTheKeyWithReadableNumbers) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> mentions;
  };
  // 18446744073709551615 is 2^64 - 1. Cast to a signed 64-bit number it would become -1, so the
  // message has to show the number as written.
  const Case cases[] = {
      {"not JSON", "{\"initLatency\":", {"f.json: malformed JSON"}},
      {"a number no double holds", R"({"formats":{"banner":{"loadLatency":1e400}}})",
       {"f.json: ", "formats.banner.loadLatency", "too large"}},
      {"above the signed range", R"({"formats":{"banner":{"failureCode":18446744073709551615}}})",
       {"f.json: formats.banner: failureCode: 18446744073709551615 is out of range"}},
      {"huge revenue", R"({"formats":{"rewarded":{"revenueMicros":18446744073709551615}}})",
       {"revenueMicros: 18446744073709551615 is out of range"}},
      {"negative revenue", R"({"formats":{"rewarded":{"revenueMicros":-1}}})",
       {"revenueMicros: -1 is out of range"}},
      {"zero where one is the least", R"({"screenWidth":0})", {"screenWidth: 0 is out of range (1 to 100000)"}},
      {"a huge float", R"({"initLatency":1e300})", {"initLatency: 1e+300 is outside 0 to 3600"}},
      {"nested without end", "{\"comment\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}",
       {"f.json: nested deeper than 16 levels"}},
  };
  for (const Case& c : cases) {
    try {
      sdk::AdNetworkSettings::Parse(c.text, "f.json");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const sdk::AdNetworkSettingsError& e) {
      const std::string message = e.what();
      // The nested case is over 200,000 characters long, so a message that quoted its input would
      // break this bound.
      EXPECT_LT(message.size(), 200u) << c.what << ": " << message;
      for (const auto& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << c.what << ": " << message;
    }
  }
  // A failure code may be negative, while revenue may not.
  sdk::AdNetworkSettings s = sdk::AdNetworkSettings::Parse(
      R"({"screenWidth":1,"formats":{"banner":{"failureCode":-7,"revenueMicros":9223372036854775807}}})", "f.json");
  EXPECT_EQ(s.screenWidth, 1);
  EXPECT_EQ(s.format(sdk::AdFormat::Banner).failureCode, -7);
  EXPECT_EQ(s.format(sdk::AdFormat::Banner).revenueMicros, INT64_MAX);
}

}  // namespace

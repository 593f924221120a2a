/*
 * Pins the numbers and texts of the ad enums and the argument order of AdValue, which other code
 * and the reports depend on.
 */
#include <gtest/gtest.h>

#include "adtypes/AdType.h"
#include "adtypes/AdValue.h"
#include "adtypes/AdsPlatform.h"
#include "adtypes/IAdPaid.h"
#include "adtypes/ImpressionData.h"

// Receivers send these names as they are, so a rename would change the reports.
TEST(AdTypes, MemberNamesAndValuesAreThoseTheReportsCarry) {
  struct Case {
    AdType type;
    int value;
    std::string_view name;
  };
  for (auto [type, value, name] :
       {Case{AdType::undefined, 0, "undefined"}, Case{AdType::banner, 1, "banner"},
        Case{AdType::interstital, 2, "interstital"}, Case{AdType::rewarded_video, 3, "rewarded_video"},
        Case{AdType::app_open, 4, "app_open"}, Case{AdType::native_banner, 5, "native_banner"}}) {
    // Inserting or reordering a member shifts the numbers and fails here, even if the names still
    // match.
    EXPECT_EQ(static_cast<int>(type), value);
    EXPECT_EQ(ToString(type), name);
  }
  EXPECT_EQ(ToString(AdsPlatform::applovinmax), "applovinmax");
  EXPECT_EQ(ToString(AdsPlatform::googleadmob), "googleadmob");
  EXPECT_EQ(ToString(AdsPlatform::ironsource), "ironsource");
  EXPECT_EQ(static_cast<int>(AdsPlatform::googleadmob), 1);
  // 7 belongs to no platform: the answer is an empty text, not another platform's name.
  EXPECT_EQ(ToString(static_cast<AdsPlatform>(7)), "");
}

TEST(AdTypes, AdValueConstructorTakesRevenuePrecisionCountryPlacementCurrency) {
  // Four of the arguments are texts, so the compiler would accept them in a wrong order; different
  // values make a swap show.
  AdValue v(0.5, "Precise", "VN", "undo", "USD");
  EXPECT_EQ(v.Revenue, 0.5);
  EXPECT_EQ(v.RevenuePrecision, "Precise");
  EXPECT_EQ(v.countryCode, "VN");
  EXPECT_EQ(v.Placement, "undo");
  EXPECT_EQ(v.CurrencyCode, "USD");
}

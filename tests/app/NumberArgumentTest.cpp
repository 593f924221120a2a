/*
 * Runs CheckNumber over a table of texts and rules. An accepted text gives an empty message; a
 * refused one gives a message that tells unreadable text, a non-finite value and a value outside
 * the rule apart.
 */
#include "app/NumberArgument.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberArgument, NotANumberOutOfRangeAndTakenAreToldApart) {
  // The bound in `above` is itself refused: "0" fails this rule while "0.5" would pass.
  const NumberRule positive{.above = 0};
  const NumberRule count{.whole = true, .atLeast = 1, .atMost = 1e15};
  struct Case {
    const char* text;
    const NumberRule& rule;
    std::string message;
  };
  // "1e999" is well formed but too large for a double, and is expected as out of range, not as
  // non-finite.
  const Case cases[] = {
      {"2.5", positive, ""},
      {"1e3", positive, ""},
      {"+0.5", positive, ""},
      {"abc", positive, "'abc' is not a number"},
      {"", positive, "'' is not a number"},
      {"nan", positive, "'nan' is not a finite number"},
      {"-Infinity", positive, "'-Infinity' is not a finite number"},
      {"0x10", positive, "'0x10' is not a number"},
      {"1.", positive, ""},
      {" 1", positive, "' 1' is not a number"},
      {"1e", positive, "'1e' is not a number"},
      {"0", positive, "'0' is out of range: a number above 0"},
      {"-1", positive, "'-1' is out of range: a number above 0"},
      {"1e999", positive, "'1e999' is out of range: a number above 0"},
      {"7", count, ""},
      {"0", count, "'0' is out of range: a whole number from 1 to 1000000000000000"},
      {"1.5", count, "'1.5' is not a whole number"},
      {"x", count, "'x' is not a whole number"},
      {"99999999999999999999999999999", count,
       "the number given is out of range: a whole number from 1 to 1000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckNumber(c.text, c.rule), c.message) << c.text;
}

}  // namespace

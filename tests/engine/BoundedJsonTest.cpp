/*
 * Checks that parsing refuses texts past given limits on bytes, nesting and entries, names the
 * place of a number too large to hold, and reports malformed input as one exception type. A table
 * pairs each text with a piece of the expected message, and the helpers build texts that sit on a
 * limit or one past it.
 */
#include "engine/core/BoundedJson.h"

#include <gtest/gtest.h>

namespace {

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string WideList(int entries) {
  std::string text = "[";
  // No comma goes before the first entry, so three entries give [0,0,0].
  for (int i = 0; i < entries; ++i) text += i ? ",0" : "0";
  return text + "]";
}

TEST(BoundedJsonTest, DocumentsBeyondTheirBoundsAreRefusedBeforeTheyAreBuilt) {
  // Bytes, levels and entries, in that order. Quotes count as bytes, so 1000 letters make 1002.
  const engine::JsonBounds small{1000, 4, 10};
  struct Case {
    const char* what;
    std::string text;
    std::string refusal;  // empty: it reads
  };
  const Case cases[] = {
      {"at the depth bound", Nested(4), ""},
      {"one level deeper", Nested(5), "nested deeper than 4 levels"},
      {"brackets inside a text do not count", R"(["[[[[[[\"]]]"])", ""},
      {"at the entry bound", WideList(10), ""},
      {"one entry more", WideList(11), "more than 10 entries in one object or list"},
      {"commas inside a text do not count", R"(["a,b,c,d,e,f,g,h,i,j,k,l"])", ""},
      {"larger than the size bound", "\"" + std::string(1000, 'x') + "\"", "larger than 1000 bytes (1002)"},
      {"a number no double holds, with where it is", R"({"a":[1,{"b":-2e400}]})",
       "the number -2e400 is too large at a[1].b"},
      {"a 400-digit integer", "[" + std::string(400, '9') + "]", "is too large at [0]"},
      {"tiny numbers are fine", "[1e-400]", ""},
  };
  for (const Case& c : cases) {
    try {
      engine::BoundedJson::Parse(c.text, small);
      EXPECT_TRUE(c.refusal.empty()) << c.what << ": read";
    } catch (const engine::BoundedJsonError& e) {
      // An empty refusal is found in any message, so the second check is what catches a text
      // refused by mistake.
      EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << c.what << ": " << e.what();
      EXPECT_FALSE(c.refusal.empty()) << c.what << ": " << e.what();
    }
  }
}

TEST(BoundedJsonTest, EveryErrorOfTheLibraryComesOutAsOneKind) {
  for (const char* text : {"{\"a\":", "[1,]", "nul", "\"\\ud800\""}) {
    EXPECT_THROW(engine::BoundedJson::Parse(text), engine::BoundedJsonError) << text;
    EXPECT_THROW(engine::BoundedJson::ParseOrdered(text, {}), engine::BoundedJsonError) << text;
  }
  // A parser that sorted its keys would begin with "a".
  auto ordered = engine::BoundedJson::ParseOrdered(R"({"z":1,"a":2})", {});
  EXPECT_EQ(ordered.begin().key(), "z") << "the text's order is kept";
  EXPECT_EQ(engine::BoundedJson::Number(1e300), "1e+300");
  EXPECT_EQ(engine::BoundedJson::Number(0.25), "0.25");
}

}  // namespace

// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/messages/tagged_request.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace quillmark {
namespace {

// The variant index returned by readTaggedRequest indexes this array: "one" is 0 and "two" is 1.
constexpr std::array<std::string_view, 2> kNames = {"one", "two"};
// The shape gives the tag key, the description used in the type error for a non-object, non-array
// value, and the variant names.
constexpr TaggedRequestShape kShape{"tag", "internally tagged enum Sample", kNames};

// What the first pass hands on: the variant and the held members, which must
// equal `held` parsed; or the whole error text.
std::string firstPass(std::string_view text, std::string_view held) {
  JsonReader reader(text);
  // Splits the tag from the value. In object form, the rest of the members are held. In array
  // form, element 0 is the tag and the remaining elements are held.
  auto tagged = readTaggedRequest(reader, kShape);
  if (!tagged) return tagged.error().toString();
  // Compares the held members as JsonValues, so order and repeats matter.
  if (!(tagged->held == *parseJson(held))) return "held values differ";
  return std::string(kNames[tagged->variant]);
}

TEST(TaggedRequest, HoldsEverythingButTheTag) {
  struct Case {
    std::string_view text;
    std::string_view held;
    std::string expected;
  };
  // Error columns point at the last character read. In {"tag":"one","tag":"one"}, column 18 is the
  // closing quote of the second tag key. A missing tag is reported at the closing brace or bracket
  // (column 7 or column 2).
  const Case cases[] = {
      {R"({"tag":"two"})", "{}", "two"},
      // Members keep document order around the tag, and a repeated one stays twice.
      {R"({"b":[1,{"c":null}],"tag":"one","a":"x","b":2})", R"({"b":[1,{"c":null}],"a":"x","b":2})", "one"},
      {R"(["two",{"tag":"one"},null])", R"([{"tag":"one"},null])", "two"},
      {R"(["one"])", "[]", "one"},
      {R"({"tag":"three"})", "", "unknown variant `three`, expected `one` or `two` at line 1 column 14"},
      {R"({"tag":"one","tag":"one"})", "", "duplicate field `tag` at line 1 column 18"},
      {R"({"a":1})", "", "missing field `tag` at line 1 column 7"},
      {"[]", "", "missing field `tag` at line 1 column 2"},
      {"[1]", "", "invalid type: integer `1`, expected variant identifier at line 1 column 2"},
      {"7", "", "invalid type: integer `7`, expected internally tagged enum Sample at line 1 column 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(firstPass(c.text, c.held), c.expected) << c.text;
}

TEST(TaggedRequest, SecondPassBeforeTrailingText) {
  auto count = [](std::size_t variant, JsonValue&& held) -> JsonResult<std::size_t> {
    if (held.kind() == JsonValue::Kind::Object && !held.asObject().empty()) return unknownField("a", kNames);
    return variant;
  };
  // Whitespace on both sides is accepted, and "two" yields index 1.
  EXPECT_EQ(*readTaggedText(R"( {"tag":"two"} )", kShape, count), 1u);
  // The second pass runs before the trailing text is checked: its error wins over the trailing "x"
  // and has no position.
  EXPECT_EQ(readTaggedText(R"({"tag":"two","a":1} x)", kShape, count).error().toString(),
            "unknown field `a`, expected `one` or `two`");
  // Once the second pass accepts, the trailing check runs. The object is 13 characters, a space
  // follows, and "x" sits at column 15.
  EXPECT_EQ(readTaggedText(R"({"tag":"two"} x)", kShape, count).error().toString(),
            "trailing characters at line 1 column 15");
}

}  // namespace
}  // namespace quillmark

// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/messages/query_results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quillmark {
namespace {

// Each case pairs a writer call with the exact compact JSON it must produce and the row count it
// must report; every expected text starts with schema_version, kind and key before rows, and holds
// no whitespace between tokens.
TEST(QueryResults, WritesEachKindCompact) {
  const std::vector<std::string> xy = {"x", "y"};
  const std::vector<std::string> none;
  const std::vector<std::string> escaped = {"\"\\\t\x01é/\x7f"};
  // Built with an explicit length of 4 so the embedded NUL stays in the string; a plain literal
  // would end at it.
  const std::vector<std::string> withNul = {std::string("a\0b\x1f", 4)};
  const std::vector<AssociatedCollection> collections = {{"s", "d", -3}};
  const std::vector<AssociatedCollection> extremes = {{"Fernbridge", "蕨橋", std::numeric_limits<std::int64_t>::min()},
                                                      {"b", "", 9}};
  // A backoff of 0.0 checks that a whole-number double keeps its ".0" rather than printing as an
  // integer.
  const std::vector<Unigram> unigrams = {{"ab", "x", -2.5, 0.0}};
  // A NaN probability must come out as null, since JSON has no NaN; 1e-7 shows a small value is
  // written in exponent form.
  const std::vector<Unigram> nanUnigram = {{"ab", "x", std::nan(""), 1e-7}};
  // 1e16 must come out as 1e+16 and -1.0 must keep its fraction; the empty previous field shows an
  // empty string is written as "".
  const std::vector<Bigram> bigrams = {{"a b", "", "c", -1.0}, {"a b", "p", "q", 1e16}};
  struct Case {
    RowsResult result;
    std::string_view text;
    std::uint64_t count;
  };
  // The associated-collections writer takes no key and its expected output always has key ""; the
  // unigram and bigram writers repeat the key they are given in both key and each row's qstring.
  const Case cases[] = {
      {writeTextRowsResult("cangjie", "a", xy), R"({"schema_version":1,"kind":"cangjie","key":"a","rows":["x","y"]})",
       2},
      {writeTextRowsResult("cangjie", "a", none), R"({"schema_version":1,"kind":"cangjie","key":"a","rows":[]})", 0},
      {writeAssociatedCollectionsResult(collections),
       R"({"schema_version":1,"kind":"associated_collections","key":"","rows":[{"source":"s","display":"d","sort_order":-3}]})",
       1},
      {writeUnigramRowsResult("ab", unigrams),
       R"({"schema_version":1,"kind":"unigrams","key":"ab","rows":[{"qstring":"ab","current":"x","probability":-2.5,"backoff":0.0}]})",
       1},
      {writeAssociatedCollectionsResult({}),
       R"({"schema_version":1,"kind":"associated_collections","key":"","rows":[]})", 0},
      {writeAssociatedCollectionsResult(extremes),
       R"({"schema_version":1,"kind":"associated_collections","key":"","rows":[)"
       R"({"source":"Fernbridge","display":"蕨橋","sort_order":-9223372036854775808},)"
       R"({"source":"b","display":"","sort_order":9}]})",
       2},
      {writeTextRowsResult("associated_phrases", "\"\\\t\x01é", escaped),
       "{\"schema_version\":1,\"kind\":\"associated_phrases\",\"key\":\"\\\"\\\\\\t\\u0001é\","
       "\"rows\":[\"\\\"\\\\\\t\\u0001é/\x7f\"]}",
       1},
      {writeTextRowsResult("traditional", "su", xy),
       R"({"schema_version":1,"kind":"traditional","key":"su","rows":["x","y"]})", 2},
      {writeTextRowsResult("simplex", "", none), R"({"schema_version":1,"kind":"simplex","key":"","rows":[]})", 0},
      {writeUnigramRowsResult("ab", nanUnigram),
       R"({"schema_version":1,"kind":"unigrams","key":"ab","rows":[{"qstring":"ab","current":"x","probability":null,"backoff":1e-7}]})",
       1},
      {writeBigramRowsResult("a b", bigrams),
       R"({"schema_version":1,"kind":"bigrams","key":"a b","rows":[{"qstring":"a b","previous":"","current":"c","probability":-1.0},)"
       R"({"qstring":"a b","previous":"p","current":"q","probability":1e+16}]})",
       2},
      // The text never holds a NUL byte: the interface hands it out NUL-terminated.
      {writeTextRowsResult("cangjie", "k", withNul),
       R"({"schema_version":1,"kind":"cangjie","key":"k","rows":["a\u0000b\u001f"]})", 1},
      {writeBigramRowsResult("zz", {}), R"({"schema_version":1,"kind":"bigrams","key":"zz","rows":[]})", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result.text, c.text);
    // The expected text is streamed on failure because a count alone does not say which case
    // broke.
    EXPECT_EQ(c.result.count, c.count) << c.text;
  }
}

}  // namespace
}  // namespace quillmark

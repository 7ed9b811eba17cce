// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/messages/learning_records.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/json/json_reader.h"
#include "engine/json/json_value.h"
#include "engine/json/json_writer.h"
#include "tests/support/reader_table.h"

namespace quillmark {
namespace {

using testing::ReaderCase;
using testing::ReadPath;
using testing::TableReader;
using testing::tableReader;
using enum ReadPath;

// Each constant pairs the reader that parses straight from a JsonReader with the one that takes an
// already parsed JSON value, under a label. kTable and kOverrides read lists; kSmart reads one
// SmartLearning record.
constexpr TableReader kTable = tableReader<&TableLearning::listFromJson, &TableLearning::listFromJsonValue>("table");
constexpr TableReader kSmart = tableReader<&SmartLearning::fromJson, &SmartLearning::fromJsonValue>("smart");
constexpr TableReader kOverrides =
    tableReader<&CandidateOverride::listFromJson, &CandidateOverride::listFromJsonValue>("overrides");

// A ReaderCase gives the reader, the path to run (Text, Value or Both), the input, and either "ok"
// or the exact error text. Text-path errors add a position. For example, `[{"Method":"a"}]` fails
// at column 10, the closing quote of the key. The two paths part ways on excess elements. The text
// reader stops after the expected count and reports "trailing characters", as in `[[],[],[]]` at
// column 8. The value reader sees the whole array and reports its length. Only the text readers of
// kTable and kSmart take a bare null; the value reader of kTable rejects it. On the text path, -0
// is read as a floating point number and so fails as an i64. On the value path,
// 18446744073709551616 is past the unsigned 64-bit range and arrives as floating point.
TEST(LearningRecords, ReadersFollowTheRecordForms) {
  const ReaderCase cases[] = {
      // null is not given for the two optional values of an archive; empty values are given.
      {kTable, Text, "null", "ok"},
      {kSmart, Text, " null", "ok"},
      {kTable, Text, "nul", "EOF while parsing a value at line 1 column 3"},
      {kTable, Text, "nulx", "expected ident at line 1 column 4"},
      {kTable, Text, "", "EOF while parsing a value at line 1 column 0"},
      {kTable, Both, "[]", "ok"},
      {kSmart, Both, R"({"overrides":[],"bigrams":[]})", "ok"},
      {kSmart, Both, "[[],[]]", "ok"},
      {kTable, Value, "null", "invalid type: null, expected a sequence"},
      {kTable, Text, R"({"method":"a"})", "invalid type: map, expected a sequence at line 1 column 0"},
      // The two lists inside SmartLearning take no null.
      {kSmart, Text, R"({"overrides":null,"bigrams":[]})",
       "invalid type: null, expected a sequence at line 1 column 17"},
      {kSmart, Value, R"({"overrides":[],"bigrams":null})", "invalid type: null, expected a sequence"},
      {kOverrides, Text, "null", "invalid type: null, expected a sequence at line 1 column 4"},
      {kOverrides, Value, "null", "invalid type: null, expected a sequence"},
      // Missing, unknown and repeated keys.
      {kSmart, Text, "{}", "missing field `overrides` at line 1 column 2"},
      {kSmart, Value, "{}", "missing field `overrides`"},
      {kSmart, Text, R"({"bigrams":[]})", "missing field `overrides` at line 1 column 14"},
      {kSmart, Value, R"({"overrides":[]})", "missing field `bigrams`"},
      {kSmart, Text, R"({"x":1})", "unknown field `x`, expected `overrides` or `bigrams` at line 1 column 4"},
      {kOverrides, Value, R"([{"qstring":"a","x":1}])", "unknown field `x`, expected `qstring` or `current`"},
      {kOverrides, Value, R"([{"qstring":"a"}])", "missing field `current`"},
      {kTable, Value, R"([{"Method":"a"}])",
       "unknown field `Method`, expected one of `method`, `code`, `current`, `count`"},
      {kTable, Text, R"([{"Method":"a"}])",
       "unknown field `Method`, expected one of `method`, `code`, `current`, `count` at line 1 column 10"},
      {kTable, Both, R"([{"\u006dethod":"a","code":"b","current":"c","count":1}])", "ok"},
      {kTable, Text, R"([{"method":"a","method":5}])", "duplicate field `method` at line 1 column 23"},
      {kTable, Value, R"([{"method":"a","method":5}])", "duplicate field `method`"},
      {kTable, Value, R"([{"count":2,"count":2}])", "duplicate field `count`"},
      {kTable, Value, R"([{"current":"c","count":1}])", "missing field `method`"},
      // Array forms of the wrong length.
      {kSmart, Text, "[]", "invalid length 0, expected struct SmartLearning with 2 elements at line 1 column 2"},
      {kSmart, Value, "[[]]", "invalid length 1, expected struct SmartLearning with 2 elements"},
      {kSmart, Text, "[[],[],[]]", "trailing characters at line 1 column 8"},
      {kSmart, Value, "[[],[],[]]", "invalid length 3, expected 2 elements in sequence"},
      {kSmart, Value, "[[],[],5]", "invalid length 3, expected 2 elements in sequence"},
      {kSmart, Value, "[5,[],[]]", "invalid type: integer `5`, expected a sequence"},
      {kTable, Text, R"([["a","b","c"]])",
       "invalid length 3, expected struct TableLearning with 4 elements at line 1 column 14"},
      {kTable, Value, R"([["a","b","c"]])", "invalid length 3, expected struct TableLearning with 4 elements"},
      {kTable, Text, R"([["a","b","c",1,2]])", "trailing characters at line 1 column 17"},
      {kTable, Value, R"([["a","b","c",1,2]])", "invalid length 5, expected 4 elements in sequence"},
      {kOverrides, Text, R"([["a","b","c"]])", "trailing characters at line 1 column 11"},
      {kOverrides, Value, R"([["a","b","c"]])", "invalid length 3, expected 2 elements in sequence"},
      {kOverrides, Value, R"([["a"]])", "invalid length 1, expected struct CandidateOverride with 2 elements"},
      // Values that are not records.
      {kSmart, Text, "5", "invalid type: integer `5`, expected struct SmartLearning at line 1 column 1"},
      {kSmart, Value, R"("x")", "invalid type: string \"x\", expected struct SmartLearning"},
      {kTable, Text, "[null]", "invalid type: null, expected struct TableLearning at line 1 column 5"},
      {kTable, Value, "[null]", "invalid type: null, expected struct TableLearning"},
      {kOverrides, Text, "[null]", "invalid type: null, expected struct CandidateOverride at line 1 column 5"},
      {kOverrides, Value, "[1]", "invalid type: integer `1`, expected struct CandidateOverride"},
      // Any method text and any i64 count are read.
      {kTable, Both, R"([["smart","a","b",0],["","a","b",-5],["bogus","a","b",1]])", "ok"},
      {kTable, Both, R"([["a","b","c",9223372036854775807],["a","b","c",-9223372036854775808]])", "ok"},
      {kTable, Text, R"([["a","b","c",9223372036854775808]])",
       "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 33"},
      {kTable, Value, R"([["a","b","c",18446744073709551615]])",
       "invalid value: integer `18446744073709551615`, expected i64"},
      {kTable, Value, R"([["a","b","c",1.0]])", "invalid type: floating point `1.0`, expected i64"},
      {kTable, Value, R"([["a","b","c",1e3]])", "invalid type: floating point `1000.0`, expected i64"},
      {kTable, Text, R"([["a","b","c",-0]])", "invalid type: floating point `-0.0`, expected i64 at line 1 column 16"},
      {kTable, Value, R"([["a","b","c","3"]])", "invalid type: string \"3\", expected i64"},
      {kTable, Value, R"([["a","b","c",18446744073709551616]])",
       "invalid type: floating point `1.8446744073709552e+19`, expected i64"},
      {kTable, Value, R"([["a","b","c",null]])", "invalid type: null, expected i64"},
      {kTable, Value, R"([["a",2,"c",1]])", "invalid type: integer `2`, expected a string"},
  };
  // Hands the whole table to the shared runner from tests/support/reader_table.h.
  testing::runReaderCases(cases);
}

// The list mixes the array form and the object form. The object has its keys reversed. The third
// record carries the smallest i64. All three read into plain records in list order.
TEST(LearningRecords, ReadRecordsKeepTheirValuesAndOrder) {
  const std::string_view text =
      R"([["cangjie","abc","日",3],{"count":3,"current":"日","code":"abc","method":"cangjie"},)"
      R"(["a","b","c",-9223372036854775808]])";
  const std::vector<TableLearning> expected = {
      {"cangjie", "abc", "日", 3},
      {"cangjie", "abc", "日", 3},
      {"a", "b", "c", std::numeric_limits<std::int64_t>::min()},
  };
  // Both the streaming reader and the parsed-value reader must give `expected`.
  testing::expectReadOnBothPaths<&TableLearning::listFromJson, &TableLearning::listFromJsonValue>(text, expected);

  // A bare null reads as "not given", an empty optional. "[]" reads as a given but empty list. A
  // caller can tell the two apart.
  JsonReader none("null");
  auto notGiven = TableLearning::listFromJson(none);
  ASSERT_TRUE(notGiven);
  EXPECT_FALSE(notGiven->has_value());
  JsonReader empty("[]");
  auto givenEmpty = TableLearning::listFromJson(empty);
  ASSERT_TRUE(givenEmpty);
  EXPECT_EQ(*givenEmpty, std::vector<TableLearning>());

  // Keys are out of field order, and the overrides list mixes an array record with an object
  // record that has its keys reversed.
  const std::string_view smartText =
      R"({"bigrams":[["a b","x","y",-1.0]],"overrides":[["a","b"],{"current":"d","qstring":"c"}]})";
  // The aggregate order is {overrides, bigrams}. A bigram here is {qstring, previous, current,
  // probability}.
  const SmartLearning smart{{{"a", "b"}, {"c", "d"}}, {{"a b", "x", "y", -1.0}}};
  testing::expectReadOnBothPaths<&SmartLearning::fromJson, &SmartLearning::fromJsonValue>(smartText, smart);
  JsonReader smartNull("null");
  auto smartNone = SmartLearning::fromJson(smartNull);
  ASSERT_TRUE(smartNone);
  EXPECT_FALSE(smartNone->has_value());

  // fieldFromKey gives the zero-based position in field order. For TableLearning that order is
  // method 0, code 1, current 2, count 3.
  EXPECT_EQ(TableLearning::fieldFromKey("count").value(), 3u);
  EXPECT_EQ(CandidateOverride::fieldFromKey("current").value(), 1u);
  EXPECT_EQ(SmartLearning::fieldFromKey("bigrams").value(), 1u);
  // Key matching is case sensitive. The error for an unknown key lists the expected keys, without
  // a position.
  EXPECT_EQ(SmartLearning::fieldFromKey("Bigrams").error().toString(),
            "unknown field `Bigrams`, expected `overrides` or `bigrams`");
}

// The writers always use the object form, with keys in field order, although the readers also
// accept arrays. A quote and a newline inside strings are escaped, and the smallest i64 is written
// in full.
TEST(LearningRecords, WritesObjectsWithKeysInFieldOrder) {
  std::string out;
  JsonWriter writer(out);
  writer.beginArray();
  CandidateOverride{"a\"", "中"}.toJson(writer);
  TableLearning{"cangjie", "abc", "日\n", std::numeric_limits<std::int64_t>::min()}.toJson(writer);
  // The expected text shows the writer putting a comma between records written into the same
  // array.
  writer.endArray();
  EXPECT_EQ(out, R"([{"qstring":"a\"","current":"中"},)"
                 R"({"method":"cangjie","code":"abc","current":"日\n","count":-9223372036854775808}])");
}

}  // namespace
}  // namespace quillmark

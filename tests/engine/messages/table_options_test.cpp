// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/messages/table_options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/reader_table.h"

namespace quillmark {
namespace {

using testing::FieldDefault;
using testing::outcomeOfValue;
using testing::PathsCase;
using testing::writtenJson;

// The ten keys appear in the order of their array positions in DefaultsTable.
constexpr std::string_view kTableKeys =
    "one of `realtime`, `prefix`, `clear_on_error`, `query_at_maximum`, `learn_selection`, `punctuation`, "
    "`maximum_radical_length`, `space_as_first_selection_key`, `space_commits_first_on_single_page`, `wildcards`";

// Pairs the text and value readers so one input is checked on both paths.
constexpr testing::TableReader kTableReader =
    testing::tableReader<&TableOptions::fromJson, &TableOptions::fromJsonValue>("table options");

TableOptions fromText(std::string_view text) {
  // Unlike SmartOptions, TableOptions::fromJson yields an optional, because null text reads as no
  // options. This helper expects a present value before unwrapping it.
  auto options = testing::readFromText<&TableOptions::fromJson>(text);
  EXPECT_TRUE(options) << text;
  return *options;
}

// The value path has no none result: it refuses null, as the first refused case shows.
TableOptions fromValue(std::string_view text) { return testing::readFromValue<&TableOptions::fromJsonValue>(text); }

// Each field: its place, its key, what an absent key gives (as written) and
// what null gives.
TEST(TableOptions, DefaultsTable) {
  // Three fields take null as none: maximum_radical_length, space_commits_first_on_single_page and
  // wildcards. Punctuation's default is written by name as "original".
  const FieldDefault fields[] = {
      {0, "realtime", "false", "invalid type: null, expected a boolean"},
      {1, "prefix", "false", "invalid type: null, expected a boolean"},
      {2, "clear_on_error", "true", "invalid type: null, expected a boolean"},
      {3, "query_at_maximum", "false", "invalid type: null, expected a boolean"},
      {4, "learn_selection", "true", "invalid type: null, expected a boolean"},
      {5, "punctuation", "\"original\"", "invalid type: null, expected string or map"},
      {6, "maximum_radical_length", "null", "ok"},
      {7, "space_as_first_selection_key", "false", "invalid type: null, expected a boolean"},
      {8, "space_commits_first_on_single_page", "null", "ok"},
      {9, "wildcards", "null", "ok"},
  };
  const std::string defaults = testing::expectFieldDefaults<TableOptions>(fields);
  // Where null is none, the text path reads it as the default too.
  for (const FieldDefault& field : fields) {
    if (field.null != "ok") continue;
    SCOPED_TRACE(field.key);
    // Builds texts such as {"wildcards":null}; each must equal a default object.
    EXPECT_EQ(fromText("{\"" + std::string(field.key) + "\":null}"), TableOptions());
  }
  // Whitespace around or inside an empty array or object is skipped, and every field may be
  // absent.
  for (std::string_view empty : {"{}", "[]", " [ ] ", "{ }"}) {
    EXPECT_EQ(writtenJson(fromText(empty)), defaults) << empty;
    EXPECT_EQ(writtenJson(fromValue(empty)), defaults) << empty;
  }
  EXPECT_EQ(writtenJson(TableOptions()), defaults);
}

TEST(TableOptions, ReadsWhatTheExamplesGive) {
  TableOptions realtimeOnly;
  realtimeOnly.realtime = true;
  EXPECT_EQ(fromText(R"({"realtime":true})"), realtimeOnly);
  // On the value path, a one-element array sets only position 0, realtime.
  EXPECT_EQ(fromValue("[true]"), realtimeOnly);
  TableOptions threeFalse;
  threeFalse.clearOnError = false;
  // Only clear_on_error differs from the defaults here, because positions 0 and 1 already default
  // to false.
  EXPECT_EQ(fromText("[false,false,false]"), threeFalse);
  // learn_selection sits at position 4, beyond the three given, so it keeps its default of true.
  EXPECT_TRUE(fromValue("[false,false,false]").learnSelection);

  // Zero is stored as given; no lower bound is applied by the reader.
  EXPECT_EQ(fromText(R"({"maximum_radical_length":0})").maximumRadicalLength, 0u);
  EXPECT_EQ(fromValue(R"({"maximum_radical_length":1000})").maximumRadicalLength, 1000u);
  EXPECT_EQ(fromValue(R"({"maximum_radical_length":18446744073709551615})").maximumRadicalLength,
            18446744073709551615u);
  // An explicit false is stored as a present false, not as none.
  EXPECT_EQ(fromText(R"({"space_commits_first_on_single_page":false})").spaceCommitsFirstOnSinglePage, false);

  // An empty wildcards record is a record whose two characters are none, not none.
  for (std::string_view text : {R"({"wildcards":{}})", R"({"wildcards":[]})"}) {
    EXPECT_EQ(fromText(text).wildcards, TableWildcards()) << text;
    EXPECT_EQ(fromValue(text).wildcards, TableWildcards()) << text;
  }
  // In array form, position 0 is "one" and position 1 is "many".
  const TableWildcards questionStar{U'?', U'*'};
  // Object keys may come in either order, and the two-element array is an equal form.
  for (std::string_view text : {R"({"wildcards":{"one":"?","many":"*"}})", R"({"wildcards":{"many":"*","one":"?"}})",
                                R"({"wildcards":["?","*"]})"}) {
    EXPECT_EQ(fromText(text).wildcards, questionStar) << text;
    EXPECT_EQ(fromValue(text).wildcards, questionStar) << text;
  }
  // A one-element array sets "one" and leaves "many" unset.
  EXPECT_EQ(fromValue(R"({"wildcards":["?"]})").wildcards, (TableWildcards{U'?', std::nullopt}));
  // A character that takes several bytes in UTF-8 still counts as one character.
  EXPECT_EQ(fromText(R"({"wildcards":{"one":"中"}})").wildcards, (TableWildcards{U'中', std::nullopt}));
  EXPECT_EQ(fromValue(R"({"wildcards":{"one":" ","many":"\u4e2d"}})").wildcards, (TableWildcards{U' ', U'中'}));

  // Punctuation takes either a bare name or a single-key map whose value is null.
  for (std::string_view text : {R"({"punctuation":"half"})", R"({"punctuation":{"half":null}})"}) {
    EXPECT_EQ(fromText(text).punctuation, PunctuationStyle::Half) << text;
    EXPECT_EQ(fromValue(text).punctuation, PunctuationStyle::Half) << text;
  }
  // The value path also accepts an empty map as the unit value. The text path refuses {"half":{}}
  // with "expected unit".
  EXPECT_EQ(fromValue(R"({"punctuation":{"mixed":{}}})").punctuation, PunctuationStyle::Mixed);
  EXPECT_EQ(fromText(R"({"punctuation":"\u006dixed"})").punctuation, PunctuationStyle::Mixed);

  TableOptions all;
  all.realtime = true;
  all.prefix = true;
  all.clearOnError = false;
  all.queryAtMaximum = true;
  all.learnSelection = false;
  all.punctuation = PunctuationStyle::Mixed;
  all.maximumRadicalLength = 5;
  all.spaceAsFirstSelectionKey = true;
  all.spaceCommitsFirstOnSinglePage = false;
  all.wildcards = questionStar;
  // Same field order as kTableKeys, with punctuation given by name and wildcards in array form.
  constexpr std::string_view kArray = R"([true,true,false,true,false,"mixed",5,true,false,["?","*"]])";
  constexpr std::string_view kObject =
      R"({"realtime":true,"prefix":true,"clear_on_error":false,"query_at_maximum":true,"learn_selection":false,)"
      R"("punctuation":"mixed","maximum_radical_length":5,"space_as_first_selection_key":true,)"
      R"("space_commits_first_on_single_page":false,"wildcards":["?","*"]})";
  EXPECT_EQ(fromText(kArray), all);
  EXPECT_EQ(fromValue(kArray), all);
  EXPECT_EQ(fromText(kObject), all);
  EXPECT_EQ(fromValue(kObject), all);

  // The session configuration's "cangjie": null is no options at all.
  JsonReader null(" null");
  // The leading space is skipped before null is read.
  auto none = TableOptions::fromJson(null);
  ASSERT_TRUE(none);
  // The read succeeded, but the optional it holds is empty.
  EXPECT_FALSE(*none);
}

TEST(TableOptions, RefusedInputOnBothPaths) {
  // The text path is the session configuration's reader, the value path the
  // reader of "set_table_options".
  const PathsCase cases[] = {
      {"null", "ok", "invalid type: null, expected struct TableOptions"},
      {R"("x")", "invalid type: string \"x\", expected struct TableOptions at line 1 column 3",
       "invalid type: string \"x\", expected struct TableOptions"},
      {R"({"clear_on_error":null})", "invalid type: null, expected a boolean at line 1 column 22",
       "invalid type: null, expected a boolean"},
      {R"({"maximum_radical_length":1e3})", "invalid type: floating point `1000.0`, expected usize at line 1 column 29",
       "invalid type: floating point `1000.0`, expected usize"},
      {R"({"maximum_radical_length":-1})", "invalid value: integer `-1`, expected usize at line 1 column 28",
       "invalid value: integer `-1`, expected usize"},
      {R"({"maximum_radical_length":1.5})", "invalid type: floating point `1.5`, expected usize at line 1 column 29",
       "invalid type: floating point `1.5`, expected usize"},
      {R"({"wildcards":{"one":"??"}})", "invalid value: string \"??\", expected a character at line 1 column 24",
       "invalid value: string \"??\", expected a character"},
      {R"({"wildcards":{"one":""}})", "invalid value: string \"\", expected a character at line 1 column 22",
       "invalid value: string \"\", expected a character"},
      {R"({"wildcards":{"one":1}})", "invalid type: integer `1`, expected a character at line 1 column 21",
       "invalid type: integer `1`, expected a character"},
      {R"({"wildcards":{"one":"?","one":"?"}})", "duplicate field `one` at line 1 column 29", "duplicate field `one`"},
      {R"({"wildcards":{"single":"?"}})", "unknown field `single`, expected `one` or `many` at line 1 column 22",
       "unknown field `single`, expected `one` or `many`"},
      {R"({"wildcards":true})", "invalid type: boolean `true`, expected struct TableWildcards at line 1 column 17",
       "invalid type: boolean `true`, expected struct TableWildcards"},
      {R"({"wildcards":["?","*","#"]})", "trailing characters at line 1 column 23",
       "invalid length 3, expected 2 elements in sequence"},
      {R"({"Realtime":true})", "unknown field `Realtime`, expected " + std::string(kTableKeys) + " at line 1 column 11",
       "unknown field `Realtime`, expected " + std::string(kTableKeys)},
      {R"({"realtime":true,"realtime":true})", "duplicate field `realtime` at line 1 column 27",
       "duplicate field `realtime`"},
      // An unknown or repeated key is reported before its value is looked at.
      {R"({"bogus")", "unknown field `bogus`, expected " + std::string(kTableKeys) + " at line 1 column 8", ""},
      {R"({"realtime":true,"realtime":5})", "duplicate field `realtime` at line 1 column 27",
       "duplicate field `realtime`"},
      {R"({"punctuation":"Half"})",
       "unknown variant `Half`, expected one of `original`, `mixed`, `half` at line 1 column 21",
       "unknown variant `Half`, expected one of `original`, `mixed`, `half`"},
      {R"({"punctuation":{"Half":5}})",
       "unknown variant `Half`, expected one of `original`, `mixed`, `half` at line 1 column 22",
       "unknown variant `Half`, expected one of `original`, `mixed`, `half`"},
      {R"({"punctuation":{"half":{}}})", "invalid type: map, expected unit at line 1 column 23", "ok"},
      {R"({"punctuation":{"half":1}})", "invalid type: integer `1`, expected unit at line 1 column 24",
       "invalid type: integer `1`, expected unit"},
      {R"({"punctuation":{}})", "expected value at line 1 column 17",
       "invalid value: map, expected map with a single key"},
      {R"({"punctuation":{"half":null,"mixed":null}})", "expected value at line 1 column 27",
       "invalid value: map, expected map with a single key"},
      {R"({"punctuation":null})", "expected value at line 1 column 16", "invalid type: null, expected string or map"},
      {R"({"punctuation":true})", "expected value at line 1 column 16",
       "invalid type: boolean `true`, expected string or map"},
      {R"({"punctuation":3})", "expected value at line 1 column 16",
       "invalid type: integer `3`, expected string or map"},
      {R"({"punctuation":["half"]})", "expected value at line 1 column 16",
       "invalid type: sequence, expected string or map"},
      {R"([true,true,false,true,false,"original",null,false,null,null,true])",
       "trailing characters at line 1 column 61", "invalid length 11, expected 10 elements in sequence"},
      {R"([true,true,false,1,false,"original",null,false,null,null,true])",
       "invalid type: integer `1`, expected a boolean at line 1 column 18",
       "invalid type: integer `1`, expected a boolean"},
  };
  testing::runPathsCases(kTableReader, cases);
  // The wildcards reader of the value path leaves null to its caller.
  EXPECT_EQ(outcomeOfValue("null", TableWildcards::fromJsonValue),
            "invalid type: null, expected struct TableWildcards");
  // fieldFromKey maps a key to its position: "many" is position 1.
  EXPECT_EQ(TableWildcards::fieldFromKey("many").value(), 1u);
  // An unknown key gives the same message as in the read cases, without a position.
  EXPECT_EQ(TableOptions::fieldFromKey("Realtime").error().toString(),
            "unknown field `Realtime`, expected " + std::string(kTableKeys));
}

TEST(TableOptions, PunctuationStyleNames) {
  struct Case {
    std::string_view name;
    PunctuationStyle style;
  };
  const Case cases[] = {
      {"original", PunctuationStyle::Original}, {"mixed", PunctuationStyle::Mixed}, {"half", PunctuationStyle::Half}};
  for (const Case& c : cases) {
    // Names map to styles and back, so jsonName and enumFromName round-trip.
    EXPECT_EQ(*enumFromName<PunctuationStyle>(c.name), c.style);
    EXPECT_EQ(jsonName(c.style), c.name);
  }
  // Names are matched exactly, so a leading space is not trimmed and makes the name unknown.
  EXPECT_EQ(enumFromName<PunctuationStyle>(" half").error().toString(),
            "unknown variant ` half`, expected one of `original`, `mixed`, `half`");
}

TEST(TableOptions, SnapshotFormReadsBack) {
  TableOptions options;
  options.punctuation = PunctuationStyle::Half;
  options.maximumRadicalLength = 18446744073709551615u;
  options.spaceCommitsFirstOnSinglePage = true;
  // Sets only "many", so the written form must carry "one" as null.
  options.wildcards = TableWildcards{std::nullopt, U'中'};
  const std::string text = writtenJson(options);
  // All ten keys are written in field order. The 20-digit length is written in full, and the
  // non-ASCII character is written literally, not as an escape.
  EXPECT_EQ(text, R"({"realtime":false,"prefix":false,"clear_on_error":true,"query_at_maximum":false,)"
                  R"("learn_selection":true,"punctuation":"half","maximum_radical_length":18446744073709551615,)"
                  R"("space_as_first_selection_key":false,"space_commits_first_on_single_page":true,)"
                  R"("wildcards":{"one":null,"many":"中"}})");
  EXPECT_EQ(fromText(text), options);
  EXPECT_EQ(fromValue(text), options);

  options.wildcards = TableWildcards{U'"', U'\\'};
  // The quote and backslash must be escaped when written for the text to read back equal.
  EXPECT_EQ(fromValue(writtenJson(options)), options);
}

}  // namespace
}  // namespace quillmark

// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/messages/smart_options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/reader_table.h"

namespace quillmark {
namespace {

using testing::FieldDefault;
using testing::PathsCase;
using testing::writtenJson;

// The nine keys appear in the same order as their array positions in DefaultsTable. Adding or
// reordering a field therefore changes this text, the table, and every positional array in these
// tests.
constexpr std::string_view kSmartKeys =
    "one of `use_bigrams`, `space_opens_candidates`, `candidate_cursor_at_end`, `clear_composing_with_escape`, "
    "`shift_always_uppercase`, `max_completed_syllables`, `shift_at_limit`, `selection_returns_to_end`, "
    "`candidate_selection_keys`";

// Pairs the text reader (fromJson over a JsonReader) with the value reader (fromJsonValue over a
// parsed value). One input can then be checked on both paths: text-path errors carry a line and
// column, value-path errors do not.
constexpr testing::TableReader kSmartReader =
    testing::tableReader<&SmartOptions::fromJson, &SmartOptions::fromJsonValue>("smart options");

// Reads through fromJson, the streaming path whose messages end in "at line L column C".
SmartOptions fromText(std::string_view text) { return testing::readFromText<&SmartOptions::fromJson>(text); }

// Parses the whole text first and then hands the value to fromJsonValue, so its messages carry no
// position.
SmartOptions fromValue(std::string_view text) { return testing::readFromValue<&SmartOptions::fromJsonValue>(text); }

TEST(SmartOptions, DefaultsTable) {
  // Each row gives the field's array position, its key, its default as written JSON, and the
  // outcome of giving that key null. Only candidate_selection_keys takes null, because it is
  // optional and null means unset.
  const FieldDefault fields[] = {
      {0, "use_bigrams", "true", "invalid type: null, expected a boolean"},
      {1, "space_opens_candidates", "true", "invalid type: null, expected a boolean"},
      {2, "candidate_cursor_at_end", "false", "invalid type: null, expected a boolean"},
      {3, "clear_composing_with_escape", "false", "invalid type: null, expected a boolean"},
      {4, "shift_always_uppercase", "false", "invalid type: null, expected a boolean"},
      {5, "max_completed_syllables", "10", "invalid type: null, expected usize"},
      {6, "shift_at_limit", "false", "invalid type: null, expected a boolean"},
      {7, "selection_returns_to_end", "false", "invalid type: null, expected a boolean"},
      {8, "candidate_selection_keys", "null", "ok"},
  };
  // The result is compared below with writtenJson of real objects, so it is the defaults in
  // written form.
  const std::string defaults = testing::expectFieldDefaults<SmartOptions>(fields);
  // All three forms give the defaults. Every field may be absent in object form, an array shorter
  // than nine fills the missing tail with defaults, and whitespace inside the brackets is skipped.
  for (std::string_view empty : {"{}", "[]", "\t[\n]"}) {
    EXPECT_EQ(writtenJson(fromText(empty)), defaults) << empty;
    EXPECT_EQ(writtenJson(fromValue(empty)), defaults) << empty;
  }
  // The default constructor must agree with what both readers produce for absent fields.
  EXPECT_EQ(writtenJson(SmartOptions()), defaults);
}

TEST(SmartOptions, ReadsWhatTheExamplesGive) {
  SmartOptions noBigrams;
  noBigrams.useBigrams = false;
  // A one-element array sets only position 0 (use_bigrams); the other eight keep their defaults.
  EXPECT_EQ(fromText("[false]"), noBigrams);
  // Position 1 is absent here, so space_opens_candidates keeps its default of true.
  EXPECT_TRUE(fromValue("[false]").spaceOpensCandidates);
  EXPECT_FALSE(fromValue("[true,false]").spaceOpensCandidates);

  // Writing all nine defaults in order gives a default object, which shows the array order is the
  // DefaultsTable order.
  EXPECT_EQ(fromText("[true,true,false,false,false,10,false,false,null]"), SmartOptions());
  EXPECT_EQ(fromValue("[true,true,false,false,false,10,false,false,null]"), SmartOptions());
  SmartOptions twelve;
  twelve.useBigrams = false;
  twelve.maxCompletedSyllables = 12;
  // Object keys may come in any order: max_completed_syllables is read here before use_bigrams.
  EXPECT_EQ(fromText(R"({"max_completed_syllables":12,"use_bigrams":false})"), twelve);
  EXPECT_EQ(fromValue(R"({"max_completed_syllables":12,"use_bigrams":false})"), twelve);
  // The array form reaches position 5 only by spelling out positions 1 to 4, and position 1 must
  // be written as true to keep its default.
  EXPECT_EQ(fromText("[false,true,false,false,false,12]"), twelve);
  EXPECT_EQ(fromValue("[false,true,false,false,false,12]"), twelve);

  // The limit's range is checked later, not here.
  EXPECT_EQ(fromText(R"({"max_completed_syllables":5})").maxCompletedSyllables, 5u);
  // No upper bound is applied by the reader: 100 and a 20-digit value are both stored unchanged.
  EXPECT_EQ(fromValue(R"({"max_completed_syllables":100})").maxCompletedSyllables, 100u);
  EXPECT_EQ(fromValue(R"({"max_completed_syllables":18446744073709551615})").maxCompletedSyllables,
            18446744073709551615u);

  // Explicit null leaves the optional empty, the same as an absent key. An empty string is a
  // present value, so "" and null stay distinct.
  EXPECT_EQ(fromText(R"({"candidate_selection_keys":null})").candidateSelectionKeys, std::nullopt);
  EXPECT_EQ(fromText(R"({"candidate_selection_keys":""})").candidateSelectionKeys, "");
  EXPECT_EQ(fromValue(R"({"candidate_selection_keys":""})").candidateSelectionKeys, "");
  EXPECT_EQ(fromValue(R"({"candidate_selection_keys":"a\u0073df\n"})").candidateSelectionKeys, "asdf\n");
  EXPECT_EQ(fromText(R"({"\u0075se_bigrams":false})"), noBigrams);
}

// Each row is an input, the text-path message and the value-path message. An empty third string
// appears only for texts that are not whole JSON documents. Columns point at the last character
// read. For example, in the duplicate-key row column 59 is the closing quote of the second key, so
// the repeat is reported before its value is read. With a tenth array element, the text path stops
// after nine and reports trailing characters at column 50, where that element starts; the value
// path instead counts ten.
TEST(SmartOptions, RefusedInputOnBothPaths) {
  // The text path reads the session configuration's "smart", the value path the
  // options of "set_smart_options".
  const PathsCase cases[] = {
      {"null", "invalid type: null, expected struct SmartOptions at line 1 column 4",
       "invalid type: null, expected struct SmartOptions"},
      {R"("default")", "invalid type: string \"default\", expected struct SmartOptions at line 1 column 9",
       "invalid type: string \"default\", expected struct SmartOptions"},
      {R"({"max_completed_syllables":-1})", "invalid value: integer `-1`, expected usize at line 1 column 29",
       "invalid value: integer `-1`, expected usize"},
      {R"({"max_completed_syllables":1e1})", "invalid type: floating point `10.0`, expected usize at line 1 column 30",
       "invalid type: floating point `10.0`, expected usize"},
      {R"({"max_completed_syllables":"12"})", "invalid type: string \"12\", expected usize at line 1 column 31",
       "invalid type: string \"12\", expected usize"},
      {R"({"max_completed_syllables":null})", "invalid type: null, expected usize at line 1 column 31",
       "invalid type: null, expected usize"},
      {R"({"use_bigrams":null})", "invalid type: null, expected a boolean at line 1 column 19",
       "invalid type: null, expected a boolean"},
      {R"({"use_bigrams":1})", "invalid type: integer `1`, expected a boolean at line 1 column 16",
       "invalid type: integer `1`, expected a boolean"},
      {R"({"candidate_selection_keys":123})", "invalid type: integer `123`, expected a string at line 1 column 31",
       "invalid type: integer `123`, expected a string"},
      {R"({"candidate_selection_keys":null,"candidate_selection_keys":"asdf"})",
       "duplicate field `candidate_selection_keys` at line 1 column 59", "duplicate field `candidate_selection_keys`"},
      {R"({"UseBigrams":true})",
       "unknown field `UseBigrams`, expected " + std::string(kSmartKeys) + " at line 1 column 13",
       "unknown field `UseBigrams`, expected " + std::string(kSmartKeys)},
      {R"({"bogus":{"x":)", "unknown field `bogus`, expected " + std::string(kSmartKeys) + " at line 1 column 8", ""},
      {R"({"UseBigrams")", "unknown field `UseBigrams`, expected " + std::string(kSmartKeys) + " at line 1 column 13",
       ""},
      {"[true,true,false,false,false,10,false,false,null,true]", "trailing characters at line 1 column 50",
       "invalid length 10, expected 9 elements in sequence"},
      {"[true,true,false,false,false,10,false,false,null,]", "trailing comma at line 1 column 50", ""},
      {"[true,true,1,false,false,10,false,false,null,true]",
       "invalid type: integer `1`, expected a boolean at line 1 column 12",
       "invalid type: integer `1`, expected a boolean"},
  };
  testing::runPathsCases(kSmartReader, cases);
}

TEST(SmartOptions, SnapshotFormReadsBack) {
  SmartOptions options;
  options.candidateCursorAtEnd = true;
  options.maxCompletedSyllables = 20;
  options.selectionReturnsToEnd = true;
  options.candidateSelectionKeys = "asdf\"jkl;";
  // The written form lists all nine keys in field order, defaults included, and escapes the quote
  // inside the selection keys.
  const std::string text = writtenJson(options);
  EXPECT_EQ(text, R"({"use_bigrams":true,"space_opens_candidates":true,"candidate_cursor_at_end":true,)"
                  R"("clear_composing_with_escape":false,"shift_always_uppercase":false,"max_completed_syllables":20,)"
                  R"("shift_at_limit":false,"selection_returns_to_end":true,"candidate_selection_keys":"asdf\"jkl;"})");
  // The snapshot must read back equal on both paths, so the written form stays a valid reader
  // input.
  EXPECT_EQ(fromText(text), options);
  EXPECT_EQ(fromValue(text), options);
}

}  // namespace
}  // namespace quillmark

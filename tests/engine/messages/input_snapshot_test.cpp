// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/messages/input_snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/json_reader.h"

namespace quillmark {
namespace {

// A default snapshot: traditional method, nothing typed, empty effects.
constexpr std::string_view kDefaultDocument =
    R"({"schema_version":1,"kind":"session","method":"traditional","profile":"desktop","layout":"standard",)"
    R"("english":false,"full_width":false,"behaviors":{"ignore_caps_lock_in_chinese":false,"literal_keypad":true},)"
    R"("composition":"","visible_text":"","smart_options":{"use_bigrams":true,"space_opens_candidates":true,)"
    R"("candidate_cursor_at_end":false,"clear_composing_with_escape":false,"shift_always_uppercase":false,)"
    R"("max_completed_syllables":10,"shift_at_limit":false,"selection_returns_to_end":false,)"
    R"("candidate_selection_keys":null},"learning":{"user_phrases":true,"candidate_overrides":false,)"
    R"("bigrams":false,"table_learning":false},"user_data":{"generation":0,"revision":0,"phrases":0,"overrides":0,)"
    R"("bigrams":0,"table_entries":0},"readings":[],"reading_cursor":0,"segments":[],"candidate_spans":[],)"
    R"("marked_phrase":null,"reading":"","phonetic":"","code":"","cursor":0,"cursor_unit":"unicode_scalar",)"
    R"("candidates":[],"displayed_candidates":[],"page":0,"page_size":1,"page_count":0,"highlight":null,)"
    R"("table_options":{"realtime":false,"prefix":false,"clear_on_error":true,"query_at_maximum":false,)"
    R"("learn_selection":true,"punctuation":"original","maximum_radical_length":null,)"
    R"("space_as_first_selection_key":false,"space_commits_first_on_single_page":null,"wildcards":null},)"
    R"("effects":{"commit":"","handled":false,"beep":false,"delete_backward":false,"send_return":false,)"
    R"("discard_composition":false,"phrase_feedback":null}})";

// The output string starts as "left over", so a passing comparison also shows that toJson replaces
// the string's contents rather than appending to them. EXPECT_TRUE records a failed write without
// stopping, so the caller still compares whatever text came back.
std::string written(const InputSnapshot& snapshot) {
  std::string out = "left over";
  EXPECT_TRUE(snapshot.toJson(out));
  return out;
}

// `text` with `from`, which must occur exactly once, replaced by `to`.
std::string replacedOnce(std::string text, std::string_view from, std::string_view to) {
  // The second find starts one past the first hit, so any second occurrence fails the check. Each
  // failure message names `from`. When `from` is absent, the text comes back unchanged, so the
  // caller's final comparison fails too.
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Gives "c0" up to "c<count-1>". For example, numbered(3) is {"c0","c1","c2"}. A count of zero or
// less gives an empty list.
std::vector<std::string> numbered(int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.push_back("c" + std::to_string(i));
  return texts;
}

// This is the one stretch of kDefaultDocument holding the paging members. Every setCandidates case
// below swaps it out whole, so their expected text shows all six paging values together.
constexpr std::string_view kPaging =
    R"("candidates":[],"displayed_candidates":[],"page":0,"page_size":1,"page_count":0,"highlight":null)";

TEST(InputSnapshot, WritesTheDocument) {
  using Change = std::pair<std::string_view, std::string_view>;
  // `build` edits a freshly constructed snapshot. `changes` rewrites the default document into the
  // expected text. Each `from` must occur exactly once in the text as rewritten so far.
  struct Case {
    const char* name;
    void (*build)(InputSnapshot&);
    std::vector<Change> changes;  // stretches of the default document and what they become
  };
  // The setCandidates cases fix the paging rules. Ten candidates at four per page give page_count
  // 3 (ten divided by four, rounded up). Page 2 starts at index 8, so it shows c8 and c9. Page 3
  // would start at 12, past the end, so it shows nothing but is still written as 3. With no
  // candidates, the given highlight of 3 is written as null, while page_size 9 is kept. A page
  // index of half the maximum size_t, times 4, overflows size_t, yet the page still shows nothing
  // and the index is written unchanged.
  const Case cases[] = {
      {"defaults", [](InputSnapshot&) {}, {}},
      {"empty candidate list",
       [](InputSnapshot& s) { s.setCandidates({}, 0, 9, 3); },
       {{kPaging,
         R"("candidates":[],"displayed_candidates":[],"page":0,"page_size":9,"page_count":0,"highlight":null)"}}},
      {"last of three pages",
       [](InputSnapshot& s) { s.setCandidates(numbered(10), 2, 4, 1); },
       {{kPaging, R"("candidates":["c0","c1","c2","c3","c4","c5","c6","c7","c8","c9"],)"
                  R"("displayed_candidates":["c8","c9"],"page":2,"page_size":4,"page_count":3,"highlight":1)"}}},
      {"first page",
       [](InputSnapshot& s) { s.setCandidates(numbered(10), 0, 4, 0); },
       {{kPaging, R"("candidates":["c0","c1","c2","c3","c4","c5","c6","c7","c8","c9"],)"
                  R"("displayed_candidates":["c0","c1","c2","c3"],"page":0,"page_size":4,"page_count":3,)"
                  R"("highlight":0)"}}},
      {"page past the end",
       [](InputSnapshot& s) { s.setCandidates(numbered(10), 3, 4, 0); },
       {{kPaging, R"("candidates":["c0","c1","c2","c3","c4","c5","c6","c7","c8","c9"],)"
                  R"("displayed_candidates":[],"page":3,"page_size":4,"page_count":3,"highlight":0)"}}},
      {"page index whose first candidate overflows",
       [](InputSnapshot& s) { s.setCandidates(numbered(10), std::numeric_limits<std::size_t>::max() / 2, 4, 0); },
       {{kPaging, R"("candidates":["c0","c1","c2","c3","c4","c5","c6","c7","c8","c9"],)"
                  R"("displayed_candidates":[],"page":9223372036854775807,"page_size":4,"page_count":3,)"
                  R"("highlight":0)"}}},
      {"scores",
       [](InputSnapshot& s) {
         // Negative infinity and NaN (std::nan("") is a quiet NaN) both come out as JSON null. A
         // whole score such as 2 is written "2.0", keeping a decimal point.
         const double inf = std::numeric_limits<double>::infinity();
         // Each segment is {start, span, text, score}, in the order of the written keys.
         s.segments = {{0, 1, "a", -inf}, {1, 2, "b", std::nan("")}, {3, 1, "c", 2}, {4, 1, "d", -7.25}};
       },
       {{R"("segments":[])",
         R"("segments":[{"start":0,"span":1,"text":"a","score":null},{"start":1,"span":2,"text":"b","score":null},)"
         R"({"start":3,"span":1,"text":"c","score":2.0},{"start":4,"span":1,"text":"d","score":-7.25}])"}}},
      {"escaping",
       [](InputSnapshot& s) { s.composition = "\"\\\t\x01/\x7F\b\f\n\r\x1F中文"; },
       {{R"("composition":"")", R"("composition":"\"\\\t\u0001/)"
                                "\x7F"
                                R"(\b\f\n\r\u001f中文")"}}},
      {"only the many wildcard",
       [](InputSnapshot& s) {
         // The optional `one` is left empty and is written null. The full-width asterisk given as
         // a char32_t for `many` is written as its UTF-8 text.
         s.tableOptions.wildcards = TableWildcards{std::nullopt, U'＊'};
       },
       {{R"("wildcards":null)", R"("wildcards":{"one":null,"many":"＊"})"}}},
      {"table options of a table method",
       [](InputSnapshot& s) {
         // Setting the method to a table method does not change the defaults of table_options.
         // Only the four members set here change, and each change has its own replacement stretch.
         s.method = InputMethod::Cangjie;
         s.tableOptions.realtime = true;
         s.tableOptions.punctuation = PunctuationStyle::Half;
         s.tableOptions.maximumRadicalLength = 5;
         s.tableOptions.spaceCommitsFirstOnSinglePage = false;
         s.tableOptions.wildcards = TableWildcards{U'?', U'*'};
       },
       {{R"("method":"traditional")", R"("method":"cangjie")"},
        {R"("table_options":{"realtime":false,)", R"("table_options":{"realtime":true,)"},
        {R"("punctuation":"original","maximum_radical_length":null,)",
         R"("punctuation":"half","maximum_radical_length":5,)"},
        {R"("space_commits_first_on_single_page":null,"wildcards":null})",
         R"("space_commits_first_on_single_page":false,"wildcards":{"one":"?","many":"*"}})"}}},
  };
  // Each case starts from a default-constructed snapshot, so no case sees another case's edits.
  for (const Case& c : cases) {
    // Names the case in any failure message, because the expectations inside the loop are
    // otherwise identical.
    SCOPED_TRACE(c.name);
    InputSnapshot snapshot;
    c.build(snapshot);
    std::string expected(kDefaultDocument);
    // Changes are applied in sequence, each to the output of the previous one.
    for (const auto& [from, to] : c.changes) expected = replacedOnce(expected, from, to);
    // Comparing the whole document catches changes in key order and any member written that the
    // case did not touch.
    EXPECT_EQ(written(snapshot), expected);
  }
}

// A Smart snapshot with every member away from its default, written whole.
TEST(InputSnapshot, WritesASmartSnapshotWhole) {
  // Every value below is compared against one literal for the full document, so key order, number
  // and string forms, and nested objects are all checked at once.
  InputSnapshot s;
  s.method = InputMethod::Smart;
  s.profile = BehaviorProfile::Touch;
  s.layout = BopomofoLayout::HanyuPinyin;
  s.english = true;
  s.fullWidth = true;
  // Aggregate order is ignore_caps_lock_in_chinese, then literal_keypad.
  s.behaviors = {true, false};
  s.composition = "你好";
  s.visibleText = "你好ni";
  s.smartOptions.maxCompletedSyllables = 20;
  s.smartOptions.candidateSelectionKeys = "asdf";
  // Aggregate order is user_phrases, candidate_overrides, bigrams, table_learning.
  s.learning = {false, true, true, true};
  // generation is signed: -3 is written as -3. The rest in order are revision, phrases, overrides,
  // bigrams and table_entries.
  s.userData = {-3, 42, 1, 2, 3, 4};
  // A reading is written as a plain string, including one that contains a comma.
  s.readings = {"ab", "cd", "_punctuation_,"};
  s.readingCursor = 2;
  s.segments = {{0, 2, "你好", -8.5}};
  s.candidateSpans = {{0, 2, "你好", "ab-cd"}, {1, 1, "好", "cd"}};
  // Fields in written order are reading_start, reading_span, text_start, text_length, qstring and
  // text.
  s.markedPhrase = MarkedPhrase{0, 2, 0, 2, "ab-cd", "你好"};
  s.reading = "ni";
  s.phonetic = "ni";
  s.code = "";
  // "你好ni" has four Unicode scalars, and cursor_unit is "unicode_scalar", so 4 is the end of the
  // visible text.
  s.cursor = 4;
  // Two candidates at nine per page make a single page showing both of them, with highlight 1 on
  // the second.
  s.setCandidates({"你好", "好"}, 0, 9, 1);
  // forOperation sets handled to true. commit is assigned afterwards, so the document carries
  // both.
  s.effects = OperationEffects::forOperation();
  s.effects.commit = "了";
  EXPECT_EQ(
      written(s),
      R"({"schema_version":1,"kind":"session","method":"smart","profile":"touch","layout":"hanyu_pinyin",)"
      R"("english":true,"full_width":true,"behaviors":{"ignore_caps_lock_in_chinese":true,"literal_keypad":false},)"
      R"("composition":"你好","visible_text":"你好ni","smart_options":{"use_bigrams":true,)"
      R"("space_opens_candidates":true,"candidate_cursor_at_end":false,"clear_composing_with_escape":false,)"
      R"("shift_always_uppercase":false,"max_completed_syllables":20,"shift_at_limit":false,)"
      R"("selection_returns_to_end":false,"candidate_selection_keys":"asdf"},"learning":{"user_phrases":false,)"
      R"("candidate_overrides":true,"bigrams":true,"table_learning":true},"user_data":{"generation":-3,)"
      R"("revision":42,"phrases":1,"overrides":2,"bigrams":3,"table_entries":4},)"
      R"("readings":["ab","cd","_punctuation_,"],"reading_cursor":2,)"
      R"("segments":[{"start":0,"span":2,"text":"你好","score":-8.5}],)"
      R"("candidate_spans":[{"start":0,"span":2,"text":"你好","query":"ab-cd"},)"
      R"({"start":1,"span":1,"text":"好","query":"cd"}],)"
      R"("marked_phrase":{"reading_start":0,"reading_span":2,"text_start":0,"text_length":2,"qstring":"ab-cd",)"
      R"("text":"你好"},"reading":"ni","phonetic":"ni","code":"","cursor":4,"cursor_unit":"unicode_scalar",)"
      R"("candidates":["你好","好"],"displayed_candidates":["你好","好"],"page":0,"page_size":9,"page_count":1,)"
      R"("highlight":1,"table_options":{"realtime":false,"prefix":false,"clear_on_error":true,)"
      R"("query_at_maximum":false,"learn_selection":true,"punctuation":"original","maximum_radical_length":null,)"
      R"("space_as_first_selection_key":false,"space_commits_first_on_single_page":null,"wildcards":null},)"
      R"("effects":{"commit":"了","handled":true,"beep":false,"delete_backward":false,"send_return":false,)"
      R"("discard_composition":false,"phrase_feedback":null}})");
}

// Reads the written text back with the JSON parser, to show that it is valid JSON and that doubles
// survive the trip.
TEST(InputSnapshot, DocumentReadsBackAndScoresKeepTheirValue) {
  InputSnapshot s;
  // 0.1 + 0.2 is a double just above 0.3. -1e-300 is tiny and negative. Both would change under a
  // shortened or rounded number format.
  s.segments = {{0, 1, "a", 0.1 + 0.2}, {1, 1, "b", -1e-300}};
  std::string out;
  ASSERT_TRUE(s.toJson(out));
  auto value = parseJson(out);
  ASSERT_TRUE(value) << value.error().toString();
  const JsonObject& members = value->asObject();
  // This is the count of top-level keys in kDefaultDocument, from schema_version through effects.
  ASSERT_EQ(members.size(), 31u);
  for (const JsonMember& m : members) {
    if (m.key != "segments") continue;
    // Index 3 is `score`, after start, span and text. Exact equality holds only if the written
    // digits give back the same double.
    EXPECT_EQ(m.value.asArray()[0].asObject()[3].value.asFloat(), 0.1 + 0.2);
    EXPECT_EQ(m.value.asArray()[1].asObject()[3].value.asFloat(), -1e-300);
  }
}

}  // namespace
}  // namespace quillmark

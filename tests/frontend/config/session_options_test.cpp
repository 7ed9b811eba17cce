// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the session configuration an input context gets from the options, as
// the engine receives it, and of the ordered list of enabled phrase collections.
#include "frontend/config/session_options.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/frontend/config/config_home.h"

namespace tinkle::frontend {
namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

// A fresh set loaded from the given tree, so every key the tree lacks keeps its default.
TinkleConfig optionsFrom(const fcitx::RawConfig& stored) {
  TinkleConfig options;
  options.load(stored, false);
  return options;
}

// Returns the member as compact JSON text, or "<missing>" when the object has no such key. The
// compact form makes the expected strings in the table exact.
std::string memberText(json_object* object, const std::string& key) {
  json_object* member = nullptr;
  if (!json_object_object_get_ex(object, key.c_str(), &member)) return "<missing>";
  return json_object_to_json_string_ext(member, JSON_C_TO_STRING_PLAIN);
}

TEST(QuillmarkConfigFromOptions, DefaultOptionsGiveTheDefaultConfig) {
  // Default options with the Bopomofo method must give a default-built session configuration,
  // field for field.
  EXPECT_EQ(quillmarkConfigFromOptions(TinkleConfig(), kBopomofoInputMethod), linux_ime::QuillmarkConfig());
}

TEST(QuillmarkConfigFromOptions, OptionSetsGiveTheirSessionConfiguration) {
  struct Case {
    const char* name;
    fcitx::RawConfig stored;
    std::string_view inputMethod;
    Members expected;  // members of the session configuration, as JSON text
  };
  // Each case checks only the members it lists. From the cases: Traditional mode turns off
  // candidate_overrides and bigrams learning; unknown mode or layout texts fall back to "smart"
  // and "standard"; layouts are sent in snake case; Cangjie sends method "cangjie" whatever
  // BopomofoMode holds; realtime forces clear_on_error to false; an empty wildcard is sent as
  // null; Simplex takes its own selection keys and sends prefix false although PrefixCandidates is
  // True. Simplex's defaults differ from Cangjie's (query_at_maximum true, radical length 2,
  // space_commits_first_on_single_page false).
  const Case cases[] = {
      {"traditional phonetic learns no Smart statistics",
       test::treeOf({{"BopomofoMode", "Traditional"}, {"BopomofoLayout", "ETen26"}}),
       kBopomofoInputMethod,
       {{"method", R"("traditional")"},
        {"layout", R"("eten26")"},
        {"learning", R"({"user_phrases":true,"candidate_overrides":false,"bigrams":false,"table_learning":false})"}}},
      {"an unknown mode means Smart, an unknown layout Standard",
       test::treeOf({{"BopomofoMode", "traditional"}, {"BopomofoLayout", "Dvorak"}}),
       "some-other-method",
       {{"method", R"("smart")"}, {"layout", R"("standard")"}}},
      {"layouts by name", test::treeOf({{"BopomofoLayout", "ETen"}}), kBopomofoInputMethod, {{"layout", R"("eten")"}}},
      {"Hsu", test::treeOf({{"BopomofoLayout", "Hsu"}}), kBopomofoInputMethod, {{"layout", R"("hsu")"}}},
      {"Hanyu Pinyin",
       test::treeOf({{"BopomofoLayout", "HanyuPinyin"}}),
       kBopomofoInputMethod,
       {{"layout", R"("hanyu_pinyin")"}}},
      {"empty layout", test::treeOf({{"BopomofoLayout", ""}}), kBopomofoInputMethod, {{"layout", R"("standard")"}}},
      {"Smart options pass through",
       test::treeOf({{"SmartMandarin/ShowCandidateListWithSpace", "True"},
                     {"SmartMandarin/ComposingTextBufferSize", "20"},
                     {"SmartMandarin/CandidateSelectionKeys", "asdfjkl;"},
                     {"SmartMandarin/UseBigrams", "False"},
                     {"SmartMandarin/LearnBigrams", "False"},
                     {"TraditionalSelectionKeys", "asdfghjk"},
                     {"IgnoreCapsLockInChinese", "True"},
                     {"LiteralKeypad", "False"},
                     {"UseUserPhrases", "False"}}),
       kBopomofoInputMethod,
       {{"traditional_selection_keys", R"("asdfghjk")"},
        {"behaviors", R"({"ignore_caps_lock_in_chinese":true,"literal_keypad":false})"},
        {"learning", R"({"user_phrases":false,"candidate_overrides":true,"bigrams":false,"table_learning":false})"},
        {"smart", R"({"use_bigrams":false,"space_opens_candidates":true,"candidate_cursor_at_end":false,)"
                  R"("clear_composing_with_escape":false,"max_completed_syllables":20,"shift_at_limit":false,)"
                  R"("selection_returns_to_end":false,"shift_always_uppercase":false,)"
                  R"("candidate_selection_keys":"asdfjkl;"})"}}},
      {"Cangjie ignores the Bopomofo mode; realtime never clears on error",
       test::treeOf({{"BopomofoMode", "Smart"},
                     {"Cangjie/ComposeWhileTyping", "True"},
                     {"Cangjie/ClearOnError", "True"},
                     {"Cangjie/UseDynamicFrequency", "True"},
                     {"Cangjie/PunctuationStyle", "half"},
                     {"Cangjie/MaximumRadicalLength", "4"},
                     {"Cangjie/MatchOneChar", ""},
                     {"Cangjie/CandidateSelectionKeys", "asdfzxcv"},
                     {"Simplex/CandidateSelectionKeys", "12345678"}}),
       kCangjieInputMethod,
       {{"method", R"("cangjie")"},
        {"table_selection_keys", R"("asdfzxcv")"},
        {"learning", R"({"user_phrases":true,"candidate_overrides":false,"bigrams":false,"table_learning":true})"},
        {"cangjie", R"({"realtime":true,"prefix":false,"clear_on_error":false,"query_at_maximum":false,)"
                    R"("learn_selection":true,"punctuation":"half","maximum_radical_length":4,)"
                    R"("space_as_first_selection_key":false,"space_commits_first_on_single_page":true,)"
                    R"("wildcards":{"one":null,"many":"*"}})"}}},
      {"Simplex takes its own keys and never sends prefix candidates",
       test::treeOf({{"Simplex/PrefixCandidates", "True"},
                     {"Simplex/MatchZeroOrMoreChar", "~"},
                     {"Simplex/CandidateSelectionKeys", "12345678"},
                     {"Cangjie/PrefixCandidates", "True"}}),
       kSimplexInputMethod,
       {{"method", R"("simplex")"},
        {"table_selection_keys", R"("12345678")"},
        {"cangjie", R"({"realtime":false,"prefix":true,"clear_on_error":true,"query_at_maximum":false,)"
                    R"("learn_selection":false,"punctuation":"original","maximum_radical_length":5,)"
                    R"("space_as_first_selection_key":false,"space_commits_first_on_single_page":true,)"
                    R"("wildcards":{"one":"?","many":"*"}})"},
        {"simplex", R"({"realtime":false,"prefix":false,"clear_on_error":false,"query_at_maximum":true,)"
                    R"("learn_selection":false,"punctuation":"original","maximum_radical_length":2,)"
                    R"("space_as_first_selection_key":false,"space_commits_first_on_single_page":false,)"
                    R"("wildcards":{"one":null,"many":"~"}})"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds the session configuration for the case's method, then serialises it the way the
    // engine receives it.
    const linux_ime::QuillmarkConfig config = quillmarkConfigFromOptions(optionsFrom(c.stored), c.inputMethod);
    const linux_ime::JsonObject json = linux_ime::sessionConfigJson(config, "u.db");
    for (const auto& [key, text] : c.expected) {
      // The key is streamed into the failure message, so a mismatch names the member.
      EXPECT_EQ(memberText(json.get(), key), text) << key;
    }
  }
}

// Fields the session configuration leaves out or masks again: the client's own
// candidate test, the hidden Simplex switch, and clear-on-error under realtime.
TEST(QuillmarkConfigFromOptions, FillsFieldsTheEngineDoesNotReceive) {
  const TinkleConfig options = optionsFrom(test::treeOf({{"UseAllUnicodeCharacters", "False"},
                                                         {"Simplex/PrefixCandidates", "True"},
                                                         {"Simplex/ComposeWhileTyping", "True"},
                                                         {"Simplex/ClearOnError", "True"}}));
  const linux_ime::QuillmarkConfig config = quillmarkConfigFromOptions(options, kBopomofoInputMethod);
  // UseAllUnicodeCharacters set to False turns on the Big5-HKSCS-only candidate test in the
  // client's own structure.
  EXPECT_TRUE(config.big5HkscsOnly);
  // The structure keeps Simplex's prefix switch on, although the JSON in the previous test always
  // sends it as false.
  EXPECT_TRUE(config.simplex.prefix);
  EXPECT_TRUE(config.simplex.realtime);
  // ClearOnError is masked off again because ComposeWhileTyping is on for Simplex.
  EXPECT_FALSE(config.simplex.clearOnError);
  EXPECT_FALSE(quillmarkConfigFromOptions(TinkleConfig(), kBopomofoInputMethod).big5HkscsOnly);
}

TEST(EnabledCollections, FollowByteOrderWhateverTheDeclaredOrder) {
  struct Case {
    fcitx::RawConfig stored;
    std::vector<std::string> expected;
  };
  fcitx::RawConfig allOff;
  fcitx::RawConfig allOn;
  // Builds two trees that switch every collection off or on, using each switch's own path under
  // AssociatedPhrases.
  for (const auto& option : AssociatedPhraseConfig().switches) {
    allOff.setValueByPath("AssociatedPhrases/" + option.path(), "False");
    allOn.setValueByPath("AssociatedPhrases/" + option.path(), "True");
  }
  // Expected lists are sorted by byte value, so "Fernbridge" comes first because uppercase letters
  // sort before lowercase. An empty tree enables only Fernbridge, whose switch is on by default.
  const Case cases[] = {
      {fcitx::RawConfig(), {"Fernbridge"}},
      {allOff, {}},
      {test::treeOf({{"AssociatedPhrases/law", "True"}, {"AssociatedPhrases/business", "True"}}),
       {"Fernbridge", "business", "law"}},
      {test::treeOf({{"AssociatedPhrases/Fernbridge", "False"},
                     {"AssociatedPhrases/people-history", "True"},
                     {"AssociatedPhrases/anime", "True"}}),
       {"anime", "people-history"}},
      {allOn,
       {"Fernbridge",
        "agriculture-food",
        "ai-data-science",
        "anime",
        "biotech-pharma",
        "business",
        "chinese",
        "civil-engineering",
        "education",
        "electronics",
        "energy-environment",
        "finance",
        "general",
        "government",
        "history",
        "industrial-engineering",
        "law",
        "manufacturing",
        "materials-chemistry",
        "media-design",
        "medicine",
        "network-security",
        "people-contemporary",
        "people-history",
        "people-oldnews",
        "psychology-society",
        "science",
        "semiconductor",
        "software",
        "transport-logistics"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::leavesText(c.stored));
    // The trace shows the stored leaves, so a failing case can be identified.
    EXPECT_EQ(enabledCollections(*optionsFrom(c.stored).associatedPhrases), c.expected);
  }
}

}  // namespace
}  // namespace tinkle::frontend

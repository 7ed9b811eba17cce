// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the session configuration JSON built from QuillmarkConfig, and of the
// default user-database path.
#include "linux_ime/quillmark_config.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tinkle::linux_ime {
namespace {

// Serializes with a fixed user-database path so a test can compare the whole text; in the output
// the path's slashes appear escaped, as "\/tmp\/u.db".
std::string configText(const QuillmarkConfig& config) {
  return jsonToText(sessionConfigJson(config, "/tmp/u.db").get());
}

// Checks the default values and the key order together, so reordering the keys in
// sessionConfigJson fails here even if every value is right. The defaults differ per table method:
// Cangjie sends "?" and "*" as wildcards while Simplex sends null for both.
TEST(QuillmarkConfigJson, DefaultsAreSentInOrder) {
  EXPECT_EQ(
      configText(QuillmarkConfig{}),
      R"({"method":"smart","profile":"desktop","layout":"standard","user_database":"\/tmp\/u.db",)"
      R"("traditional_selection_keys":"123456789","table_selection_keys":"123456789",)"
      R"("behaviors":{"ignore_caps_lock_in_chinese":false,"literal_keypad":true},)"
      R"("learning":{"user_phrases":true,"candidate_overrides":true,"bigrams":true,"table_learning":false},)"
      R"("smart":{"use_bigrams":true,"space_opens_candidates":false,"candidate_cursor_at_end":false,)"
      R"("clear_composing_with_escape":false,"max_completed_syllables":10,"shift_at_limit":false,)"
      R"("selection_returns_to_end":false,"shift_always_uppercase":false,"candidate_selection_keys":"123456789"},)"
      R"("cangjie":{"realtime":false,"prefix":false,"clear_on_error":true,"query_at_maximum":false,)"
      R"("learn_selection":false,"punctuation":"original","maximum_radical_length":5,)"
      R"("space_as_first_selection_key":false,"space_commits_first_on_single_page":true,)"
      R"("wildcards":{"one":"?","many":"*"}},)"
      R"("simplex":{"realtime":false,"prefix":false,"clear_on_error":false,"query_at_maximum":true,)"
      R"("learn_selection":false,"punctuation":"original","maximum_radical_length":2,)"
      R"("space_as_first_selection_key":false,"space_commits_first_on_single_page":false,)"
      R"("wildcards":{"one":null,"many":null}}})");
}

// Shows which top-level fields are derived. With smart off, method becomes "traditional", and
// candidate_overrides and bigrams drop to false (they are true for the default smart config).
// table_learning and table_selection_keys come from whichever table method is selected.
TEST(QuillmarkConfigJson, MethodDecidesNameLearningAndTableKeys) {
  QuillmarkConfig traditional;
  traditional.smart = false;
  traditional.layout = BopomofoLayout::HanyuPinyin;
  JsonObject json = sessionConfigJson(traditional, "u.db");
  json_object* object = json.get();
  // Returns a member as plain JSON text, so strings keep their quotes ("\"smart\"") and objects
  // compare as compact text; a missing key fails the EXPECT with the key name.
  auto text = [](json_object* o, const char* key) {
    json_object* v = nullptr;
    EXPECT_TRUE(json_object_object_get_ex(o, key, &v)) << key;
    return std::string(json_object_to_json_string_ext(v, JSON_C_TO_STRING_PLAIN));
  };
  EXPECT_EQ(text(object, "method"), "\"traditional\"");
  EXPECT_EQ(text(object, "layout"), "\"hanyu_pinyin\"");
  EXPECT_EQ(text(object, "learning"),
            R"({"user_phrases":true,"candidate_overrides":false,"bigrams":false,"table_learning":false})");

  QuillmarkConfig simplex;
  simplex.method = SessionMethod::Simplex;
  simplex.simplex.selectionKeys = "asdfghjkl";
  simplex.simplex.learnSelection = true;
  simplex.simplex.prefix = true;
  // Cangjie learning is switched off explicitly, so table_learning being true below can only come
  // from the Simplex setting.
  simplex.cangjie.learnSelection = false;
  json = sessionConfigJson(simplex, "u.db");
  EXPECT_EQ(text(json.get(), "method"), "\"simplex\"");
  EXPECT_EQ(text(json.get(), "table_selection_keys"), "\"asdfghjkl\"");
  EXPECT_EQ(text(json.get(), "learning"),
            R"({"user_phrases":true,"candidate_overrides":false,"bigrams":false,"table_learning":true})");
  json_object* simplexJson = nullptr;
  ASSERT_TRUE(json_object_object_get_ex(json.get(), "simplex", &simplexJson));
  // prefix was set to true above, yet the Simplex section is expected to send false.
  EXPECT_EQ(text(simplexJson, "prefix"), "false");

  QuillmarkConfig cangjie;
  cangjie.method = SessionMethod::Cangjie;
  cangjie.cangjie.realtime = true;
  cangjie.cangjie.prefix = true;
  cangjie.cangjie.learnSelection = true;
  json = sessionConfigJson(cangjie, "u.db");
  EXPECT_EQ(text(json.get(), "method"), "\"cangjie\"");
  json_object* cangjieJson = nullptr;
  ASSERT_TRUE(json_object_object_get_ex(json.get(), "cangjie", &cangjieJson));
  // Unlike Simplex, Cangjie passes its prefix setting through.
  EXPECT_EQ(text(cangjieJson, "prefix"), "true");
  EXPECT_EQ(text(cangjieJson, "clear_on_error"), "false");  // realtime wins over clear-on-error
  EXPECT_EQ(text(json.get(), "learning"),
            R"({"user_phrases":true,"candidate_overrides":false,"bigrams":false,"table_learning":true})");
}

// Casting integers outside the enumeration into BopomofoLayout reaches the serializer; each must
// throw rather than send a layout. 2^63 is one more than the largest signed 64-bit integer, so it
// cannot be sent as a JSON integer.
TEST(QuillmarkConfigJson, RefusesWhatCannotBeSent) {
  for (int layout : {5, -1}) {
    QuillmarkConfig config;
    config.layout = static_cast<BopomofoLayout>(layout);
    try {
      (void)sessionConfigJson(config, "u.db");
      // Reached only if nothing was thrown; it records a failure naming the value and the loop
      // goes on.
      ADD_FAILURE() << layout;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "Unsupported Bopomofo layout");
    }
  }
  QuillmarkConfig big;
  big.maxCompletedSyllables = std::size_t{1} << 63;
  try {
    (void)sessionConfigJson(big, "u.db");
    ADD_FAILURE();
  } catch (const std::length_error& e) {
    EXPECT_EQ(std::string(e.what()), "JSON index too large");
  }
}

// Equality also covers the nested per-method settings.
TEST(QuillmarkConfigEquality, EveryFieldCounts) {
  QuillmarkConfig a;
  QuillmarkConfig b;
  EXPECT_EQ(a, b);
  b.big5HkscsOnly = true;
  EXPECT_NE(a, b);
  // Copying a back into b undoes the first change, so the next check sees only the wildcard
  // difference.
  b = a;
  // "?" is Cangjie's default wildcard, but Simplex's default is null, so this is a real change.
  b.simplex.wildcardOne = "?";
  EXPECT_NE(a, b);
}

// Sets or unsets the three path variables for one test and restores them after.
class UserDatabasePath : public ::testing::Test {
 protected:
  // Records each variable's value, or its absence, in kNames order, so TearDown can restore
  // exactly that state, unsetting the ones that were absent.
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  // saved_ is indexed by the same positions as kNames, which relies on SetUp having pushed one
  // entry per name.
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }
  // A null value unsets the variable instead of setting it empty, because the cases treat unset
  // and empty as separate inputs.
  static void set(const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  static constexpr const char* kNames[] = {"MARIGOLD_TINKLE_QUILLMARK_USER_DB", "XDG_DATA_HOME", "HOME"};
  std::vector<std::optional<std::string>> saved_;
};

// The cases show the rules. A non-empty explicit path wins, and an empty one counts as unset.
// XDG_DATA_HOME is used only when it is absolute, so "t/xdg" and "./xdg" are skipped, and a
// trailing slash is kept, giving "//". HOME adds ".local/share". With nothing usable the result is
// the empty string.
TEST_F(UserDatabasePath, FirstSetVariableWins) {
  struct Case {
    const char* explicitPath;
    const char* xdg;
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"/t/x.db", "/t/xdg", "/t/home", "/t/x.db"},
      {"", "/t/xdg", "/t/home", "/t/xdg/marigold-tinkle/quillmark-user.db"},
      {nullptr, "/t/xdg/", "/t/home", "/t/xdg//marigold-tinkle/quillmark-user.db"},
      {"", "", "/t/home", "/t/home/.local/share/marigold-tinkle/quillmark-user.db"},
      {nullptr, "t/xdg", "/t/home", "/t/home/.local/share/marigold-tinkle/quillmark-user.db"},
      {nullptr, "./xdg", nullptr, ""},
      {nullptr, nullptr, "/t/home", "/t/home/.local/share/marigold-tinkle/quillmark-user.db"},
      {"", "", "", ""},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    // Traces by expected path. Three cases share "" and two share the HOME path, so the trace
    // narrows a failure down to a group of cases.
    SCOPED_TRACE(c.expected);
    set("MARIGOLD_TINKLE_QUILLMARK_USER_DB", c.explicitPath);
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    // Every case sets all three variables, so nothing carries over from the previous case.
    EXPECT_EQ(defaultUserDatabasePath(), c.expected);
  }
}

}  // namespace
}  // namespace tinkle::linux_ime

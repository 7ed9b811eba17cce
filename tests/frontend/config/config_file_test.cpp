// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the option file: the values stored texts load as (with every fallback),
// a complete round trip, and a save that fails.
#include "frontend/config/config_file.h"

#include <fcitx-utils/log.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "tests/frontend/config/config_home.h"

namespace tinkle::frontend {
namespace {

using test::leavesText;
using test::readStoredTree;
using test::treeOf;
using test::writeStoredTree;

class ConfigFile : public testing::Test {
 protected:
  // Each test starts and ends with no stored option file, so a reload never sees a file that
  // another test left behind.
  void SetUp() override { test::removeStoredFile(); }
  void TearDown() override { test::removeStoredFile(); }

  // What the addon holds after a reload: the file's values, then the corrections.
  std::string reloadedValue(const std::string& path) {
    reloadOptions(options_);
    correctOptions(options_);
    fcitx::RawConfig saved;
    options_.save(saved);
    // A path that names no option in the saved set gives null here, and the tests see it as
    // "<missing>".
    const std::string* value = saved.valueByPath(path);
    return value ? *value : "<missing>";
  }

  TinkleConfig options_;
};

TEST_F(ConfigFile, StoredTextsLoadOrFallBack) {
  // The 32 printable characters from '!' through '@'. The cases show that 32 distinct keys are
  // kept as typed, while appending a 33rd ("A") makes the whole text fall back to "123456789".
  const std::string printable32 = "!\"#$%&'()*+,-./0123456789:;<=>?@";
  struct Case {
    std::string path;
    std::string stored;
    std::string loaded;
  };
  // Fallbacks shown by the table: a boolean that is not "True" or "False" loads the default; a
  // buffer size outside 10 to 20 or not a number loads 10; selection keys with repeats, spaces,
  // full-width digits or nothing load "123456789"; a wildcard longer than one character or made of
  // whitespace or full-width characters loads the default ("?" for Cangjie, empty for Simplex); an
  // out-of-range radical length loads the default, and Simplex loads 2 even when given 5;
  // punctuation styles are matched exactly, so "Mixed" and " mixed" load "original".
  const Case cases[] = {
      {"DefaultChineseMode", "False", "False"},
      {"DefaultChineseMode", "no", "True"},
      {"CandidateWindowStyle", "Horizontal", "Horizontal"},
      {"CandidateWindowStyle", "Diagonal", "Diagonal"},  // kept; its reader decides
      {"BopomofoMode", "Traditional", "Traditional"},
      {"BopomofoLayout", "Dvorak", "Dvorak"},
      {"TraditionalSelectionKeys", "asdfjkl;", "asdfjkl;"},
      {"TraditionalSelectionKeys", printable32, printable32},
      {"TraditionalSelectionKeys", printable32 + "A", "123456789"},
      {"TraditionalSelectionKeys", "1233", "123456789"},
      {"TraditionalSelectionKeys", "12 34", "123456789"},
      {"TraditionalSelectionKeys", "１２３", "123456789"},
      {"TraditionalSelectionKeys", "", "123456789"},
      {"SmartMandarin/ComposingTextBufferSize", "20", "20"},
      {"SmartMandarin/ComposingTextBufferSize", "9", "10"},
      {"SmartMandarin/ComposingTextBufferSize", "21", "10"},
      {"SmartMandarin/ComposingTextBufferSize", "ten", "10"},
      {"SmartMandarin/CandidateSelectionKeys", "asdfjkl;", "asdfjkl;"},
      {"SmartMandarin/CandidateSelectionKeys", "aab", "123456789"},
      {"SmartMandarin/LearnBigrams", "False", "False"},
      {"Cangjie/MatchOneChar", "!", "!"},
      {"Cangjie/MatchOneChar", "~", "~"},
      {"Cangjie/MatchOneChar", "", ""},
      {"Cangjie/MatchOneChar", "??", "?"},
      {"Cangjie/MatchOneChar", " ", "?"},
      {"Cangjie/MatchOneChar", "\t", "?"},
      {"Cangjie/MatchOneChar", "？", "?"},
      {"Simplex/MatchOneChar", "!", "!"},
      {"Simplex/MatchOneChar", " ", ""},
      {"Simplex/MatchZeroOrMoreChar", "**", ""},
      {"Cangjie/MaximumRadicalLength", "5", "5"},
      {"Cangjie/MaximumRadicalLength", "0", "5"},
      {"Simplex/MaximumRadicalLength", "5", "2"},
      {"Simplex/MaximumRadicalLength", "0", "2"},
      {"Cangjie/PunctuationStyle", "half", "half"},
      {"Cangjie/PunctuationStyle", "Mixed", "original"},
      {"Simplex/PunctuationStyle", " mixed", "original"},
      {"Simplex/CandidateSelectionKeys", "asdfghjk", "asdfghjk"},
      {"Simplex/PrefixCandidates", "True", "True"},  // hidden from the tool, still stored
      {"AssociatedPhrases/law", "True", "True"},
      {"AssociatedPhrases/Fernbridge", "off", "True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " stored as [" + c.stored + "]");
    // The file written for each case holds only that one key, so every other option loads its
    // default and cannot hide the checked value.
    writeStoredTree(treeOf({{c.path, c.stored}}));
    EXPECT_EQ(reloadedValue(c.path), c.loaded);
  }
}

TEST_F(ConfigFile, RealtimeCompositionTurnsClearOnErrorOff) {
  writeStoredTree(treeOf({{"Cangjie/ComposeWhileTyping", "True"}, {"Cangjie/ClearOnError", "True"}}));
  // With ComposeWhileTyping on, the correction step turns ClearOnError off even though the file
  // stores True.
  EXPECT_EQ(reloadedValue("Cangjie/ClearOnError"), "False");
  EXPECT_TRUE(options_.cangjie->clearOnError.defaultValue());  // only the value is corrected
}

TEST_F(ConfigFile, ReloadResetsWhatTheFileDoesNotHold) {
  writeStoredTree(treeOf({{"BopomofoLayout", "Hsu"}, {"SmartMandarin/UseBigrams", "False"}}));
  reloadOptions(options_);
  // The second file lacks BopomofoLayout and UseBigrams, so the reload sets them back to their
  // defaults ("Standard", True) instead of keeping the first file's values. The unknown keys load
  // without error.
  writeStoredTree(treeOf({{"SmartMandarin/LearnBigrams", "False"}, {"SmartMandarin/Extra", "1"}, {"Unknown", "x"}}));
  reloadOptions(options_);
  EXPECT_EQ(*options_.bopomofoLayout, "Standard");
  EXPECT_TRUE(*options_.smartMandarin->useBigrams);
  EXPECT_FALSE(*options_.smartMandarin->learnBigrams);

  ASSERT_TRUE(saveOptions(options_));  // keys the set does not define are not written back
  const fcitx::RawConfig stored = readStoredTree();
  EXPECT_EQ(stored.get("Unknown"), nullptr);
  EXPECT_EQ(stored.get("SmartMandarin/Extra"), nullptr);
  EXPECT_EQ(*stored.valueByPath("SmartMandarin/LearnBigrams"), "False");

  // When there is no file at all, a reload gives exactly a default-built set.
  test::removeStoredFile();
  reloadOptions(options_);
  EXPECT_TRUE(options_ == TinkleConfig());
}

// A value for every stored option, none of them its default.
fcitx::RawConfig everyOptionChanged() {
  fcitx::RawConfig tree;
  // Starts from the default set's saved tree, so every stored path is already present and only the
  // values need changing.
  TinkleConfig().save(tree);
  const std::map<std::string, std::string> texts = {
      {"CandidateWindowStyle", "Horizontal"},
      {"BopomofoMode", "Traditional"},
      {"BopomofoLayout", "HanyuPinyin"},
      {"TraditionalSelectionKeys", "asdfzxcv"},
      {"SmartMandarin/CandidateSelectionKeys", "asdfghjk"},
      {"SmartMandarin/ComposingTextBufferSize", "17"},
      {"Cangjie/PunctuationStyle", "mixed"},
      {"Cangjie/CandidateSelectionKeys", "12345678"},
      {"Cangjie/MaximumRadicalLength", "3"},
      {"Cangjie/MatchOneChar", "!"},
      {"Cangjie/MatchZeroOrMoreChar", ""},
      {"Simplex/PunctuationStyle", "half"},
      {"Simplex/CandidateSelectionKeys", "asdfjkl;"},
      {"Simplex/MaximumRadicalLength", "1"},
      {"Simplex/MatchOneChar", "%"},
      {"Simplex/MatchZeroOrMoreChar", "~"},
  };
  // Walks every node of the tree. Leaves listed in texts take that text; every other leaf is
  // treated as a boolean and flipped, so "True" becomes "False" and any other value becomes
  // "True".
  tree.visitSubItems(
      [&](fcitx::RawConfig& node, const std::string& path) {
        // A section node only carries children. Returning true lets the walk go on into them.
        if (node.hasSubItems()) return true;
        if (auto text = texts.find(path); text != texts.end()) {
          node.setValue(text->second);
        } else {
          node.setValue(node.value() == "True" ? "False" : "True");
        }
        return true;
      },
      "", true);
  return tree;
}

TEST_F(ConfigFile, SaveAndReloadRoundTripEveryOption) {
  const fcitx::RawConfig changed = everyOptionChanged();
  TinkleConfig written;
  written.load(changed, false);
  fcitx::RawConfig taken;
  written.save(taken);
  // Compares in the tree's own order, so this also checks that saving puts the options back in the
  // same layout.
  ASSERT_EQ(leavesText(taken), leavesText(changed));  // every option took its new value

  fcitx::RawConfig defaults;
  TinkleConfig().save(defaults);
  // Every default leaf must differ from its changed value. Otherwise an option still at its
  // default would pass the round trip below without proving anything.
  defaults.visitSubItems(
      [&](const fcitx::RawConfig& node, const std::string& path) {
        if (!node.hasSubItems()) {
          EXPECT_NE(*changed.valueByPath(path), node.value()) << path;
        }
        return true;
      },
      "", true);

  ASSERT_TRUE(saveOptions(written));
  EXPECT_EQ(test::sortedLeaves(readStoredTree()), test::sortedLeaves(changed));  // sections follow keys
  reloadOptions(options_);
  // Reading the file back gives a set equal to the one that was written, field by field.
  EXPECT_TRUE(options_ == written);
}

TEST_F(ConfigFile, FailedSaveIsLoggedAsAWarning) {
  // A plain file where the file's directory belongs.
  const std::filesystem::path directory = std::filesystem::path(test::storedFilePath()).parent_path();
  // Removes the option directory and puts a plain file at its path, so the save cannot create the
  // file it needs.
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory.parent_path());
  std::ofstream(directory.string()) << "not a directory";
  std::ostringstream log;
  // Fcitx logging is sent into a string for the one save, then put back on std::cerr before the
  // checks run.
  fcitx::Log::setLogStream(log);
  const bool saved = saveOptions(TinkleConfig());
  fcitx::Log::setLogStream(std::cerr);
  EXPECT_FALSE(saved);
  const std::string text = log.str();
  // The line starts with the log level's letter, and "W" is a warning.
  EXPECT_EQ(text.substr(0, 1), "W");
  EXPECT_NE(text.find("] Failed to save conf/marigold-tinkle.conf\n"), std::string::npos) << text;
  // Removes the plain file so that later tests can create the directory again.
  std::filesystem::remove(directory);
}

}  // namespace
}  // namespace tinkle::frontend

// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the grouped view: filling it from the flat set, and taking a grouped
// tree from the configuration tool back into the flat set and the file.
#include "frontend/config/settings_mapping.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/config/config_file.h"
#include "tests/frontend/config/config_home.h"

namespace tinkle::frontend {
namespace {

using test::leavesText;
using test::treeOf;

TEST(MergeRawConfig, MergesNodesLeafByLeafAndReplacesLeaves) {
  // The destination's section A also carries a value of its own, and the source's section A
  // carries a different one.
  fcitx::RawConfig destination = treeOf({{"A/x", "1"}, {"A/y", "2"}, {"B", "3"}});
  destination.setValueByPath("A", "kept");
  fcitx::RawConfig source = treeOf({{"A/y", "20"}, {"A/z/deep", "30"}, {"B", "4"}, {"C", "5"}});
  source.setValueByPath("A", "not copied");
  // Sections merge child by child: x is kept, y is replaced, the new paths z/deep and C are added,
  // and the leaf B is replaced. A section's own value stays as the destination had it and the
  // source's is not copied.
  mergeRawConfig(destination, source);
  EXPECT_EQ(leavesText(destination), "A/x=1\nA/y=20\nA/z/deep=30\nB=4\nC=5\n");
  EXPECT_EQ(destination.get("A")->value(), "kept");

  fcitx::RawConfig leaf = treeOf({{"K", "old"}});
  // Merging a leaf into a leaf copies the value. The temporary source tree lives until the end of
  // the statement, so the node it hands over stays valid for the call.
  mergeRawConfig(*leaf.get("K"), *treeOf({{"K", "new"}}).get("K"));
  EXPECT_EQ(leavesText(leaf), "K=new\n");
}

class SettingsView : public testing::Test {
 protected:
  void SetUp() override { test::removeStoredFile(); }
  void TearDown() override { test::removeStoredFile(); }

  // What the addon does with a tree from the tool: apply, correct, save.
  void setConfig(const fcitx::RawConfig& grouped) {
    applySettingsTree(options_, grouped);
    correctOptions(options_);
    // This ASSERT returns only from the helper. The test is marked failed but goes on.
    ASSERT_TRUE(saveOptions(options_));
  }

  // The current options as a flat tree, the same layout the option file uses.
  fcitx::RawConfig flatSaved() const {
    fcitx::RawConfig saved;
    options_.save(saved);
    return saved;
  }

  TinkleConfig options_;
  SettingsConfig view_;
};

TEST_F(SettingsView, ShowsTheDefaultsOfAnUntouchedSet) {
  fillSettingsView(options_, view_);
  // A set that was never loaded fills the view so that it equals a default-built view.
  EXPECT_TRUE(view_ == SettingsConfig());
}

TEST_F(SettingsView, ShowsEveryFlatValueUnderItsGroupAndForgetsItsOwn) {
  options_.load(treeOf({{"PlaySoundOnTypingError", "False"},
                        {"BopomofoLayout", "Hsu"},
                        {"SmartMandarin/LearnBigrams", "False"},
                        {"UseUserPhrases", "False"},
                        {"Cangjie/MatchOneChar", "!"},
                        {"AssociatedPhrases/law", "True"}}),
                true);
  view_.load(treeOf({{"General/TraditionalToSimplified", "True"}}), true);  // left from an earlier query
  fillSettingsView(options_, view_);
  fcitx::RawConfig shown;
  view_.save(shown);
  EXPECT_EQ(*shown.valueByPath("General/PlaySoundOnTypingError"), "False");
  // Filling the view overwrites what it held before with the flat set's value, here the default
  // False.
  EXPECT_EQ(*shown.valueByPath("General/TraditionalToSimplified"), "False");
  EXPECT_EQ(*shown.valueByPath("Phonetic/BopomofoLayout"), "Hsu");
  EXPECT_EQ(*shown.valueByPath("Phonetic/SmartMandarin/LearnBigrams"), "False");
  EXPECT_EQ(*shown.valueByPath("UserPhrases/UseUserPhrases"), "False");
  EXPECT_EQ(*shown.valueByPath("Cangjie/MatchOneChar"), "!");
  EXPECT_EQ(*shown.valueByPath("AssociatedPhrases/law"), "True");
  // The groups appear in this order, and no top-level key of the flat set is left outside a group.
  EXPECT_EQ(shown.subItems(), (std::vector<std::string>{"General", "Phonetic", "Cangjie", "Simplex", "UserPhrases",
                                                        "AssociatedPhrases"}));
}

// The grouped form of a set flattens back to the same set.
TEST_F(SettingsView, RegroupingAndFlatteningAreInverse) {
  options_.load(
      treeOf({{"LiteralKeypad", "False"}, {"SmartMandarin/UseBigrams", "False"}, {"UseUserPhrases", "False"}}), true);
  const fcitx::RawConfig flat = flatSaved();
  // Top-level flat keys such as LiteralKeypad and UseUserPhrases move under their groups.
  // Flattening puts them back, and the leaves are compared sorted because their order can differ.
  const fcitx::RawConfig grouped = groupedTree(flat);
  EXPECT_EQ(grouped.get("LiteralKeypad"), nullptr);
  EXPECT_EQ(grouped.get("UseUserPhrases"), nullptr);
  EXPECT_EQ(test::sortedLeaves(flatTree(grouped)), test::sortedLeaves(flat));
}

TEST_F(SettingsView, AGroupChangesOnlyItsOwnKeysAndTheFileHoldsTheWholeSet) {
  options_.load(treeOf({{"BopomofoLayout", "ETen"}, {"Cangjie/ClearOnError", "False"}}), true);
  setConfig(treeOf({{"General/DefaultChineseMode", "False"}, {"General/CandidateWindowStyle", "Horizontal"}}));
  TinkleConfig expected;
  expected.load(treeOf({{"BopomofoLayout", "ETen"},
                        {"Cangjie/ClearOnError", "False"},
                        {"DefaultChineseMode", "False"},
                        {"CandidateWindowStyle", "Horizontal"}}),
                true);
  // Applying only two General keys keeps the layout and ClearOnError that were loaded before.
  EXPECT_TRUE(options_ == expected);
  // The file holds the whole corrected set, not just the keys that were sent.
  EXPECT_EQ(test::sortedLeaves(test::readStoredTree()), test::sortedLeaves(flatSaved()));
}

TEST_F(SettingsView, AGroupKeyBeatsTheSameKeyAtTheTop) {
  // Whichever order the tree gives them in, the key under General decides the value over the same
  // key at the top.
  setConfig(treeOf({{"PlaySoundOnTypingError", "True"}, {"General/PlaySoundOnTypingError", "False"}}));
  EXPECT_FALSE(*options_.playSoundOnTypingError);
  setConfig(treeOf({{"General/PlaySoundOnTypingError", "True"}, {"PlaySoundOnTypingError", "False"}}));
  EXPECT_TRUE(*options_.playSoundOnTypingError);
}

TEST_F(SettingsView, ASectionUnderItsGroupChangesOnlyTheKeysItHolds) {
  options_.load(treeOf({{"SmartMandarin/UseBigrams", "False"}, {"SmartMandarin/ComposingTextBufferSize", "15"}}), true);
  // Only LearnBigrams changes. UseBigrams and the buffer size keep the loaded False and 15, and
  // LearnCandidateOverrides keeps its default True.
  setConfig(treeOf({{"Phonetic/SmartMandarin/LearnBigrams", "False"}}));
  EXPECT_FALSE(*options_.smartMandarin->learnBigrams);
  EXPECT_FALSE(*options_.smartMandarin->useBigrams);
  EXPECT_EQ(*options_.smartMandarin->composingTextBufferSize, 15);
  EXPECT_TRUE(*options_.smartMandarin->learnCandidateOverrides);

  // Beside a top-level copy of the section, the group's keys win one by one.
  setConfig(treeOf({{"SmartMandarin/SelectionReturnsToEnd", "True"},
                    {"SmartMandarin/LearnBigrams", "False"},
                    {"Phonetic/SmartMandarin/LearnBigrams", "True"}}));
  // A top-level section key with no copy under the group still applies, while LearnBigrams takes
  // the group's True over the top-level False.
  EXPECT_TRUE(*options_.smartMandarin->selectionReturnsToEnd);
  EXPECT_TRUE(*options_.smartMandarin->learnBigrams);
}

TEST_F(SettingsView, TopLevelSectionsApplyDirectlyAndEntriesChangeNothing) {
  // About and UpdateNotification carry no option and change nothing. The Cangjie, Simplex and
  // AssociatedPhrases sections apply as they stand, and UserPhrases/UseUserPhrases sets the flat
  // UseUserPhrases.
  setConfig(treeOf({{"About", ""},
                    {"UpdateNotification", ""},
                    {"Cangjie/MaximumRadicalLength", "3"},
                    {"Simplex/UseDynamicFrequency", "True"},
                    {"AssociatedPhrases/anime", "True"},
                    {"UserPhrases/UseUserPhrases", "False"}}));
  TinkleConfig expected;
  expected.load(treeOf({{"Cangjie/MaximumRadicalLength", "3"},
                        {"Simplex/UseDynamicFrequency", "True"},
                        {"AssociatedPhrases/anime", "True"},
                        {"UseUserPhrases", "False"}}),
                true);
  EXPECT_TRUE(options_ == expected);

  fillSettingsView(options_, view_);
  // Filling the view shows the flat UseUserPhrases under the view's UserPhrases group.
  EXPECT_FALSE(*view_.userPhrases->useUserPhrases);
}

// The file and the next query show the corrected values, not the tree that was sent.
TEST_F(SettingsView, CorrectedValuesAreWhatIsSavedAndShown) {
  setConfig(treeOf({{"Cangjie/ComposeWhileTyping", "True"},
                    {"Cangjie/ClearOnError", "True"},
                    {"Simplex/PunctuationStyle", "Mixed"}}));
  const fcitx::RawConfig stored = test::readStoredTree();
  // Realtime composition forces ClearOnError off. "Mixed" is not a listed style (matching is
  // case-sensitive), so "original" is what gets stored.
  EXPECT_EQ(*stored.valueByPath("Cangjie/ClearOnError"), "False");
  EXPECT_EQ(*stored.valueByPath("Simplex/PunctuationStyle"), "original");

  fillSettingsView(options_, view_);
  // The view is filled from the corrected set, so it shows the same values as the file.
  EXPECT_FALSE(*view_.cangjie->clearOnError);
  EXPECT_EQ(*view_.simplex->punctuationStyle, "original");
}

}  // namespace
}  // namespace tinkle::frontend

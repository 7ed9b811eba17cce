// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/session/session_snapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/session_fixture.h"

namespace quillmark {
namespace {

using tinkle::test_support::SessionTest;

// Adds a helper that types keys into the Smart composer.
class SessionSnapshotTest : public SessionTest {
 protected:
  // Sends each key through inputPunctuation, sharing one effects object, then refreshes the
  // session's display fields. A failed ASSERT ends only this helper, not the calling test.
  void type(InputSession& s, std::string_view keys) {
    OperationEffects effects = OperationEffects::forOperation();
    for (char c : keys) {
      auto typed =
          s.smart.inputPunctuation(s.modelConnection(), static_cast<unsigned char>(c), {}, s.config.smart, effects);
      ASSERT_TRUE(typed) << typed.error().toString();
    }
    ASSERT_TRUE(refreshDisplay(s));
  }
};

// Returns "0" to "n-1", so each shown candidate reads as its own index.
std::vector<std::string> numbered(std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(std::to_string(i));
  return out;
}

// Worked example: 23 candidates at 9 a page make 3 pages, and page 2 shows indices 18 to 22. With
// 18 candidates there are 2 pages. With none there are 0 pages and no highlight. With 3
// candidates, page 4 still reports page 4 but shows nothing.
TEST_F(SessionSnapshotTest, PagingFields) {
  InputSession& s = openSession();
  struct Case {
    std::size_t count, page, pageSize;
    std::vector<std::string> shown;
    std::size_t pageCount;
  };
  const Case cases[] = {
      {0, 0, 9, {}, 0},
      {23, 2, 9, {"18", "19", "20", "21", "22"}, 3},
      {23, 0, 9, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}, 3},
      {18, 1, 9, {"9", "10", "11", "12", "13", "14", "15", "16", "17"}, 2},
      {3, 4, 9, {}, 1},  // a page past the end shows nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " on page " << c.page);
    s.candidates = numbered(c.count);
    s.page = c.page;
    s.pageSize = c.pageSize;
    // The highlight is always set to 1. The snapshot reports it only when at least one candidate
    // exists.
    s.highlight = 1;
    const InputSnapshot snap = buildSnapshot(s, OperationEffects::forOperation());
    EXPECT_EQ(snap.candidates, s.candidates);
    EXPECT_EQ(snap.displayedCandidates, c.shown);
    EXPECT_EQ(snap.page, c.page);
    EXPECT_EQ(snap.pageSize, c.pageSize);
    EXPECT_EQ(snap.pageCount, c.pageCount);
    EXPECT_EQ(snap.highlight, c.count == 0 ? std::nullopt : std::optional<std::size_t>(1));
  }
}

TEST_F(SessionSnapshotTest, CangjieShowsRadicalNamesAndTheOptionsInEffect) {
  InputSession& s = openSession(R"({"method":"cangjie","learning":{"table_learning":true}})");
  // The code "ab" is shown as its radical names 日月. The cursor of 2 counts characters, not UTF-8
  // bytes.
  s.tableCode = "ab";
  s.userData.table.push_back(TableLearning{"cangjie", "ab", "明", 2});
  // This revision appears in the user data summary as the 7.
  s.userData.revision = 7;
  ASSERT_TRUE(refreshDisplay(s));
  InputSnapshot snap = buildSnapshot(s, OperationEffects::forOperation());
  EXPECT_EQ(snap.method, InputMethod::Cangjie);
  EXPECT_EQ(snap.code, "ab");
  EXPECT_EQ(snap.visibleText, "日月");
  EXPECT_EQ(snap.reading, "日月");
  EXPECT_EQ(snap.composition, "日月");
  EXPECT_EQ(snap.phonetic, "");
  EXPECT_EQ(snap.cursor, 2u);
  EXPECT_EQ(snap.tableOptions, TableOptions{}) << "desktop Cangjie: realtime off, clear_on_error and learning on";
  EXPECT_FALSE(snap.tableOptions.wildcards);
  EXPECT_EQ(snap.userData, (UserDataSummary{0, 7, 0, 0, 0, 1}));
  EXPECT_TRUE(snap.learning.tableLearning);
  EXPECT_TRUE(snap.readings.empty());
  EXPECT_FALSE(snap.markedPhrase);

  // Once options are configured, the snapshot reports them. With realtime on, clearOnError reads
  // false even though the rest of the struct starts from its defaults.
  s.config.cangjie = TableOptions{};
  s.config.cangjie->realtime = true;
  s.config.cangjie->maximumRadicalLength = 4;
  s.config.cangjie->wildcards = TableWildcards{U'?', U'*'};
  snap = buildSnapshot(s, OperationEffects::forOperation());
  EXPECT_TRUE(snap.tableOptions.realtime);
  EXPECT_FALSE(snap.tableOptions.clearOnError);
  EXPECT_EQ(snap.tableOptions.maximumRadicalLength, 4u);
  EXPECT_EQ(snap.tableOptions.wildcards, (TableWildcards{U'?', U'*'}));
  // The Cangjie options stay in the configuration, but a Traditional snapshot reports the default
  // table options.
  s.config.method = InputMethod::Traditional;
  EXPECT_EQ(buildSnapshot(s, {}).tableOptions, TableOptions{}) << "configured table options do not reach Traditional";
}

TEST_F(SessionSnapshotTest, TraditionalReportsTheSyllableAsCodeAndPhonetic) {
  InputSession& s = openSession(R"({"method":"traditional"})");
  InputSnapshot snap = snapshotWithoutOperation(s);
  EXPECT_EQ(snap.code, "");
  EXPECT_EQ(snap.phonetic, "");
  // The keys "su3" type the syllable ㄋㄧˇ. The cursor of 3 counts its three symbols.
  for (char c : std::string("su3")) ASSERT_TRUE(s.traditionalComposer.inputKey(static_cast<unsigned char>(c)));
  ASSERT_TRUE(refreshDisplay(s));
  snap = snapshotWithoutOperation(s);
  // The code differs from the keys typed, so it is not a copy of the input.
  EXPECT_EQ(snap.code, "\\O");
  EXPECT_EQ(snap.phonetic, "ㄋㄧˇ");
  EXPECT_EQ(snap.reading, "ㄋㄧˇ");
  EXPECT_EQ(snap.visibleText, "ㄋㄧˇ");
  EXPECT_EQ(snap.cursor, 3u);
  EXPECT_EQ(snap.effects, OperationEffects{});
  EXPECT_FALSE(snap.effects.handled) << "a snapshot without an operation handled nothing";
}

// The converted text and the syllable still being typed are reported in separate fields.
TEST_F(SessionSnapshotTest, SmartSeparatesTheConvertedTextFromTheTypedSyllable) {
  InputSession& s = openSession(R"({"method":"smart","layout":"standard"})");
  type(s, "jp6su");  // 文, then ㄋㄧ still being typed
  const InputSnapshot snap = buildSnapshot(s, OperationEffects::forOperation());
  EXPECT_EQ(snap.composition, "文");
  EXPECT_EQ(snap.visibleText, "文ㄋㄧ");
  EXPECT_EQ(snap.reading, "ㄋㄧ");
  EXPECT_EQ(snap.phonetic, "ㄋㄧ");
  // The cursor of 3 is one converted character plus the two symbols still being typed.
  EXPECT_EQ(snap.cursor, 3u);
  // Only the converted syllable is a reading. The reading cursor of 1 sits after it, and the
  // unfinished ㄋㄧ is not counted.
  EXPECT_EQ(snap.readings, (std::vector<std::string>{"GK"}));
  EXPECT_EQ(snap.readingCursor, 1u);
  ASSERT_EQ(snap.segments.size(), 1u);
  EXPECT_EQ(snap.segments[0].text, "文");
  // Unlike Traditional, Smart leaves the code empty while a syllable is being typed.
  EXPECT_EQ(snap.code, "");
  EXPECT_TRUE(snap.effects.handled);
}

}  // namespace
}  // namespace quillmark

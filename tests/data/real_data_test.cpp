// SPDX-License-Identifier: LGPL-2.1-or-later
// End-to-end tests on the generated data directory: sessions on the real model type
// Chinese in the Smart, Cangjie and Simplex methods, and the front end's Simplified
// table and phrase collections load and answer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "linux_ime/associated_phrase_dictionary.h"
#include "linux_ime/cin_dictionary.h"
#include "linux_ime/quillmark_session.h"
#include "tests/support/client_typing.h"
#include "tests/support/temp_dir.h"

namespace tinkle::linux_ime {
namespace {

const std::string kDataDir = TINKLE_REAL_DATA_DIR;

class RealDataTest : public ::testing::Test {
 protected:
  std::unique_ptr<QuillmarkSession> open(SessionMethod method) {
    QuillmarkConfig config;
    config.method = method;
    return std::make_unique<QuillmarkSession>(kDataDir + "/smart-mandarin.db", dir_.file("quillmark-user.db"), config,
                                              [](std::string_view) { return true; });
  }

  test_support::TempDir dir_;
};

TEST_F(RealDataTest, SmartModeConvertsStandardLayoutKeys) {
  struct Case {
    std::string_view keys;
    std::string_view text;
  };
  const Case cases[] = {
      {"5j/ jp6", "中文"},                                  // ㄓㄨㄥ ㄨㄣˊ
      {"5j/ jp6<", "中文，"},                               // Shift+comma is a comma
      {"ji3ap7rup wu0 fm4d042u04u/3", "我們今天去看電影"},  // ㄨㄛˇ ㄇㄣ˙ ㄐㄧㄣ ㄊㄧㄢ ㄑㄩˋ ㄎㄢˋ ㄉㄧㄢˋ ㄧㄥˇ
      {"5k4g4u ek4cp3cl32k7jp4wu6", "這是一個很好的問題"},  // ㄓㄜˋ ㄕˋ ㄧ ㄍㄜˋ ㄏㄣˇ ㄏㄠˇ ㄉㄜ˙ ㄨㄣˋ ㄊㄧˊ
      {"ji3vu;3ul4ck u 1o d8 zo ", "我想要喝一杯咖啡"},  // ㄨㄛˇ ㄒㄧㄤˇ ㄧㄠˋ ㄏㄜ ㄧ ㄅㄟ ㄎㄚ ㄈㄟ
  };
  auto session = open(SessionMethod::Phonetic);
  KeyInput enter;
  enter.kind = KeyKind::Return;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(test_support::typeKeys(*session, c.keys).visibleText, c.text);
    EXPECT_EQ(session->processKey(enter).commit, c.text);
  }
}

TEST_F(RealDataTest, TableMethodsCommitCommonCharacters) {
  struct Case {
    SessionMethod method;
    std::string_view keys;
    std::string_view text;
  };
  const Case cases[] = {
      {SessionMethod::Cangjie, "wirm ", "國"}, {SessionMethod::Cangjie, "ab ", "明"},
      {SessionMethod::Cangjie, "o ", "人"},    {SessionMethod::Cangjie, "l ", "中"},
      {SessionMethod::Simplex, "wm", "國"},    {SessionMethod::Simplex, "ab", "明"},
      {SessionMethod::Simplex, "o ", "人"},    {SessionMethod::Simplex, "l ", "中"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    auto session = open(c.method);
    SessionView view = test_support::typeKeys(*session, c.keys);
    // A code with several characters shows them, the most frequent first.
    if (view.commit.empty() && !view.displayedCandidates.empty()) view = session->selectCandidate(0);
    EXPECT_EQ(view.commit, c.text);
  }
}

TEST_F(RealDataTest, SimplifiedTableConvertsTaiwanText) {
  const CinDictionary table = CinDictionary::load(kDataDir + "/tc2sc.cin");
  EXPECT_EQ(table.convert("國"), "国");
  // 裡 is the Taiwan form of 裏.
  EXPECT_EQ(table.convert("這裡說中文"), "这里说中文");
}

TEST_F(RealDataTest, PhraseCollectionsLoadWithFrequentPhrasesFirst) {
  const AssociatedPhraseDictionary phrases = AssociatedPhraseDictionary::load(kDataDir + "/associated-phrases");
  const std::vector<std::string> general = phrases.lookup("中", {"Fernbridge"});
  ASSERT_FALSE(general.empty());
  EXPECT_EQ(general.front(), "中國");
  const std::vector<std::string> setPhrases = phrases.lookup("一", {"chinese"});
  ASSERT_FALSE(setPhrases.empty());
  for (const std::string& phrase : setPhrases) EXPECT_EQ(phrase.size(), 12u) << phrase;  // four characters
}

}  // namespace
}  // namespace tinkle::linux_ime

// SPDX-License-Identifier: LGPL-2.1-or-later
#include "linux_ime/associated_phrase_dictionary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tinkle::linux_ime {
namespace {

using Phrases = std::vector<std::string>;
using Files = std::vector<std::pair<std::string, std::string>>;  // file name, contents

constexpr const char* kNames = "source\tdisplay\nFernbridge\t常用\n";

// A fresh data directory per call, so each case sees only its own files.
class PhraseDirectory {
 public:
  explicit PhraseDirectory(const Files& files) {
    for (const auto& [name, text] : files) write(name, text);
  }
  void write(const std::string& name, std::string_view text) const {
    std::ofstream(tmp_.file(name), std::ios::binary | std::ios::trunc) << text;
  }
  const std::string& path() const { return tmp_.path(); }
  std::string file(std::string_view name) const { return tmp_.file(name); }
  AssociatedPhraseDictionary load() const { return AssociatedPhraseDictionary::load(tmp_.path()); }

 private:
  test_support::TempDir tmp_;
};

std::string loadError(const std::string& directory) {
  try {
    AssociatedPhraseDictionary::load(directory);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(loaded)";
}

Phrases fernbridgeLookup(std::string_view occ, std::string_view head) {
  const PhraseDirectory dir({{"display-names.tsv", kNames}, {"Fernbridge.occ", std::string(occ)}});
  const AssociatedPhraseDictionary dict = dir.load();
  EXPECT_EQ(dict.collections().size(), 1u) << occ;
  return dict.lookup(head, {"Fernbridge"});
}

TEST(AssociatedPhraseDictionary, RefusesIncompleteDirectories) {
  struct Case {
    Files files;
    std::string_view error;  // followed by the file named in `subject`, or by `subject` itself
    std::string_view subject;
  };
  const Case cases[] = {
      {{{"Fernbridge.occ", "中國 5\n"}}, "Cannot open associated-phrase display names: ", "display-names.tsv"},
      {{{"display-names.tsv", ""}, {"Fernbridge.occ", "中國 5\n"}},
       "Associated-phrase display names are empty: ",
       "display-names.tsv"},
      {{{"display-names.tsv", "source\tdisplay\n \t名\nx\t \nonlyone\n"}, {"Fernbridge.occ", "中國 5\n"}},
       "Associated-phrase display names are empty: ",
       "display-names.tsv"},
      {{{"display-names.tsv", kNames}}, "Cannot open associated-phrase collection: ", "Fernbridge.occ"},
      {{{"display-names.tsv", kNames}, {"Fernbridge.occ", "中國 5\n"}, {"phrase.Fernbridge.tsv", "中文 5\n"}},
       "Duplicate associated-phrase source: ",
       ""},
  };
  for (const Case& c : cases) {
    const PhraseDirectory dir(c.files);
    const std::string subject = c.subject.empty() ? "Fernbridge" : dir.file(c.subject);
    EXPECT_EQ(loadError(dir.path()), std::string(c.error) + subject) << c.error;
  }
  const PhraseDirectory dir(Files{});
  const std::string missing = dir.file("none");
  EXPECT_EQ(loadError(missing), "Associated-phrase data directory is missing: " + missing);
  dir.write("plain", "x");
  EXPECT_EQ(loadError(dir.file("plain")), "Associated-phrase data directory is missing: " + dir.file("plain"));
}

// Start-up only checks the files; each collection is parsed when a lookup first asks for
// it, and one that cannot be used then gives nothing.
TEST(AssociatedPhraseDictionary, ParsesACollectionOnItsFirstLookup) {
  const PhraseDirectory dir({{"display-names.tsv", kNames},
                             {"Fernbridge.occ", "中國 5\n"},
                             {"phrase.empty.tsv", "詞\t次數\nabc 5\n"},
                             {"phrase.gone.tsv", "中文 5\n"},
                             {"phrase.later.tsv", "中文 5\n"}});
  const AssociatedPhraseDictionary dict = dir.load();
  dir.write("phrase.later.tsv", "中間 5\n");
  std::filesystem::remove(dir.file("phrase.gone.tsv"));
  EXPECT_EQ(dict.lookup("中", {"later", "empty", "gone", "Fernbridge"}), (Phrases{"中間", "中國"}));
  dir.write("phrase.later.tsv", "中心 5\n");
  EXPECT_EQ(dict.lookup("中", {"later"}), (Phrases{"中間"}));  // parsed once
  EXPECT_EQ(dict.phraseCount(), 2u);
}

TEST(AssociatedPhraseDictionary, KeepsWellFormedFrequentPhrases) {
  struct Case {
    std::string_view occ;
    std::string_view head;
    Phrases phrases;
  };
  const Case cases[] = {
      // A blank and a TAB separate alike; the TAB form may carry more fields.
      {"中國 52\n中文\t40\tx\t類別\n", "中", {"中國", "中文"}},
      // Counts must be plain decimal digits within 64 bits, and not zero.
      {"中一 52x\n中二 -5\n中三 +5\n中四 0\n中五 18446744073709551616\n中六\n中七 7\n", "中", {"中七"}},
      // Two to six characters starting with a CJK ideograph, all well-formed.
      {"中 9\n中一二三四五六 9\n中一二三四五 9\na中 9\n中\xFF 9\n", "中", {"中一二三四五"}},
      {"〇一 9\n", "〇", {"〇一"}},
      {"\xF0\xA0\x80\x80中 9\n", "\xF0\xA0\x80\x80", {"\xF0\xA0\x80\x80中"}},
      // A repeated phrase keeps its first place and its larger count.
      {"中甲 3\n中乙 5\n中甲 9\n中甲 4\n", "中", {"中甲", "中乙"}},
      {"中甲 3\n中乙 9\n中甲 9\n", "中", {"中甲", "中乙"}},
      // Stable by count: 5, 9, 5 give B, A, C.
      {"中A 5\n中B 9\n中C 5\n", "中", {"中B", "中A", "中C"}},
      // One millionth of the total or less is dropped.
      {"中甲 1\n中乙 1999999\n", "中", {"中乙"}},
      {"中甲 1\n中乙 999999\n", "中", {"中乙"}},
      {"中甲 3\n中乙 1999997\n", "中", {"中乙", "中甲"}},
      // A total beyond 64 bits does not wrap around and let a rare phrase through.
      {"中甲 18446744073709551615\n中乙 2\n", "中", {"中甲"}},
      {"他媽的 999\n媽的 999\n中國 1\n", "他", {}},
      {"他媽的 999\n媽的 999\n中國 1\n", "媽", {}},
      // Only a head of exactly one character matches.
      {"中國人 9\n", "中國", {}},
      {"中國人 9\n", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fernbridgeLookup(c.occ, c.head), c.phrases) << c.occ;
  }
}

TEST(AssociatedPhraseDictionary, CrlfAndByteOrderMarkReadLikeLf) {
  const PhraseDirectory dir({{"display-names.tsv", "\xEF\xBB\xBFsource\tdisplay\r\nFernbridge\t常用\r\nbook\t書\r\n"},
                             {"Fernbridge.occ", "\xEF\xBB\xBF中國 5\r\n中文\t4\r\n"},
                             {"phrase.book.tsv", "\xEF\xBB\xBF書本 3\r\n"}});
  const auto dict = dir.load();
  EXPECT_EQ(dict.lookup("中", {"Fernbridge"}), (Phrases{"中國", "中文"}));
  EXPECT_EQ(dict.lookup("書", {"book"}), (Phrases{"書本"}));
  ASSERT_EQ(dict.collections().size(), 2u);
  EXPECT_EQ(dict.collections()[0].displayName, "常用");
  EXPECT_EQ(dict.collections()[1].displayName, "書");
}

TEST(AssociatedPhraseDictionary, LoadsCollectionsInPathOrderWithTheirNames) {
  const PhraseDirectory dir({
      {"display-names.tsv", "source\tdisplay\nFernbridge\t常用\nmedicine\t舊名\nmedicine\t醫藥\n"},
      {"Fernbridge.occ", "中國 9\n中醫 8\n史記 7\n天下 5\n"},
      {"phrase.people-history.tsv", "詞\t次數\t來源\t分類\n史記\t9\tx\t人物\n"},
      {"phrase.medicine.tsv", "中醫\t3\tx\t醫類\n中藥 2\n"},  // its display-names row wins over the category
      {"phrase.zoo.tsv", "詞\t次數\t來源\t分類\n\t\t\t \n天鵝\t5\tx\t動物\n"},
      {"phrase.bare.tsv", "天空 5\n"},
      {"phrase.tsv", "天地 5\n"},       // no room for a source: not a collection
      {"phrase.note.txt", "天地 5\n"},  // other extension: ignored
      {"Fernbridge.tsv", "天地 5\n"},
  });
  std::filesystem::create_directory(dir.file("phrase.dir.tsv"));  // not a regular file
  const auto dict = std::make_shared<const AssociatedPhraseDictionary>(dir.load());

  struct Expected {
    std::string source;
    std::string displayName;
  };
  const Expected expected[] = {
      {"Fernbridge", "常用"}, {"bare", "bare"}, {"medicine", "醫藥"}, {"people-history", "人物"}, {"zoo", "動物"},
  };
  ASSERT_EQ(dict->collections().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(dict->collections()[i].source, expected[i].source) << i;
    EXPECT_EQ(dict->collections()[i].displayName, expected[i].displayName) << i;
  }
  EXPECT_EQ(dict->phraseCount(), 8u);

  struct Case {
    std::string_view head;
    Phrases sources;
    Phrases phrases;
  };
  const Case cases[] = {
      // A people- collection's phrases leave Fernbridge but stay in their own collection.
      {"史", {"Fernbridge"}, {}},
      {"史", {"people-history"}, {"史記"}},
      // List order decides; a phrase in both is returned once, where first found.
      {"中", {"medicine", "Fernbridge"}, {"中醫", "中藥", "中國"}},
      {"中", {"Fernbridge", "medicine"}, {"中國", "中醫", "中藥"}},
      {"中", {"unknown", "medicine"}, {"中醫", "中藥"}},
      {"天", {"Fernbridge", "zoo", "bare"}, {"天下", "天鵝", "天空"}},
      {"天", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dict->lookup(c.head, c.sources), c.phrases) << c.head << " " << c.sources.size();
  }
}

}  // namespace
}  // namespace tinkle::linux_ime

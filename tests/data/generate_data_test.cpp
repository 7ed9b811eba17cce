// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the data generator on small sources written into a temp dir: the rules that
// shape the model (readings, variants, the character set, probabilities) read back
// through the engine's own model queries, and the failures that must leave no output.
#include "data/generator/generate_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/generator/source_lines.h"
#include "engine/composition/reading_codec.h"
#include "engine/storage/model_database.h"
#include "engine/storage/model_queries.h"
#include "linux_ime/cin_dictionary.h"
#include "tests/support/model_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/word_pair_dumps.h"

namespace tinkle::data {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWordList =
    "中\t50\n中文\t30\n文\t20\n一個\t40\n個\t10\n裏面\t8\n裡面\t2\n面\t5\n国\t100\n一個中文\t3\n"
    "無法\t20\n法\t10\n認識\t30\n識別\t5\n識\t20\n";
constexpr const char* kLexicon =
    "---\nname: test\n...\n\n# characters\n"
    "中\tzhong1\t97%\n中\tzhong4\t3%\n文\twen2\n一\tyi1\t98%\n一\tyi2\t1%\n一\tyi4\t1%\n"
    "個\tge4\n裏\tli3\n面\tmian4\n国\tguo2\n一個\tyi2 ge4\n"
    // The usual reading of 法 is the one without a percentage.
    "無\twu2\n法\tfa3\n法\tfa4\t3%\n"
    // Mainland readings that Taiwan reads differently.
    "認\tren4\n識\tshi2\n識\tzhi4\t1%\n別\tbie2\n認識\tren4 shi5\n識別\tshi2 bie2\n怎\tzen3\n麼\tme5\n";
constexpr const char* kCangjie = R"sql(
CREATE TABLE chars (char_index INTEGER PRIMARY KEY, chchar TEXT, big5 INTEGER, hkscs INTEGER);
CREATE TABLE codes (char_index INTEGER, version INTEGER, code TEXT, frequency INTEGER);
INSERT INTO chars VALUES (1, '中', 1, 0), (2, '文', 1, 0), (3, '一', 1, 0), (4, '個', 1, 0),
  (5, '裏', 1, 0), (6, '裡', 1, 0), (7, '面', 1, 0), (8, '国', 0, 1), (9, '無', 1, 0), (10, '法', 1, 0),
  (11, '認', 1, 0), (12, '識', 1, 0), (13, '別', 1, 0), (14, '程', 1, 0), (15, '式', 1, 0), (16, '怎', 1, 0),
  (17, '麼', 1, 0);
INSERT INTO codes VALUES (1, 3, 'l', 100), (2, 3, 'yk', 90), (3, 3, 'm', 95), (4, 3, 'owjr', 50),
  (6, 3, 'lwg', 20), (7, 3, 'mwyl', 40), (8, 3, 'wmgi', 99), (4, 5, 'xxxx', 99), (9, 3, 'otf', 60),
  (10, 3, 'egi', 70), (11, 3, 'yrmvm', 30), (12, 3, 'yrija', 30), (13, 3, 'rslmn', 30), (14, 3, 'hdrhg', 30),
  (15, 3, 'ipm', 30), (16, 3, 'osp', 30), (17, 3, 'idhvi', 30);
)sql";
constexpr const char* kToSimplified = "國\t国\n裏\t里\n個\t个\n這\t这\n";
constexpr const char* kTaiwanVariants = "裏\t裡\n";

struct TaiwanWord {
  std::string_view text;
  std::string_view zhuyin;  // syllables separated by blanks
  std::uint32_t frequency;
};
const TaiwanWord kTaiwanWords[] = {
    {"識", "ㄕˋ", 0},          {"識", "ㄓˋ", 0},          {"認", "ㄖㄣˋ", 0},
    {"程", "ㄔㄥˊ", 0},        {"式", "ㄕˋ", 0},          {"認識", "ㄖㄣˋ ㄕˋ", 50},
    {"一個", "ㄧˊ ㄍㄜˋ", 60}, {"程式", "ㄔㄥˊ ㄕˋ", 40}, {"中文", "ㄓㄨㄥ ㄨㄣˊ", 100},
    {"怎", "ㄗㄣˇ", 0},        {"怎", "ㄗㄜˇ", 0},        {"怎麼", "ㄗㄜˇ ㄇㄜ˙", 80},
};

// A syllable as the Taiwan dictionary stores it: consonant << 9 | medial << 7 |
// vowel << 3 | tone (0 first, 1 neutral, 2 to 4 for ˊˇˋ).
std::uint16_t storedSyllable(std::u32string_view zhuyin) {
  std::uint16_t bits = 0;
  for (const char32_t c : zhuyin) {
    if (c >= U'ㄅ' && c <= U'ㄙ') bits |= static_cast<std::uint16_t>((c - U'ㄅ' + 1) << 9);
    if (c >= U'ㄧ' && c <= U'ㄩ') bits |= static_cast<std::uint16_t>((c - U'ㄧ' + 1) << 7);
    if (c >= U'ㄚ' && c <= U'ㄦ') bits |= static_cast<std::uint16_t>((c - U'ㄚ' + 1) << 3);
    for (const auto& [mark, tone] : {std::pair{U'˙', 1}, {U'ˊ', 2}, {U'ˇ', 3}, {U'ˋ', 4}}) {
      if (c == mark) bits |= static_cast<std::uint16_t>(tone);
    }
  }
  return bits;
}

std::u32string decode(std::string_view utf8) {
  std::u32string result;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    result += c;
    i += length;
  }
  return result;
}

// Writes the dictionary's two files: texts ended by NUL, and the reading tree with
// every node's children (leaves first) in one run of records, breadth first.
void writeTaiwanDictionary(const std::string& directory, const std::vector<TaiwanWord>& words) {
  struct Node {
    std::map<std::uint16_t, std::size_t> children;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> leaves;  // text offset, frequency
  };
  std::vector<Node> nodes(1);
  std::string texts;
  for (const TaiwanWord& w : words) {
    std::size_t node = 0;
    const std::u32string zhuyin = decode(w.zhuyin);
    for (std::size_t start = 0; start < zhuyin.size();) {
      const std::size_t end = std::min(zhuyin.find(U' ', start), zhuyin.size());
      const std::uint16_t syllable = storedSyllable(zhuyin.substr(start, end - start));
      if (!nodes[node].children.count(syllable)) {
        nodes[node].children[syllable] = nodes.size();
        nodes.emplace_back();
      }
      node = nodes[node].children[syllable];
      start = end + 1;
    }
    nodes[node].leaves.emplace_back(static_cast<std::uint32_t>(texts.size()), w.frequency);
    texts.append(w.text).push_back('\0');
  }
  struct Record {
    std::uint16_t syllable;
    std::uint32_t first, second;
  };
  std::vector<Record> records(1);
  std::deque<std::pair<std::size_t, std::size_t>> queue{{0, 0}};  // node, its record
  while (!queue.empty()) {
    const auto [node, record] = queue.front();
    queue.pop_front();
    const auto first = static_cast<std::uint32_t>(records.size());
    for (const auto& [offset, frequency] : nodes[node].leaves) records.push_back({0, offset, frequency});
    for (const auto& [syllable, child] : nodes[node].children) {
      queue.emplace_back(child, records.size());
      records.push_back({syllable, 0, 0});
    }
    records[record].first = first;
    records[record].second = static_cast<std::uint32_t>(records.size());
  }
  std::string tree;
  for (const Record& r : records) {
    tree.push_back(static_cast<char>(r.syllable & 0xFF));
    tree.push_back(static_cast<char>(r.syllable >> 8));
    for (const std::uint32_t number : {r.first, r.second}) {
      for (int shift = 0; shift < 24; shift += 8) tree.push_back(static_cast<char>(number >> shift & 0xFF));
    }
  }
  std::filesystem::create_directories(directory);
  std::ofstream(directory + "/dictionary.dat", std::ios::binary) << texts;
  std::ofstream(directory + "/index_tree.dat", std::ios::binary) << tree;
}

// 一個 (1) is followed by 中文 (2) 50 times, 中 (3) by 面 (4) 100 times.
const test_support::WordPairFixture kWordPairs{
    {{U"一個", 1}, {U"中文", 2}, {U"中", 3}, {U"面", 4}},
    {{1, {{2, 50}}}, {3, {{4, 100}}}},
};

void write(const std::string& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

class GenerateDataTest : public ::testing::Test {
 protected:
  GenerateDataTest() {
    write(sources_.wordList, kWordList);
    write(sources_.lexicon, kLexicon);
    test_support::buildDatabase(sources_.cangjie, kCangjie);
    write(sources_.toSimplified, kToSimplified);
    write(sources_.taiwanVariants, kTaiwanVariants);
    writeTaiwanDictionary(sources_.taiwanDictionary, {std::begin(kTaiwanWords), std::end(kTaiwanWords)});
    test_support::writeWordPairDumps(kWordPairs, sources_.wordPairIndex, sources_.wordPairs);
  }

  // The message of the failure, or "generated".
  std::string failure() {
    try {
      generateData(sources_, output_);
      return "generated";
    } catch (const DataError& error) {
      return error.what();
    }
  }

  quillmark::ModelDatabase openModel() {
    auto model = quillmark::ModelDatabase::open(output_ + "/smart-mandarin.db");
    if (!model) throw std::runtime_error(model.error().toString());
    return std::move(*model);
  }

  // The query key of a reading written in Zhuyin with commas between syllables.
  static std::string key(std::string_view zhuyin) { return quillmark::readingCodecEncode(zhuyin, {})->qstring; }

  static std::vector<std::string> texts(const std::vector<quillmark::Unigram>& unigrams) {
    std::vector<std::string> result;
    for (const auto& u : unigrams) result.push_back(u.current);
    return result;
  }

  test_support::TempDir dir_;
  SourcePaths sources_{dir_.file("essay.txt"),        dir_.file("lexicon.yaml"),   dir_.file("cangjie.db"),
                       dir_.file("TSCharacters.txt"), dir_.file("TWVariants.txt"), dir_.file("taiwan"),
                       dir_.file("phrase_index.txt"), dir_.file("bigram.txt")};
  std::string taiwanTree_ = sources_.taiwanDictionary + "/index_tree.dat";
  std::string output_ = dir_.file("generated");
};

TEST_F(GenerateDataTest, ModelReadingsFollowTheLexiconAndTheWordList) {
  generateData(sources_, output_);
  quillmark::ModelDatabase model = openModel();  // passes the engine's schema check
  auto unigrams = [&](std::string_view zhuyin) { return *quillmark::queryUnigrams(model.connection(), key(zhuyin)); };

  EXPECT_EQ(texts(unigrams("ㄓㄨㄥ,ㄨㄣˊ")), std::vector<std::string>{"中文"});
  // The listed reading of 一個 in citation tones: the written tone change is no key.
  EXPECT_EQ(texts(unigrams("ㄧ,ㄍㄜˋ")), std::vector<std::string>{"一個"});
  EXPECT_TRUE(unigrams("ㄧˊ,ㄍㄜˋ").empty());
  // A character's weight is split by its percentages, and every reading stays typable.
  ASSERT_EQ(texts(unigrams("ㄓㄨㄥˋ")), std::vector<std::string>{"中"});
  EXPECT_GT(unigrams("ㄓㄨㄥ").front().probability, unigrams("ㄓㄨㄥˋ").front().probability);
  // 裏面 is spelled 裡面 and takes the weight of both spellings (8 + 2), as 個 has 10.
  ASSERT_EQ(texts(unigrams("ㄌㄧˇ,ㄇㄧㄢˋ")), std::vector<std::string>{"裡面"});
  EXPECT_EQ(unigrams("ㄌㄧˇ,ㄇㄧㄢˋ").front().probability, unigrams("ㄍㄜˋ").front().probability);
  // 裡 comes only from the word 裡面, under the reading it has there.
  EXPECT_EQ(texts(unigrams("ㄌㄧˇ")), std::vector<std::string>{"裡"});
  // The Simplified-only 国 is nowhere, though the word list weighs it most.
  EXPECT_TRUE(unigrams("ㄍㄨㄛˊ").empty());
  EXPECT_TRUE(quillmark::queryCinValues(model.connection(), quillmark::CinTable::Bopomofo, key("ㄍㄨㄛˊ"))->empty());
  // The fallback row lies below every phrase.
  const auto fallback = *quillmark::queryUnigrams(model.connection(), "*");
  ASSERT_EQ(fallback.size(), 1u);
  EXPECT_LT(fallback.front().probability, unigrams("ㄓㄨㄥˋ").front().probability);
}

TEST_F(GenerateDataTest, UnlabelledReadingsTakeWhatTheLabelledLeave) {
  generateData(sources_, output_);
  quillmark::ModelDatabase model = openModel();
  auto unigrams = [&](std::string_view zhuyin) { return *quillmark::queryUnigrams(model.connection(), key(zhuyin)); };

  // 法 fa3 has no percentage beside fa4 3%: it takes the other 97%.
  ASSERT_EQ(texts(unigrams("ㄈㄚˇ")), std::vector<std::string>{"法"});
  ASSERT_EQ(texts(unigrams("ㄈㄚˋ")), std::vector<std::string>{"法"});
  EXPECT_GT(unigrams("ㄈㄚˇ").front().probability, unigrams("ㄈㄚˋ").front().probability + 0.5);
  // A word that the lexicon does not list is read with the usual reading only.
  EXPECT_EQ(texts(unigrams("ㄨˊ,ㄈㄚˇ")), std::vector<std::string>{"無法"});
  EXPECT_TRUE(unigrams("ㄨˊ,ㄈㄚˋ").empty());
  // The Bopomofo table files the character under both readings.
  EXPECT_EQ(*quillmark::queryCinValues(model.connection(), quillmark::CinTable::Bopomofo, key("ㄈㄚˇ")),
            std::vector<std::string>{"法"});
}

TEST_F(GenerateDataTest, TaiwanReadingsComeFirstAndMainlandOnesStay) {
  generateData(sources_, output_);
  quillmark::ModelDatabase model = openModel();
  auto unigrams = [&](std::string_view zhuyin) { return *quillmark::queryUnigrams(model.connection(), key(zhuyin)); };
  auto probability = [&](std::string_view zhuyin, std::string_view text) {
    for (const auto& u : unigrams(zhuyin)) {
      if (u.current == text) return u.probability;
    }
    ADD_FAILURE() << text << " is not filed under " << zhuyin;
    return 0.0;
  };

  // A Taiwan word: its full-tone Taiwan reading first, the Mainland neutral tone behind.
  EXPECT_EQ(texts(unigrams("ㄖㄣˋ,ㄕˋ")), std::vector<std::string>{"認識"});
  EXPECT_GT(probability("ㄖㄣˋ,ㄕˋ", "認識"), probability("ㄖㄣˋ,ㄕ˙", "認識") + 0.5);
  // A word the Taiwan dictionary lacks takes its characters' Taiwan syllables first.
  EXPECT_GT(probability("ㄕˋ,ㄅㄧㄝˊ", "識別"), probability("ㄕˊ,ㄅㄧㄝˊ", "識別") + 0.5);
  // A character leans to the reading Taiwan words give it; one only Taiwan lists is there.
  EXPECT_GT(probability("ㄕˋ", "識"), probability("ㄕˊ", "識"));
  EXPECT_EQ(*quillmark::queryCinValues(model.connection(), quillmark::CinTable::Bopomofo, key("ㄔㄥˊ")),
            std::vector<std::string>{"程"});
  // A Taiwan word listed with a colloquial reading only keeps its characters' usual one.
  EXPECT_GT(probability("ㄗㄜˇ,ㄇㄜ˙", "怎麼"), probability("ㄗㄣˇ,ㄇㄜ˙", "怎麼"));
  // Taiwan vocabulary comes in with its frequency: 程式 is in no other source.
  EXPECT_EQ(texts(unigrams("ㄔㄥˊ,ㄕˋ")), std::vector<std::string>{"程式"});
  EXPECT_GT(probability("ㄔㄥˊ,ㄕˋ", "程式"), probability("ㄖㄣˋ,ㄕ˙", "認識"));
}

TEST_F(GenerateDataTest, WordPairsLiftTheWordAfterItsPredecessor) {
  generateData(sources_, output_);
  quillmark::ModelDatabase model = openModel();
  const std::string pairKey = key("ㄧ,ㄍㄜˋ") + " " + key("ㄓㄨㄥ,ㄨㄣˊ");
  const auto bigrams = *quillmark::queryBigrams(model.connection(), pairKey);
  ASSERT_EQ(bigrams.size(), 1u);
  EXPECT_EQ(bigrams[0].previous, "一個");
  EXPECT_EQ(bigrams[0].current, "中文");
  // The walk prefers the pair to backoff (0) plus the word's own probability.
  const auto word = *quillmark::queryUnigrams(model.connection(), key("ㄓㄨㄥ,ㄨㄣˊ"));
  EXPECT_GT(bigrams[0].probability, word.front().probability);
  EXPECT_EQ(word.front().backoff, 0.0);
  // 中 面 is filed under 中's usual reading, not under its rare one (3%).
  EXPECT_EQ(quillmark::queryBigrams(model.connection(), key("ㄓㄨㄥ") + " " + key("ㄇㄧㄢˋ"))->size(), 1u);
  EXPECT_TRUE(quillmark::queryBigrams(model.connection(), key("ㄓㄨㄥˋ") + " " + key("ㄇㄧㄢˋ"))->empty());
}

TEST_F(GenerateDataTest, CodeTablesAndSimplifiedTable) {
  generateData(sources_, output_);
  quillmark::ModelDatabase model = openModel();
  auto values = [&](quillmark::CinTable table, std::string_view code) {
    return *quillmark::queryCinValues(model.connection(), table, code);
  };
  using quillmark::CinTable;
  EXPECT_EQ(values(CinTable::Cangjie, "owjr"), std::vector<std::string>{"個"});
  EXPECT_TRUE(values(CinTable::Cangjie, "xxxx").empty());  // Cangjie 5 codes are not taken
  EXPECT_TRUE(values(CinTable::Cangjie, "wmgi").empty());  // Simplified only
  // Simplex: first and last letter; several characters in frequency order.
  EXPECT_EQ(values(CinTable::Simplex, "or"), std::vector<std::string>{"個"});
  EXPECT_EQ(values(CinTable::Simplex, "ml"), std::vector<std::string>{"面"});
  EXPECT_EQ(values(CinTable::Simplex, "m"), std::vector<std::string>{"一"});
  EXPECT_EQ(values(CinTable::Cangjie, "__property_keyname-x"), std::vector<std::string>{"難"});

  // The Taiwan form 裡 converts like the 裏 it stands for.
  const auto table = linux_ime::CinDictionary::load(output_ + "/tc2sc.cin");
  EXPECT_EQ(table.convert("這裡個裏"), "这里个里");
}

TEST_F(GenerateDataTest, BadSourcesFailWithoutWritingAnything) {
  struct Case {
    std::string* source;
    std::string_view text;  // written over the source; empty: the file is removed
    std::string message;    // after the source's path
  };
  const Case cases[] = {
      {&sources_.wordList, "", ""},
      {&sources_.wordList, "中文\t30\n中 50\n", ":2: expected a word, a TAB and a decimal weight"},
      {&sources_.wordList, "中文\t-3\n", ":1: expected a word, a TAB and a decimal weight"},
      {&sources_.lexicon, "...\n中\tzhong9\n", ":2: unknown syllable \"zhong9\""},
      {&sources_.lexicon, "...\n中\tzhong1\tmost\n", ":2: expected a percentage such as 97%"},
      {&sources_.lexicon, "中\tzhong1\n", ": no line \"...\" ends the header"},
      {&sources_.cangjie, "not a database", ": not a Cangjie code table database: file is not a database"},
      {&sources_.toSimplified, "國国\n", ":1: expected a key, a TAB and its values"},
      {&sources_.taiwanVariants, "", ""},
      {&taiwanTree_, "", ""},
      {&sources_.wordPairs, "", ""},
      {&sources_.wordPairIndex, "VERSION=3\nHEADER=END\n", ":2: the header does not say format=print"},
      {&taiwanTree_, "0123456789", ": its size is not a whole number of records"},
      {&taiwanTree_, std::string_view("\0\0\0\0\0\1\0\0", 8), ": record 0 has children outside the tree"},
  };
  for (const Case& c : cases) {
    const std::string path = *c.source;
    SCOPED_TRACE(path + c.message);
    const std::string saved = path + ".saved";
    fs::rename(path, saved);
    if (!c.text.empty()) write(path, c.text);
    EXPECT_EQ(failure(), c.message.empty() ? "cannot open source file " + path : path + c.message);
    EXPECT_FALSE(fs::exists(output_));  // every source is read before anything is written
    fs::remove(path);
    fs::rename(saved, path);
  }
}

TEST_F(GenerateDataTest, FailedWriteLeavesNoTemporaryFile) {
  // A directory where the model belongs makes the final rename fail.
  fs::create_directories(output_ + "/smart-mandarin.db/keep");
  const std::string message = failure();
  EXPECT_EQ(message.rfind("cannot write " + output_ + "/smart-mandarin.db: ", 0), 0u) << message;
  for (const auto& entry : fs::directory_iterator(output_)) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
  EXPECT_TRUE(fs::exists(output_ + "/smart-mandarin.db/keep"));
}

}  // namespace
}  // namespace tinkle::data

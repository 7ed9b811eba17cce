// Tests of the data generator on small sources written into a temp dir: the rules that
// shape the model (readings, variants, the character set, probabilities) read back
// through the engine's own model queries, and the failures that must leave no output.
#include "data/generator/generate_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

namespace tinkle::data {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWordList =
    "中\t50\n中文\t30\n文\t20\n一個\t40\n個\t10\n裏面\t8\n裡面\t2\n面\t5\n国\t100\n一個中文\t3\n"
    "無法\t20\n法\t10\n";
constexpr const char* kLexicon =
    "---\nname: test\n...\n\n# characters\n"
    "中\tzhong1\t97%\n中\tzhong4\t3%\n文\twen2\n一\tyi1\t98%\n一\tyi2\t1%\n一\tyi4\t1%\n"
    "個\tge4\n裏\tli3\n面\tmian4\n国\tguo2\n一個\tyi2 ge4\n"
    // The usual reading of 法 is the one without a percentage.
    "無\twu2\n法\tfa3\n法\tfa4\t3%\n";
constexpr const char* kCangjie = R"sql(
CREATE TABLE chars (char_index INTEGER PRIMARY KEY, chchar TEXT, big5 INTEGER, hkscs INTEGER);
CREATE TABLE codes (char_index INTEGER, version INTEGER, code TEXT, frequency INTEGER);
INSERT INTO chars VALUES (1, '中', 1, 0), (2, '文', 1, 0), (3, '一', 1, 0), (4, '個', 1, 0),
  (5, '裏', 1, 0), (6, '裡', 1, 0), (7, '面', 1, 0), (8, '国', 0, 1), (9, '無', 1, 0), (10, '法', 1, 0);
INSERT INTO codes VALUES (1, 3, 'l', 100), (2, 3, 'yk', 90), (3, 3, 'm', 95), (4, 3, 'owjr', 50),
  (6, 3, 'lwg', 20), (7, 3, 'mwyl', 40), (8, 3, 'wmgi', 99), (4, 5, 'xxxx', 99), (9, 3, 'otf', 60),
  (10, 3, 'egi', 70);
)sql";
constexpr const char* kToSimplified = "國\t国\n裏\t里\n個\t个\n這\t这\n";
constexpr const char* kTaiwanVariants = "裏\t裡\n";

void write(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

class GenerateDataTest : public ::testing::Test {
 protected:
  GenerateDataTest() {
    write(sources_.wordList, kWordList);
    write(sources_.lexicon, kLexicon);
    test_support::buildDatabase(sources_.cangjie, kCangjie);
    write(sources_.toSimplified, kToSimplified);
    write(sources_.taiwanVariants, kTaiwanVariants);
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
  SourcePaths sources_{dir_.file("essay.txt"), dir_.file("lexicon.yaml"), dir_.file("cangjie.db"),
                       dir_.file("TSCharacters.txt"), dir_.file("TWVariants.txt")};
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

// SPDX-License-Identifier: LGPL-2.1-or-later
// readings_lookup_test.cpp — the readings command: user phrases before model words,
// per-character combinations and their caps, and the word checks.
#include "tools/readings_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/model_fixture.h"
#include "tests/tools/tool_process.h"
#include "tools/reading_bridge.h"

namespace tinkle::test_support {
namespace {

// 馬 gains a second reading (ㄇㄚ) and 文 a second one (ㄓㄨㄥ), less likely than
// their first, so that unknown words combine both.
constexpr char kModelEdit[] =
    "INSERT INTO unigrams (qstring, current, probability, backoff) VALUES "
    "('<1', '馬', -3.6, -0.8), ('9>', '文', -3.4, -0.8);";

class Readings : public ToolTest {
 protected:
  Readings() {
    std::filesystem::remove(modelPath_);
    modelPath_ = buildTestModel(dir_, kModelEdit);
  }
};

TEST_F(Readings, LookupTable) {
  // The user's 你 reads ㄨㄣˊ, once ㄋㄧˇ like the model, once with a key of two
  // syllables (wrong length for one character); 怪's key does not decode.
  const std::string archive = dir_.file("phrases.json");
  writeFile(archive, R"({"format":"quillmark_user_data","schema_version":1,"phrases":[
      {"qstring":"GK","current":"你","probability":-2,"backoff":0},
      {"qstring":"\\O","current":"你","probability":-2,"backoff":0},
      {"qstring":"\\O:W","current":"你","probability":-2,"backoff":0},
      {"qstring":"~~","current":"怪","probability":-2,"backoff":0}],"smart":null,"table":null})");
  runOk({"import", archive}, kUpdatedLine);

  const std::string badWord = "詞語不是有效 UTF-8\n";
  struct Case {
    std::string word;
    std::string readings;  // the JSON array printed on success
    std::string err;       // empty on success
  };
  const Case cases[] = {
      {"你", R"(["ㄨㄣˊ","ㄋㄧˇ"])", ""},   // user reading first, shared key once
      {"中文", R"(["ㄓㄨㄥ ㄨㄣˊ"])", ""},  // a model word: no combinations
      {"文", R"(["ㄨㄣˊ","ㄓㄨㄥ"])", ""},  // most probable first
      // Unknown to the model: the first character's readings vary slowest.
      {"馬文", R"(["ㄇㄚˇ ㄨㄣˊ","ㄇㄚˇ ㄓㄨㄥ","ㄇㄚ ㄨㄣˊ","ㄇㄚ ㄓㄨㄥ"])", ""},
      {"馬x", "[]", ""},  // a character without readings leaves no combination
      {"怪", "[]", ""},
      {"", "[]", ""},
      {"你你你你你你你你你", "[]", ""},   // more than 8 characters
      {"\x80", "", badWord},              // lone continuation byte
      {"\xC0\x80", "", badWord},          // overlong form
      {"\xED\xA0\x80", "", badWord},      // encoded surrogate
      {"\xF4\x90\x80\x80", "", badWord},  // above U+10FFFF
      {"\xE4\xBD", "", badWord},          // cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const ToolRun result = run({"readings", c.word});
    EXPECT_EQ(result.status, c.err.empty() ? 0 : 1);
    EXPECT_EQ(result.out, c.err.empty() ? c.readings + "\n" : "");
    EXPECT_EQ(result.err, c.err);
  }
}

// Nine readings per character make 81 combinations; 64 are kept, in order.
TEST(ReadingsLookup, CombinationsStopAtSixtyFour) {
  TempDir dir;
  const std::vector<std::string> readings = {"ㄅㄚ",  "ㄅㄚˊ", "ㄅㄚˇ", "ㄅㄚˋ", "ㄆㄚ",
                                             "ㄆㄚˊ", "ㄆㄚˇ", "ㄆㄚˋ", "ㄇㄚ"};
  std::string edit = "INSERT INTO unigrams (qstring, current, probability, backoff) VALUES ";
  for (std::size_t i = 0; i < readings.size(); ++i) {
    const std::string key = tools::encodeReading(readings[i]);
    ASSERT_EQ(key.size(), 2u) << readings[i];
    const std::string probability = std::to_string(-1.0 - static_cast<double>(i));
    edit += (i ? "," : "") + ("('" + key + "','甲'," + probability + ",0),('" + key + "','乙'," + probability + ",0)");
  }
  const std::string model = buildTestModel(dir, edit + ";");
  const tools::JsonObject none(json_object_new_array());

  const tools::JsonObject result = tools::lookupReadingsCommand(none.get(), model, "甲乙");
  ASSERT_EQ(json_object_array_length(result.get()), 64u);
  auto at = [&](std::size_t i) {
    return std::string(json_object_get_string(json_object_array_get_idx(result.get(), i)));
  };
  EXPECT_EQ(at(0), "ㄅㄚ ㄅㄚ");
  EXPECT_EQ(at(8), "ㄅㄚ ㄇㄚ");
  EXPECT_EQ(at(9), "ㄅㄚˊ ㄅㄚ");
  EXPECT_EQ(at(63), "ㄆㄚˋ ㄅㄚ");  // the 64th: eighth reading of 甲, first of 乙
}

TEST(ReadingsLookup, UnreadableModelIsRefused) {
  TempDir dir;
  const tools::JsonObject none(json_object_new_array());
  try {
    tools::lookupReadingsCommand(none.get(), dir.file("missing.db"), "你");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "無法唯讀查詢共用詞庫");
  }
}

}  // namespace
}  // namespace tinkle::test_support

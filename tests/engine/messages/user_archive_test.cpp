// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/messages/user_archive.h"

#include <gtest/gtest.h>

#include "engine/json/json_reader.h"
#include "engine/json/json_value.h"
#include "tests/support/reader_table.h"

namespace quillmark {
namespace {

using testing::ReaderCase;
using testing::ReadPath;
using testing::TableReader;
using testing::tableReader;
using enum ReadPath;

// Reads a whole archive through both paths.
constexpr TableReader kArchive = tableReader<&UserArchive::fromJson, &UserArchive::fromJsonValue>("archive");
// Reads only the format enumeration, through the generic enum readers, so its forms can be checked
// apart from the archive.
constexpr TableReader kFormat =
    tableReader<&enumFromJson<UserArchiveFormat>, &enumFromJsonValue<UserArchiveFormat>>("format");

TEST(UserArchive, ReadersFollowTheArchiveForms) {
  const ReaderCase cases[] = {
      {kArchive, Both, R"({"format":"quillmark_user_data","schema_version":1,"phrases":[]})", "ok"},
      {kArchive, Both, R"(["quillmark_user_data",1,[]])", "ok"},
      {kArchive, Both, R"(["quillmark_user_data",1,[],null])", "ok"},
      {kArchive, Both, R"(["quillmark_user_data",1,[],{"overrides":[],"bigrams":[]},[]])", "ok"},
      {kArchive, Both,
       R"({"table":[["cangjie","a","日",2]],"smart":[[["a","b"]],[]],"phrases":[["ab","x",-1,0]],)"
       R"("schema_version":1,"format":"quillmark_user_data"})",
       "ok"},
      {kArchive, Text, " \n{\"format\":\"quillmark_user_data\",\"schema_version\":1,\"phrases\":[]}\n \r\t", "ok"},
      {kArchive, Text, "{}", "missing field `format` at line 1 column 2"},
      {kArchive, Value, "{}", "missing field `format`"},
      {kArchive, Text, "[]", "invalid length 0, expected struct UserArchive with 5 elements at line 1 column 2"},
      {kArchive, Text, R"(["quillmark_user_data",1])",
       "invalid length 2, expected struct UserArchive with 5 elements at line 1 column 25"},
      {kArchive, Value, R"(["quillmark_user_data",1])",
       "invalid length 2, expected struct UserArchive with 5 elements"},
      // The readers take any u32 version; only the import judges it.
      {kArchive, Both, R"({"format":"quillmark_user_data","schema_version":0,"phrases":[]})", "ok"},
      {kArchive, Both, R"({"format":"quillmark_user_data","schema_version":2,"phrases":[]})", "ok"},
      {kArchive, Both, R"({"format":"quillmark_user_data","schema_version":4294967295,"phrases":[]})", "ok"},
      {kArchive, Text, R"({"format":"quillmark_user_data","schema_version":4294967296,"phrases":[]})",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 59"},
      {kArchive, Value, R"(["quillmark_user_data",-1,[]])", "invalid value: integer `-1`, expected u32"},
      {kArchive, Value, R"(["quillmark_user_data",1.0,[]])", "invalid type: floating point `1.0`, expected u32"},
      {kArchive, Value, R"(["quillmark_user_data",1e0,[]])", "invalid type: floating point `1.0`, expected u32"},
      {kArchive, Value, R"(["quillmark_user_data",-0,[]])", "invalid type: floating point `-0.0`, expected u32"},
      {kArchive, Text, R"(["quillmark_user_data","1",[]])",
       "invalid type: string \"1\", expected u32 at line 1 column 26"},
      {kArchive, Value, R"(["quillmark_user_data",null,[]])", "invalid type: null, expected u32"},
      // "smart" and "table": null is not given; "phrases" takes no null.
      {kArchive, Both, R"({"format":"quillmark_user_data","schema_version":1,"phrases":[],"smart":null,"table":null})",
       "ok"},
      {kArchive, Both,
       R"({"format":"quillmark_user_data","schema_version":1,"phrases":[],"smart":{"overrides":[],"bigrams":[]},"table":[]})",
       "ok"},
      {kArchive, Value, R"(["quillmark_user_data",1,null])", "invalid type: null, expected a sequence"},
      {kArchive, Text, R"({"phrases":null})", "invalid type: null, expected a sequence at line 1 column 15"},
      {kArchive, Value, R"(["quillmark_user_data",1,[],5])",
       "invalid type: integer `5`, expected struct SmartLearning"},
      {kArchive, Text, R"(["quillmark_user_data",1,[],null,{}])",
       "invalid type: map, expected a sequence at line 1 column 33"},
      // Keys.
      {kArchive, Text, R"({"table":null,"table":[]})", "duplicate field `table` at line 1 column 21"},
      {kArchive, Value, R"({"table":null,"table":[]})", "duplicate field `table`"},
      {kArchive, Value, R"({"format":"quillmark_user_data","format":"quillmark_user_data"})",
       "duplicate field `format`"},
      {kArchive, Text, R"({"phrases":[],"format":"quillmark_user_data"})",
       "missing field `schema_version` at line 1 column 45"},
      {kArchive, Value, R"({"phrases":[],"format":"quillmark_user_data"})", "missing field `schema_version`"},
      {kArchive, Value, R"({"Format":"quillmark_user_data"})",
       "unknown field `Format`, expected one of `format`, `schema_version`, `phrases`, `smart`, `table`"},
      {kArchive, Text, R"({"kind":1})",
       "unknown field `kind`, expected one of `format`, `schema_version`, `phrases`, `smart`, `table` at line 1 column "
       "7"},
      // The format name.
      {kArchive, Text, R"({"format":"x","schema_version":1,"phrases":[]})",
       "unknown variant `x`, expected `quillmark_user_data` at line 1 column 13"},
      {kArchive, Value, R"({"format":"QUILLMARK_USER_DATA","schema_version":1,"phrases":[]})",
       "unknown variant `QUILLMARK_USER_DATA`, expected `quillmark_user_data`"},
      {kArchive, Text, R"(["QUILLMARK_USER_DATA",1,[]])",
       "unknown variant `QUILLMARK_USER_DATA`, expected `quillmark_user_data` at line 1 column 22"},
      // A null format is no enumeration value: the text path refuses it as a value, the value path by type.
      {kArchive, Text, R"({"format":null,"schema_version":1,"phrases":[]})", "expected value at line 1 column 11"},
      {kArchive, Value, R"({"format":null,"schema_version":1,"phrases":[]})",
       "invalid type: null, expected string or map"},
      {kArchive, Value, R"({"format":{"quillmark_user_data":{}},"schema_version":1,"phrases":[]})", "ok"},
      {kArchive, Text, R"({"format":{"quillmark_user_data":{}},"schema_version":1,"phrases":[]})",
       "invalid type: map, expected unit at line 1 column 33"},
      {kArchive, Both, R"({"format":"quillmark_user_dat\u0061","schema_version":1,"phrases":[]})", "ok"},
      {kArchive, Text, R"({"phrases":5,"format":"x"})",
       "invalid type: integer `5`, expected a sequence at line 1 column 12"},
      {kArchive, Value, R"({"phrases":5,"format":"x"})", "invalid type: integer `5`, expected a sequence"},
      {kArchive, Text, R"({"format":"x","phrases":[)",
       "unknown variant `x`, expected `quillmark_user_data` at line 1 column 13"},
      {kFormat, Both, R"({"quillmark_user_data":null})", "ok"},
      {kFormat, Text, R"({"quillmark_user_data":1})", "invalid type: integer `1`, expected unit at line 1 column 24"},
      {kFormat, Value, R"({"quillmark_user_data":1})", "invalid type: integer `1`, expected unit"},
      {kFormat, Text, R"({"quillmark_user_data":{}})", "invalid type: map, expected unit at line 1 column 23"},
      {kFormat, Value, R"({"quillmark_user_data":{}})", "ok"},
      {kFormat, Text, "null", "expected value at line 1 column 1"},
      {kFormat, Value, "null", "invalid type: null, expected string or map"},
      {kFormat, Text, "[]", "expected value at line 1 column 1"},
      {kFormat, Value, "true", "invalid type: boolean `true`, expected string or map"},
      {kFormat, Text, "{}", "expected value at line 1 column 2"},
      {kFormat, Value, "{}", "invalid value: map, expected map with a single key"},
      {kFormat, Text, R"({"quillmark_user_data":null,"x":null})", "expected value at line 1 column 27"},
      {kFormat, Value, R"({"x":null,"y":null})", "invalid value: map, expected map with a single key"},
      {kFormat, Text, R"({"x":null,"y":null})",
       "unknown variant `x`, expected `quillmark_user_data` at line 1 column 4"},
      // What may follow, and arrays that are too long.
      {kArchive, Text, R"(["quillmark_user_data",1,[]]{})", "trailing characters at line 1 column 29"},
      {kArchive, Text, R"(["quillmark_user_data",1,[]] x)", "trailing characters at line 1 column 30"},
      {kArchive, Text, R"(["quillmark_user_data",1,[],null,null,1])", "trailing characters at line 1 column 39"},
      {kArchive, Text, R"(["quillmark_user_data",1,[],null,null,])", "trailing comma at line 1 column 39"},
      {kArchive, Value, R"(["quillmark_user_data",1,[],null,null,1])",
       "invalid length 6, expected 5 elements in sequence"},
      {kArchive, Value, "null", "invalid type: null, expected struct UserArchive"},
      {kArchive, Text, "null", "invalid type: null, expected struct UserArchive at line 1 column 4"},
      {kArchive, Text, " 12", "invalid type: integer `12`, expected struct UserArchive at line 1 column 3"},
      {kArchive, Text, "x", "expected value at line 1 column 1"},
      {kArchive, Text, R"("quillmark_user_data")",
       "invalid type: string \"quillmark_user_data\", expected struct UserArchive at line 1 column 21"},
      {kArchive, Text, "", "EOF while parsing a value at line 1 column 0"},
      {kArchive, Text, "{\n\"format\":\"quillmark_user_data\",\n\"schema_version\":1,\n\"phrases\":[[\"中\"]]}",
       "invalid length 1, expected struct Unigram with 4 elements at line 4 column 18"},
  };
  // Runs each row with its own reader and path, and compares the outcome with "ok" or the message.
  testing::runReaderCases(cases);
}

TEST(UserArchive, NotGivenDiffersFromGivenAndEmpty) {
  // Reads on both paths, requires both to succeed and agree, and returns the value-path result. On
  // failure it returns a default archive so the later checks can still run.
  auto read = [](std::string_view text) {
    JsonReader reader(text);
    auto fromText = UserArchive::fromJson(reader);
    EXPECT_TRUE(fromText) << text;
    auto fromValue = UserArchive::fromJsonValue(*parseJson(text));
    EXPECT_TRUE(fromValue) << text;
    if (fromText && fromValue) {
      EXPECT_EQ(*fromText, *fromValue) << text;
    }
    return fromValue ? *fromValue : UserArchive();
  };
  // Three elements give the required fields only; smart and table stay unset.
  const UserArchive bare = read(R"(["quillmark_user_data",1,[]])");
  EXPECT_EQ(bare.schemaVersion, 1u);
  EXPECT_FALSE(bare.smart.has_value());
  EXPECT_FALSE(bare.table.has_value());
  // Explicit nulls for smart and table read the same as leaving them out.
  EXPECT_EQ(read(R"({"format":"quillmark_user_data","schema_version":1,"phrases":[],"smart":null,"table":null})"),
            bare);

  // Empty smart and table are present but empty, which differs from unset.
  const UserArchive empty = read(R"({"format":"quillmark_user_data","schema_version":1,"phrases":[],)"
                                 R"("smart":{"overrides":[],"bigrams":[]},"table":[]})");
  ASSERT_TRUE(empty.smart.has_value());
  EXPECT_TRUE(empty.smart->overrides.empty());
  ASSERT_TRUE(empty.table.has_value());
  EXPECT_TRUE(empty.table->empty());

  // The five-element array fills every field. The phrase's -1 is read into a floating field as
  // -1.0, and the version takes the largest value the u32 rows accept.
  const UserArchive full = read(R"(["quillmark_user_data",4294967295,[["ab","x",-1,0.5]],)"
                                R"([[["a","b"]],[["a b","","c",-2]]],[["cangjie","a","日",2]]])");
  EXPECT_EQ(full.schemaVersion, 4294967295u);
  EXPECT_EQ(full.phrases, (std::vector<Unigram>{{"ab", "x", -1.0, 0.5}}));
  EXPECT_EQ(full.smart, (SmartLearning{{{"a", "b"}}, {{"a b", "", "c", -2.0}}}));
  EXPECT_EQ(full.table, (std::vector<TableLearning>{{"cangjie", "a", "日", 2}}));

  // "table" is position 4, the last of the five array positions.
  EXPECT_EQ(UserArchive::fieldFromKey("table").value(), 4u);
  EXPECT_EQ(enumFromName<UserArchiveFormat>("quillmark_user_data").value(), UserArchiveFormat::QuillmarkUserData);
}

}  // namespace
}  // namespace quillmark

// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/storage/user_data_result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/json/json_fields.h"
#include "engine/json/json_reader.h"
#include "engine/json/json_value.h"
#include "engine/storage/user_data.h"

namespace quillmark {
namespace {

// Empty data still writes every key, in a fixed order, with empty lists.
TEST(UserDataResult, WritesTheExportDocumentInKeyOrder) {
  EXPECT_EQ(writeUserDataResult(UserData{}),
            R"({"schema_version":1,"kind":"user_data","data":{"generation":0,"revision":0,)"
            R"("phrases":[],"overrides":[],"bigrams":[],"table":[]}})");

  UserData data;
  data.generation = 2;
  // Largest int64, which must be written digit for digit, not through a double.
  data.revision = 9223372036854775807;
  // Shows the number forms: -1.0 keeps its ".0", 1e-7 is written as such, and NaN becomes null;
  // the tab is escaped while 中 stays raw.
  data.phrases = {{"ab", "中\t", -1.0, 0.0}, {"cd", "x", 1e-7, std::nan("")}};
  data.overrides = {{"ab", "中"}};
  data.bigrams = {{"ab cd", "中", "x", -0.5}};
  // The quote in the current text is written escaped as \".
  data.table = {{"cangjie", "a", "日", 3}, {"simplex", "b", "\"", 1}};
  EXPECT_EQ(writeUserDataResult(data),
            R"({"schema_version":1,"kind":"user_data","data":{"generation":2,"revision":9223372036854775807,)"
            R"("phrases":[{"qstring":"ab","current":"中\t","probability":-1.0,"backoff":0.0},)"
            R"({"qstring":"cd","current":"x","probability":1e-7,"backoff":null}],)"
            R"("overrides":[{"qstring":"ab","current":"中"}],)"
            R"("bigrams":[{"qstring":"ab cd","previous":"中","current":"x","probability":-0.5}],)"
            R"("table":[{"method":"cangjie","code":"a","current":"日","count":3},)"
            R"({"method":"simplex","code":"b","current":"\"","count":1}]}})");
}

// The export document as a backup reads it: every key required, none unknown,
// each list through the same record readers that read an archive.
struct ExportedDocument {
  std::uint32_t schemaVersion = 0;
  std::string kind;
  UserData data;

  // Two ways in: streaming from a reader, or from an already parsed value; the round-trip test
  // checks that both read the same data.
  static JsonResult<ExportedDocument> fromJson(JsonReader& reader);
  static JsonResult<ExportedDocument> fromJsonValue(JsonValue&& value);
};

// Gives the nested "data" object the same two entry points, so the document's data field can name
// it as its codec.
struct UserDataCodec {
  static JsonResult<UserData> fromJson(JsonReader& reader);
  static JsonResult<UserData> fromJsonValue(JsonValue&& value);
};

using enum FieldPresence;
// Every key is Required, so a document missing any of them fails to read.
constexpr JsonField<UserData> kDataFields[] = {
    jsonField<&UserData::generation>("generation", Required), jsonField<&UserData::revision>("revision", Required),
    jsonField<&UserData::phrases>("phrases", Required),       jsonField<&UserData::overrides>("overrides", Required),
    jsonField<&UserData::bigrams>("bigrams", Required),       jsonField<&UserData::table>("table", Required),
};
constexpr JsonRecord<UserData> kDataRecord{{"struct UserData", "struct UserData with 6 elements"}, kDataFields};
JsonResult<UserData> UserDataCodec::fromJson(JsonReader& reader) { return kDataRecord.fromJson(reader); }
JsonResult<UserData> UserDataCodec::fromJsonValue(JsonValue&& value) {
  return kDataRecord.fromJsonValue(std::move(value));
}

constexpr JsonField<ExportedDocument> kDocumentFields[] = {
    jsonField<&ExportedDocument::schemaVersion>("schema_version", Required),
    jsonField<&ExportedDocument::kind>("kind", Required),
    jsonField<&ExportedDocument::data, UserDataCodec>("data", Required),
};
constexpr JsonRecord<ExportedDocument> kDocumentRecord{
    {"struct ExportedDocument", "struct ExportedDocument with 3 elements"}, kDocumentFields};
JsonResult<ExportedDocument> ExportedDocument::fromJson(JsonReader& reader) { return kDocumentRecord.fromJson(reader); }
JsonResult<ExportedDocument> ExportedDocument::fromJsonValue(JsonValue&& value) {
  return kDocumentRecord.fromJsonValue(std::move(value));
}

TEST(UserDataResult, ExportReadsBackThroughTheRecordReaders) {
  UserData data;
  data.generation = 7;
  data.revision = 41;
  // Extremes for the round trip: the smallest subnormal, a negative zero, values needing all 17
  // digits, quote, backslash and control characters, and empty strings.
  data.phrases = {{"ab", "中\"\\\x01", -1.5, std::numeric_limits<double>::denorm_min()},
                  {"ab", "中\"\\\x01", -1.5, -0.0},
                  {"", "", 1.2345678901234567e+19, 0.30000000000000004}};
  data.overrides = {{"ab", "中"}, {"a\tb", "/\x7f"}};
  data.bigrams = {{"ab cd", "", "x", -std::numeric_limits<double>::max()}};
  // The int64 minimum and maximum must come back exact.
  data.table = {{"cangjie", "a", "日", std::numeric_limits<std::int64_t>::min()},
                {"simplex", "b\n", "x", std::numeric_limits<std::int64_t>::max()}};
  const std::string text = writeUserDataResult(data);

  JsonReader reader(text);
  auto fromText = ExportedDocument::fromJson(reader);
  ASSERT_TRUE(fromText) << fromText.error().toString();
  ASSERT_TRUE(reader.finish());
  // The same text is parsed to a value first, then read through the value path.
  auto fromValue = ExportedDocument::fromJsonValue(*parseJson(text));
  ASSERT_TRUE(fromValue) << fromValue.error().toString();
  for (const ExportedDocument* read : {&*fromText, &*fromValue}) {
    EXPECT_EQ(read->schemaVersion, 1u);
    EXPECT_EQ(read->kind, "user_data");
    EXPECT_EQ(read->data, data);
    // EXPECT_EQ treats -0.0 as equal to 0.0, so the sign of the negative-zero backoff is checked
    // on its own.
    EXPECT_TRUE(std::signbit(read->data.phrases[1].backoff));
  }
}

}  // namespace
}  // namespace quillmark

// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/capi/reading_codec_call.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/capi/quillmark.h"
#include "tests/support/ffi_test_util.h"

namespace quillmark {
namespace {

using tinkle::test_support::CallOutcome;
using tinkle::test_support::lastError;
using tinkle::test_support::outcomeOf;

// Passes the view's bytes and length, so the request need not end in NUL, and hands the status and
// result slot to outcomeOf, whose fields the tests compare.
CallOutcome codec(std::string_view request) {
  quillmark_result* result = nullptr;
  const quillmark_status status = quillmark_reading_codec(request.data(), request.size(), &result);
  return outcomeOf(status, result);
}

// Builds the expected result document with its fields in a fixed order. The qstring and reading
// are pasted in unescaped, so a backslash in the qstring is passed already doubled, as the raw
// strings with \\O:W do.
std::string document(std::string_view qstring, std::string_view reading, int count) {
  return R"({"schema_version":1,"kind":"reading_codec","qstring":")" + std::string(qstring) + R"(","reading":")" +
         std::string(reading) + R"(","syllable_count":)" + std::to_string(count) + "}";
}

TEST(ReadingCodecCall, RequestsAndTheirOutcomes) {
  struct Case {
    std::string_view request;
    quillmark_status status;
    std::string error;  // the last error; on success the document follows
    std::string text;
  };
  // The second case shows encode reordering components. The syllable typed as ˇㄧㄋ comes back as
  // ㄋㄧˇ, and the whitespace separator is kept in the output reading.
  const Case cases[] = {
      // The conversions, with and without options; the count is the syllable count.
      {R"({"operation":"encode","reading":"ㄋㄧˇ,ㄏㄠˇ"})", 0, "", document(R"(\\O:W)", "ㄋㄧˇ,ㄏㄠˇ", 2)},
      {R"({"reading":"ˇㄧㄋ ㄏㄠˇ","options":{"separator":"whitespace"},"operation":"encode"})", 0, "",
       document(R"(\\O:W)", "ㄋㄧˇ ㄏㄠˇ", 2)},
      {R"({"operation":"encode","reading":""})", 0, "", document("", "", 0)},
      {R"({"operation":"decode","qstring":""})", 0, "", document("", "", 0)},
      {R"({"operation":"decode","qstring":"\\O:W"})", 0, "", document(R"(\\O:W)", "ㄋㄧˇ,ㄏㄠˇ", 2)},
      // The lenient default folds a key of 6160 or more; canonical refuses it.
      {R"({"operation":"decode","qstring":"0~"})", 0, "", document("0~", "ㄆ", 1)},
      {R"({"operation":"decode","qstring":"20"})", 0, "", document("20", "ㄆ", 1)},
      {R"({"operation":"decode","qstring":"0~","options":{"query":"canonical"}})", 1,
       "phonetic query contains an invalid two-byte key", ""},
      {R"({"operation":"decode","qstring":"\\O:"})", 1, "phonetic query has an incomplete two-byte key", ""},
      {R"({"operation":"decode","qstring":"\\O:","options":{"odd_tail":"ignore"}})", 0, "",
       document(R"(\\O:)", "ㄋㄧˇ", 1)},
      // Codec errors are reported by their own text.
      {R"({"operation":"encode","reading":"\u0000"})", 1, "reading codec input contains NUL", ""},
      {R"({"operation":"encode","reading":"ㄋx","options":{"components":"unique_known"}})", 1,
       "unknown phonetic component: x", ""},
      {R"({"operation":"encode","reading":"ㄋㄇ","options":{"components":"unique_known"}})", 1,
       "duplicate phonetic component class: ㄇ", ""},
      {R"({"operation":"encode","reading":"ㄋ,,ㄇ","options":{"empty":"reject"}})", 1,
       "reading contains an empty syllable", ""},
      {R"({"operation":"encode","reading":"ˇ","options":{"require_phonetic":true}})", 1,
       "reading syllable needs a phonetic component", ""},
      // Requests that do not decode.
      {"", 1, "invalid reading codec request: EOF while parsing a value at line 1 column 0", ""},
      {R"({"operation":"encode","reading":"","options":null})", 1,
       "invalid reading codec request: invalid type: null, expected struct EncodeOptions", ""},
      {R"({"operation":"encode"})", 1, "invalid reading codec request: missing field `reading`", ""},
      {R"({"operation":"encode","reading":""} x)", 1,
       "invalid reading codec request: trailing characters at line 1 column 37", ""},
  };
  for (const Case& c : cases) {
    // The request text labels any failing case.
    SCOPED_TRACE(c.request);
    const CallOutcome outcome = codec(c.request);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.error, c.error);
    // The count check below reads the number after the last colon of the expected text. For text
    // ending "syllable_count":2} the substring is 2}, and std::stoull stops at the brace, giving
    // 2. It runs only for successes, whose text is never empty, and failures expect count 0.
    EXPECT_EQ(outcome.text, c.text);
    // The count of the result object is the document's syllable count.
    EXPECT_EQ(outcome.count, c.status == QUILLMARK_OK ? std::stoull(c.text.substr(c.text.rfind(':') + 1)) : 0u);
  }
}

// The result slot is checked first. \xff is invalid UTF-8, yet the null slot is what gets
// reported.
TEST(ReadingCodecCall, ArgumentChecksComeFirst) {
  // The slot is tested before the text.
  EXPECT_EQ(quillmark_reading_codec("\xff", 1, nullptr), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "result output pointer is null");

  // The slot starts non-null, pointing at itself, so the expectation below proves that a failing
  // call writes nullptr into it.
  quillmark_result* result = reinterpret_cast<quillmark_result*>(&result);  // garbage the call must overwrite
  EXPECT_EQ(quillmark_reading_codec("\xff{}", 3, &result), QUILLMARK_ERROR_INVALID_UTF8);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(lastError(), "reading codec request is not valid UTF-8");

  // A null pointer with a nonzero length is refused as a null pointer.
  EXPECT_EQ(quillmark_reading_codec(nullptr, 2, &result), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "reading codec request pointer is null");
  // Length 3 takes in the NUL after {}, and that counted NUL is refused even though the text
  // before it is valid JSON.
  EXPECT_EQ(quillmark_reading_codec("{}\0", 3, &result), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "reading codec request contains an embedded NUL");
  // Length 0 with a null pointer is the empty text, refused only by the reader.
  EXPECT_EQ(quillmark_reading_codec(nullptr, 0, &result), QUILLMARK_ERROR_INVALID_INPUT);
  // This is the same reader message as the empty request in the table, so a null pointer with
  // length 0 is handled as empty text.
  EXPECT_EQ(lastError(), "invalid reading codec request: EOF while parsing a value at line 1 column 0");
}

}  // namespace
}  // namespace quillmark

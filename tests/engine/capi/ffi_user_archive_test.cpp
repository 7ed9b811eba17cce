// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of quillmark_validate_user_archive through the C function.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/capi/quillmark.h"
#include "tests/support/ffi_test_util.h"

namespace {

using tinkle::test_support::lastError;

// Each case goes to quillmark_validate_user_archive as a pointer and a byte count, and both the
// returned status and the last error text are compared; a successful case expects an empty error
// text.
TEST(FfiUserArchive, ChecksWithoutStoringAnything) {
  constexpr std::string_view kPhrase = R"({"qstring":"\\O","current":"你","probability":-1,"backoff":0})";
  // The same phrase twice still parses as JSON, so the refusal comes from the model check, with
  // status 4 and its own message, not from the reader.
  const std::string duplicate = R"({"format":"quillmark_user_data","schema_version":1,"phrases":[)" +
                                std::string(kPhrase) + "," + std::string(kPhrase) + "]}";
  struct Case {
    const char* name;
    std::string archive;
    quillmark_status status;
    std::string_view error;
  };
  // Statuses are plain numbers here. In the trailing case the valid object spans columns 1 to 64,
  // so the extra ] is reported at column 65.
  const Case cases[] = {
      {"minimal", R"({"format":"quillmark_user_data","schema_version":1,"phrases":[]})", 0, ""},
      {"every part",
       R"( {"format":"quillmark_user_data","schema_version":1,"phrases":[)" + std::string(kPhrase) +
           R"(],"smart":{"overrides":[],"bigrams":[]},"table":[]} )",
       0, ""},
      {"version 2", R"({"format":"quillmark_user_data","schema_version":2,"phrases":[]})", 1,
       "invalid input: unsupported user archive schema version"},
      {"duplicate phrase", duplicate, 4, "invalid model data: duplicate custom phrase"},
      {"empty", "", 1, "invalid user archive: EOF while parsing a value at line 1 column 0"},
      {"not JSON", "archive", 1, "invalid user archive: expected value at line 1 column 1"},
      {"trailing", R"({"format":"quillmark_user_data","schema_version":1,"phrases":[]}])", 1,
       "invalid user archive: trailing characters at line 1 column 65"},
      {"not UTF-8", "{\"format\":\"\xff\"}", 2, "user archive is not valid UTF-8"},
      {"NUL", std::string("{}\0", 3), 1, "user archive contains an embedded NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quillmark_validate_user_archive(c.archive.data(), c.archive.size()), c.status);
    EXPECT_EQ(lastError(), c.error);
  }
  // A null pointer with a nonzero length is refused before any text is read.
  EXPECT_EQ(quillmark_validate_user_archive(nullptr, 1), QUILLMARK_ERROR_INVALID_INPUT);
  EXPECT_EQ(lastError(), "user archive pointer is null");
}

}  // namespace

// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/json/engine_error.h"

#include <gtest/gtest.h>

#include "engine/json/result.h"

namespace quillmark {
namespace {

// Each row builds an error either through a named factory or from a kind and a message. toString
// must give a fixed phrase for the kind, then ": ", then the message unchanged.
TEST(EngineError, ReportsKindTextThenMessage) {
  struct Case {
    EngineError error;
    std::string_view text;
  };
  const Case cases[] = {
      {EngineError::invalidInput("x"), "invalid input: x"},
      {EngineError::openModel("unable to open database file"), "could not open model: unable to open database file"},
      {EngineError::invalidSchema("missing table unigrams"), "invalid model schema: missing table unigrams"},
      {EngineError::queryFailed("database is locked"), "model query failed: database is locked"},
      {EngineError::invalidData("bad"), "invalid model data: bad"},
      {{EngineErrorKind::OpenUserDatabase, "Permission denied"}, "could not open user database: Permission denied"},
      {{EngineErrorKind::UserDatabaseFailed, "database is locked"}, "user database query failed: database is locked"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.toString(), c.text);
  }
}

// A Result is true only while it holds a value. Assigning an EngineError makes it false and keeps
// the message for error(). A default-built Result<void> counts as success.
TEST(Result, HoldsValueOrError) {
  Result<int> ok = 3;
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, 3);
  Result<int> failed = EngineError::queryFailed("no");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "no");
  Result<void> done;
  EXPECT_TRUE(done);
  Result<void> notDone = EngineError::invalidData("x");
  EXPECT_FALSE(notDone);
}

}  // namespace
}  // namespace quillmark

// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/storage/user_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/temp_dir.h"
#include "tests/support/user_database_fixture.h"

namespace quillmark {
namespace {

using tinkle::test_support::buildUserDatabase;
using tinkle::test_support::TempDir;

// databasePathFromText returns the text byte for byte with no normalising: "data/../user.db" keeps
// its "..". The only refusals are an empty view and one holding a NUL byte.
TEST(UserFiles, DatabasePathFromTextKeepsTheBytesAndRefusesEmptyOrNul) {
  auto relative = databasePathFromText("data/../user.db");
  ASSERT_TRUE(relative);
  EXPECT_EQ(*relative, "data/../user.db");
  // The second bad view is given an explicit length of 3 so that its embedded NUL is kept; built
  // from a plain C string it would stop at the NUL and test only "a".
  for (std::string_view bad : {std::string_view(), std::string_view("a\0b", 3)}) {
    auto path = databasePathFromText(bad);
    ASSERT_FALSE(path);
    EXPECT_EQ(path.error().toString(), "invalid input: database path must be nonempty and contain no NUL");
  }
}

// Every case names a path that either reaches model.db's file or not, and requireDistinctFiles
// must fail for exactly the former, whichever way the name gets there.
TEST(UserFiles, RequireDistinctFilesSeesThroughAliases) {
  TempDir dir;
  const std::string model = dir.file("model.db");
  { std::ofstream(model) << "x"; }
  { std::ofstream(dir.file("other.db")) << "y"; }
  // A symlink and a hard link both reach model.db's file, the hard link with no link visible in
  // its path at all.
  ASSERT_EQ(symlink(model.c_str(), dir.file("symlink.db").c_str()), 0);
  ASSERT_EQ(link(model.c_str(), dir.file("hardlink.db").c_str()), 0);
  struct Case {
    std::string path;
    bool same;
  };
  // "//./model.db" doubles the separator and adds a dot component, so comparing the text would
  // call it different. missing.db does not exist and must count as distinct rather than as an
  // error.
  const Case cases[] = {
      {model, true},
      {dir.file("symlink.db"), true},
      {dir.file("hardlink.db"), true},
      {dir.path() + "//./model.db", true},
      {dir.file("other.db"), false},
      {dir.file("missing.db"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto distinct = requireDistinctFiles(c.path, model, "user database must differ from shared model");
    // distinct converts to false on failure, so a failure is expected for exactly the cases marked
    // same, and only those are checked for the message.
    EXPECT_EQ(!distinct, c.same);
    if (!distinct) {
      EXPECT_EQ(distinct.error().toString(), "invalid input: user database must differ from shared model");
    }
  }
}

TEST(UserFiles, OpenImportSourceOpensRegularFilesReadOnlyAndQueryOnly) {
  TempDir dir;
  const std::string user = dir.file("user.db");
  buildUserDatabase(user);
  ASSERT_EQ(symlink(user.c_str(), dir.file("link.db").c_str()), 0);
  // The source is opened through the symlink, so the regular-file check follows it to user.db
  // instead of refusing the link itself.
  auto source = openImportSource(dir.file("link.db"));
  ASSERT_TRUE(source) << source.error().toString();
  auto readOnly = source->mainIsReadOnly();
  ASSERT_TRUE(readOnly);
  EXPECT_TRUE(*readOnly);
  // Any write through the returned connection must fail with SQLite's read-only message.
  auto write = source->execute("DELETE FROM user_unigrams");
  ASSERT_FALSE(write);
  EXPECT_EQ(write.error().message, "attempt to write a readonly database");

  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
  struct Case {
    std::string path;
    std::string error;
  };
  // A directory is refused by the regular-file check before any open; a missing path fails at the
  // open with the system's error text.
  const Case cases[] = {
      {dir.file("folder"), "invalid input: source must be a regular file"},
      {dir.file("missing.db"), "could not open model: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto opened = openImportSource(c.path);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().toString(), c.error);
  }
}

}  // namespace
}  // namespace quillmark

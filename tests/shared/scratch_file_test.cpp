// SPDX-License-Identifier: LGPL-2.1-or-later
#include "shared/scratch_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/temp_dir.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// The files in `directory`, by name.
std::vector<std::string> entries(const std::string& directory) {
  std::vector<std::string> names;
  // directory_iterator gives no defined order; callers compare only with empty or one-entry lists.
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  return names;
}

TEST(ScratchFile, IsAnEmptyOwnerOnlyFileBesideThePathWhateverTheUmask) {
  tinkle::test_support::TempDir dir;
  const std::string target = dir.file("model.db");
  const mode_t saved = ::umask(0277);  // would leave the owner unable to write
  std::error_code error;
  const std::string first = createScratchFileBeside(target, "model.db.tmp-", error);
  // Two calls with the same prefix must produce different names.
  const std::string second = createScratchFileBeside(target, "model.db.tmp-", error);
  ::umask(saved);
  ASSERT_FALSE(error) << error.message();
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fs::path(name).parent_path(), fs::path(dir.path()));
    const std::string base = fs::path(name).filename().string();
    // The name is the 13-character prefix plus 6 generated characters.
    ASSERT_EQ(base.size(), std::string("model.db.tmp-").size() + 6);
    EXPECT_EQ(base.substr(0, 13), "model.db.tmp-");
    struct stat status {};
    ASSERT_EQ(::stat(name.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    // 0600 even though the umask of 0277 would have removed the owner's write bit.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(status.st_size, 0);
  }
  // Only scratch files are created; the target itself is not.
  EXPECT_FALSE(fs::exists(target));
}

TEST(ScratchFile, PathWithoutDirectoryUsesTheWorkingDirectory) {
  tinkle::test_support::TempDir dir;
  const fs::path saved = fs::current_path();
  fs::current_path(dir.path());
  std::error_code error;
  // A bare file name gives a result with no directory part, relative to the working directory; the
  // directory then holds exactly that file.
  const std::string name = createScratchFileBeside("user.db", ".new-", error);
  fs::current_path(saved);
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(fs::path(name).parent_path(), fs::path());
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{name});
}

TEST(ScratchFile, MissingDirectoryIsAnErrorAndLeavesNothing) {
  tinkle::test_support::TempDir dir;
  std::error_code error;
  EXPECT_EQ(createScratchFileBeside(dir.file("missing/user.db"), ".new-", error), "");
  // Failure returns an empty name and ENOENT in the generic category.
  EXPECT_EQ(error, std::error_code(ENOENT, std::generic_category()));
  EXPECT_TRUE(entries(dir.path()).empty());
}

}  // namespace
}  // namespace quillmark

// SPDX-License-Identifier: LGPL-2.1-or-later
// ffi_concurrent_writers_test.cpp — several processes writing one user database at
// once: a write that meets another process's transaction waits for it instead of
// failing the operation.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/capi/quillmark.h"
#include "tests/support/ffi_test_util.h"
#include "tests/support/model_fixture.h"
#include "tests/support/temp_dir.h"

namespace tinkle::test_support {
namespace {

constexpr int kWriters = 4;
constexpr int kRounds = 25;

// One writer process: adds and removes a phrase of its own, round after round.
// Returns the number of failed operations and keeps the first failure's text.
int writeRounds(const std::string& model, const std::string& config, const std::string& text,
                const std::string& failureFile) {
  quillmark_input_session* raw = nullptr;
  if (quillmark_session_open(model.data(), model.size(), config.data(), config.size(), &raw) != QUILLMARK_OK) {
    std::ofstream(failureFile) << "open: " << lastError();
    return 1;
  }
  const SessionPtr session(raw);
  const std::string add = R"({"type":"add_user_phrase","qstring":"\\O","text":")" + text + R"("})";
  const std::string remove = R"({"type":"remove_user_phrase","qstring":"\\O","text":")" + text + R"("})";
  int failures = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (const std::string* operation : {&add, &remove}) {
      quillmark_result* result = nullptr;
      if (quillmark_session_apply(session.get(), operation->data(), operation->size(), &result) != QUILLMARK_OK) {
        if (failures++ == 0) std::ofstream(failureFile) << lastError();
      }
      quillmark_result_free(&result);
    }
  }
  return failures;
}

TEST(ConcurrentWriters, EveryOperationSucceeds) {
  TempDir dir;
  const std::string model = buildTestModel(dir);
  const std::string config = R"({"method":"traditional","user_database":")" + dir.file("quillmark-user.db") + R"("})";
  quillmark_input_session* first = nullptr;  // creates the database before the writers race
  ASSERT_EQ(quillmark_session_open(model.data(), model.size(), config.data(), config.size(), &first), QUILLMARK_OK);
  quillmark_session_free(&first);

  const char* const texts[kWriters] = {"甲", "乙", "丙", "丁"};
  std::vector<pid_t> children;
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int failures = writeRounds(model, config, texts[writer], dir.file("failure-" + std::to_string(writer)));
      _exit(failures > 100 ? 100 : failures);
    }
    children.push_back(child);
  }
  for (int writer = 0; writer < kWriters; ++writer) {
    int status = 0;
    ASSERT_EQ(waitpid(children[writer], &status, 0), children[writer]);
    ASSERT_TRUE(WIFEXITED(status));
    std::ifstream failure(dir.file("failure-" + std::to_string(writer)));
    const std::string firstFailure((std::istreambuf_iterator<char>(failure)), std::istreambuf_iterator<char>());
    EXPECT_EQ(WEXITSTATUS(status), 0) << "writer " << writer << " failed operations, first: " << firstFailure;
  }
}

}  // namespace
}  // namespace tinkle::test_support

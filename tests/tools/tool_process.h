// SPDX-License-Identifier: LGPL-2.1-or-later
// tool_process.h — runs the built quillmark-phrases program as a child process with
// an explicit environment, and a fixture that gives it a test model and a temp HOME.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tinkle::test_support {

struct ToolRun {
  int status = -1;  // exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs the program with `arguments` (the program name is added) and exactly the
// variables of `environment` ("NAME=value"; sanitizer options of this process are
// passed on), in `workingDirectory` when it is not empty. With `closedStdout` the
// program starts without a standard output, so every write to it fails.
ToolRun runTool(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                const std::string& workingDirectory = {}, bool closedStdout = false);

// The whole content of a file; throws when it cannot be read.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);

// A temp dir holding the test model (the data directory) and a HOME, "home", whose
// default user database the program uses.
class ToolTest : public testing::Test {
 protected:
  ToolTest();

  std::string dataDirectory() const { return dir_.path(); }
  std::string home() const { return dir_.file("home"); }
  std::string userDatabase() const { return home() + "/.local/share/marigold-tinkle/quillmark-user.db"; }
  std::vector<std::string> environment() const;

  ToolRun run(const std::vector<std::string>& arguments) const { return runTool(arguments, environment()); }
  // Runs a command that must succeed with `expectedOut` and nothing on standard error.
  void runOk(const std::vector<std::string>& arguments, const std::string& expectedOut) const;

  TempDir dir_;
  std::string modelPath_;
};

// The stdout text of every successful edit, import and reset.
inline constexpr char kUpdatedLine[] = "已更新 Quillmark 使用者資料。\n";

}  // namespace tinkle::test_support

// SPDX-License-Identifier: LGPL-2.1-or-later
// tool_process.cpp — fork and exec of the phrase tool with captured output.
#include "tests/tools/tool_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "tests/support/model_fixture.h"

namespace tinkle::test_support {
namespace {

// Closes the capture files, and tmpfile files are removed on close, on every exit from runTool,
// including throws.
struct CloseFile {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// Rewinds because the child wrote through a duplicate of the same descriptor, which shares the
// file offset and leaves it at the end.
std::string readAll(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  return text;
}

// The pointers point into texts, so texts must outlive the result and must not be changed; the
// trailing nullptr ends the list as execve requires.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ToolRun runTool(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                const std::string& workingDirectory, bool closedStdout) {
  // argv[0] is the program path, which execve also uses as the file to run.
  std::vector<std::string> argv{TINKLE_PHRASES_PROGRAM};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envp = environment;
  // The child sees only the given environment, so sanitizer options are passed on explicitly to
  // keep a sanitized child configured.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) envp.push_back(std::string(name) + "=" + value);
  }
  // Built before fork so that the child needs no allocation before exec.
  std::vector<char*> argvPointers = pointersTo(argv);
  std::vector<char*> envpPointers = pointersTo(envp);
  const File out(std::tmpfile());
  const File err(std::tmpfile());
  if (!out || !err) throw std::runtime_error("cannot create capture files");

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {  // only async-signal-safe calls until exec
    // Any setup failure exits 127, the same code as a failed execve.
    if ((!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) ||
        dup2(fileno(out.get()), STDOUT_FILENO) < 0 || dup2(fileno(err.get()), STDERR_FILENO) < 0) {
      _exit(127);
    }
    // Closing stdout after the redirection lets a test check how the tool handles an unwritable
    // standard output.
    if (closedStdout) close(STDOUT_FILENO);
    execve(argvPointers[0], argvPointers.data(), envpPointers.data());
    _exit(127);
  }
  int wstatus = 0;
  if (waitpid(child, &wstatus, 0) != child) throw std::runtime_error("waitpid failed");
  // A child ended by a signal reports status -1, which no expected exit code matches.
  return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, readAll(out.get()), readAll(err.get())};
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  // The flush result is checked so that a failed write throws instead of leaving a short file
  // unnoticed.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// The home directory is created up front because every run passes it as HOME.
ToolTest::ToolTest() : modelPath_(buildTestModel(dir_)) { std::filesystem::create_directory(home()); }

// Only HOME and the data directory are passed, so no user-database or XDG variables from the test
// process reach the tool.
std::vector<std::string> ToolTest::environment() const {
  return {"HOME=" + home(), "MARIGOLD_TINKLE_DATA_DIR=" + dataDirectory()};
}

// Uses arguments[0] to label failures, so arguments must not be empty.
void ToolTest::runOk(const std::vector<std::string>& arguments, const std::string& expectedOut) const {
  const ToolRun result = run(arguments);
  EXPECT_EQ(result.status, 0) << arguments[0] << ": " << result.err;
  EXPECT_EQ(result.out, expectedOut) << arguments[0];
  EXPECT_EQ(result.err, "") << arguments[0];
}

}  // namespace tinkle::test_support

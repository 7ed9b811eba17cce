// SPDX-License-Identifier: LGPL-2.1-or-later
// config_home.cpp — the private configuration directory behind every option test.
#include "tests/frontend/config/config_home.h"

#include <fcitx-config/iniparser.h>
#include <fcitx-utils/standardpath.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

#include "frontend/config/config_file.h"
#include "tests/support/temp_dir.h"

namespace tinkle::frontend::test {
namespace {

// Fcitx reads these variables once, when it first resolves a path, so they are set
// for the whole program before any test runs.
class ConfigHome final : public testing::Environment {
 public:
  void SetUp() override {
    // The TempDir is held for the whole program, and every path below is made inside it.
    dir_ = std::make_unique<test_support::TempDir>();
    // HOME and the XDG configuration paths point into the temporary directory, so no test reads or
    // writes the configuration of the user running it.
    setenv("HOME", dir_->path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir_->file("config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", dir_->file("system").c_str(), 1);
    setenv("SKIP_FCITX_PATH", "1", 1);
    // Else Fcitx makes a runtime directory of its own in the temporary directory.
    std::filesystem::create_directory(dir_->file("runtime"));
    // The XDG base directory rules expect a runtime directory with mode 0700 that only its owner
    // can use.
    std::filesystem::permissions(dir_->file("runtime"), std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", dir_->file("runtime").c_str(), 1);
  }
  // Releases the TempDir once, after all tests have finished.
  void TearDown() override { dir_.reset(); }

 private:
  std::unique_ptr<test_support::TempDir> dir_;
};

// gtest takes ownership of the environment and runs its SetUp before the first test. The constant
// exists only so that this registration runs during static initialisation.
[[maybe_unused]] testing::Environment* const kConfigHome = testing::AddGlobalTestEnvironment(new ConfigHome);

// Only leaves are written, as "path=value" lines, so a section node's own value never shows up.
// For example, a tree holding A/x = 1 gives "A/x=1\n".
void collectLeaves(const fcitx::RawConfig& node, const std::string& path, std::string& out) {
  if (!node.hasSubItems()) {
    out += path + "=" + node.value() + "\n";
    return;
  }
  for (const std::string& name : node.subItems()) {
    collectLeaves(*node.get(name), path.empty() ? name : path + "/" + name, out);
  }
}

}  // namespace

std::string storedFilePath() {
  return fcitx::StandardPath::global().userDirectory(fcitx::StandardPath::Type::PkgConfig) + "/" + kConfigFile;
}

// remove_all also deletes a directory standing at the path, and does nothing when the path is
// missing.
void removeStoredFile() { std::filesystem::remove_all(storedFilePath()); }

void writeStoredTree(const fcitx::RawConfig& tree) {
  // An ASSERT inside a helper returns only from the helper. The calling test is marked failed but
  // keeps running.
  ASSERT_TRUE(fcitx::safeSaveAsIni(tree, fcitx::StandardPath::Type::PkgConfig, kConfigFile));
}

fcitx::RawConfig readStoredTree() {
  fcitx::RawConfig tree;
  // The result of the read is ignored, so a missing or unreadable file gives an empty tree.
  fcitx::readAsIni(tree, fcitx::StandardPath::Type::PkgConfig, kConfigFile);
  return tree;
}

fcitx::RawConfig treeOf(std::initializer_list<std::pair<std::string, std::string>> values) {
  fcitx::RawConfig tree;
  // Setting a value by path creates any missing sections along the way, so "A/x" makes section A
  // with leaf x.
  for (const auto& [path, value] : values) tree.setValueByPath(path, value);
  return tree;
}

std::string leavesText(const fcitx::RawConfig& tree) {
  std::string out;
  collectLeaves(tree, "", out);
  return out;
}

std::vector<std::string> sortedLeaves(const fcitx::RawConfig& tree) {
  std::vector<std::string> lines;
  std::istringstream text(leavesText(tree));
  // Splits the text into one "path=value" line per leaf. Sorting them removes any difference in
  // order between the two trees being compared.
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace tinkle::frontend::test

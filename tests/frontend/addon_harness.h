// SPDX-License-Identifier: LGPL-2.1-or-later
// addon_harness.h — a real fcitx::Instance in the test process with the built addon
// loaded (no display, no D-Bus), one recording input context, and a tiny data
// directory: the test model, a Traditional-to-Simplified table and phrase collections.
#pragma once

#include <fcitx/inputcontext.h>
#include <fcitx/instance.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tinkle::test_support {

// An input context that records what the input method sends to the application.
class RecordingContext final : public fcitx::InputContext {
 public:
  RecordingContext(fcitx::InputContextManager& manager, std::string frontend);
  ~RecordingContext() override;
  const char* frontend() const override { return frontend_.c_str(); }

  std::string committed;               // all commits, concatenated
  std::vector<std::string> forwarded;  // "BackSpace", "Return up", ...
  int preeditUpdates = 0;              // preedits sent to the application

 protected:
  void commitStringImpl(const std::string& text) override { committed += text; }
  void deleteSurroundingTextImpl(int, unsigned int) override {}
  void forwardKeyImpl(const fcitx::ForwardKeyEvent& event) override;
  void updatePreeditImpl() override { ++preeditUpdates; }

 private:
  std::string frontend_;
};

// The data files the harness writes besides the model.
inline constexpr std::string_view kSimplifiedTable = "%chardef begin\n書 书\n國 国\n們 们\n%chardef end\n";
inline constexpr std::string_view kFernbridgePhrases = "中文 9\n中國 8\n中間 7\n台灣 5\n你好 6\n你們 4\n";

// Where the harness's data directory takes its files from.
struct HarnessData {
  std::string modelEdit = {};  // SQL run on the test model after its script
  bool withModel = true;
  bool withSimplifiedTable = true;
  std::string_view simplifiedTable = kSimplifiedTable;  // text of tc2sc.cin
  std::string realDataDir = {};                         // when set, the generated data directory is used instead
  std::string options = {};                             // text of conf/marigold-tinkle.conf, read at start-up
  std::string frontend = "marigold-tinkle-test";        // the context's front-end name ("xim" for an XIM client)
};

class AddonHarness {
 public:
  explicit AddonHarness(const HarnessData& data = {});
  ~AddonHarness();

  fcitx::Instance& instance() { return *instance_; }
  RecordingContext& context() { return *context_; }
  const TempDir& dir() const { return dir_; }
  const std::string& dataDir() const { return dataDir_; }
  // The user database of the context's sessions.
  std::string userDatabasePath() const { return dir_.file("user/marigold-tinkle/quillmark-user.db"); }

  // Writes the options file and has the addon reload it.
  void reloadOptions(std::string_view ini);
  // The addon's engine, as Fcitx holds it.
  fcitx::InputMethodEngine& engine();

  // Makes `inputMethod` the context's current input method.
  void switchTo(const std::string& inputMethod);

  // Sends one key event; returns whether the addon (or a watcher) consumed it.
  bool send(const fcitx::Key& key, bool release = false, int time = 0);
  // A further context of the instance, focused, on `inputMethod`; the caller owns it.
  std::unique_ptr<RecordingContext> newContext(const std::string& inputMethod);
  // Press and release of one key; returns whether the press was consumed.
  bool tap(const fcitx::Key& key);
  // Taps each key of a script: single characters ("su3"), and named keys in angle
  // brackets with optional modifiers ("<space>", "<Shift+space>", "<Control+backslash>").
  void type(std::string_view script);
  // The same, into another context of the instance.
  void typeInto(fcitx::InputContext& ic, std::string_view script);

  std::string preedit();  // client preedit when the context has that capability, else the panel's
  std::string auxUp();
  std::string auxDown();
  std::vector<std::string> candidates();  // the candidate list's words, in order
  int candidateCursor();
  std::string subMode();
  // Clicks candidate `index` of the current list, as a mouse click in the panel would.
  void clickCandidate(int index);

 private:
  TempDir dir_;
  std::string dataDir_;
  std::vector<std::string> args_;
  std::unique_ptr<fcitx::Instance> instance_;
  std::unique_ptr<RecordingContext> context_;
};

// Sets up Fcitx's paths for this process on first use and returns the scratch
// directory of its configuration and data homes. A test that builds a harness in a
// child of runUnprivileged calls it first and hands the child this directory.
std::string fcitxHome();

// Damages a database under an open session as a broken file can: a schema entry
// named by bytes that are not UTF-8. Every later statement on it fails with a
// message that holds those bytes.
void damageSchema(const std::string& path);

// Makes every later write to a user database fail with a message that is not UTF-8.
void failUserDatabaseWrites(const std::string& path);

}  // namespace tinkle::test_support

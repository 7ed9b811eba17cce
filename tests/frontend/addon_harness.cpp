// SPDX-License-Identifier: LGPL-2.1-or-later
// addon_harness.cpp — boots Fcitx with the addon for in-process tests.
#include "tests/frontend/addon_harness.h"

#include <fcitx-utils/testing.h>
#include <fcitx/addonmanager.h>
#include <fcitx/candidatelist.h>
#include <fcitx/inputmethodengine.h>
#include <fcitx/inputmethodgroup.h>
#include <fcitx/inputmethodmanager.h>
#include <fcitx/inputpanel.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <utility>

#include "tests/support/model_fixture.h"
#include "tests/support/unprivileged.h"

// Fontconfig keeps its configuration until exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace tinkle::test_support {
namespace {

namespace fs = std::filesystem;

// Runs `sql` on an existing database through a plain connection of its own, which
// may write the schema table.
void execute(const std::string& path, const std::string& sql) {
  sqlite3* raw = nullptr;
  // READWRITE without CREATE makes a missing file an error instead of a new empty database.
  const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  // The handle is owned before the status is checked because sqlite3_open_v2 can return a handle
  // even when it fails, and that handle still has to be closed.
  std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, sqlite3_close_v2);
  if (opened != SQLITE_OK) throw std::runtime_error("cannot open " + path);
  if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    // The message is read while db is still open; the unique_ptr closes it after the exception is
    // built.
    throw std::runtime_error("SQL failed on " + path + ": " + sqlite3_errmsg(db.get()));
  }
}

// Binary mode and truncation make the file exactly the given bytes. A failed open or write leaves
// the stream bad, which the single check after the write catches.
void writeFile(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

// Fcitx resolves its paths once per process, so the search paths, the user
// configuration directory and the runtime directory are set up once, before the first
// Instance, in the process's scratch directory. The addon is loaded from readable
// copies, which a child of runUnprivileged needs when the build tree lies in a
// directory only root can enter.
std::string fcitxHome() {
  // A function-local static is initialised once per process, so only the first call builds the
  // copies and sets the environment; later calls just return the path.
  static const std::string home = [] {
    const std::string addonDir = readableCopy(TINKLE_ADDON_DIR);
    fcitx::setupTestingEnvironment(addonDir, {addonDir}, {readableCopy(TINKLE_FCITX_DATA_DIR)});
    const TempDir& scratch = processScratchDir();
    const std::string path = scratch.file("fcitx-home");
    const std::string runtime = scratch.file("runtime");
    for (const std::string& dir : {path, runtime}) {
      fs::create_directory(dir);
      // Replacing the permissions with owner_all gives mode 0700 whatever the umask left.
      fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    }
    ::unsetenv("SKIP_FCITX_USER_PATH");  // else Fcitx never writes the configuration
    ::setenv("FCITX_CONFIG_HOME", (path + "/config").c_str(), 1);
    ::setenv("FCITX_DATA_HOME", (path + "/data").c_str(), 1);
    // Else Fcitx makes a runtime directory of its own in the temporary directory.
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    return path;
  }();
  return home;
}

// writable_schema lets this insert a schema row holding an unfinished CREATE TABLE. Raising
// schema_version forces every other open connection to reparse the schema, where it meets that row
// and fails.
void damageSchema(const std::string& path) {
  // A schema change is seen by other connections only through a new schema version.
  execute(path,
          "PRAGMA writable_schema=ON;"
          "INSERT INTO sqlite_master VALUES('table','x\xFF','x\xFF',0,'CREATE TABLE \"x\xFF\"(');"
          "PRAGMA schema_version=1000;");
}

// A BEFORE UPDATE trigger aborts every update of quillmark_metadata with its fixed message, so any
// write that touches that table fails and reports that message.
void failUserDatabaseWrites(const std::string& path) {
  execute(path,
          "CREATE TRIGGER \"x\xFF\" BEFORE UPDATE ON quillmark_metadata BEGIN SELECT RAISE(ABORT, 'x\xFF'); END;");
}

RecordingContext::RecordingContext(fcitx::InputContextManager& manager, std::string frontend)
    : fcitx::InputContext(manager, "marigold-tinkle-test"), frontend_(std::move(frontend)) {
  // created() registers the context with the manager once the base is built; the destructor's
  // destroy() is the matching call.
  created();
}

RecordingContext::~RecordingContext() { destroy(); }

void RecordingContext::forwardKeyImpl(const fcitx::ForwardKeyEvent& event) {
  // Each forwarded event is recorded as the key's text, with " up" added for a release.
  forwarded.push_back(event.rawKey().toString() + (event.isRelease() ? " up" : ""));
}

AddonHarness::AddonHarness(const HarnessData& data) {
  // fcitxHome must run before anything else, since it sets FCITX_CONFIG_HOME, which is read on the
  // next line.
  fcitxHome();
  const std::string configHome = std::getenv("FCITX_CONFIG_HOME");
  // The configuration directory is wiped for each harness so that options written by an earlier
  // test do not carry over.
  fs::remove_all(configHome);
  fs::create_directories(configHome + "/conf");
  writeFile(configHome + "/conf/marigold-tinkle.conf", data.options);
  if (data.realDataDir.empty()) {
    fs::create_directories(dir_.file("data/associated-phrases"));
    if (data.withModel) {
      // The model is built in a temporary directory that is deleted at the end of this block, so
      // it is copied into the harness's own data directory.
      TempDir modelDir;
      fs::copy_file(buildTestModel(modelDir, data.modelEdit), dir_.file("data/smart-mandarin.db"));
    }
    if (data.withSimplifiedTable) writeFile(dir_.file("data/tc2sc.cin"), data.simplifiedTable);
    writeFile(dir_.file("data/associated-phrases/display-names.tsv"), "source\tdisplay\nFernbridge\t常用\n");
    writeFile(dir_.file("data/associated-phrases/Fernbridge.occ"), kFernbridgePhrases);
  }
  // Both variables are set before the Instance is created; the user database path lies under dir_,
  // so each harness starts with no learnt data.
  dataDir_ = data.realDataDir.empty() ? dir_.file("data") : data.realDataDir;
  ::setenv("MARIGOLD_TINKLE_DATA_DIR", dataDir_.c_str(), 1);
  ::setenv("MARIGOLD_TINKLE_QUILLMARK_USER_DB", dir_.file("user/marigold-tinkle/quillmark-user.db").c_str(), 1);

  // args_ is a member because argv points into its strings.
  args_ = {"marigold-tinkle-test", "--disable=all", "--enable=testim,testui,marigold-tinkle"};
  std::vector<char*> argv;
  for (std::string& arg : args_) argv.push_back(arg.data());
  // Setting optind to 0 makes getopt start over, as a second Instance in the same process would
  // otherwise begin where the last one stopped.
  optind = 0;  // Instance parses its arguments with getopt
  instance_ = std::make_unique<fcitx::Instance>(static_cast<int>(argv.size()), argv.data());
  instance_->addonManager().registerDefaultLoader(nullptr);
  instance_->initialize();

  fcitx::InputMethodGroup group("Default");
  // The group holds the US keyboard and the three addon methods, which switchTo and newContext
  // select by name.
  group.inputMethodList() = {
      fcitx::InputMethodGroupItem("keyboard-us"), fcitx::InputMethodGroupItem("marigold-tinkle-bopomofo"),
      fcitx::InputMethodGroupItem("marigold-tinkle-cangjie"), fcitx::InputMethodGroupItem("marigold-tinkle-simplex")};
  group.setDefaultLayout("us");
  instance_->inputMethodManager().setGroup(std::move(group));

  context_ = std::make_unique<RecordingContext>(instance_->inputContextManager(), data.frontend);
  context_->focusIn();
  switchTo("marigold-tinkle-bopomofo");
}

AddonHarness::~AddonHarness() {
  // The context is destroyed first because it is registered with the Instance's input-context
  // manager.
  context_.reset();
  instance_.reset();
}

void AddonHarness::reloadOptions(std::string_view ini) {
  writeFile(std::string(std::getenv("FCITX_CONFIG_HOME")) + "/conf/marigold-tinkle.conf", ini);
  engine().reloadConfig();
}

fcitx::InputMethodEngine& AddonHarness::engine() { return *instance_->inputMethodEngine("marigold-tinkle-bopomofo"); }

void AddonHarness::switchTo(const std::string& inputMethod) {
  instance_->setCurrentInputMethod(context_.get(), inputMethod, true);
}

bool AddonHarness::send(const fcitx::Key& key, bool release, int time) {
  fcitx::KeyEvent event(context_.get(), key, release, time);
  // Sends a single press or release and returns whether the input method consumed it.
  return context_->keyEvent(event);
}

std::unique_ptr<RecordingContext> AddonHarness::newContext(const std::string& inputMethod) {
  auto ic = std::make_unique<RecordingContext>(instance_->inputContextManager(), "marigold-tinkle-test");
  ic->focusIn();
  instance_->setCurrentInputMethod(ic.get(), inputMethod, true);
  return ic;
}

bool AddonHarness::tap(const fcitx::Key& key) {
  // Only the press decides the result; the release is sent so the engine sees a complete tap.
  const bool consumed = send(key);
  send(key, true);
  return consumed;
}

void AddonHarness::type(std::string_view script) { typeInto(*context_, script); }

// In a script, a plain character is a key, and <Name> is a key by its Fcitx name. For example,
// "su3<Return>" taps s, u, 3 and Return, each as a press then a release. An empty or unclosed <…>
// or an unknown name throws invalid_argument.
void AddonHarness::typeInto(fcitx::InputContext& ic, std::string_view script) {
  auto tapInto = [&ic](const fcitx::Key& key) {
    for (bool release : {false, true}) {
      fcitx::KeyEvent event(&ic, key, release);
      ic.keyEvent(event);
    }
  };
  std::size_t pos = 0;
  while (pos < script.size()) {
    if (script[pos] == '<') {
      const std::size_t end = script.find('>', pos + 1);
      if (end == std::string_view::npos || end == pos + 1) throw std::invalid_argument("bad key script");
      const fcitx::Key key(std::string(script.substr(pos + 1, end - pos - 1)));
      if (!key.isValid()) throw std::invalid_argument("unknown key " + std::string(script.substr(pos, end - pos + 1)));
      tapInto(key);
      pos = end + 1;
    } else {
      // The cast to unsigned char keeps a byte above 0x7F from becoming a negative code point.
      tapInto(fcitx::Key(fcitx::Key::keySymFromUnicode(static_cast<unsigned char>(script[pos]))));
      ++pos;
    }
  }
}

std::string AddonHarness::preedit() {
  const fcitx::InputPanel& panel = context_->inputPanel();
  // A context that declares Preedit is drawn by the client, so its text is the client preedit;
  // otherwise it is the one Fcitx's panel shows.
  return context_->capabilityFlags().test(fcitx::CapabilityFlag::Preedit) ? panel.clientPreedit().toString()
                                                                          : panel.preedit().toString();
}

std::string AddonHarness::auxUp() { return context_->inputPanel().auxUp().toString(); }
std::string AddonHarness::auxDown() { return context_->inputPanel().auxDown().toString(); }

std::vector<std::string> AddonHarness::candidates() {
  std::vector<std::string> words;
  // With no candidate list the result is empty.
  if (auto list = context_->inputPanel().candidateList()) {
    for (int i = 0; i < list->size(); ++i) words.push_back(list->candidate(i).text().toString());
  }
  return words;
}

int AddonHarness::candidateCursor() {
  auto list = context_->inputPanel().candidateList();
  // -1 means that no candidate list is open.
  return list ? list->cursorIndex() : -1;
}

std::string AddonHarness::subMode() {
  const fcitx::InputMethodEntry* entry = instance_->inputMethodEntry(context_.get());
  // The sub-mode is asked of whichever engine is current for the context, not necessarily the
  // addon's.
  return instance_->inputMethodEngine(context_.get())->subMode(*entry, *context_);
}

void AddonHarness::clickCandidate(int index) {
  auto list = context_->inputPanel().candidateList();
  // An index past the list throws out_of_range, as does having no list at all.
  if (!list || index >= list->size()) throw std::out_of_range("no such candidate");
  list->candidate(index).select(context_.get());
}

}  // namespace tinkle::test_support

// SPDX-License-Identifier: LGPL-2.1-or-later
// End-to-end tests of QuillmarkSession against the engine, on the test model in a
// temp dir with the user database beside it.
#include "linux_ime/quillmark_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/client_typing.h"
#include "tests/support/model_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace tinkle::linux_ime {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// Masks with 07777, which keeps the permission bits plus setuid, setgid and sticky but drops the
// file-type bits. If stat fails, it records the failure and returns 0 from the zeroed struct.
unsigned modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Accepts every candidate, so tests see the engine's candidates unfiltered. An empty
// CandidatePredicate behaves differently: it falls back to the font-coverage filter.
CandidatePredicate keepAll() {
  return [](std::string_view) { return true; };
}

class QuillmarkSessionTest : public ::testing::Test {
 protected:
  // Every session opened this way uses the fixture's model and user database, so a second open in
  // the same test reuses the same database file.
  std::unique_ptr<QuillmarkSession> open(QuillmarkConfig config = {}, CandidatePredicate predicate = keepAll()) {
    return std::make_unique<QuillmarkSession>(model_, userDb_, std::move(config), std::move(predicate));
  }

  // Turns the constructor's outcome into text, either "opened" or the exception message, so cases
  // can compare errors as strings.
  static std::string openError(const std::string& model, const std::string& userDb) {
    try {
      QuillmarkSession session(model, userDb, QuillmarkConfig{}, keepAll());
      return "opened";
    } catch (const std::exception& e) {
      return e.what();
    }
  }

  TempDir dir_;
  // Declared after dir_, so it is built once the temp dir exists. userDb_ lies two directory
  // levels below the temp dir, and those directories do not exist until a session creates them.
  std::string model_ = test_support::buildTestModel(dir_);
  std::string userDb_ = dir_.file("data/marigold-tinkle/quillmark-user.db");
};

// The "/./" case is refused even though its text differs from the model path, so paths are
// compared after resolving, not as text.
TEST_F(QuillmarkSessionTest, CreationRefusesUnsafePaths) {
  const std::string link = dir_.file("link.db");
  fs::create_symlink(model_, link);
  struct Case {
    std::string userDb;
    std::string error;
  };
  const Case cases[] = {
      {"", "Quillmark requires a private user database path"},
      {model_, "Quillmark user database must differ from the model"},
      {link, "Quillmark user database must differ from the model"},
      {dir_.path() + "/./smart-mandarin.db", "Quillmark user database must differ from the model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userDb);
    EXPECT_EQ(openError(model_, c.userDb), c.error);
  }
  // No session has been opened on the fixture's user-database path yet, so its parent directory
  // must still be absent.
  EXPECT_FALSE(fs::exists(dir_.file("data")));

  std::ofstream(dir_.file("blocker")) << "x";
  // A regular file used as a directory component makes directory creation fail. Only the message
  // prefix is checked, since the rest carries the system error; rfind(prefix, 0) == 0 tests
  // whether the message starts with it.
  EXPECT_EQ(openError(model_, dir_.file("blocker") + "/sub/u.db").rfind("Cannot create Quillmark user directory: ", 0),
            0u);
  // A missing model is reported even though the user-database path itself is acceptable.
  EXPECT_EQ(openError(dir_.file("missing.db"), dir_.file("u2.db")), "could not open model: No such file or directory");
}

TEST_F(QuillmarkSessionTest, DirectoriesAndDatabaseArePrivate) {
  // Under umask 022, new directories would be 0755 and new files 0644, so the 0700 and 0600 modes
  // below come from the session, not the umask. The mask is restored right after the open.
  const mode_t savedMask = ::umask(022);
  auto session = open();
  ::umask(savedMask);
  EXPECT_EQ(modeOf(dir_.file("data/marigold-tinkle")), 0700u);
  EXPECT_EQ(modeOf(dir_.file("data")), 0755u);  // an ancestor made on the way keeps the default mode
  EXPECT_EQ(modeOf(userDb_), 0600u);
  session.reset();

  // An existing "marigold-tinkle" directory is secured again; another existing one keeps its mode.
  ASSERT_EQ(::chmod(dir_.file("data/marigold-tinkle").c_str(), 0755), 0);
  // Reopening tightens an existing "marigold-tinkle" directory back to 0700.
  session = open();
  EXPECT_EQ(modeOf(dir_.file("data/marigold-tinkle")), 0700u);
  ASSERT_EQ(::chmod(dir_.file("data").c_str(), 0750), 0);
  QuillmarkSession other(model_, dir_.file("data/other.db"), QuillmarkConfig{}, keepAll());
  EXPECT_EQ(modeOf(dir_.file("data")), 0750u);
  // A parent directory that the session creates itself gets 0700, even though it is not named
  // "marigold-tinkle".
  QuillmarkSession fresh(model_, dir_.file("fresh/u.db"), QuillmarkConfig{}, keepAll());
  EXPECT_EQ(modeOf(dir_.file("fresh")), 0700u);
}

// SQLite would open a write-protected database read-only, and every candidate choice
// of the session would then fail; the file is made writable before it is opened.
TEST(QuillmarkSessionFiles, WriteProtectedDatabaseOpensWritable) {
  test_support::runUnprivileged([] {
    TempDir dir;
    const std::string model = test_support::buildTestModel(dir);
    const std::string userDb = dir.file("quillmark-user.db");
    { QuillmarkSession create(model, userDb, QuillmarkConfig{}, keepAll()); }
    ASSERT_EQ(::chmod(userDb.c_str(), 0400), 0);
    QuillmarkSession session(model, userDb, QuillmarkConfig{}, keepAll());
    EXPECT_EQ(modeOf(userDb), 0600u);
    // Choosing a candidate writes to the user database, so the empty lastError and the missing
    // beep show the file was opened writable.
    test_support::typeKeys(session, "5j/ ");
    ASSERT_TRUE(session.openCandidatesAt(0).handled);
    const SessionView chosen = session.selectCandidate(1);
    EXPECT_EQ(session.lastError(), "");
    EXPECT_FALSE(chosen.beep);
  });
}

TEST_F(QuillmarkSessionTest, TypingComposesAndCommits) {
  auto session = open();
  EXPECT_TRUE(session->idle());
  EXPECT_TRUE(session->hasEngineSession());
  const SessionView composed = test_support::typeKeys(*session, "su3");
  EXPECT_TRUE(composed.valid);
  EXPECT_TRUE(composed.handled);
  EXPECT_EQ(composed.visibleText, "你");
  // The cursor counts bytes: "你" is three bytes in UTF-8, so the cursor after it is 3, not 1.
  EXPECT_EQ(composed.cursor, 3u);
  EXPECT_FALSE(session->idle());

  KeyInput enter;
  enter.kind = KeyKind::Return;
  const SessionView committed = session->processKey(enter);
  EXPECT_EQ(committed.commit, "你");
  EXPECT_TRUE(session->idle());
  // Effects belong only to the call that produced them: the stored view has commit cleared and
  // handled, valid and beep all false.
  const SessionView stored = session->view();
  EXPECT_EQ(stored.commit, "");
  EXPECT_FALSE(stored.handled || stored.valid || stored.beep);
  EXPECT_EQ(session->lastError(), "");

  const SessionView wide = session->setFullWidth(true);
  EXPECT_TRUE(wide.fullWidth);
  EXPECT_NE(session->exportUserData().find("\"user_data\""), std::string::npos);
}

TEST_F(QuillmarkSessionTest, FailuresBecomeErrorViewsAndResetsDecideRetirement) {
  auto session = open();
  test_support::typeKeys(*session, "su3");
  const SessionView before = session->view();

  // A failed request throws and leaves its message in lastError, where it stays until a reset.
  EXPECT_THROW(session->request("{}"), std::runtime_error);
  const std::string message = session->lastError();
  EXPECT_FALSE(message.empty());

  KeyInput bad;
  // 15 is not a key kind the session accepts; the key is refused before it reaches the engine.
  bad.kind = static_cast<KeyKind>(15);
  try {
    session->processKey(bad);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Unsupported key");
  }
  EXPECT_EQ(session->lastError(), message);  // untouched by a refused key

  // Index 9 is rejected with a beep, but the composition stays as it was before.
  const SessionView outOfRange = session->selectCandidate(9);
  EXPECT_TRUE(outOfRange.handled && outOfRange.beep);
  EXPECT_FALSE(outOfRange.valid);
  EXPECT_EQ(outOfRange.visibleText, before.visibleText);

  // The engine accepts the reset: the session stays and the error is gone.
  session->reset();
  EXPECT_TRUE(session->hasEngineSession());
  EXPECT_EQ(session->lastError(), "");

  // A reset that fails retires the session, keeping only the full-width flag.
  session->setFullWidth(true);
  test_support::typeKeys(*session, "su3");
  {
    // Overwriting the database with 4096 bytes of 'x' makes the engine's reset fail.
    std::ofstream clobber(userDb_, std::ios::trunc);
    clobber << std::string(4096, 'x');
  }
  const SessionView retired = session->reset();
  ASSERT_FALSE(session->hasEngineSession()) << session->lastError();
  EXPECT_TRUE(retired.handled && retired.valid && retired.beep);
  EXPECT_TRUE(retired.fullWidth);
  EXPECT_EQ(retired.visibleText, "");
  EXPECT_FALSE(session->lastError().empty());
  EXPECT_TRUE(session->idle());

  // After retirement, every key gets a beep view and lastError changes to a fixed message.
  const SessionView after = test_support::typeKeys(*session, "a");
  EXPECT_TRUE(after.handled && after.valid && after.beep);
  EXPECT_EQ(session->lastError(), "Quillmark session has been retired");
  try {
    session->request(R"({"type":"reset"})");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Quillmark session has been retired");
  }
  EXPECT_THROW(session->exportUserData(), std::runtime_error);
}

// With a table method, openCandidatesAt does nothing and returns a view with handled, valid and
// beep all false.
TEST_F(QuillmarkSessionTest, OpenCandidatesOnlyInSmartMode) {
  QuillmarkConfig cangjie;
  cangjie.method = SessionMethod::Cangjie;
  auto table = open(cangjie);
  const SessionView unchanged = table->openCandidatesAt(0);
  EXPECT_FALSE(unchanged.handled || unchanged.valid || unchanged.beep);

  auto smart = open();
  test_support::typeKeys(*smart, "su3cl3");
  const SessionView opened = smart->openCandidatesAt(1);
  EXPECT_TRUE(opened.valid) << smart->lastError();
  EXPECT_FALSE(opened.displayedCandidates.empty());
  // A position past the composition gets a beep and an invalid view.
  const SessionView beyond = smart->openCandidatesAt(5);
  EXPECT_TRUE(beyond.handled && beyond.beep);
  EXPECT_FALSE(beyond.valid);
}

// The BIG5-HKSCS filter runs before the host predicate: a rejected text leaves asked at 0, and an
// accepted one asks the predicate once.
TEST_F(QuillmarkSessionTest, CandidateTest) {
  QuillmarkConfig big5;
  big5.big5HkscsOnly = true;
  int asked = 0;
  auto counting = [&asked](std::string_view) {
    ++asked;
    return true;
  };
  auto phonetic = open(big5, counting);
  EXPECT_FALSE(phonetic->acceptsCandidate("\xF0\x9F\x98\x80"));  // outside BIG5-HKSCS
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(phonetic->acceptsCandidate("中"));
  EXPECT_EQ(asked, 1);

  big5.method = SessionMethod::Cangjie;
  auto cangjie = open(big5, counting);
  // With Cangjie, the same BIG5-HKSCS setting does not filter.
  EXPECT_TRUE(cangjie->acceptsCandidate("\xF0\x9F\x98\x80"));

  auto throwing = open({}, [](std::string_view) -> bool { throw std::runtime_error("broken"); });
  // A predicate that throws counts as a rejection instead of letting the exception out.
  EXPECT_FALSE(throwing->acceptsCandidate("中"));

  // Without a host predicate the session asks the font-coverage filter; a text that no
  // font can show is dropped.
  auto fonts = open({}, CandidatePredicate());
  EXPECT_FALSE(fonts->acceptsCandidate("\xF4\x8F\xBF\xBD"));  // a private-use scalar

  auto refusing = open({}, [](std::string_view text) { return text != "你"; });
  const SessionView view = test_support::typeKeys(*refusing, "su3");
  // A refused candidate is not used in the composition.
  EXPECT_EQ(view.visibleText.find("你"), std::string::npos);
}

}  // namespace
}  // namespace tinkle::linux_ime

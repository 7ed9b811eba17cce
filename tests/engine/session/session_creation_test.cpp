// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/session/session_creation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/storage/learning_writer.h"
#include "tests/support/model_fixture.h"
#include "tests/support/session_fixture.h"
#include "tests/support/user_database_fixture.h"

namespace quillmark {
namespace {

using tinkle::test_support::SessionTest;
using tinkle::test_support::withUserDb;

// Reports whether anything exists at the path. lstat does not follow symbolic links, so a link
// counts as present whatever it points to. Any lstat failure, including a missing parent
// directory, gives false.
bool exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

class SessionCreationTest : public SessionTest {};

// With no configuration text, every option keeps its default. No user database is named, so
// neither path is set and nothing is created at the fixture's user database path. The page size of
// 9 is the Traditional default when no keys are configured.
TEST_F(SessionCreationTest, EmptyConfigurationKeepsEveryDefaultAndTheUserDataInMemory) {
  InputSession& s = openSession("");
  EXPECT_EQ(s.config.method, InputMethod::Traditional);
  EXPECT_EQ(s.config.layout, BopomofoLayout::Standard);
  EXPECT_EQ(s.config.smart, SmartOptions{});
  EXPECT_EQ(s.config.learning, LearningOptions{});
  EXPECT_FALSE(s.config.userDatabase || s.config.cangjie || s.config.simplex || s.config.tableSelectionKeys);
  EXPECT_FALSE(s.userDatabase.userPath);
  EXPECT_FALSE(s.userDatabase.modelPath);
  EXPECT_FALSE(exists(userDbPath()));
  EXPECT_EQ(s.pageSize, 9u);
  EXPECT_EQ(s.userData, UserData{});
  EXPECT_FALSE(s.english || s.fullWidth || s.userDataDirty);
  EXPECT_TRUE(s.candidates.empty());
  EXPECT_TRUE(s.visibleText.empty());
}

// The first open must create the file, since std::filesystem::canonical throws for a path that
// does not exist. The second open must read the rows written between the two opens.
TEST_F(SessionCreationTest, MissingUserDatabaseIsCreatedWithItsSchemaAndExistingDataIsLoaded) {
  InputSession& s = openSession(R"({"method":"smart","user_database":"$USER_DB","smart":{"use_bigrams":false}})");
  EXPECT_EQ(s.userDatabase.userPath, std::filesystem::canonical(userDbPath()).string());
  EXPECT_EQ(s.userData, UserData{});
  EXPECT_FALSE(s.smart.walker().useBigrams());
  // A Smart session reports a page size of 8, while the empty configuration above reports 9.
  EXPECT_EQ(s.pageSize, 8u);
  // Closes the first session so that the SQL edit and the reopening below work on the file alone.
  session_.reset();

  tinkle::test_support::runSql(userDbPath(),
                               "INSERT INTO user_unigrams VALUES('GK','汶',-1,0); UPDATE quillmark_metadata SET "
                               "revision=3, generation=2");
  // This configuration leaves out use_bigrams, so the reopened walker falls back to bigrams on, as
  // the last check shows.
  auto reopened = createSessionOnSameFiles(R"({"method":"smart","user_database":"$USER_DB"})");
  ASSERT_TRUE(reopened) << reopened.error().toString();
  EXPECT_EQ(reopened->userData.generation, 2);
  EXPECT_EQ(reopened->userData.revision, 3);
  ASSERT_EQ(reopened->userData.phrases.size(), 1u);
  EXPECT_EQ(reopened->smart.walker().userData(), reopened->userData) << "the walker learns from the loaded data";
  EXPECT_TRUE(reopened->smart.walker().useBigrams());
}

// Every case must fail to open. The last three cases each hold two faults, and the error expected
// is the one from the earlier step.
TEST_F(SessionCreationTest, RefusedConfigurationsAndFiles) {
  struct Case {
    std::string_view name;
    std::string_view config;
    std::string_view modelPath;  // empty: the test model
    std::string_view prepare;    // "model-copy", "dir", "link" or empty
    OperationError error;
  };
  const Case cases[] = {
      {"blank text", "  ", "", "",
       OperationError::plain("invalid session configuration: EOF while parsing a value at line 1 column 2")},
      {"unknown key", R"({"colour":1})", "", "",
       OperationError::plain("invalid session configuration: " +
                             readSessionConfig(R"({"colour":1})").error().toString())},
      {"smart limit", R"({"smart":{"max_completed_syllables":9}})", "", "",
       OperationError::plain("smart composition limit must be within 10..20 completed readings")},
      {"missing model", "", "missing.db", "",
       EngineError::openModel({})},  // OpenModel errors carry the system's text; only the kind is compared
      {"model directory", "", ".", "", EngineError::invalidInput("database path must name an existing regular file")},
      {"user is model", R"({"user_database":"$MODEL"})", "", "",
       EngineError::invalidInput("user database must differ from shared model")},
      {"user links to model", R"({"user_database":"$USER_DB"})", "", "link",
       EngineError::invalidInput("user database must differ from shared model")},
      {"user is a directory", R"({"user_database":"$USER_DB"})", "", "dir",
       EngineError::invalidInput("user database must be a regular file")},
      {"user is a model copy", R"({"user_database":"$USER_DB"})", "", "model-copy",
       EngineError::invalidInput("shared/model database cannot be used as writable user data")},
      {"user directory missing", R"({"user_database":"$USER_DB/x.db"})", "", "",
       EngineError{EngineErrorKind::OpenUserDatabase, "No such file or directory"}},
      {"empty user path", R"({"user_database":""})", "", "",
       EngineError::invalidInput("database path must be nonempty and contain no NUL")},
      {"bad dictionary keys", R"({"method":"simplex"})", "", "keys",
       OperationError::plain("invalid dictionary selection keys")},
      // The steps run in order: decoding, validation, the model, the user database.
      {"decoding before validation", R"({"smart":{"max_completed_syllables":9},"colour":1})", "missing.db", "",
       OperationError::plain(
           "invalid session configuration: " +
           readSessionConfig(R"({"smart":{"max_completed_syllables":9},"colour":1})").error().toString())},
      {"validation before the model", R"({"smart":{"max_completed_syllables":21},"user_database":""})", "missing.db",
       "", OperationError::plain("smart composition limit must be within 10..20 completed readings")},
      {"the model before the user database", R"({"user_database":""})", "missing.db", "", EngineError::openModel({})},
  };
  // Each case gets a fresh directory and model, so a link, directory or copy left at the user path
  // by one case cannot reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session_.reset();
    dir_.reset();
    dir_.emplace();
    // For the "keys" case, the Simplex selection-key property is replaced by a value holding a
    // newline, which the session refuses as invalid selection keys.
    modelPath_ = tinkle::test_support::buildTestModel(
        *dir_,
        c.prepare == "keys" ? "UPDATE \"Generic-simplex-cin\" SET value='1\n' WHERE key='__property_selkey';" : "");
    const std::string user = userDbPath();
    // Puts a symbolic link to the model at the user path. The refusal shows that the comparison
    // sees through the second name.
    if (c.prepare == "link") {
      ASSERT_EQ(symlink(modelPath_.c_str(), user.c_str()), 0);
    }
    if (c.prepare == "dir") std::filesystem::create_directory(user);
    if (c.prepare == "model-copy") std::filesystem::copy_file(modelPath_, user);
    // Records the size of the copied model so the check below can show the refused file was not
    // written to. It stays 0 for the other cases.
    const auto before = c.prepare == "model-copy" ? std::filesystem::file_size(user) : 0;
    std::string config = withUserDb(c.config, user);
    // A case may name a file in the temporary directory instead of the test model. "missing.db"
    // does not exist there, and "." is the directory itself.
    const std::string model = c.modelPath.empty() ? modelPath_ : dir_->file(c.modelPath);
    // Replaces each "$MODEL" with the model path. The 6 is the length of "$MODEL", and the search
    // restarts from the beginning after each replacement.
    for (std::size_t at = config.find("$MODEL"); at != std::string::npos; at = config.find("$MODEL")) {
      config.replace(at, 6, modelPath_);
    }
    auto opened = createInputSession(model, config, nullptr, nullptr);
    ASSERT_FALSE(opened);
    // For an expected OpenModel error, the message is not compared. The branch first checks that
    // the error is not plain before it reads the kind.
    if (c.error.isPlain() || c.error.engineError().kind != EngineErrorKind::OpenModel) {
      EXPECT_EQ(opened.error(), c.error);
    } else {
      ASSERT_FALSE(opened.error().isPlain()) << opened.error().toString();
      EXPECT_EQ(opened.error().engineError().kind, EngineErrorKind::OpenModel) << opened.error().toString();
    }
    if (c.prepare == "model-copy") {
      EXPECT_EQ(std::filesystem::file_size(user), before) << "not written to";
    }
    // When the case neither prepared nor named the user path, a refused open must leave nothing
    // there.
    if (c.prepare.empty() && c.config.find("$USER_DB") == std::string_view::npos) {
      EXPECT_FALSE(exists(user));
    }
  }
}

// Host filter callback. It counts each call in the int behind the context and returns 0 only for
// "文", which drops that candidate. Every other text returns 1 and is kept.
int refuseWen(void* context, const char* text, std::size_t length) {
  ++*static_cast<int*>(context);
  return std::string_view(text, length) != "文";
}

// Builds its own model so that it can pass the filter and counter straight to createInputSession.
TEST_F(SessionCreationTest, TheHostFilterReachesTheWalker) {
  dir_.emplace();
  modelPath_ = tinkle::test_support::buildTestModel(*dir_);
  int asked = 0;
  auto opened = createInputSession(modelPath_, R"({"method":"smart"})", refuseWen, &asked);
  ASSERT_TRUE(opened) << opened.error().toString();
  InputSession& s = *opened;
  OperationEffects effects = OperationEffects::forOperation();
  // The keys "jp6" would give 文. With that text refused, the walker shows 聞, and the counter
  // proves the callback ran.
  for (char c : std::string("jp6")) {
    ASSERT_TRUE(
        s.smart.inputPunctuation(s.modelConnection(), static_cast<unsigned char>(c), {}, s.config.smart, effects));
  }
  EXPECT_EQ(s.smart.visibleText(), "聞");
  EXPECT_GT(asked, 0);
  // The session's filter and the walker's filter compare equal.
  EXPECT_EQ(s.candidateFilter, s.smart.walker().candidateFilter()) << "one filter, shared";
}

// With keys configured, the page size is their count: "asd" gives 3 and "qw" gives 2. Cangjie
// without configured keys pages by 10.
TEST_F(SessionCreationTest, ConfiguredKeysSetThePageSize) {
  EXPECT_EQ(openSession(R"({"traditional_selection_keys":"asd"})").pageSize, 3u);
  EXPECT_EQ(openSession(R"({"method":"cangjie","table_selection_keys":"qw"})").pageSize, 2u);
  EXPECT_EQ(openSession(R"({"method":"cangjie"})").pageSize, 10u);
}

}  // namespace
}  // namespace quillmark

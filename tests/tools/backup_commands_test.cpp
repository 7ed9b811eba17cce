// SPDX-License-Identifier: LGPL-2.1-or-later
// backup_commands_test.cpp — export and import through the program: byte-stable
// round trips, private files, the size limit, refused files, and an import that a
// session open on the same user database sees.
#include "tools/backup_commands.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "linux_ime/quillmark_session.h"
#include "tests/tools/tool_process.h"
#include "tools/phrase_tool.h"

namespace tinkle::test_support {
namespace {

namespace fs = std::filesystem;

// A successful export prints exactly this line to standard output.
constexpr char kExportedLine[] = "已匯出完整 Quillmark 備份。\n";

// Every kind of user data, so a round trip carries all of them.
constexpr char kFullArchive[] = R"({"format":"quillmark_user_data","schema_version":1,
 "phrases":[{"qstring":"\\O\\y","current":"妳們","probability":-1.5,"backoff":-0.25},
            {"qstring":"9>KP","current":"中馬","probability":-2,"backoff":0}],
 "smart":{"overrides":[{"qstring":"GK","current":"聞"}],
          "bigrams":[{"qstring":"\\O \\y","previous":"你","current":"們","probability":-0.5}]},
 "table":[{"method":"cangjie","code":"ab","current":"明","count":3}]})";

// An archive without phrases and with null smart and table sections; ImportRefusals appends junk
// after it.
constexpr char kEmptyArchive[] =
    R"({"format":"quillmark_user_data","schema_version":1,"phrases":[],"smart":null,"table":null})";

// Keeps the permission bits together with the setuid, setgid and sticky bits, so a private file
// reads 0600; a failed stat is recorded as a non-fatal failure, and the zeroed struct then gives
// 0.
unsigned modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// rfind from position 0 is a prefix test; the tests expect no such names after an export, whether
// it succeeds or fails.
std::vector<std::string> leftoverTemporaries(const std::string& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".tinkle-backup-", 0) == 0) names.push_back(name);
  }
  return names;
}

// The platform's own text of a file-system failure, as the program reports it.
template <typename Call>
std::string filesystemError(Call call) {
  // `call` is meant to throw fs::filesystem_error, whose message, with a newline added, is the
  // text the tool prints; "no error" comes back when nothing throws, so the comparison then fails
  // visibly.
  try {
    call();
  } catch (const fs::filesystem_error& e) {
    return std::string(e.what()) + "\n";
  }
  return "no error";
}

using Backup = ToolTest;

TEST_F(Backup, ExportImportExportIsByteIdentical) {
  writeFile(dir_.file("full.json"), kFullArchive);
  runOk({"import", dir_.file("full.json")}, kUpdatedLine);
  const std::string first = dir_.file("first.json");
  // A longer existing file with read bits for group and others checks that export replaces it
  // whole and leaves it 0600, instead of writing over its start.
  writeFile(first, std::string(10000, 'x'));  // an existing file is replaced whole
  fs::permissions(first, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  runOk({"export", first}, kExportedLine);
  const std::string exported = readFile(first);
  EXPECT_EQ(modeOf(first), 0600u);
  ASSERT_GE(exported.size(), 2u);
  EXPECT_EQ(exported.substr(exported.size() - 2), "}\n");
  EXPECT_NE(exported.find("\"format\":\"quillmark_user_data\""), std::string::npos);
  EXPECT_EQ(exported.find("\"generation\""), std::string::npos);

  // Another HOME with the same data directory gives the tool a separate, empty user database on
  // the same model; importing the first export and exporting again must reproduce its bytes and
  // its listing.
  const std::string otherHome = dir_.file("other-home");
  const std::string second = dir_.file("second.json");
  const std::vector<std::string> otherEnvironment = {"HOME=" + otherHome,
                                                     "MARIGOLD_TINKLE_DATA_DIR=" + dataDirectory()};
  EXPECT_EQ(runTool({"import", first}, otherEnvironment).out, kUpdatedLine);
  EXPECT_EQ(runTool({"export", second}, otherEnvironment).out, kExportedLine);
  EXPECT_EQ(readFile(second), exported);
  EXPECT_EQ(runTool({"list"}, otherEnvironment).out, run({"list"}).out);
  EXPECT_EQ(leftoverTemporaries(dir_.path()), std::vector<std::string>{});
}

TEST_F(Backup, ExportToBareNameWritesInWorkingDirectory) {
  const std::string work = dir_.file("work");
  fs::create_directory(work);
  // The tool runs in `work`, so the bare name must resolve there and the temporary must be made
  // there too.
  const ToolRun result = runTool({"export", "backup.json"}, environment(), work);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, kExportedLine);
  EXPECT_EQ(readFile(work + "/backup.json").back(), '\n');
  EXPECT_EQ(leftoverTemporaries(work), std::vector<std::string>{});
}

TEST_F(Backup, FailedExportLeavesNothingBehind) {
  // The parent directory does not exist, so the private temporary cannot be created and nothing is
  // written to standard output.
  const ToolRun missing = run({"export", dir_.file("no-such-dir/backup.json")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "無法建立私有備份暫存檔\n");

  // A directory is no place for a backup file.
  fs::create_directories(dir_.file("taken/inside"));
  // Exporting onto an existing directory is refused, and the directory and its contents survive.
  const ToolRun taken = run({"export", dir_.file("taken")});
  EXPECT_EQ(taken.status, 1);
  EXPECT_EQ(taken.out, "");
  EXPECT_EQ(taken.err, "備份目的地必須是一般檔案\n");
  EXPECT_TRUE(fs::is_directory(dir_.file("taken/inside")));
  EXPECT_EQ(leftoverTemporaries(dir_.path()), std::vector<std::string>{});
}

TEST_F(Backup, ImportRefusals) {
  // The JSON listing is taken before any refusal and must be unchanged after all of them, so no
  // refused import writes anything.
  const std::string before = run({"list", "--json"}).out;
  const std::string missing = dir_.file("missing.json");
  const std::string sizeRefusal = "備份檔超過 64 MiB\n";
  fs::create_directory(dir_.file("dir"));
  struct Case {
    std::string name;
    std::string content;  // not written when empty
    std::string err;
  };
  // For the missing file and the directory, the expected text is what fs::file_size throws on that
  // same path.
  const Case cases[] = {
      {"missing.json", "", filesystemError([&] { (void)fs::file_size(missing); })},
      {"dir", "", filesystemError([&] { (void)fs::file_size(dir_.file("dir")); })},
      {"version.json", R"({"format":"quillmark_user_data","schema_version":2,"phrases":[]})",
       "invalid input: unsupported user archive schema version\n"},
      {"trailing.json", std::string(kEmptyArchive) + " x",
       "invalid user archive: trailing characters at line 1 column 92\n"},
      {"huge.json", "{}" + std::string(64u << 20, ' '), sizeRefusal},  // one byte over the limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empty content writes nothing, so missing.json stays absent and dir stays a directory.
    if (!c.content.empty()) writeFile(dir_.file(c.name), c.content);
    const ToolRun result = run({"import", dir_.file(c.name)});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
  EXPECT_EQ(run({"list", "--json"}).out, before);
}

TEST_F(Backup, ImportAcceptsTrailingBlanksUpToTheLimit) {
  const std::string archive(R"({"format":"quillmark_user_data","schema_version":1,"phrases":[
      {"qstring":"9>KP","current":"中馬","probability":-2,"backoff":0}],"smart":null,"table":null})");
  const std::string path = dir_.file("padded.json");
  // The spaces fill the file so that, with the final CR LF, it is exactly 64 MiB (67108864 bytes);
  // it must still import, so the limit includes its own size and trailing blanks are allowed.
  writeFile(path, archive + std::string((64u << 20) - archive.size() - 2, ' ') + "\r\n");
  ASSERT_EQ(fs::file_size(path), 64u << 20);
  runOk({"import", path}, kUpdatedLine);
  // The list shows each phrase as its text, a tab and its reading, so the imported "9>KP" is
  // listed as ㄓㄨㄥ ㄇㄚˇ.
  runOk({"list"}, "中馬\tㄓㄨㄥ ㄇㄚˇ\n");
}

// A session open on the same user database sees the import at its next operation,
// and its own later edit keeps the imported phrases.
TEST_F(Backup, SessionOpenDuringImportSeesIt) {
  // Listing first makes the user database exist before the session opens it.
  runOk({"list"}, "");  // creates the user database
  // The session is open before the import, so it can only learn of it through the shared database
  // file.
  linux_ime::QuillmarkSession session(modelPath_, userDatabase(), linux_ime::QuillmarkConfig(),
                                      tools::acceptAllCandidates);
  writeFile(dir_.file("full.json"), kFullArchive);
  runOk({"import", dir_.file("full.json")}, kUpdatedLine);

  // Only the view after the last key is kept and checked.
  linux_ime::SessionView view;
  for (const char key : std::string("su3ap7")) {  // ㄋㄧˇ ㄇㄣ˙ on the standard layout
    linux_ime::KeyInput input;
    input.text = std::string(1, key);
    view = session.processKey(input);
  }
  // The composed text is the imported phrase, so the session read the import at its next key.
  EXPECT_EQ(view.visibleText, "妳們");
  // The session's own write must keep the imported phrases: the listing that follows holds both of
  // them and the new one, in that order.
  session.request(R"({"type":"add_user_phrase","text":"灣台","qstring":"^:CE"})");
  runOk({"list"}, "妳們\tㄋㄧˇ ㄇㄣ˙\n中馬\tㄓㄨㄥ ㄇㄚˇ\n灣台\tㄨㄢ ㄊㄞˊ\n");
}

// Data stored before the engine limited its size, and too large for one ordinary
// result (here 69 MB), can still be listed, backed up and trimmed, but not grown.
TEST_F(Backup, OversizedUserDataStaysListableExportableAndRemovable) {
  runOk({"list"}, "");  // creates the user database
  // 690 rows of about 100000 characters each give about 69 MB, above the 24 MiB that the later add
  // reports.
  constexpr int kPhrases = 690;
  const std::string padding(100000, 'x');
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(userDatabase().c_str(), &raw), SQLITE_OK);
    // The block closes the handle before the tool runs, so the tool opens the file on its own.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    // The recursive CTE numbers the rows 1 to 690; zeroblob(100000) in hex is 200000 zeros, and
    // replacing each "00" leaves 100000 'x', so row 1's text is "1" followed by the padding, as in
    // firstLine.
    const std::string insert = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" +
                               std::to_string(kPhrases) +
                               ") INSERT INTO user_unigrams(qstring,current,probability,backoff) "
                               "SELECT '9>KP', i || replace(hex(zeroblob(100000)),'00','x'), -2, 0 FROM n";
    ASSERT_EQ(sqlite3_exec(db.get(), insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
  const std::string firstLine = "1" + padding + "\tㄓㄨㄥ ㄇㄚˇ\n";

  const ToolRun listed = run({"list"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  // One line per phrase, so all 690 rows are listed.
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), kPhrases);
  EXPECT_TRUE(listed.out.starts_with(firstLine));
  runOk({"export", dir_.file("backup.json")}, kExportedLine);
  // The export holds every padded phrase: more than 690 × 100000 = 69000000 bytes.
  EXPECT_GT(fs::file_size(dir_.file("backup.json")), kPhrases * padding.size());
  // Adding is refused once the stored data is already over the limit.
  const ToolRun added = run({"add", "妳們", "ㄋㄧˇ ㄇㄣ˙"});
  EXPECT_EQ(added.status, 1);
  EXPECT_EQ(added.err, "invalid input: user data would exceed 24 MiB\n");
  // Removing still succeeds on the oversized data, with the usual updated line.
  runOk({"remove", "1" + padding, "ㄓㄨㄥ ㄇㄚˇ"}, kUpdatedLine);
}

}  // namespace
}  // namespace tinkle::test_support

// SPDX-License-Identifier: LGPL-2.1-or-later
// phrase_tool_test.cpp — the quillmark-phrases program run as a child process: command
// words and argument counts, the editing commands, listing and the environment.
#include "tools/phrase_tool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tools/tool_process.h"
#include "tools/data_paths.h"

namespace tinkle::test_support {
namespace {

constexpr char kMissingCommand[] = "缺少指令：list/readings/add/remove/update/reset-learning/export/import\n";
constexpr char kUnknownCommand[] = "無效指令；可用 list/readings/add/remove/update/reset-learning/export/import\n";
constexpr char kBadArguments[] = "無效指令或參數；可用 list/readings/add/remove/update/reset-learning/export/import\n";
constexpr char kBadReading[] = "無效注音讀音\n";

struct Step {
  std::vector<std::string> arguments;
  int status;
  std::string out;
  std::string err;
};

void runSteps(const std::vector<Step>& steps, const std::vector<std::string>& environment) {
  for (const Step& step : steps) {
    std::string trace;
    for (const std::string& argument : step.arguments) trace += "[" + argument + "] ";
    SCOPED_TRACE(trace);
    const ToolRun result = runTool(step.arguments, environment);
    EXPECT_EQ(result.status, step.status);
    EXPECT_EQ(result.out, step.out);
    EXPECT_EQ(result.err, step.err);
  }
}

using PhraseTool = ToolTest;

// One user database through a whole editing story; each step sees the ones before.
TEST_F(PhraseTool, CommandsInOrder) {
  const std::vector<Step> steps = {
      {{}, 1, "", kMissingCommand},
      {{"LIST"}, 1, "", kUnknownCommand},
      {{"lis"}, 1, "", kUnknownCommand},
      {{"lists"}, 1, "", kUnknownCommand},
      {{""}, 1, "", kUnknownCommand},
      {{"list"}, 0, "", ""},
      {{"list", "--json"}, 0, "[]\n", ""},
      {{"list", "--JSON"}, 1, "", kBadArguments},
      {{"list", "x"}, 1, "", kBadArguments},
      {{"list", "--json", "x"}, 1, "", kBadArguments},
      {{"add", "你們"}, 1, "", kBadArguments},
      {{"remove"}, 1, "", kBadArguments},
      {{"update", "你們", "ㄋㄧˇ ㄇㄣ˙", "妳們"}, 1, "", kBadArguments},
      {{"reset-learning", "smart"}, 1, "", kBadArguments},
      {{"readings"}, 1, "", kBadArguments},
      {{"export"}, 1, "", kBadArguments},
      {{"import", "a", "b"}, 1, "", kBadArguments},
      // Readings that do not encode fail before the engine sees anything.
      {{"add", "你們", "ㄅㄆㄚ"}, 1, "", kBadReading},      // two consonants in one syllable
      {{"add", "你們", "ㄋㄧˇ mㄣ˙"}, 1, "", kBadReading},  // a Latin letter
      {{"add", "你們", "ˇ"}, 1, "", kBadReading},           // a tone alone
      {{"add", "你們", " \t "}, 1, "", kBadReading},        // no syllable at all
      {{"update", "你們", "ㄋㄧˇ ㄇㄣ˙", "妳們", "ㄅㄆ"}, 1, "", kBadReading},
      {{"list"}, 0, "", ""},
      // The engine's own refusal reaches standard error unchanged.
      {{"add", "你們", "ㄋㄧˇ"},
       1,
       "",
       "user phrase needs 1..8 characters and matching canonical phonetic query keys\n"},
      // Syllables may be separated by any run of white space.
      {{"add", "你們", "\tㄋㄧˇ \n\v\f\r ㄇㄣ˙ "}, 0, kUpdatedLine, ""},
      {{"add", "你們", "ㄋㄧˇ ㄇㄣ˙"}, 1, "", "相同詞語與讀音已存在於內建或自訂詞庫。\n"},
      {{"add", "你好", "ㄋㄧˇ ㄏㄠˇ"}, 1, "", "相同詞語與讀音已存在於內建或自訂詞庫。\n"},  // a model word
      {{"remove", "我們", "ㄨㄛˇ ㄇㄣ˙"}, 1, "", "找不到指定的自訂詞。\n"},
      {{"update", "你們", "ㄋㄧˇ ㄇㄣ˙", "你們", "ㄋㄧˇ ㄇㄣ˙"}, 1, "", "詞語與讀音沒有變更。\n"},
      {{"list"}, 0, "你們\tㄋㄧˇ ㄇㄣ˙\n", ""},
      {{"update", "你們", "ㄋㄧˇ ㄇㄣ˙", "妳們", "ㄋㄧˇ ㄇㄣ˙"}, 0, kUpdatedLine, ""},
      {{"add", "中馬", "ㄓㄨㄥ ㄇㄚˇ"}, 0, kUpdatedLine, ""},
      {{"list", "--json"},
       0,
       R"([{"text":"妳們","reading":"ㄋㄧˇ ㄇㄣ˙","qstring":"\\O\\y"},{"text":"中馬","reading":"ㄓㄨㄥ ㄇㄚˇ","qstring":"9>KP"}])"
       "\n",
       ""},
      {{"remove", "妳們", "ㄋㄧˇ ㄇㄣ˙"}, 0, kUpdatedLine, ""},
      {{"list"}, 0, "中馬\tㄓㄨㄥ ㄇㄚˇ\n", ""},
      {{"reset-learning"}, 0, kUpdatedLine, ""},  // nothing was learned
      {{"list"}, 0, "中馬\tㄓㄨㄥ ㄇㄚˇ\n", ""},  // user phrases stay
  };
  runSteps(steps, environment());
}

// Without any user-database location only the word checks come before the session.
TEST_F(PhraseTool, WithoutUserDatabaseLocation) {
  const std::string sessionError = "Quillmark requires a private user database path\n";
  const std::vector<Step> steps = {
      {{}, 1, "", kMissingCommand},
      {{"List"}, 1, "", kUnknownCommand},
      {{"list"}, 1, "", sessionError},
      {{"add", "你們"}, 1, "", sessionError},  // the session opens before the count is checked
      {{"reset-learning"}, 1, "", sessionError},
  };
  runSteps(steps, {"MARIGOLD_TINKLE_DATA_DIR=" + dataDirectory(), "HOME=", "XDG_DATA_HOME="});
}

// Keys that do not decode are listed with an empty reading, not as an error.
TEST_F(PhraseTool, ListsUndecodableKeysWithEmptyReading) {
  const std::string archive = dir_.file("odd.json");
  writeFile(archive, R"({"format":"quillmark_user_data","schema_version":1,"phrases":[
      {"qstring":"~~","current":"怪","probability":-2,"backoff":0},
      {"qstring":"\\O:","current":"你","probability":-2,"backoff":0}],"smart":null,"table":null})");
  runOk({"import", archive}, kUpdatedLine);
  runOk({"list"}, "怪\t\n你\t\n");
  const std::string listing =
      R"([{"text":"怪","reading":"","qstring":"~~"},{"text":"你","reading":"","qstring":"\\O:"}])";
  runOk({"list", "--json"}, listing + "\n");
}

// An imported text may hold control characters, which add refuses: the lines show
// them escaped so that none reaches the terminal, while the stored text and the JSON
// listing keep them.
TEST_F(PhraseTool, ListsControlCharactersEscaped) {
  const std::string archive = dir_.file("controls.json");
  writeFile(archive, R"({"format":"quillmark_user_data","schema_version":1,"phrases":[
      {"qstring":"9>KP","current":"\u001b]0;title\u0007\u001b[2J","probability":-2,"backoff":0},
      {"qstring":"\\O\\y","current":"a\tb\u007fc","probability":-2,"backoff":0}],"smart":null,"table":null})");
  runOk({"import", archive}, kUpdatedLine);
  runOk({"list"},
        "\\u001B]0;title\\u0007\\u001B[2J\tㄓㄨㄥ ㄇㄚˇ\n"
        "a\\u0009b\\u007Fc\tㄋㄧˇ ㄇㄣ˙\n");
  const ToolRun listing = run({"list", "--json"});
  EXPECT_EQ(listing.status, 0);
  EXPECT_NE(listing.out.find(R"("text":"\u001b]0;title\u0007\u001b[2J")"), std::string::npos) << listing.out;
}

// Output that cannot be written fails the run instead of passing for success.
TEST_F(PhraseTool, UnwritableOutputFails) {
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"list", "--json"}, {"reset-learning"}}) {
    SCOPED_TRACE(arguments[0]);
    const ToolRun result = runTool(arguments, environment(), {}, true);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "無法寫入標準輸出\n");
  }
}

TEST(ModelPath, EmptyDataDirectoryVariableMeansTheDefault) {
  const char* saved = std::getenv("MARIGOLD_TINKLE_DATA_DIR");
  const std::string restore = saved ? saved : "";
  setenv("MARIGOLD_TINKLE_DATA_DIR", "", 1);
  EXPECT_EQ(tools::modelPathFromEnvironment(), "/usr/local/share/marigold-tinkle/data/smart-mandarin.db");
  setenv("MARIGOLD_TINKLE_DATA_DIR", "/srv/x/", 1);
  EXPECT_EQ(tools::modelPathFromEnvironment(), "/srv/x//smart-mandarin.db");  // plain concatenation
  if (saved) {
    setenv("MARIGOLD_TINKLE_DATA_DIR", restore.c_str(), 1);
  } else {
    unsetenv("MARIGOLD_TINKLE_DATA_DIR");
  }
}

}  // namespace
}  // namespace tinkle::test_support

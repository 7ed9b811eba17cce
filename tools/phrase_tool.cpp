// SPDX-License-Identifier: LGPL-2.1-or-later
// phrase_tool.cpp — the command dispatcher and the list and editing commands.
#include "tools/phrase_tool.h"

#include <algorithm>
#include <array>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "linux_ime/quillmark_session.h"
#include "shared/utf8.h"
#include "tools/backup_commands.h"
#include "tools/data_paths.h"
#include "tools/reading_bridge.h"
#include "tools/readings_lookup.h"
#include "tools/user_data_document.h"

namespace tinkle::tools {
namespace {

using linux_ime::QuillmarkSession;

constexpr char kUpdated[] = "已更新 Quillmark 使用者資料。";
constexpr char kExported[] = "已匯出完整 Quillmark 備份。";
constexpr char kMissingCommand[] = "缺少指令：list/readings/add/remove/update/reset-learning/export/import";
constexpr char kUnknownCommand[] = "無效指令；可用 list/readings/add/remove/update/reset-learning/export/import";
constexpr char kBadArguments[] = "無效指令或參數；可用 list/readings/add/remove/update/reset-learning/export/import";

// Checked before the session is opened, so a misspelled command fails without touching the model
// or the user database.
constexpr std::array<std::string_view, 8> kCommandWords = {"list",   "readings",       "add",    "remove",
                                                           "update", "reset-learning", "export", "import"};

// Text mode prints one "text<TAB>reading" line per phrase. JSON mode builds one array and prints
// it only after every phrase has been read, so a failure part way through leaves no partial JSON
// on standard output.
void listPhrasesCommand(QuillmarkSession& session, bool asJson) {
  const UserDataDocument userData = fetchUserData(session);
  json_object* phrases = userPhrasesOf(userData);
  JsonObject listing(json_object_new_array());
  if (!listing) throw std::bad_alloc();
  const std::size_t count = json_object_array_length(phrases);
  for (std::size_t i = 0; i < count; ++i) {
    json_object* phrase = json_object_array_get_idx(phrases, i);
    const std::string_view current = stringBytes(requireJsonField(phrase, "current", json_type_string));
    const std::string_view qstring = stringBytes(requireJsonField(phrase, "qstring", json_type_string));
    // The stored qstring is decoded into the reading a user would type. The JSON form carries both
    // the decoded reading and the raw qstring.
    const std::string reading = decodeQstring(qstring);
    if (!asJson) {
      // Printed as it goes: a later failure keeps these. A control character of an
      // imported text is shown escaped, so no escape sequence reaches the terminal.
      std::cout << quillmark::escapeControlCharacters(current) << '\t' << reading << '\n';
      continue;
    }
    JsonObject entry = linux_ime::newJsonObject();
    linux_ime::addString(entry.get(), "text", current);
    linux_ime::addString(entry.get(), "reading", reading);
    linux_ime::addString(entry.get(), "qstring", qstring);
    appendToArray(listing.get(), std::move(entry));
  }
  if (asJson) std::cout << linux_ime::jsonToText(listing.get()) << '\n';
}

// The serialised phrase array serves only as a snapshot, so that editPhraseCommand can tell
// whether a request changed anything.
std::string userPhrasesText(QuillmarkSession& session) {
  return linux_ime::jsonToText(userPhrasesOf(fetchUserData(session)));
}

// add/remove: text reading; update: text reading new-text new-reading. Readings are
// encoded as their keys are added, so a bad one fails before anything is sent.
void editPhraseCommand(QuillmarkSession& session, json_object* request, std::string_view word, char** arguments) {
  // Any word other than add or remove is treated as update; runCommand only calls this with those
  // three words.
  const char* type = word == "add" ? "add_user_phrase" : word == "remove" ? "remove_user_phrase" : "update_user_phrase";
  linux_ime::addString(request, "type", type);
  linux_ime::addString(request, "text", arguments[0]);
  linux_ime::addString(request, "qstring", encodeReadingOrThrow(arguments[1]));
  if (word == "update") {
    linux_ime::addString(request, "new_text", arguments[2]);
    linux_ime::addString(request, "new_qstring", encodeReadingOrThrow(arguments[3]));
  }
  // This snapshot must be taken before the request is sent; taken afterwards, every edit would
  // look like no change.
  const std::string before = userPhrasesText(session);
  session.request(linux_ime::jsonToText(request));
  if (userPhrasesText(session) != before) return;
  if (word == "add") throw std::runtime_error("相同詞語與讀音已存在於內建或自訂詞庫。");
  if (word == "remove") throw std::runtime_error("找不到指定的自訂詞。");
  throw std::runtime_error("詞語與讀音沒有變更。");
}

// Uses its own request object instead of the shared one, and clears learning only for the "smart"
// method.
void resetLearning(QuillmarkSession& session) {
  JsonObject request = linux_ime::newJsonObject();
  linux_ime::addString(request.get(), "type", "reset_method_learning");
  linux_ime::addString(request.get(), "method", "smart");
  session.request(linux_ime::jsonToText(request.get()));
}

// Dispatch is by word and by count, where count is argc minus the program name. For example, "list
// --json" gives argc 3 and count 2, and "update a r b s" gives count 5.
int runCommand(int argc, char** argv) {
  if (argc < 2) throw std::runtime_error(kMissingCommand);
  const std::string_view word = argv[1];
  if (std::find(kCommandWords.begin(), kCommandWords.end(), word) == kCommandWords.end())
    throw std::runtime_error(kUnknownCommand);

  const std::string modelPath = modelPathFromEnvironment();
  QuillmarkSession session(modelPath, QuillmarkSession::defaultUserDatabasePath(), linux_ime::QuillmarkConfig(),
                           acceptAllCandidates);
  // Passed empty to import and edit, which fill in its type and fields themselves.
  const JsonObject request = linux_ime::newJsonObject();
  const int count = argc - 1;  // the command word included

  if (count == 1 && word == "reset-learning") {
    resetLearning(session);
    std::cout << kUpdated << '\n';
  } else if (count == 1 && word == "list") {
    listPhrasesCommand(session, false);
  } else if (count == 2 && word == "list" && std::string_view(argv[2]) == "--json") {
    listPhrasesCommand(session, true);
  } else if (count == 2 && word == "readings") {
    const UserDataDocument userData = fetchUserData(session);
    const JsonObject readings = lookupReadingsCommand(userPhrasesOf(userData), modelPath, argv[2]);
    std::cout << linux_ime::jsonToText(readings.get()) << '\n';
  } else if (count == 2 && word == "export") {
    exportBackupCommand(session, modelPath, argv[2]);
    std::cout << kExported << '\n';
  } else if (count == 2 && word == "import") {
    importBackupCommand(session, request.get(), argv[2]);
    std::cout << kUpdated << '\n';
  } else if ((count == 3 && (word == "add" || word == "remove")) || (count == 5 && word == "update")) {
    editPhraseCommand(session, request.get(), word, argv + 2);
    std::cout << kUpdated << '\n';
  } else {
    // A known word with the wrong number of arguments, such as "add text" (count 2), or "list"
    // with anything other than "--json".
    throw std::runtime_error(kBadArguments);
  }
  // A listing or a message that never reached its reader is no success.
  if (!std::cout.flush()) throw std::runtime_error("無法寫入標準輸出");
  return 0;
}

}  // namespace

// The candidate filter given to the session lets every string through.
bool acceptAllCandidates(std::string_view) { return true; }

// Every std::exception, including a failed write to standard output, becomes its message on
// standard error and exit status 1.
int quillmarkPhrases(int argc, char** argv) {
  try {
    return runCommand(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}

}  // namespace tinkle::tools

// SPDX-License-Identifier: LGPL-2.1-or-later
// readings_lookup.h — every reading a word can have: the user's own phrases first,
// then the model's words, and only when neither knows the word, the readings of its
// characters combined.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include "tools/tool_json.h"

namespace tinkle::tools {

// Caps that bound the work of one lookup.
constexpr std::size_t kMaxLookupCharacters = 8;
constexpr std::size_t kMaxLookupReadings = 64;
constexpr std::size_t kMaxCombinationsPerStep = 64;

// The model's keys of `text`, most probable first (at most 64). Throws
// "無法查詢詞語讀音" or "詞語讀音查詢失敗".
std::vector<std::string> queryModelReadings(sqlite3* model, const std::string& text);

// A JSON array of distinct readings of `word`. `userPhrases` is the "phrases" array of
// the user-data document. An empty word or one of more than 8 characters gives an
// empty array without opening the model. Throws "詞語不是有效 UTF-8",
// "無法唯讀查詢共用詞庫", a malformed phrase's field error, or the query errors.
JsonObject lookupReadingsCommand(json_object* userPhrases, const std::string& modelPath, std::string_view word);

}  // namespace tinkle::tools

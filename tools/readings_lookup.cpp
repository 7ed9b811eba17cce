// SPDX-License-Identifier: LGPL-2.1-or-later
// readings_lookup.cpp — the readings command: user phrases, model words and
// per-character combinations, read from the model through its own read-only connection.
#include "tools/readings_lookup.h"

#include <new>
#include <stdexcept>
#include <unordered_set>

#include "shared/sqlite_ptr.h"
#include "shared/utf8.h"
#include "tools/reading_bridge.h"

namespace tinkle::tools {
namespace {

// Distinct keys of exactly this text, highest probability first with rowid breaking ties; the
// LIMIT caps every call at 64 keys.
constexpr char kReadingsQuery[] =
    "SELECT DISTINCT qstring FROM unigrams WHERE current=? ORDER BY probability DESC,rowid LIMIT 64";

// Validity is checked first so the cursor only walks well-formed UTF-8; each character is kept as
// its byte substring, and an empty word gives an empty vector.
std::vector<std::string> splitCharacters(std::string_view word) {
  if (!quillmark::isValidUtf8(word)) throw std::runtime_error("詞語不是有效 UTF-8");
  std::vector<std::string> characters;
  quillmark::Utf8Cursor cursor(word);
  while (!cursor.atEnd()) {
    const std::size_t start = cursor.offset();
    cursor.next();
    characters.emplace_back(word.substr(start, cursor.offset() - start));
  }
  return characters;
}

// Keeps the distinct decoded readings of keys that fit the word, in finding order.
class ReadingCollector {
 public:
  // Throwing here means collect can always append to a live array.
  explicit ReadingCollector(std::size_t characterCount)
      : characterCount_(characterCount), result_(json_object_new_array()) {
    if (!result_) throw std::bad_alloc();
  }

  void collect(std::string_view qstring) {
    // A key fits only with two bytes per character, so a 3-character word takes 6-byte keys only;
    // once 64 readings are kept every further key is ignored.
    if (qstring.size() != 2 * characterCount_ || kept_.size() >= kMaxLookupReadings) return;
    std::string reading = decodeQstring(qstring);
    // Keys that do not decode are dropped, and of two keys decoding to the same reading only the
    // first counts; kept_ mirrors the array so duplicates need no scan of it.
    if (reading.empty() || kept_.count(reading) != 0) return;
    appendToArray(result_.get(),
                  JsonObject(json_object_new_string_len(reading.data(), static_cast<int>(reading.size()))));
    kept_.insert(std::move(reading));
  }

  bool empty() const { return kept_.empty(); }
  // Moves the array out, so it is called once, after the last collect.
  JsonObject take() { return std::move(result_); }

 private:
  std::size_t characterCount_;
  std::unordered_set<std::string> kept_;
  JsonObject result_;
};

// The keys of every character's readings combined in order, the first character's
// varying slowest; at most 64 per step. Empty when a character has no usable key.
std::vector<std::string> characterCombinations(sqlite3* model, const std::vector<std::string>& characters) {
  // Seeded with one empty key so the first character's keys become the first combinations.
  std::vector<std::string> combinations{std::string()};
  for (const std::string& character : characters) {
    std::vector<std::string> usable;  // single-syllable keys that decode
    for (std::string& row : queryModelReadings(model, character)) {
      // Only two-byte keys that decode count as a syllable of this character.
      if (row.size() == 2 && !decodeQstring(row).empty()) usable.push_back(std::move(row));
    }
    std::vector<std::string> next;
    for (const std::string& combination : combinations) {
      for (const std::string& row : usable) {
        // Both loops stop at the cap, keeping the earliest combinations; two characters with 10
        // keys each give 60 pairs from the first 6 keys of the first character plus 4 from the
        // seventh, 64 in all.
        if (next.size() >= kMaxCombinationsPerStep) break;
        next.push_back(combination + row);
      }
      if (next.size() >= kMaxCombinationsPerStep) break;
    }
    // A character with no usable key leaves next empty, and every later step stays empty.
    combinations = std::move(next);
  }
  return combinations;
}

}  // namespace

std::vector<std::string> queryModelReadings(sqlite3* model, const std::string& text) {
  sqlite3_stmt* raw = nullptr;
  const int prepared = sqlite3_prepare_v2(model, kReadingsQuery, -1, &raw, nullptr);
  // Wrapped before the check so the statement is finalized on every path.
  const quillmark::SqliteStmt statement(raw);
  if (prepared != SQLITE_OK) throw std::runtime_error("無法查詢詞語讀音");
  sqlite3_bind_text(statement.get(), 1, text.c_str(), -1, SQLITE_TRANSIENT);
  std::vector<std::string> keys;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
    const unsigned char* key = sqlite3_column_text(statement.get(), 0);
    // The length comes from sqlite3_column_bytes so every byte is kept; NULL columns give a null
    // pointer and are skipped.
    if (key) keys.emplace_back(reinterpret_cast<const char*>(key), sqlite3_column_bytes(statement.get(), 0));
  }
  // Any stop other than DONE, such as a busy or damaged database, fails instead of giving a short
  // list.
  if (step != SQLITE_DONE) throw std::runtime_error("詞語讀音查詢失敗");
  return keys;
}

JsonObject lookupReadingsCommand(json_object* userPhrases, const std::string& modelPath, std::string_view word) {
  const std::vector<std::string> characters = splitCharacters(word);
  ReadingCollector collector(characters.size());
  // The collector exists before this return, so an empty or over-long word still yields an empty
  // array and the model stays unopened.
  if (characters.empty() || characters.size() > kMaxLookupCharacters) return collector.take();

  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(modelPath.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  const quillmark::SqliteDb model(raw);  // closed on every path, also after a failed open
  if (opened != SQLITE_OK) throw std::runtime_error("無法唯讀查詢共用詞庫");

  const std::size_t phraseCount = json_object_array_length(userPhrases);
  for (std::size_t i = 0; i < phraseCount; ++i) {
    json_object* phrase = json_object_array_get_idx(userPhrases, i);
    // Every phrase must carry a string "current"; "qstring" is checked only on phrases of this
    // word.
    if (stringBytes(requireJsonField(phrase, "current", json_type_string)) != word) continue;
    collector.collect(stringBytes(requireJsonField(phrase, "qstring", json_type_string)));
  }
  const std::string wordText(word);
  for (const std::string& key : queryModelReadings(model.get(), wordText)) collector.collect(key);
  // Character combinations are tried only when neither the user phrases nor the model gave a
  // fitting reading.
  if (collector.empty()) {
    for (const std::string& key : characterCombinations(model.get(), characters)) collector.collect(key);
  }
  return collector.take();
}

}  // namespace tinkle::tools

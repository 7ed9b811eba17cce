// quillmark_config.h — the options of one client session and the engine session
// configuration built from them.
#pragma once

#include <cstddef>
#include <string>

#include "linux_ime/json_build.h"

namespace tinkle::linux_ime {

// Options of one table method (Cangjie or Simplex). Defaults are Cangjie's.
struct TableMethodConfig {
  bool realtime = false;
  bool prefix = false;
  bool clearOnError = true;
  bool queryAtMaximum = false;
  bool learnSelection = false;
  std::string selectionKeys = "123456789";
  std::string punctuation = "original";  // passed on unchecked; the engine validates it
  std::size_t maximumRadicalLength = 5;
  bool spaceAsFirstSelectionKey = false;
  bool spaceCommitsFirstOnSinglePage = true;
  std::string wildcardOne = "?";   // empty: no wildcard
  std::string wildcardMany = "*";  // empty: no wildcard

  bool operator==(const TableMethodConfig&) const = default;
};

// The Simplex defaults.
TableMethodConfig defaultSimplexConfig();

struct QuillmarkConfig {
  int method = 0;  // 0 phonetic, 1 Cangjie, 2 Simplex
  bool smart = true;
  int layout = 0;  // 0 Standard, 1 ETen, 2 ETen26, 3 Hsu, 4 Hanyu Pinyin
  bool spaceOpensCandidates = false;
  bool candidateCursorAtEnd = false;
  bool clearComposingWithEscape = false;
  std::size_t maxCompletedSyllables = 10;
  std::string candidateSelectionKeys = "123456789";
  bool selectionReturnsToEnd = false;
  bool shiftAlwaysUppercase = false;
  bool useBigrams = true;
  bool learnCandidateOverrides = true;
  bool learnBigrams = true;
  TableMethodConfig cangjie;
  TableMethodConfig simplex = defaultSimplexConfig();
  std::string traditionalSelectionKeys = "123456789";
  bool ignoreCapsLockInChinese = false;
  bool literalKeypad = true;
  bool learnUserPhrases = true;
  bool big5HkscsOnly = false;  // not sent; the client's own candidate test

  bool operator==(const QuillmarkConfig&) const = default;
};

// One table method's options as the engine reads them; "prefix" is false unless
// `prefixAllowed`. Throws std::length_error for texts or sizes JSON cannot carry.
JsonObject tableOptionsJson(const TableMethodConfig& table, bool prefixAllowed);

// The engine's session configuration for `config` with the user database at
// `userDatabase`. Throws std::runtime_error("Unsupported Bopomofo layout") for a
// layout outside 0..4, and std::length_error as tableOptionsJson does.
JsonObject sessionConfigJson(const QuillmarkConfig& config, const std::string& userDatabase);

// Where the user database lives when the host names none: MARIGOLD_TINKLE_QUILLMARK_USER_DB
// when set and not empty, else under XDG_DATA_HOME when it is absolute, else under HOME
// (".local/share/marigold-tinkle/quillmark-user.db"); empty when none is set.
// Values are used as given: no separator is added or removed.
std::string defaultUserDatabasePath();

}  // namespace tinkle::linux_ime

// SPDX-License-Identifier: LGPL-2.1-or-later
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

// The input method a session runs; the phonetic one has a Smart and a Traditional mode.
enum class SessionMethod : int { Phonetic = 0, Cangjie = 1, Simplex = 2 };

// The phonetic keyboard layouts, numbered in the order the layout option lists them.
enum class BopomofoLayout : int { Standard = 0, Eten = 1, Eten26 = 2, Hsu = 3, HanyuPinyin = 4 };

struct QuillmarkConfig {
  SessionMethod method = SessionMethod::Phonetic;
  bool smart = true;  // phonetic method only: Smart (true) or Traditional mode
  BopomofoLayout layout = BopomofoLayout::Standard;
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

  // The phonetic method in its Smart mode.
  bool smartPhonetic() const noexcept { return method == SessionMethod::Phonetic && smart; }
};

// One table method's options as the engine reads them; "prefix" is false unless
// `prefixAllowed`. Throws std::length_error for texts or sizes JSON cannot carry.
JsonObject tableOptionsJson(const TableMethodConfig& table, bool prefixAllowed);

// The engine's session configuration for `config` with the user database at
// `userDatabase`. Throws std::runtime_error("Unsupported Bopomofo layout") for a
// layout outside the enumeration, and std::length_error as tableOptionsJson does.
JsonObject sessionConfigJson(const QuillmarkConfig& config, const std::string& userDatabase);

// Where the user database lives when the host names none: MARIGOLD_TINKLE_QUILLMARK_USER_DB
// when set and not empty, else under XDG_DATA_HOME when it is absolute, else under HOME
// (".local/share/marigold-tinkle/quillmark-user.db"); empty when none is set.
// Values are used as given: no separator is added or removed.
std::string defaultUserDatabasePath();

}  // namespace tinkle::linux_ime

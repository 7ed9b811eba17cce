// SPDX-License-Identifier: LGPL-2.1-or-later
// quillmark_config.cpp — the engine session configuration built from QuillmarkConfig.
#include "linux_ime/quillmark_config.h"

#include <cstdlib>
#include <stdexcept>

namespace tinkle::linux_ime {
namespace {

const char* methodName(const QuillmarkConfig& config) {
  switch (config.method) {
    case SessionMethod::Phonetic: return config.smart ? "smart" : "traditional";
    case SessionMethod::Cangjie: return "cangjie";
    case SessionMethod::Simplex: return "simplex";
  }
  return "traditional";  // a value outside the enumeration, which only a cast can make
}

// Unlike methodName, this has no fallback: a layout outside the enumeration throws, and
// sessionConfigJson lets the error propagate before any engine call is made.
const char* layoutName(BopomofoLayout layout) {
  switch (layout) {
    case BopomofoLayout::Standard: return "standard";
    case BopomofoLayout::Eten: return "eten";
    case BopomofoLayout::Eten26: return "eten26";
    case BopomofoLayout::Hsu: return "hsu";
    case BopomofoLayout::HanyuPinyin: return "hanyu_pinyin";
  }
  throw std::runtime_error("Unsupported Bopomofo layout");
}

// The table method whose selection keys and learning switch the session uses; the
// phonetic method sends Cangjie's keys.
const TableMethodConfig& activeTable(const QuillmarkConfig& config) {
  // Only Simplex uses its own table here. For the phonetic method, table_selection_keys comes from
  // config.cangjie, while table_learning is forced off by the method test in sessionConfigJson.
  return config.method == SessionMethod::Simplex ? config.simplex : config.cangjie;
}

// An empty wildcard is sent as JSON null rather than "". defaultSimplexConfig clears both
// wildcards, so Simplex sends null for "one" and "many" unless they are set.
void addWildcard(json_object* object, const char* key, const std::string& wildcard) {
  if (wildcard.empty()) {
    addNull(object, key);
  } else {
    addString(object, key, wildcard);
  }
}

// An unset variable and one set to the empty string both give an empty result, so callers treat
// both as absent.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

// Starts from the Cangjie defaults of TableMethodConfig and overrides only what differs. Realtime,
// prefix, learnSelection, selection keys, punctuation and spaceAsFirstSelectionKey keep the
// Cangjie values.
TableMethodConfig defaultSimplexConfig() {
  TableMethodConfig simplex;
  simplex.clearOnError = false;
  simplex.queryAtMaximum = true;
  simplex.maximumRadicalLength = 2;
  simplex.spaceCommitsFirstOnSinglePage = false;
  simplex.wildcardOne.clear();
  simplex.wildcardMany.clear();
  return simplex;
}

JsonObject tableOptionsJson(const TableMethodConfig& table, bool prefixAllowed) {
  JsonObject object = newJsonObject();
  addBool(object.get(), "realtime", table.realtime);
  // sessionConfigJson passes true for Cangjie and false for Simplex, so Simplex always sends
  // "prefix": false whatever its own flag says.
  addBool(object.get(), "prefix", prefixAllowed && table.prefix);
  // Realtime lookup wins over clear-on-error. With realtime true the engine gets false here even
  // when clearOnError is true.
  addBool(object.get(), "clear_on_error", table.clearOnError && !table.realtime);
  addBool(object.get(), "query_at_maximum", table.queryAtMaximum);
  addBool(object.get(), "learn_selection", table.learnSelection);
  addString(object.get(), "punctuation", table.punctuation);
  addSize(object.get(), "maximum_radical_length", table.maximumRadicalLength);
  addBool(object.get(), "space_as_first_selection_key", table.spaceAsFirstSelectionKey);
  addBool(object.get(), "space_commits_first_on_single_page", table.spaceCommitsFirstOnSinglePage);
  JsonObject wildcards = newJsonObject();
  addWildcard(wildcards.get(), "one", table.wildcardOne);
  addWildcard(wildcards.get(), "many", table.wildcardMany);
  addObject(object.get(), "wildcards", std::move(wildcards));
  return object;
}

// Both table objects are always sent whatever the method. Only the top-level table_selection_keys
// and the learning switches depend on which method is active.
JsonObject sessionConfigJson(const QuillmarkConfig& config, const std::string& userDatabase) {
  const bool smartPhonetic = config.smartPhonetic();
  JsonObject object = newJsonObject();
  addString(object.get(), "method", methodName(config));
  addString(object.get(), "profile", "desktop");
  addString(object.get(), "layout", layoutName(config.layout));
  addString(object.get(), "user_database", userDatabase);
  addString(object.get(), "traditional_selection_keys", config.traditionalSelectionKeys);
  addString(object.get(), "table_selection_keys", activeTable(config).selectionKeys);

  JsonObject behaviors = newJsonObject();
  addBool(behaviors.get(), "ignore_caps_lock_in_chinese", config.ignoreCapsLockInChinese);
  addBool(behaviors.get(), "literal_keypad", config.literalKeypad);
  addObject(object.get(), "behaviors", std::move(behaviors));

  JsonObject learning = newJsonObject();
  addBool(learning.get(), "user_phrases", config.learnUserPhrases);
  // Candidate overrides and bigram learning are sent as true only in Smart phonetic mode. For
  // example, Traditional mode with learnBigrams true still sends false.
  addBool(learning.get(), "candidate_overrides", smartPhonetic && config.learnCandidateOverrides);
  addBool(learning.get(), "bigrams", smartPhonetic && config.learnBigrams);
  // Phonetic sessions never get table learning, even when cangjie.learnSelection is true.
  addBool(learning.get(), "table_learning",
          config.method != SessionMethod::Phonetic && activeTable(config).learnSelection);
  addObject(object.get(), "learning", std::move(learning));

  JsonObject smart = newJsonObject();
  addBool(smart.get(), "use_bigrams", config.useBigrams);
  addBool(smart.get(), "space_opens_candidates", config.spaceOpensCandidates);
  addBool(smart.get(), "candidate_cursor_at_end", config.candidateCursorAtEnd);
  addBool(smart.get(), "clear_composing_with_escape", config.clearComposingWithEscape);
  addSize(smart.get(), "max_completed_syllables", config.maxCompletedSyllables);
  // No configuration field feeds this option; it is always sent as false.
  addBool(smart.get(), "shift_at_limit", false);
  addBool(smart.get(), "selection_returns_to_end", config.selectionReturnsToEnd);
  addBool(smart.get(), "shift_always_uppercase", config.shiftAlwaysUppercase);
  addString(smart.get(), "candidate_selection_keys", config.candidateSelectionKeys);
  addObject(object.get(), "smart", std::move(smart));

  addObject(object.get(), "cangjie", tableOptionsJson(config.cangjie, true));
  addObject(object.get(), "simplex", tableOptionsJson(config.simplex, false));
  return object;
}

// Precedence is the explicit variable first, then an absolute XDG_DATA_HOME, then HOME. An empty
// result makes the QuillmarkSession constructor throw, since it requires a database path.
std::string defaultUserDatabasePath() {
  if (std::string path = environment("MARIGOLD_TINKLE_QUILLMARK_USER_DB"); !path.empty()) return path;
  // A relative XDG_DATA_HOME is invalid by the base-directory convention and is ignored.
  if (std::string data = environment("XDG_DATA_HOME"); !data.empty() && data.front() == '/') {
    return data + "/marigold-tinkle/quillmark-user.db";
  }
  if (std::string home = environment("HOME"); !home.empty()) {
    return home + "/.local/share/marigold-tinkle/quillmark-user.db";
  }
  return {};
}

}  // namespace tinkle::linux_ime

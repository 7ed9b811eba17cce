// SPDX-License-Identifier: LGPL-2.1-or-later
// table_composition.cpp — code typing and candidate lists of the table methods,
// and the Bopomofo table lookups of the Traditional method.
#include "engine/session/table_composition.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/composition/table_lookup.h"
#include "engine/storage/model_database.h"
#include "engine/storage/model_queries.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

// The property key is this prefix followed by the typed character's UTF-8; a non-empty answer
// means the character is a radical of the table.
constexpr std::string_view kKeyNamePrefix = "__property_keyname-";
// Only the first value of this property is consulted, as a list of characters that end a code and
// ask for a lookup.
constexpr std::string_view kEndKeyProperty = "__property_endkey";

// Compares decoded scalars, so a multi-byte end key matches only as a whole character.
bool containsScalar(std::string_view text, char32_t c) {
  Utf8Cursor cursor(text);
  while (!cursor.atEnd()) {
    if (cursor.next() == c) return true;
  }
  return false;
}

// The wildcards in force: the configured ones, else '?' and '*' for Cangjie
// and none for Simplex.
bool isWildcard(InputMethod method, const TableOptions& options, char32_t c) {
  if (options.wildcards) return options.wildcards->one == c || options.wildcards->many == c;
  return method == InputMethod::Cangjie && (c == U'?' || c == U'*');
}

// Bytes a code may hold. The configured length has been checked to lie in 1..128.
std::size_t maximumCodeLength(InputMethod method, const TableOptions& options) {
  if (options.maximumRadicalLength) return static_cast<std::size_t>(*options.maximumRadicalLength);
  // The length is counted in bytes of the code, so the Simplex default of 2 allows two ASCII
  // radicals.
  return method == InputMethod::Simplex ? 2 : 5;
}

// Cangjie with realtime prefix candidates never looks a short letter code up
// explicitly: the prefix candidates stay on show instead of committing.
bool prefixKeepsLookupOpen(InputMethod method, const TableOptions& options, std::string_view code) {
  if (method != InputMethod::Cangjie || !options.realtime || !options.prefix) return false;
  // Only codes of 1..5 lowercase ASCII letters qualify: "abc" keeps the lookup open, while "ab?"
  // does not because '?' is no letter.
  if (code.empty() || code.size() > 5) return false;
  return std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The learnable (leading `learnable`) candidates reordered by the user's
// selection counts for this code: counted texts first, best count first, then
// the other learnable ones; the rest stays behind them unchanged.
void applyLearnedOrder(const InputSession& session, const std::vector<std::string>& exactCandidates,
                       std::vector<std::string>& candidates) {
  // Only the leading candidates that match exactCandidates are reordered; anything after them,
  // such as prefix candidates, keeps its place.
  const std::size_t learnable = std::min(exactCandidates.size(), candidates.size());
  const std::vector<const TableLearning*> learned =
      matchingLearnedTableEntries(session.config.method, session.tableCode, session.userData.table, exactCandidates);
  if (learned.empty()) return;

  std::vector<std::string> ordered;
  ordered.reserve(candidates.size());
  std::unordered_set<std::string_view> first;
  // A text that occurs in several learned entries is placed once, at its first position.
  for (const TableLearning* entry : learned) {
    if (first.insert(entry->current).second) ordered.push_back(entry->current);
  }
  // With candidates [A,B,C,D], exact [A,B,C] and learned [C], the result is [C,A,B,D].
  for (std::size_t i = 0; i < learnable; ++i) {
    if (first.count(candidates[i]) == 0) ordered.push_back(std::move(candidates[i]));
  }
  for (std::size_t i = learnable; i < candidates.size(); ++i) ordered.push_back(std::move(candidates[i]));
  candidates = std::move(ordered);
}

}  // namespace

OperationResult<void> inputTableCharacter(InputSession& session, char32_t ch, OperationEffects& effects) {
  const InputMethod method = session.config.method;
  const CinTable table = cinTableOf(method);
  const TableOptions options = effectiveTableOptions(session);
  const std::string key = utf8Of(ch);
  const bool wildcard = isWildcard(method, options, ch);

  // A wildcard skips the radical check, so it extends the code even though it has no key name.
  if (!wildcard) {
    auto names = queryCinValues(session.modelConnection(), table, std::string(kKeyNamePrefix) + key);
    if (!names) return OperationError(std::move(names).error());
    if (names->empty()) {
      if (isCompositionEmpty(session)) {
        commitText(session, key, effects);  // not a radical: it types itself
      } else {
        effects.beep = true;
      }
      return {};
    }
  }

  const std::size_t maximum = maximumCodeLength(method, options);
  // A shown list is committed before the code grows, unless realtime is on and the code still has
  // room; then each key refines the same list.
  if (!session.candidates.empty() && (!options.realtime || session.tableCode.size() >= maximum)) {
    if (auto committed = commitHighlighted(session, effects); !committed) return committed;
  }
  // A code already at the maximum length beeps and stays unchanged.
  if (session.tableCode.size() >= maximum) {
    effects.beep = true;
    return {};
  }
  session.tableCode += key;
  // Clears the old list first, so a code that is not looked up shows no stale candidates.
  resetCandidates(session);

  auto endKeys = queryCinValues(session.modelConnection(), table, kEndKeyProperty);
  if (!endKeys) return OperationError(std::move(endKeys).error());

  bool lookup = false;
  bool explicitLookup = false;
  // A wildcard acts as an end key only as the first character of the code; from the second scalar
  // on, it just extends the code.
  const bool skipEndKeys = wildcard && countScalars(session.tableCode) >= 2;
  if (!skipEndKeys && !endKeys->empty() && containsScalar(endKeys->front(), ch)) {
    lookup = explicitLookup = true;
  } else if (options.queryAtMaximum && session.tableCode.size() >= maximum) {
    lookup = explicitLookup = true;
  } else if (options.realtime) {
    lookup = true;
  }
  if (!lookup) return {};
  // Only the explicit flag is dropped: the lookup still runs, but it neither commits a single
  // candidate nor beeps on none.
  if (prefixKeepsLookupOpen(method, options, session.tableCode)) explicitLookup = false;
  return refreshTableCandidates(session, explicitLookup, effects);
}

OperationResult<void> refreshTableCandidates(InputSession& session, bool explicitLookup, OperationEffects& effects) {
  const InputMethod method = session.config.method;
  const TableOptions options = effectiveTableOptions(session);
  TableLookupOptions lookupOptions;
  lookupOptions.wildcards = options.wildcards;  // none: the table's own default wildcards
  lookupOptions.prefixCandidates = method == InputMethod::Cangjie && options.realtime && options.prefix;
  lookupOptions.punctuation = options.punctuation;
  auto found = lookupTableCode(session.modelConnection(), cinTableOf(method), session.tableCode, lookupOptions,
                               *session.candidateFilter);
  if (!found) return OperationError(std::move(found).error());

  resetCandidates(session);
  // The exact matches are recorded after the reset, so learnableTexts reflects this lookup.
  session.learnableTexts.insert(found->exactCandidates.begin(), found->exactCandidates.end());
  std::vector<std::string> candidates = std::move(found->candidates);
  // Reordering needs both the session's table learning and the table's own learnSelection option.
  if (session.config.learning.tableLearning && options.learnSelection) {
    applyLearnedOrder(session, found->exactCandidates, candidates);
  }

  if (candidates.empty()) {
    if (explicitLookup) {
      effects.beep = true;
      if (!options.realtime && options.clearOnError) clearComposition(session);
    }
    return {};
  }
  // A realtime lookup shows even a single candidate as a one-item list instead of committing it.
  if (candidates.size() == 1 && explicitLookup) {
    commitText(session, candidates.front(), effects);
    return {};
  }
  auto keys = tableSelectionKeys(session);
  if (!keys) return std::move(keys).error();
  session.candidates = std::move(candidates);
  session.page = 0;
  session.highlight = 0;
  // The page holds at most as many entries as there are keys or candidates, so 10 keys and 3
  // candidates give 3.
  session.pageSize = std::max<std::size_t>(1, std::min(keys->size(), session.candidates.size()));
  return {};
}

OperationResult<void> showCandidatesFor(InputSession& session, std::string_view key, bool dropSyllable,
                                        OperationEffects& effects) {
  auto values = queryCinValues(session.modelConnection(), CinTable::Bopomofo, key);
  if (!values) return OperationError(std::move(values).error());
  const CandidateFilter& filter = *session.candidateFilter;
  // Filtering comes before counting, so a lone accepted value is committed directly.
  std::erase_if(*values, [&filter](const std::string& value) { return !filter.accepts(value); });

  resetCandidates(session);
  if (values->empty()) {
    effects.beep = true;
    return {};
  }
  if (values->size() == 1) {
    commitText(session, values->front(), effects);
    return {};
  }
  auto keys = tableSelectionKeys(session);
  if (!keys) return std::move(keys).error();
  session.displayOverride = values->front();
  session.candidates = std::move(*values);
  // Unlike the table lists, the page size is the full key count, not capped at the list length.
  session.pageSize = std::max<std::size_t>(1, keys->size());
  if (dropSyllable) session.traditionalComposer.clear();
  return {};
}

OperationResult<void> commitHighlighted(InputSession& session, OperationEffects& effects) {
  // The index is flat across pages: page 2, pageSize 9 and highlight 3 give index 21.
  const std::size_t index = session.page * session.pageSize + session.highlight;
  if (index >= session.candidates.size()) return OperationError::plain("candidate index is outside the list");
  const std::string text = session.candidates[index];  // commitText clears the list
  commitText(session, text, effects);
  return {};
}

}  // namespace quillmark

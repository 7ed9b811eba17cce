// SPDX-License-Identifier: LGPL-2.1-or-later
// table_lookup.h — turns a typed Cangjie or Simplex code into its ordered
// candidate list: wildcard, punctuation or exact query, the candidate filter,
// and for Cangjie the folded de-duplication and the ranked prefix candidates.
// Also the table-options check and the selection of learned table entries.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/composition/candidate_filter.h"
#include "engine/json/result.h"
#include "engine/messages/learning_records.h"
#include "engine/messages/session_enums.h"
#include "engine/messages/table_options.h"
#include "engine/storage/model_database.h"
#include "engine/storage/sqlite.h"

namespace quillmark {

// At most this many prefix candidates follow the exact ones.
inline constexpr std::size_t kMaxPrefixCandidates = 36;

struct TableLookupOptions {
  // None is the default marker: '?' and '*' on the Cangjie table, no wildcards
  // on the others. Otherwise the two characters given (either may be none).
  std::optional<TableWildcards> wildcards;
  // Cangjie only: de-duplicate by folded text and append codes that extend the
  // typed one. The session sets it when realtime and prefix are both on.
  bool prefixCandidates = false;
  PunctuationStyle punctuation = PunctuationStyle::Original;
};

struct TableLookupResult {
  std::vector<std::string> candidates;  // presentation order
  // The candidates that came from the code's own query, after filtering and
  // de-duplication: always the leading part of `candidates`.
  std::vector<std::string> exactCandidates;

  friend bool operator==(const TableLookupResult&, const TableLookupResult&) = default;
};

// The code table a table method reads.
inline CinTable cinTableOf(InputMethod method) {
  return method == InputMethod::Simplex ? CinTable::Simplex : CinTable::Cangjie;
}

// Looks `code` (as typed, any UTF-8) up in `table` of the model. The filter is
// asked once per non-empty primary value and at most once per prefix row;
// empty primary values are kept without asking. Query failures end the lookup
// with their error and no partial result; a code holding NUL is InvalidInput.
Result<TableLookupResult> lookupTableCode(SqliteConnection& model, CinTable table, std::string_view code,
                                          const TableLookupOptions& options, const CandidateFilter& filter);

// The same with a filter that keeps everything.
Result<TableLookupResult> lookupTableCodeUnfiltered(SqliteConnection& model, CinTable table, std::string_view code,
                                                    const TableLookupOptions& options);

// The GLOB pattern of a wildcard code: the single wildcard becomes '?', the many
// wildcard '*' (single wins when they are the same character); literal '*', '?'
// and '[' are bracketed; everything else, ']' included, is copied.
std::string wildcardCodeToGlob(std::optional<char32_t> single, std::optional<char32_t> many, std::string_view code);

// The first broken rule of `options` as a plain message, or success:
// "maximum radical length must be between 1 and 128", then
// "wildcard symbols must be printable non-space ASCII".
Result<void, std::string> validateTableOptions(const TableOptions& options);

// Walks the learned table entries that match a lookup: same method name as
// the session's input method, same code byte for byte, and a current text in
// `candidates` (an empty set matches nothing). The cursor borrows the
// session's method, code and entries and the set; all must outlive it.
class LearnedTableCursor {
 public:
  LearnedTableCursor(InputMethod method, std::string_view code, const std::vector<TableLearning>& entries,
                     const std::unordered_set<std::string_view>& candidates)
      : method_(jsonName(method)), code_(code), entries_(&entries), candidates_(&candidates) {}

 private:
  friend const TableLearning* nextLearnedTableEntry(LearnedTableCursor& cursor);

  std::string_view method_;
  std::string_view code_;
  const std::vector<TableLearning>* entries_;
  const std::unordered_set<std::string_view>* candidates_;
  std::size_t position_ = 0;
};

// The next matching entry after the one returned last, in stored order, or
// null when there is none.
const TableLearning* nextLearnedTableEntry(LearnedTableCursor& cursor);

// Every entry matching `exactCandidates`, best count first (stored order on ties).
std::vector<const TableLearning*> matchingLearnedTableEntries(InputMethod method, std::string_view code,
                                                              const std::vector<TableLearning>& entries,
                                                              const std::vector<std::string>& exactCandidates);

}  // namespace quillmark

// SPDX-License-Identifier: LGPL-2.1-or-later
// table_lookup.cpp — the table code lookup, its GLOB patterns, the table-options
// check and the learned-entry cursor.
#include "engine/composition/table_lookup.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "engine/composition/candidate_orderings.h"
#include "engine/composition/common_characters.h"
#include "engine/storage/model_queries.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

constexpr std::uint64_t kMaxRadicalLength = 128;
// Prefix mode takes codes of at most five letters; only shorter ones can be extended.
constexpr std::size_t kMaxPrefixModeCode = 5;
constexpr std::size_t kMaxExtendableCode = 4;

// Folded texts, looked up by view so that probing allocates nothing.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};
using FoldedSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

struct Wildcards {
  std::optional<char32_t> single;
  std::optional<char32_t> many;
};

Wildcards resolveWildcards(CinTable table, const std::optional<TableWildcards>& given) {
  if (given) return {given->one, given->many};
  if (table == CinTable::Cangjie) return {U'?', U'*'};
  return {};
}

bool isWildcardQuery(std::string_view code, const Wildcards& wildcards) {
  if (code.size() < 2) return false;  // a lone '*' or '?' is looked up literally
  for (Utf8Cursor cursor(code); !cursor.atEnd();) {
    const char32_t c = cursor.next();
    if (c == wildcards.single || c == wildcards.many) return true;
  }
  return false;
}

bool isLowercaseCode(std::string_view code) {
  return std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

Result<std::vector<std::string>> queryPrimaryValues(SqliteConnection& model, CinTable table, std::string_view code,
                                                    const TableLookupOptions& options, const Wildcards& wildcards,
                                                    bool wildcardQuery) {
  if (wildcardQuery) {
    return queryCinValuesGlob(model, table, wildcardCodeToGlob(wildcards.single, wildcards.many, code));
  }
  if (table != CinTable::Bopomofo && options.punctuation != PunctuationStyle::Original) {
    const bool half = options.punctuation == PunctuationStyle::Half;
    auto punctuation =
        queryValuesByKey(model, half ? kHalfWidthPunctuationStatement : kMixedWidthPunctuationStatement, code);
    if (!punctuation || !punctuation->empty()) return punctuation;
  }
  return queryCinValues(model, table, code);
}

// The prefix candidates collected so far, kept sorted by rank; `ranks` runs
// beside `values` so that a probe never recomputes a rank.
struct PrefixList {
  std::vector<std::string> values;
  std::vector<CharacterRank> ranks;

  bool full() const { return values.size() >= kMaxPrefixCandidates; }

  // After every entry whose rank is lower than or equal to `rank`: ties keep query order.
  void insert(std::string_view value, CharacterRank rank) {
    const auto at = std::upper_bound(ranks.begin(), ranks.end(), rank);
    const auto index = at - ranks.begin();
    ranks.insert(at, rank);
    values.insert(values.begin() + index, std::string(value));
    if (values.size() > kMaxPrefixCandidates) {
      values.pop_back();
      ranks.pop_back();
    }
  }
};

// Runs the Cangjie prefix statement for `code` and gathers up to 36 ranked
// candidates not already in `seen`. Rows are read in place; only a value that
// enters the list is copied. Like every model statement it is prepared per call;
// as it runs on each key press it is the first to move to a per-connection cache.
Result<std::vector<std::string>> collectPrefixCandidates(SqliteConnection& model, std::string_view code,
                                                         FoldedSet& seen, const CandidateFilter& filter) {
  auto stmt = SqliteStatement::prepare(model, kCangjiePrefixStatement);
  if (!stmt) return queryErrorFromSqlite(std::move(stmt).error());
  std::string pattern;
  pattern.reserve(code.size() + 2);
  pattern.append(code).append("?*");  // at least one more letter
  if (auto bound = stmt->bindText(1, pattern); !bound) return queryErrorFromSqlite(std::move(bound).error());

  PrefixList list;
  list.values.reserve(kMaxPrefixCandidates + 1);
  list.ranks.reserve(kMaxPrefixCandidates + 1);
  while (true) {
    auto row = stmt->step();
    if (!row) return queryErrorFromSqlite(std::move(row).error());
    if (!*row) break;
    if (stmt->columnType(0) != SQLITE_TEXT || !isValidUtf8(stmt->columnText(0))) {
      // readModelText words the failure exactly as every other model read does.
      auto invalid = readModelText(*stmt, 0, "value");
      if (!invalid) return std::move(invalid).error();
    }
    const std::string_view value = stmt->columnText(0);
    if (startsWithPunctuationOrSymbol(value)) continue;  // empty texts included
    const FoldedText folded = toUnifiedIdeograph(value);
    if (seen.find(folded.view()) != seen.end()) continue;
    const CharacterRank rank = commonCharacterRank(value);
    if (list.full() && rank >= list.ranks.back()) continue;  // cannot enter: the filter is not asked
    if (!filter.accepts(value)) continue;
    seen.emplace(folded.view());
    list.insert(value, rank);
  }
  return std::move(list.values);
}

}  // namespace

std::string wildcardCodeToGlob(std::optional<char32_t> single, std::optional<char32_t> many, std::string_view code) {
  std::string pattern;
  pattern.reserve(code.size() + 8);
  for (Utf8Cursor cursor(code); !cursor.atEnd();) {
    const std::size_t start = cursor.offset();
    const char32_t c = cursor.next();
    if (c == single) {
      pattern += '?';
    } else if (c == many) {
      pattern += '*';
    } else if (c == U'*') {
      pattern += "[*]";
    } else if (c == U'?') {
      pattern += "[?]";
    } else if (c == U'[') {
      pattern += "[[]";
    } else {
      pattern.append(code.substr(start, cursor.offset() - start));  // the bytes as typed
    }
  }
  return pattern;
}

Result<TableLookupResult> lookupTableCode(SqliteConnection& model, CinTable table, std::string_view code,
                                          const TableLookupOptions& options, const CandidateFilter& filter) {
  const Wildcards wildcards = resolveWildcards(table, options.wildcards);
  const bool wildcardQuery = isWildcardQuery(code, wildcards);
  const bool prefixMode = table == CinTable::Cangjie && options.prefixCandidates && !wildcardQuery && !code.empty() &&
                          code.size() <= kMaxPrefixModeCode && isLowercaseCode(code);

  auto primary = queryPrimaryValues(model, table, code, options, wildcards, wildcardQuery);
  if (!primary) return std::move(primary).error();
  std::vector<std::string> values = std::move(*primary);
  values.erase(std::remove_if(values.begin(), values.end(),
                              [&filter](const std::string& value) { return !filter.accepts(value); }),
               values.end());

  TableLookupResult result;
  if (!prefixMode) {
    result.exactCandidates = values;
    result.candidates = std::move(values);
    return result;
  }

  FoldedSet seen;
  seen.reserve(values.size() + kMaxPrefixCandidates);
  for (std::string& value : values) {
    if (seen.emplace(toUnifiedIdeograph(value).view()).second) result.exactCandidates.push_back(std::move(value));
  }
  result.candidates = result.exactCandidates;
  if (code.size() <= kMaxExtendableCode) {
    auto prefix = collectPrefixCandidates(model, code, seen, filter);
    if (!prefix) return std::move(prefix).error();
    result.candidates.insert(result.candidates.end(), std::make_move_iterator(prefix->begin()),
                             std::make_move_iterator(prefix->end()));
  }
  return result;
}

Result<TableLookupResult> lookupTableCodeUnfiltered(SqliteConnection& model, CinTable table, std::string_view code,
                                                    const TableLookupOptions& options) {
  return lookupTableCode(model, table, code, options, *CandidateFilter::acceptAll());
}

Result<void, std::string> validateTableOptions(const TableOptions& options) {
  if (options.maximumRadicalLength &&
      (*options.maximumRadicalLength < 1 || *options.maximumRadicalLength > kMaxRadicalLength)) {
    return std::string("maximum radical length must be between 1 and 128");
  }
  if (!options.wildcards) return {};
  const auto printable = [](const std::optional<char32_t>& c) { return !c || (*c >= 0x21 && *c <= 0x7E); };
  if (!printable(options.wildcards->one) || !printable(options.wildcards->many)) {
    return std::string("wildcard symbols must be printable non-space ASCII");
  }
  return {};
}

const TableLearning* nextLearnedTableEntry(LearnedTableCursor& cursor) {
  const std::vector<TableLearning>& entries = *cursor.entries_;
  if (cursor.candidates_->empty()) {
    cursor.position_ = entries.size();
    return nullptr;
  }
  while (cursor.position_ < entries.size()) {
    const TableLearning& entry = entries[cursor.position_++];
    if (entry.method == cursor.method_ && entry.code == cursor.code_ && cursor.candidates_->count(entry.current) != 0) {
      return &entry;
    }
  }
  return nullptr;
}

std::vector<const TableLearning*> matchingLearnedTableEntries(InputMethod method, std::string_view code,
                                                              const std::vector<TableLearning>& entries,
                                                              const std::vector<std::string>& exactCandidates) {
  const std::unordered_set<std::string_view> candidates(exactCandidates.begin(), exactCandidates.end());
  LearnedTableCursor cursor(method, code, entries, candidates);
  std::vector<const TableLearning*> matches;
  while (const TableLearning* entry = nextLearnedTableEntry(cursor)) matches.push_back(entry);
  sortByCountDescending(matches);
  return matches;
}

}  // namespace quillmark

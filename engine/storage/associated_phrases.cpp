// SPDX-License-Identifier: LGPL-2.1-or-later
// associated_phrases.cpp — reading and merging the associated-phrase collections.
#include "engine/storage/associated_phrases.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/storage/model_database.h"
#include "shared/text_checks.h"

namespace quillmark {
namespace {

// WHERE 0 returns no rows, so running the probe only tests that the table and the named columns
// exist.
constexpr std::string_view kPhrasesProbe = "SELECT rowid, headchar, data, source FROM associated_phrases WHERE 0";
// Rowid order keeps each source's rows in stored order, so the last row read for a source has the
// highest rowid.
constexpr std::string_view kPhrasesStatement =
    "SELECT source, data FROM associated_phrases WHERE headchar = ?1 AND source = ?2 ORDER BY rowid";
constexpr std::string_view kCollectionsProbe = "SELECT rowid, source, display, sortorder FROM collection_names WHERE 0";
// Rowid breaks ties last, so the order is fully determined even for equal sortorder and name.
constexpr std::string_view kCollectionsByDisplay =
    "SELECT source, display, sortorder FROM collection_names ORDER BY sortorder, display, rowid";
constexpr std::string_view kCollectionsBySource =
    "SELECT source, display, sortorder FROM collection_names ORDER BY sortorder, source, rowid";

EngineError nulInputError() { return EngineError::invalidInput("associated phrase inputs must not contain NUL"); }

std::string_view collectionStatement(CollectionOrder order) {
  switch (order) {
    case CollectionOrder::Display: return kCollectionsByDisplay;
    case CollectionOrder::Source: return kCollectionsBySource;
  }
  // Reached only for an enum value outside the listed cases.
  return kCollectionsByDisplay;
}

}  // namespace

Result<std::vector<std::string>> queryAssociatedPhrases(SqliteConnection& model, std::string_view head,
                                                        std::span<const std::string> collections,
                                                        bool omitEmptySuffixes) {
  // The head is checked before the empty-list return, so a NUL head fails even with no
  // collections.
  if (containsNul(head)) return nulInputError();
  if (collections.empty()) return std::vector<std::string>{};
  for (const std::string& name : collections) {
    if (containsNul(name)) return nulInputError();
  }
  if (auto checked = checkModelTable(model, "associated_phrases", kPhrasesProbe); !checked) {
    return std::move(checked).error();
  }
  // One statement is prepared and then rebound for each collection.
  auto stmt = SqliteStatement::prepare(model, kPhrasesStatement);
  if (!stmt) return queryErrorFromSqlite(std::move(stmt).error());

  std::vector<AssociatedPhraseRow> rows;
  std::unordered_set<std::string_view> queried;  // views into `collections`
  for (const std::string& name : collections) {
    // A repeated collection name is queried only once; the views stay valid because `collections`
    // outlives this call.
    if (!queried.insert(name).second) continue;
    if (auto bound = stmt->bindText(1, head); !bound) return queryErrorFromSqlite(std::move(bound).error());
    if (auto bound = stmt->bindText(2, name); !bound) return queryErrorFromSqlite(std::move(bound).error());
    while (true) {
      auto row = stmt->step();
      if (!row) return queryErrorFromSqlite(std::move(row).error());
      if (!*row) break;
      auto source = readModelText(*stmt, 0, "associated source");
      if (!source) return std::move(source).error();
      auto data = readModelText(*stmt, 1, "associated data");
      if (!data) return std::move(data).error();
      rows.push_back({std::move(*source), std::move(*data)});
    }
    // Reset before the next name's binds, so stepping restarts for the new parameters.
    stmt->reset();
  }
  return assembleAssociatedPhrases(rows, collections, omitEmptySuffixes);
}

std::vector<std::string> assembleAssociatedPhrases(std::span<const AssociatedPhraseRow> rows,
                                                   std::span<const std::string> collections, bool omitEmptySuffixes) {
  std::vector<std::string> suffixes;
  if (rows.empty() || collections.empty()) return suffixes;
  std::unordered_map<std::string_view, std::string_view> dataBySource;
  // If a source has rows "x" and then "y", only "y" is used.
  for (const AssociatedPhraseRow& row : rows) dataBySource[row.source] = row.data;  // the last row wins

  std::unordered_set<std::string_view> emitted;  // views into `rows`
  // Suffixes come out in request order of the collections.
  for (const std::string& name : collections) {
    const auto found = dataBySource.find(name);
    if (found == dataBySource.end()) continue;
    std::string_view rest = found->second;
    while (!rest.empty()) {
      // With data "a,,b," the items are "a", "" and "b"; with omitEmptySuffixes the empty one is
      // dropped, giving "a" and "b".
      const std::size_t comma = rest.find(',');
      const std::string_view item = rest.substr(0, comma);
      // Past the last comma nothing is left, so a trailing comma adds no item.
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      if (item.empty() && omitEmptySuffixes) continue;
      // The emitted set spans all collections, so a suffix already given by an earlier collection
      // is not repeated; its views point into `rows`, which outlives the loop.
      if (emitted.insert(item).second) suffixes.emplace_back(item);
    }
  }
  return suffixes;
}

Result<std::vector<AssociatedCollection>> queryAssociatedCollections(SqliteConnection& model, CollectionOrder order) {
  if (auto checked = checkModelTable(model, "collection_names", kCollectionsProbe); !checked) {
    return std::move(checked).error();
  }
  auto stmt = SqliteStatement::prepare(model, collectionStatement(order));
  if (!stmt) return queryErrorFromSqlite(std::move(stmt).error());
  std::vector<AssociatedCollection> collections;
  while (true) {
    auto row = stmt->step();
    if (!row) return queryErrorFromSqlite(std::move(row).error());
    if (!*row) break;
    // Checked before the texts: a REAL or text position is refused, not truncated.
    if (stmt->columnType(2) != SQLITE_INTEGER) {
      return EngineError::invalidData("associated sortorder must contain a SQLite integer");
    }
    auto source = readModelText(*stmt, 0, "associated source");
    if (!source) return std::move(source).error();
    auto display = readModelText(*stmt, 1, "associated display");
    if (!display) return std::move(display).error();
    // The type check above guarantees the column is an integer before it is read as 64 bits.
    collections.push_back({std::move(*source), std::move(*display), stmt->columnInt64(2)});
  }
  return collections;
}

}  // namespace quillmark

// SPDX-License-Identifier: LGPL-2.1-or-later
// associated_phrases.h — queries of the associated-phrase collections of the model:
// the suffixes that may follow a head text, and the list of collections.
// Both verify their table on every call, so a model without them still opens.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/result.h"
#include "engine/messages/associated_records.h"
#include "engine/storage/sqlite.h"

namespace quillmark {

// One associated_phrases row as read: the collection and its comma-separated suffixes.
struct AssociatedPhraseRow {
  std::string source;
  std::string data;
};

// The distinct suffixes of `head` from `collections`, in request order and,
// within a collection, in the order of its data. A NUL in the head or in any
// name is InvalidInput "associated phrase inputs must not contain NUL"; an empty
// collection list returns an empty list without touching the database.
Result<std::vector<std::string>> queryAssociatedPhrases(SqliteConnection& model, std::string_view head,
                                                        std::span<const std::string> collections,
                                                        bool omitEmptySuffixes);

// Merges read rows into the suffix list. The last row of a source wins; each
// data text is split at commas, an empty last item is dropped, other empty items
// are empty suffixes unless `omitEmptySuffixes`; each suffix appears once.
std::vector<std::string> assembleAssociatedPhrases(std::span<const AssociatedPhraseRow> rows,
                                                   std::span<const std::string> collections, bool omitEmptySuffixes);

// Every collection, by ascending sortorder, then display name or name (byte
// order), then rowid. A sortorder that is not an INTEGER is InvalidData.
Result<std::vector<AssociatedCollection>> queryAssociatedCollections(SqliteConnection& model, CollectionOrder order);

}  // namespace quillmark

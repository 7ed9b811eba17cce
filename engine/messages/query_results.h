// SPDX-License-Identifier: LGPL-2.1-or-later
// query_results.h — the result documents of the model queries and of the
// associated-phrase lookups: {"schema_version":1,"kind":…,"key":…,"rows":[…]},
// written compact with the rows in the order given.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/messages/associated_records.h"
#include "engine/messages/phrase_records.h"

namespace quillmark {

// A written result document and the number of its rows. Writing cannot fail:
// every value is a string, an integer or a double (non-finite ones as null)
// and the text is built in memory.
struct RowsResult {
  std::string text;
  std::uint64_t count = 0;
};

// Kinds "associated_phrases", "traditional", "cangjie" and "simplex": string rows.
RowsResult writeTextRowsResult(std::string_view kind, std::string_view key, std::span<const std::string> rows);
// Kind "unigrams": rows as Unigram objects.
RowsResult writeUnigramRowsResult(std::string_view key, std::span<const Unigram> rows);
// Kind "bigrams": rows as Bigram objects.
RowsResult writeBigramRowsResult(std::string_view key, std::span<const Bigram> rows);
// Kind "associated_collections", whose key is always empty: rows as objects
// with "source", "display" and "sort_order".
RowsResult writeAssociatedCollectionsResult(std::span<const AssociatedCollection> rows);

}  // namespace quillmark

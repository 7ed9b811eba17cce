// SPDX-License-Identifier: LGPL-2.1-or-later
// associated_requests.h — the two requests of the associated-phrase lookups,
// read straight from their request texts: the phrases of a head text in
// chosen collections, and the order of the collection list.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/json_read_error.h"
#include "engine/messages/associated_records.h"

namespace quillmark {

struct AssociatedPhraseRequest {
  std::string head;                      // required
  std::vector<std::string> collections;  // required; source names in order of preference
  bool omitEmptySuffixes = false;        // may be absent; null is refused

  // Reads the whole request text: one record (object or array form) followed
  // only by whitespace. An empty text is an error, not a default.
  static JsonResult<AssociatedPhraseRequest> fromJson(std::string_view text);
  static JsonResult<std::size_t> fieldFromKey(std::string_view key);

  friend bool operator==(const AssociatedPhraseRequest&, const AssociatedPhraseRequest&) = default;
};

struct AssociatedCollectionsRequest {
  CollectionOrder order = CollectionOrder::Display;  // may be absent; null is refused

  // As AssociatedPhraseRequest::fromJson; "{}" and "[]" give the default.
  static JsonResult<AssociatedCollectionsRequest> fromJson(std::string_view text);
  static JsonResult<std::size_t> fieldFromKey(std::string_view key);

  friend bool operator==(const AssociatedCollectionsRequest&, const AssociatedCollectionsRequest&) = default;
};

}  // namespace quillmark

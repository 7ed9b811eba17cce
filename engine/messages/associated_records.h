// SPDX-License-Identifier: LGPL-2.1-or-later
// associated_records.h — records of the associated-phrase collections: one entry
// of the collection list and the secondary order the list is sorted by.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillmark {

// Secondary sort key of the collection list, after the sort order.
enum class CollectionOrder : std::uint8_t { Display = 0, Source = 1 };

// Read as "display" or "source" (json_fields.h).
template <typename E>
struct JsonEnumNames;
template <>
struct JsonEnumNames<CollectionOrder> {
  static constexpr std::array<std::string_view, 2> names = {"display", "source"};
  static constexpr std::array<CollectionOrder, 2> values = {CollectionOrder::Display, CollectionOrder::Source};
};

struct AssociatedCollection {
  std::string source;          // the collection's name
  std::string display;         // its display name
  std::int64_t sortOrder = 0;  // its position in the list

  friend bool operator==(const AssociatedCollection&, const AssociatedCollection&) = default;
};

}  // namespace quillmark

// associated_records.h — records of the associated-phrase collections: one entry
// of the collection list and the secondary order the list is sorted by.
#pragma once

#include <cstdint>
#include <string>

namespace quillmark {

// Secondary sort key of the collection list, after the sort order.
enum class CollectionOrder : std::uint8_t { Display = 0, Source = 1 };

struct AssociatedCollection {
  std::string source;   // the collection's name
  std::string display;  // its display name
  std::int64_t sortOrder = 0;  // its position in the list

  friend bool operator==(const AssociatedCollection&, const AssociatedCollection&) = default;
};

}  // namespace quillmark

// SPDX-License-Identifier: LGPL-2.1-or-later
// associated_requests.cpp — readers of the associated-phrase lookup requests.
#include "engine/messages/associated_requests.h"

#include "engine/json/json_fields.h"
#include "engine/json/json_reader.h"

namespace quillmark {
namespace {

using enum FieldPresence;

// The table order is also the element order of the array form, so head comes first, and
// omit_empty_suffixes may be left off the end.
constexpr JsonField<AssociatedPhraseRequest> kPhraseFields[] = {
    jsonField<&AssociatedPhraseRequest::head>("head", Required),
    jsonField<&AssociatedPhraseRequest::collections>("collections", Required),
    jsonField<&AssociatedPhraseRequest::omitEmptySuffixes>("omit_empty_suffixes", Defaulted),
};
// The second text gives the element count for length messages about the array form, so it must
// change with the table. A record whose fields are all Defaulted, like the one below, leaves it
// empty.
constexpr JsonRecord<AssociatedPhraseRequest> kPhraseRecord{
    {"struct AssociatedPhraseRequest", "struct AssociatedPhraseRequest with 3 elements"}, kPhraseFields};

constexpr JsonField<AssociatedCollectionsRequest> kCollectionsFields[] = {
    jsonField<&AssociatedCollectionsRequest::order>("order", Defaulted),
};
constexpr JsonRecord<AssociatedCollectionsRequest> kCollectionsRecord{{"struct AssociatedCollectionsRequest", ""},
                                                                      kCollectionsFields};

// Parses one record, then finish() requires that only whitespace remains, so "{} x" fails even
// though the record itself was read.
template <typename T>
JsonResult<T> readWholeText(const JsonRecord<T>& record, std::string_view text) {
  JsonReader reader(text);
  auto request = record.fromJson(reader);
  // A record error returns before finish() runs, so its message concerns the record and not any
  // trailing text.
  if (!request) return request;
  if (auto done = reader.finish(); !done) return std::move(done).error();
  return request;
}

}  // namespace

JsonResult<AssociatedPhraseRequest> AssociatedPhraseRequest::fromJson(std::string_view text) {
  return readWholeText(kPhraseRecord, text);
}
// Maps a member key to its position in the field table of kPhraseRecord.
JsonResult<std::size_t> AssociatedPhraseRequest::fieldFromKey(std::string_view key) {
  return kPhraseRecord.fieldFromKey(key);
}

JsonResult<AssociatedCollectionsRequest> AssociatedCollectionsRequest::fromJson(std::string_view text) {
  return readWholeText(kCollectionsRecord, text);
}
JsonResult<std::size_t> AssociatedCollectionsRequest::fieldFromKey(std::string_view key) {
  return kCollectionsRecord.fieldFromKey(key);
}

}  // namespace quillmark

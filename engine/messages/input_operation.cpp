// SPDX-License-Identifier: LGPL-2.1-or-later
// input_operation.cpp — reading an operation request: the tag and the held
// members from the text, then the named kind's members from the held values.
#include "engine/messages/input_operation.h"

#include <array>
#include <type_traits>
#include <utility>

#include "engine/messages/tagged_request.h"

namespace quillmark {
namespace {

using enum FieldPresence;
using Op = InputOperation;

// Tag i names the alternative at index i of InputOperation::Kind. The matched position picks both
// the readKind<I> reader and the alternative built, so "select" at position 3 yields Select.
// Inserting or reordering a tag without the same change to Kind sends every later tag to the wrong
// kind.
constexpr std::array<std::string_view, 32> kTags = {
    "character",
    "direct_text",
    "key",
    "select",
    "page",
    "move_highlight",
    "set_method",
    "set_layout",
    "set_profile",
    "set_table_options",
    "set_behaviors",
    "set_smart_options",
    "open_candidates",
    "close_candidates",
    "set_learning_options",
    "add_user_phrase",
    "update_user_phrase",
    "remove_user_phrase",
    "replace_user_phrases",
    "reset_learning",
    "reset_method_learning",
    "save_learning",
    "import_legacy_user_data",
    "import_user_data",
    "set_cursor",
    "set_english",
    "set_full_width",
    "toggle_full_width",
    "toggle_english",
    "finish_composition",
    "finish",
    "reset",
};
// This checks only the count; the order of the tags against Kind is kept by hand.
static_assert(kTags.size() == std::variant_size_v<Op::Kind>);

// Every flag is Defaulted, so an absent or partial modifiers body leaves the unnamed flags false.
constexpr JsonField<Modifiers> kModifierFields[] = {
    jsonField<&Modifiers::shift>("shift", Defaulted),
    jsonField<&Modifiers::control>("control", Defaulted),
    jsonField<&Modifiers::alt>("alt", Defaulted),
    jsonField<&Modifiers::command>("command", Defaulted),
    jsonField<&Modifiers::capsLock>("caps_lock", Defaulted),
    jsonField<&Modifiers::numLock>("num_lock", Defaulted),
    jsonField<&Modifiers::keypad>("keypad", Defaulted),
    jsonField<&Modifiers::repeat>("repeat", Defaulted),
    jsonField<&Modifiers::release>("release", Defaulted),
};
// No field is required, so no length message needs an element count and the second text is empty.
constexpr JsonRecord<Modifiers> kModifiersRecord{{"struct Modifiers", ""}, kModifierFields};

// A reader pair around a parsed-value reader, for members whose type has no
// text reader of the same result type; on the text path the value is parsed
// first. Operations only take the parsed-value path.
template <typename T, JsonResult<T> (*FromValue)(JsonValue&&)>
struct ParsedValueCodec {
  // The parsed-value path runs when a held member is read in the second pass, and it only forwards
  // to the reader of the type.
  static JsonResult<T> fromJsonValue(JsonValue&& value) { return FromValue(std::move(value)); }
  // Parses the whole member into a tree first; a parse error here already carries its position and
  // is returned as it is.
  static JsonResult<T> fromJson(JsonReader& reader) {
    auto value = reader.readValue();
    if (!value) return std::move(value).error();
    auto result = FromValue(std::move(*value));
    // Errors from FromValue come from a tree and carry no position, so the position of the reader,
    // which now stands after the member, is attached.
    if (!result) return reader.positioned(std::move(result).error());
    return result;
  }
};
// The text reader of TableOptions reads null as none; a list of phrases is read
// with its own list reader.
using TableOptionsCodec = ParsedValueCodec<TableOptions, &TableOptions::fromJsonValue>;
using UnigramListCodec = ParsedValueCodec<std::vector<Unigram>, &Unigram::listFromJsonValue>;

// The member table of each kind with members, and the texts its messages use.
template <typename K>
constexpr JsonRecord<K> kKindRecord{};

// The primary kKindRecord is an empty record. Only kinds with members get a specialization, and
// readKind reaches kKindRecord only for those kinds.
constexpr JsonField<Op::Character> kCharacterFields[] = {
    jsonField<&Op::Character::text>("text", Required),
    jsonField<&Op::Character::modifiers>("modifiers", Defaulted),
};
// text is Required and modifiers defaults to all false, so {"type":"character","text":"a"} is
// enough.
template <>
constexpr JsonRecord<Op::Character> kKindRecord<Op::Character>{
    {"struct variant InputOperation::Character", "struct variant InputOperation::Character with 2 elements"},
    kCharacterFields};

// text is the only member, so in the array form exactly one element follows the tag.
constexpr JsonField<Op::DirectText> kDirectTextFields[] = {
    jsonField<&Op::DirectText::text>("text", Required),
};
template <>
constexpr JsonRecord<Op::DirectText> kKindRecord<Op::DirectText>{
    {"struct variant InputOperation::DirectText", "struct variant InputOperation::DirectText with 1 element"},
    kDirectTextFields};

// key is Required, so the Return default of Op::Key never survives a successful read.
constexpr JsonField<Op::Key> kKeyFields[] = {
    jsonField<&Op::Key::key>("key", Required),
    jsonField<&Op::Key::modifiers>("modifiers", Defaulted),
};
template <>
constexpr JsonRecord<Op::Key> kKindRecord<Op::Key>{
    {"struct variant InputOperation::Key", "struct variant InputOperation::Key with 2 elements"}, kKeyFields};

constexpr JsonField<Op::Select> kSelectFields[] = {
    jsonField<&Op::Select::index>("index", Required),
};
template <>
constexpr JsonRecord<Op::Select> kKindRecord<Op::Select>{
    {"struct variant InputOperation::Select", "struct variant InputOperation::Select with 1 element"}, kSelectFields};

// delta is std::int32_t, so a negative delta is read too; MoveHighlight below uses the same shape.
constexpr JsonField<Op::Page> kPageFields[] = {
    jsonField<&Op::Page::delta>("delta", Required),
};
template <>
constexpr JsonRecord<Op::Page> kKindRecord<Op::Page>{
    {"struct variant InputOperation::Page", "struct variant InputOperation::Page with 1 element"}, kPageFields};

constexpr JsonField<Op::MoveHighlight> kMoveHighlightFields[] = {
    jsonField<&Op::MoveHighlight::delta>("delta", Required),
};
template <>
constexpr JsonRecord<Op::MoveHighlight> kKindRecord<Op::MoveHighlight>{
    {"struct variant InputOperation::MoveHighlight", "struct variant InputOperation::MoveHighlight with 1 element"},
    kMoveHighlightFields};

// method is Required, so an absent member is an error rather than the Traditional default.
constexpr JsonField<Op::SetMethod> kSetMethodFields[] = {
    jsonField<&Op::SetMethod::method>("method", Required),
};
template <>
constexpr JsonRecord<Op::SetMethod> kKindRecord<Op::SetMethod>{
    {"struct variant InputOperation::SetMethod", "struct variant InputOperation::SetMethod with 1 element"},
    kSetMethodFields};

constexpr JsonField<Op::SetLayout> kSetLayoutFields[] = {
    jsonField<&Op::SetLayout::layout>("layout", Required),
};
template <>
constexpr JsonRecord<Op::SetLayout> kKindRecord<Op::SetLayout>{
    {"struct variant InputOperation::SetLayout", "struct variant InputOperation::SetLayout with 1 element"},
    kSetLayoutFields};

constexpr JsonField<Op::SetProfile> kSetProfileFields[] = {
    jsonField<&Op::SetProfile::profile>("profile", Required),
};
template <>
constexpr JsonRecord<Op::SetProfile> kKindRecord<Op::SetProfile>{
    {"struct variant InputOperation::SetProfile", "struct variant InputOperation::SetProfile with 1 element"},
    kSetProfileFields};

// options goes through TableOptions::fromJsonValue instead of the text reader of the type, which
// reads null as none; both members are Required.
constexpr JsonField<Op::SetTableOptions> kSetTableOptionsFields[] = {
    jsonField<&Op::SetTableOptions::method>("method", Required),
    jsonField<&Op::SetTableOptions::options, TableOptionsCodec>("options", Required),
};
template <>
constexpr JsonRecord<Op::SetTableOptions> kKindRecord<Op::SetTableOptions>{
    {"struct variant InputOperation::SetTableOptions",
     "struct variant InputOperation::SetTableOptions with 2 elements"},
    kSetTableOptionsFields};

constexpr JsonField<Op::SetBehaviors> kSetBehaviorsFields[] = {
    jsonField<&Op::SetBehaviors::behaviors>("behaviors", Required),
};
template <>
constexpr JsonRecord<Op::SetBehaviors> kKindRecord<Op::SetBehaviors>{
    {"struct variant InputOperation::SetBehaviors", "struct variant InputOperation::SetBehaviors with 1 element"},
    kSetBehaviorsFields};

constexpr JsonField<Op::SetSmartOptions> kSetSmartOptionsFields[] = {
    jsonField<&Op::SetSmartOptions::options>("options", Required),
};
template <>
constexpr JsonRecord<Op::SetSmartOptions> kKindRecord<Op::SetSmartOptions>{
    {"struct variant InputOperation::SetSmartOptions", "struct variant InputOperation::SetSmartOptions with 1 element"},
    kSetSmartOptionsFields};

constexpr JsonField<Op::OpenCandidates> kOpenCandidatesFields[] = {
    jsonField<&Op::OpenCandidates::index>("index", Required),
};
template <>
constexpr JsonRecord<Op::OpenCandidates> kKindRecord<Op::OpenCandidates>{
    {"struct variant InputOperation::OpenCandidates", "struct variant InputOperation::OpenCandidates with 1 element"},
    kOpenCandidatesFields};

constexpr JsonField<Op::SetLearningOptions> kSetLearningOptionsFields[] = {
    jsonField<&Op::SetLearningOptions::options>("options", Required),
};
template <>
constexpr JsonRecord<Op::SetLearningOptions> kKindRecord<Op::SetLearningOptions>{
    {"struct variant InputOperation::SetLearningOptions",
     "struct variant InputOperation::SetLearningOptions with 1 element"},
    kSetLearningOptionsFields};

constexpr JsonField<Op::AddUserPhrase> kAddUserPhraseFields[] = {
    jsonField<&Op::AddUserPhrase::qstring>("qstring", Required),
    jsonField<&Op::AddUserPhrase::text>("text", Required),
};
template <>
constexpr JsonRecord<Op::AddUserPhrase> kKindRecord<Op::AddUserPhrase>{
    {"struct variant InputOperation::AddUserPhrase", "struct variant InputOperation::AddUserPhrase with 2 elements"},
    kAddUserPhraseFields};

// All four members are Required, so an array form needs all four elements, in this order.
constexpr JsonField<Op::UpdateUserPhrase> kUpdateUserPhraseFields[] = {
    jsonField<&Op::UpdateUserPhrase::qstring>("qstring", Required),
    jsonField<&Op::UpdateUserPhrase::text>("text", Required),
    jsonField<&Op::UpdateUserPhrase::newQstring>("new_qstring", Required),
    jsonField<&Op::UpdateUserPhrase::newText>("new_text", Required),
};
template <>
constexpr JsonRecord<Op::UpdateUserPhrase> kKindRecord<Op::UpdateUserPhrase>{
    {"struct variant InputOperation::UpdateUserPhrase",
     "struct variant InputOperation::UpdateUserPhrase with 4 elements"},
    kUpdateUserPhraseFields};

constexpr JsonField<Op::RemoveUserPhrase> kRemoveUserPhraseFields[] = {
    jsonField<&Op::RemoveUserPhrase::qstring>("qstring", Required),
    jsonField<&Op::RemoveUserPhrase::text>("text", Required),
};
template <>
constexpr JsonRecord<Op::RemoveUserPhrase> kKindRecord<Op::RemoveUserPhrase>{
    {"struct variant InputOperation::RemoveUserPhrase",
     "struct variant InputOperation::RemoveUserPhrase with 2 elements"},
    kRemoveUserPhraseFields};

// No text reader yields std::vector<Unigram>, so Unigram::listFromJsonValue reads the list from
// the held tree.
constexpr JsonField<Op::ReplaceUserPhrases> kReplaceUserPhrasesFields[] = {
    jsonField<&Op::ReplaceUserPhrases::phrases, UnigramListCodec>("phrases", Required),
};
template <>
constexpr JsonRecord<Op::ReplaceUserPhrases> kKindRecord<Op::ReplaceUserPhrases>{
    {"struct variant InputOperation::ReplaceUserPhrases",
     "struct variant InputOperation::ReplaceUserPhrases with 1 element"},
    kReplaceUserPhrasesFields};

// method is Required here, unlike the Defaulted method of ImportLegacyUserData below.
constexpr JsonField<Op::ResetMethodLearning> kResetMethodLearningFields[] = {
    jsonField<&Op::ResetMethodLearning::method>("method", Required),
};
template <>
constexpr JsonRecord<Op::ResetMethodLearning> kKindRecord<Op::ResetMethodLearning>{
    {"struct variant InputOperation::ResetMethodLearning",
     "struct variant InputOperation::ResetMethodLearning with 1 element"},
    kResetMethodLearningFields};

// `method` may be absent or null, and in the array form left out.
constexpr JsonField<Op::ImportLegacyUserData> kImportLegacyUserDataFields[] = {
    jsonField<&Op::ImportLegacyUserData::path>("path", Required),
    jsonField<&Op::ImportLegacyUserData::method>("method", Defaulted),
};
template <>
constexpr JsonRecord<Op::ImportLegacyUserData> kKindRecord<Op::ImportLegacyUserData>{
    {"struct variant InputOperation::ImportLegacyUserData",
     "struct variant InputOperation::ImportLegacyUserData with 2 elements"},
    kImportLegacyUserDataFields};

constexpr JsonField<Op::ImportUserData> kImportUserDataFields[] = {
    jsonField<&Op::ImportUserData::archive>("archive", Required),
};
template <>
constexpr JsonRecord<Op::ImportUserData> kKindRecord<Op::ImportUserData>{
    {"struct variant InputOperation::ImportUserData", "struct variant InputOperation::ImportUserData with 1 element"},
    kImportUserDataFields};

constexpr JsonField<Op::SetCursor> kSetCursorFields[] = {
    jsonField<&Op::SetCursor::index>("index", Required),
};
template <>
constexpr JsonRecord<Op::SetCursor> kKindRecord<Op::SetCursor>{
    {"struct variant InputOperation::SetCursor", "struct variant InputOperation::SetCursor with 1 element"},
    kSetCursorFields};

// enabled is Required, so set_english and set_full_width always name the state, unlike the toggle
// kinds, which have no members.
constexpr JsonField<Op::SetEnglish> kSetEnglishFields[] = {
    jsonField<&Op::SetEnglish::enabled>("enabled", Required),
};
template <>
constexpr JsonRecord<Op::SetEnglish> kKindRecord<Op::SetEnglish>{
    {"struct variant InputOperation::SetEnglish", "struct variant InputOperation::SetEnglish with 1 element"},
    kSetEnglishFields};

constexpr JsonField<Op::SetFullWidth> kSetFullWidthFields[] = {
    jsonField<&Op::SetFullWidth::enabled>("enabled", Required),
};
template <>
constexpr JsonRecord<Op::SetFullWidth> kKindRecord<Op::SetFullWidth>{
    {"struct variant InputOperation::SetFullWidth", "struct variant InputOperation::SetFullWidth with 1 element"},
    kSetFullWidthFields};

// Every member has a default, so a short array is never an error.
constexpr JsonField<Op::FinishComposition> kFinishCompositionFields[] = {
    jsonField<&Op::FinishComposition::completeReading>("complete_reading", Defaulted),
    jsonField<&Op::FinishComposition::selectHighlightedCandidate>("select_highlighted_candidate", Defaulted),
    jsonField<&Op::FinishComposition::discardTableCode>("discard_table_code", Defaulted),
};
// Every member is Defaulted, so the record has no count text, and {"type":"finish_composition"}
// leaves all three flags false.
template <>
constexpr JsonRecord<Op::FinishComposition> kKindRecord<Op::FinishComposition>{
    {"struct variant InputOperation::FinishComposition", ""}, kFinishCompositionFields};

// The second pass: the members of the kind with index I.
template <std::size_t I>
JsonResult<InputOperation> readKind(JsonValue&& held) {
  using K = std::variant_alternative_t<I, Op::Kind>;
  // Kinds without members are chosen at compile time, so they never reach kKindRecord, which has
  // no fields for them.
  if constexpr (std::is_empty_v<K>) {
    // Kinds without members ignore whatever the object form holds besides the
    // tag; the array form may hold nothing after it.
    if (held.kind() == JsonValue::Kind::Array && !held.asArray().empty()) {
      // For ["reset", 1] the held array is [1], so this reports length 1 where 0 was expected.
      return invalidSequenceLength(held.asArray().size(), 0);
    }
    return InputOperation{Op::Kind(std::in_place_index<I>)};
  } else {
    // The members are read from the held tree, so their errors carry no position; a member error
    // returns without building an operation.
    auto members = kKindRecord<K>.fromJsonValue(std::move(held));
    if (!members) return std::move(members).error();
    // The read members move into the alternative at index I, so the held tree is used up once.
    return InputOperation{Op::Kind(std::in_place_index<I>, std::move(*members))};
  }
}

using KindReader = JsonResult<InputOperation> (*)(JsonValue&&);

// Expands to one reader per alternative index, so kKindReaders[i] is readKind<i>, built at compile
// time.
template <std::size_t... I>
constexpr std::array<KindReader, sizeof...(I)> kindReaders(std::index_sequence<I...>) {
  // The expansion lists &readKind<0> through &readKind<31>, one for each alternative.
  return {&readKind<I>...};
}
constexpr auto kKindReaders = kindReaders(std::make_index_sequence<std::variant_size_v<Op::Kind>>());

// "type" is the member that holds the tag, and the middle text names the request in messages about
// it.
constexpr TaggedRequestShape kRequestShape{"type", "internally tagged enum InputOperation", kTags};

}  // namespace

// Both readers of Modifiers share kModifiersRecord, so the text form and the tree form accept the
// same keys.
JsonResult<Modifiers> Modifiers::fromJson(JsonReader& reader) { return kModifiersRecord.fromJson(reader); }
JsonResult<Modifiers> Modifiers::fromJsonValue(JsonValue&& value) {
  return kModifiersRecord.fromJsonValue(std::move(value));
}
JsonResult<std::size_t> Modifiers::fieldFromKey(std::string_view key) { return kModifiersRecord.fieldFromKey(key); }

// Looks up a key in the table of the character body: "text" is 0 and "modifiers" is 1.
JsonResult<std::size_t> InputOperation::characterFieldFromKey(std::string_view key) {
  return kKindRecord<Op::Character>.fieldFromKey(key);
}

// The same lookup for finish_composition: "complete_reading" is 0 through "discard_table_code",
// which is 2.
JsonResult<std::size_t> InputOperation::finishCompositionFieldFromKey(std::string_view key) {
  return kKindRecord<Op::FinishComposition>.fieldFromKey(key);
}

// std::array indexing does no bounds check, so an index of 32 or more reads past kTags.
std::string_view InputOperation::tagName(std::size_t index) { return kTags[index]; }

// Matches the string against kTags and returns its position, which is also the index in Kind.
JsonResult<std::size_t> InputOperation::typeFromJson(JsonReader& reader) { return readVariantTag(reader, kTags); }

// readTaggedText does the first pass: it finds "type" and holds the other members as a JsonValue.
// The lambda does the second pass and dispatches on the tag position through kKindReaders.
JsonResult<InputOperation> InputOperation::fromJson(std::string_view text) {
  return readTaggedText(text, kRequestShape,
                        [](std::size_t tag, JsonValue&& held) { return kKindReaders[tag](std::move(held)); });
}

}  // namespace quillmark

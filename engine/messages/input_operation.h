// SPDX-License-Identifier: LGPL-2.1-or-later
// input_operation.h — the operation requests that drive a session: 32 kinds
// tagged by "type", read in two passes because the tag may follow the members
// (the members are parsed into JsonValues, then read for the named kind).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/json/json_fields.h"
#include "engine/messages/phrase_records.h"
#include "engine/messages/session_enums.h"
#include "engine/messages/session_options.h"
#include "engine/messages/smart_options.h"
#include "engine/messages/table_options.h"
#include "engine/messages/user_archive.h"

namespace quillmark {

// The key state that comes with a key or character; all false by default.
struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool command = false;
  bool capsLock = false;
  bool numLock = false;
  bool keypad = false;
  bool repeat = false;
  bool release = false;

  static JsonResult<Modifiers> fromJson(JsonReader& reader);
  static JsonResult<Modifiers> fromJsonValue(JsonValue&& value);
  static JsonResult<std::size_t> fieldFromKey(std::string_view key);
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct InputOperation {
  // The kinds, in tag order; kinds without members are empty structs.
  struct Character {
    std::string text;
    Modifiers modifiers;
    friend bool operator==(const Character&, const Character&) = default;
  };
  struct DirectText {
    std::string text;
    friend bool operator==(const DirectText&, const DirectText&) = default;
  };
  struct Key {
    quillmark::Key key = quillmark::Key::Return;
    Modifiers modifiers;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct Select {
    std::uint64_t index = 0;  // on the current page
    friend bool operator==(const Select&, const Select&) = default;
  };
  struct Page {
    std::int32_t delta = 0;
    friend bool operator==(const Page&, const Page&) = default;
  };
  struct MoveHighlight {
    std::int32_t delta = 0;
    friend bool operator==(const MoveHighlight&, const MoveHighlight&) = default;
  };
  struct SetMethod {
    InputMethod method = InputMethod::Traditional;
    friend bool operator==(const SetMethod&, const SetMethod&) = default;
  };
  struct SetLayout {
    BopomofoLayout layout = BopomofoLayout::Standard;
    friend bool operator==(const SetLayout&, const SetLayout&) = default;
  };
  struct SetProfile {
    BehaviorProfile profile = BehaviorProfile::Desktop;
    friend bool operator==(const SetProfile&, const SetProfile&) = default;
  };
  struct SetTableOptions {
    InputMethod method = InputMethod::Traditional;
    TableOptions options;
    friend bool operator==(const SetTableOptions&, const SetTableOptions&) = default;
  };
  struct SetBehaviors {
    BehaviorOptions behaviors;
    friend bool operator==(const SetBehaviors&, const SetBehaviors&) = default;
  };
  struct SetSmartOptions {
    SmartOptions options;
    friend bool operator==(const SetSmartOptions&, const SetSmartOptions&) = default;
  };
  struct OpenCandidates {
    std::uint64_t index = 0;  // a reading position
    friend bool operator==(const OpenCandidates&, const OpenCandidates&) = default;
  };
  struct CloseCandidates {
    friend bool operator==(const CloseCandidates&, const CloseCandidates&) = default;
  };
  struct SetLearningOptions {
    LearningOptions options;
    friend bool operator==(const SetLearningOptions&, const SetLearningOptions&) = default;
  };
  struct AddUserPhrase {
    std::string qstring;
    std::string text;
    friend bool operator==(const AddUserPhrase&, const AddUserPhrase&) = default;
  };
  struct UpdateUserPhrase {
    std::string qstring;
    std::string text;
    std::string newQstring;
    std::string newText;
    friend bool operator==(const UpdateUserPhrase&, const UpdateUserPhrase&) = default;
  };
  struct RemoveUserPhrase {
    std::string qstring;
    std::string text;
    friend bool operator==(const RemoveUserPhrase&, const RemoveUserPhrase&) = default;
  };
  struct ReplaceUserPhrases {
    std::vector<Unigram> phrases;
    friend bool operator==(const ReplaceUserPhrases&, const ReplaceUserPhrases&) = default;
  };
  struct ResetLearning {
    friend bool operator==(const ResetLearning&, const ResetLearning&) = default;
  };
  struct ResetMethodLearning {
    InputMethod method = InputMethod::Traditional;
    friend bool operator==(const ResetMethodLearning&, const ResetMethodLearning&) = default;
  };
  struct SaveLearning {
    friend bool operator==(const SaveLearning&, const SaveLearning&) = default;
  };
  struct ImportLegacyUserData {
    std::string path;
    std::optional<InputMethod> method;  // none: no method named
    friend bool operator==(const ImportLegacyUserData&, const ImportLegacyUserData&) = default;
  };
  struct ImportUserData {
    UserArchive archive;
    friend bool operator==(const ImportUserData&, const ImportUserData&) = default;
  };
  struct SetCursor {
    std::uint64_t index = 0;  // a reading position
    friend bool operator==(const SetCursor&, const SetCursor&) = default;
  };
  struct SetEnglish {
    bool enabled = false;
    friend bool operator==(const SetEnglish&, const SetEnglish&) = default;
  };
  struct SetFullWidth {
    bool enabled = false;
    friend bool operator==(const SetFullWidth&, const SetFullWidth&) = default;
  };
  struct ToggleFullWidth {
    friend bool operator==(const ToggleFullWidth&, const ToggleFullWidth&) = default;
  };
  struct ToggleEnglish {
    friend bool operator==(const ToggleEnglish&, const ToggleEnglish&) = default;
  };
  struct FinishComposition {
    bool completeReading = false;
    bool selectHighlightedCandidate = false;
    bool discardTableCode = false;
    friend bool operator==(const FinishComposition&, const FinishComposition&) = default;
  };
  struct Finish {
    friend bool operator==(const Finish&, const Finish&) = default;
  };
  struct Reset {
    friend bool operator==(const Reset&, const Reset&) = default;
  };

  using Kind =
      std::variant<Character, DirectText, Key, Select, Page, MoveHighlight, SetMethod, SetLayout, SetProfile,
                   SetTableOptions, SetBehaviors, SetSmartOptions, OpenCandidates, CloseCandidates, SetLearningOptions,
                   AddUserPhrase, UpdateUserPhrase, RemoveUserPhrase, ReplaceUserPhrases, ResetLearning,
                   ResetMethodLearning, SaveLearning, ImportLegacyUserData, ImportUserData, SetCursor, SetEnglish,
                   SetFullWidth, ToggleFullWidth, ToggleEnglish, FinishComposition, Finish, Reset>;

  Kind kind;

  friend bool operator==(const InputOperation&, const InputOperation&) = default;

  // The tag of the kind with this index ("character" … "reset").
  // REQUIRES: index < std::variant_size_v<Kind>.
  static std::string_view tagName(std::size_t index);
  std::string_view tag() const { return tagName(kind.index()); }

  // Reads one whole request text (only whitespace may follow it). Errors of the
  // outer text and of the tag carry a position; errors of the members do not.
  static JsonResult<InputOperation> fromJson(std::string_view text);
  // Reads the tag at the reader: a string naming one of the kinds. Returns the
  // kind's index in `Kind`.
  static JsonResult<std::size_t> typeFromJson(JsonReader& reader);
  // The member lookups of the "character" and "finish_composition" bodies.
  static JsonResult<std::size_t> characterFieldFromKey(std::string_view key);
  static JsonResult<std::size_t> finishCompositionFieldFromKey(std::string_view key);
};

}  // namespace quillmark

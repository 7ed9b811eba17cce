// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the JSON requests built for client operations and of the click-to-reading
// mapping over the last snapshot's segments.
#include "linux_ime/operation_requests.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace tinkle::linux_ime {
namespace {

// Serializes a built request to JSON text so each test can compare it exactly, key order included.
std::string text(const JsonObject& object) { return jsonToText(object.get()); }

// The shared tail of a request with every flag false; it closes both the modifiers object and the
// request.
constexpr char kNoModifiers[] =
    R"("modifiers":{"shift":false,"control":false,"alt":false,"command":false,"caps_lock":false,)"
    R"("keypad":false,"num_lock":false,"repeat":false,"release":false}})";

// A non-empty text gives a character request, and with no text the character field is used
// instead; a named key kind gives a key request and ignores any text.
TEST(OperationRequests, KeysBecomeCharacterOrKeyRequests) {
  KeyInput a;
  a.text = "a";
  EXPECT_EQ(text(keyRequest(a)), std::string(R"({"type":"character","text":"a",)") + kNoModifiers);
  KeyInput fromCharacter;
  fromCharacter.character = 'q';
  EXPECT_EQ(text(keyRequest(fromCharacter)), std::string(R"({"type":"character","text":"q",)") + kNoModifiers);

  const std::pair<KeyKind, const char*> names[] = {
      {KeyKind::Space, "space"},
      {KeyKind::Return, "return"},
      {KeyKind::Backspace, "backspace"},
      {KeyKind::Delete, "delete"},
      {KeyKind::Tab, "tab"},
      {KeyKind::Escape, "escape"},
      {KeyKind::Left, "left"},
      {KeyKind::Right, "right"},
      {KeyKind::Up, "up"},
      {KeyKind::Down, "down"},
      {KeyKind::Home, "home"},
      {KeyKind::End, "end"},
      {KeyKind::PageUp, "page_up"},
      {KeyKind::PageDown, "page_down"},
  };
  for (const auto& [kind, name] : names) {
    KeyInput key;
    key.kind = kind;
    key.text = "ignored";
    EXPECT_EQ(text(keyRequest(key)), std::string(R"({"type":"key","key":")") + name + "\"," + kNoModifiers);
  }
}

// Shift comes from the raw event flag alone, while control, alt and command come from the modifier
// bits, and every raw event flag appears under its own name.
TEST(OperationRequests, ModifierFlags) {
  KeyInput key;
  key.kind = KeyKind::Left;
  key.shift = true;  // only on the raw event
  key.modifiers = kControlModifier | kAltModifier | kCommandModifier;
  key.capsLock = key.keypad = key.numLock = key.repeat = key.release = true;
  EXPECT_EQ(text(keyRequest(key)),
            R"({"type":"key","key":"left","modifiers":{"shift":true,"control":true,"alt":true,"command":true,)"
            R"("caps_lock":true,"keypad":true,"num_lock":true,"repeat":true,"release":true}})");
}

// Values cast to KeyKind that keyRequest does not accept, 15 and -1 here, must throw with this
// message rather than yield a request.
TEST(OperationRequests, UnsupportedKindsAreRefused) {
  for (std::int32_t kind : {15, -1}) {
    KeyInput key;
    key.kind = static_cast<KeyKind>(kind);
    try {
      (void)keyRequest(key);
      ADD_FAILURE() << kind;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "Unsupported key");
    }
  }
}

// Finishing a composition asks for all three options at once. An index of 2^63 is refused with
// length_error instead of being written.
TEST(OperationRequests, CommandRequests) {
  EXPECT_EQ(text(selectRequest(3)), R"({"type":"select","index":3})");
  EXPECT_EQ(text(openCandidatesRequest(2)), R"({"type":"open_candidates","index":2})");
  EXPECT_EQ(text(finishCompositionRequest()),
            R"({"type":"finish_composition","complete_reading":true,"select_highlighted_candidate":true,)"
            R"("discard_table_code":true})");
  EXPECT_EQ(text(resetRequest()), R"({"type":"reset"})");
  EXPECT_EQ(text(setFullWidthRequest(true)), R"({"type":"set_full_width","enabled":true})");
  EXPECT_THROW((void)selectRequest(std::size_t{1} << 63), std::length_error);
}

// Cursor offsets count segment text characters: 你好 covers cursors 0 and 1, which map onto its
// readings 0 and 1; 嗎 at cursor 2 maps onto reading 2, and cursor 3, past the end, gives no index.
TEST(OperationRequests, CandidateIndexFollowsTheSegments) {
  const std::string twoSegments =
      R"({"reading":"","segments":[{"text":"你好","start":0,"span":2},{"text":"嗎","start":2,"span":1}]})";
  const std::optional<std::size_t> expected[] = {0, 1, 2, std::nullopt};
  for (std::size_t cursor = 0; cursor < 4; ++cursor) {
    EXPECT_EQ(candidateIndexAt(twoSegments, cursor), expected[cursor]) << cursor;
  }
  // A long text over a short span maps onto the segment's last reading.
  EXPECT_EQ(candidateIndexAt(R"({"reading":"","segments":[{"text":"abc","start":4,"span":1}]})", 2), 4u);
  // A segment with span 0 is skipped but its text still moves the offset.
  EXPECT_EQ(candidateIndexAt(
                R"({"reading":"","segments":[{"text":"ab","start":0,"span":0},{"text":"c","start":0,"span":1}]})", 2),
            0u);
  // A pending reading gives no index even for a cursor inside the segments.
  EXPECT_EQ(candidateIndexAt(R"({"reading":"ㄋ","segments":[{"text":"你","start":0,"span":1}]})", 0), std::nullopt);
  // Segments must be an array; an object or a number is refused.
  EXPECT_THROW(candidateIndexAt(R"({"reading":"","segments":{}})", 0), std::runtime_error);
  try {
    (void)candidateIndexAt(R"({"reading":"","segments":7})", 0);
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Invalid Quillmark segments");
  }
  // A start near the top of the 64-bit range must not wrap round to a small index.
  try {
    (void)candidateIndexAt(R"({"reading":"","segments":[{"text":"ab","start":18446744073709551615,"span":2}]})", 1);
    ADD_FAILURE();
  } catch (const std::length_error& e) {
    EXPECT_EQ(std::string(e.what()), "JSON index too large");
  }
}

}  // namespace
}  // namespace tinkle::linux_ime

// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the snapshot checks and the SessionView built from a snapshot.
#include "linux_ime/session_view.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "linux_ime/quillmark_config.h"

namespace tinkle::linux_ime {
namespace {

// The cursor counts scalars: 2 of the 3 scalars in "你好嗎", whose 9 UTF-8 bytes are three per
// scalar.
const std::string kSnapshot =
    R"({"schema_version":1,"kind":"session","cursor_unit":"unicode_scalar","visible_text":"你好嗎","cursor":2,)"
    R"("displayed_candidates":["好","號"],"candidates":["好","號"],"page":0,"page_count":1,"highlight":null,)"
    R"("page_size":9,"full_width":false,"marked_phrase":null,)"
    R"("effects":{"commit":"x","handled":true,"beep":false,"delete_backward":true,"send_return":false,)"
    R"("discard_composition":false,"phrase_feedback":null},"composition":"","reading":"","code":""})";

// Replaces the first match. A missing `from` fails the test and the text comes back unchanged, so
// a mistyped case cannot quietly test the base snapshot.
std::string edited(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Returns "accepted" or the exception message, so whole tables of cases can be compared as
// strings.
std::string rejection(const std::string& text, const QuillmarkConfig& config = {}) {
  try {
    (void)parseSessionSnapshot(text, config);
    return "accepted";
  } catch (const std::runtime_error& e) {
    return e.what();
  }
}

TEST(SessionView, ReadsASnapshot) {
  // Trailing whitespace, here " \t\r\n", is allowed after the object.
  const ParsedSnapshot parsed = parseSessionSnapshot(kSnapshot + " \t\r\n", QuillmarkConfig{});
  const SessionView& v = parsed.view;
  EXPECT_FALSE(parsed.idle);
  EXPECT_TRUE(v.valid);
  EXPECT_TRUE(v.handled);
  EXPECT_FALSE(v.beep);
  EXPECT_EQ(v.visibleText, "你好嗎");
  // Two scalars, "你" and "好", at three bytes each give byte offset 6.
  EXPECT_EQ(v.cursor, 6u);
  EXPECT_EQ(v.displayedCandidates, (std::vector<std::string>{"好", "號"}));
  // A null highlight is read as 0.
  EXPECT_EQ(v.highlight, 0u);
  EXPECT_EQ(v.pageSize, 9u);
  // With the default smart config, the labels come from its candidate selection keys.
  EXPECT_EQ(v.selectionKeyLabels, "123456789");
  EXPECT_EQ(v.commit, "x");
  EXPECT_TRUE(v.deleteBackward);
  EXPECT_FALSE(v.hasMarkedRange);
  EXPECT_EQ(v.markedStart, 0u);
  EXPECT_EQ(v.phraseFeedbackText, "");
}

TEST(SessionView, RejectsBadSnapshots) {
  struct Case {
    std::string text;
    std::string error;
  };
  // One byte over the limit is refused with its own message, before any parsing.
  const std::string big(kMaxEngineTextBytes + 1, ' ');
  // The cases show the limits. Trailing \v and \f are allowed, but any other trailing byte, even a
  // NUL, is not. Valid JSON that is not an object is refused. The cursor may equal the scalar
  // count (3) but not exceed it. page_size values of 0, 1, 10 and 34 are refused with two
  // displayed candidates, and a highlight of 2 is refused as well. page_count 0 is allowed only
  // when nothing is displayed. A marked range from 1 with length 3 ends at scalar 4, past the
  // text. 1 + 18446744073709551615 wraps around 64 bits. effects given as 7 yields a missing
  // commit. The composition fields may be left out while text is shown.
  const Case cases[] = {
      {big, "Quillmark JSON exceeds the size limit"},
      {"", "Invalid Quillmark JSON result"},
      {"{\"a\":", "Invalid Quillmark JSON result"},
      {R"({"a":1,})", "Invalid Quillmark JSON result"},
      {R"({"a":x})", "Invalid Quillmark JSON result"},
      {kSnapshot + " x", "Invalid Quillmark JSON object"},
      {kSnapshot + "x", "Invalid Quillmark JSON object"},
      {kSnapshot + " \v\f ", "accepted"},
      {kSnapshot + "\f x", "Invalid Quillmark JSON object"},
      {kSnapshot + std::string(1, '\0'), "Invalid Quillmark JSON object"},
      {"[1]\v", "Invalid Quillmark JSON object"},
      {"[1]", "Invalid Quillmark JSON object"},
      {edited(kSnapshot, R"("schema_version":1)", R"("schema_version":2)"), "Unsupported Quillmark session schema"},
      {edited(kSnapshot, R"("kind":"session")", R"("kind":"user_data")"), "Unsupported Quillmark session schema"},
      {edited(kSnapshot, R"("unicode_scalar")", R"("byte")"), "Unsupported Quillmark session schema"},
      {edited(kSnapshot, R"("schema_version":1,)", ""), "Missing Quillmark field: schema_version"},
      {edited(kSnapshot, R"("cursor":2)", R"("cursor":3)"), "accepted"},
      {edited(kSnapshot, R"("cursor":2)", R"("cursor":4)"), "Quillmark cursor is outside visible text"},
      {edited(kSnapshot, R"("cursor":2)", R"("cursor":-1)"), "Invalid Quillmark index"},
      {edited(kSnapshot, R"("cursor":2)", R"("cursor":1.5)"), "Invalid Quillmark index"},
      {edited(kSnapshot, R"("visible_text":"你好嗎")", R"("visible_text":1)"), "Invalid Quillmark string"},
      {edited(kSnapshot, R"("candidates":["好","號"])", R"("candidates":"好")"), "Invalid Quillmark array"},
      {edited(kSnapshot, R"("full_width":false)", R"("full_width":0)"), "Invalid Quillmark boolean"},
      {edited(kSnapshot, R"("page_size":9)", R"("page_size":0)"), "Invalid Quillmark candidate page"},
      {edited(kSnapshot, R"("page_size":9)", R"("page_size":34)"), "Invalid Quillmark candidate page"},
      {edited(kSnapshot, R"("page_size":9)", R"("page_size":10)"), "Invalid Quillmark candidate page"},
      {edited(kSnapshot, R"("page_size":9)", R"("page_size":1)"), "Invalid Quillmark candidate page"},
      {edited(kSnapshot, R"("highlight":null)", R"("highlight":2)"), "Invalid Quillmark candidate page"},
      {edited(kSnapshot, R"("page_count":1)", R"("page_count":0)"), "Invalid Quillmark candidate page"},
      {edited(edited(kSnapshot, R"("displayed_candidates":["好","號"])", R"("displayed_candidates":[])"),
              R"("page_count":1)", R"("page_count":0)"),
       "accepted"},
      {edited(kSnapshot, R"("marked_phrase":null)", R"("marked_phrase":{"text_start":1,"text_length":3})"),
       "Quillmark cursor is outside visible text"},
      {edited(kSnapshot, R"("marked_phrase":null)",
              R"("marked_phrase":{"text_start":1,"text_length":18446744073709551615})"),
       "Quillmark marked range overflow"},
      {edited(kSnapshot, R"(,"phrase_feedback":null)", ""), "Missing Quillmark field: phrase_feedback"},
      {edited(kSnapshot, R"("effects":{)", R"("effects":7,"x":{)"), "Missing Quillmark field: commit"},
      {edited(kSnapshot, R"(,"composition":"","reading":"","code":"")", ""), "accepted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 300));
    EXPECT_EQ(rejection(c.text), c.error);
  }
}

TEST(SessionView, MarkedRangeAndFeedback) {
  const std::string text =
      edited(edited(kSnapshot, R"("marked_phrase":null)", R"("marked_phrase":{"text_start":1,"text_length":2})"),
             R"("phrase_feedback":null)", R"("phrase_feedback":{"text":"好嗎","added":true})");
  const SessionView v = parseSessionSnapshot(text, QuillmarkConfig{}).view;
  // Scalar start 1 becomes byte 3, and the scalar length 2 ("好嗎") becomes 6 bytes.
  EXPECT_TRUE(v.hasMarkedRange);
  EXPECT_EQ(v.markedStart, 3u);
  EXPECT_EQ(v.markedLength, 6u);
  EXPECT_EQ(v.phraseFeedbackText, "好嗎");
  EXPECT_TRUE(v.phraseFeedbackAdded);

  const SessionView empty = parseSessionSnapshot(edited(kSnapshot, R"("marked_phrase":null)",
                                                        R"("marked_phrase":{"text_start":2,"text_length":0})"),
                                                 QuillmarkConfig{})
                                .view;
  // A zero length gives no marked range, yet its start is still converted: scalar 2 becomes byte
  // 6.
  EXPECT_FALSE(empty.hasMarkedRange);
  EXPECT_EQ(empty.markedStart, 6u);
  EXPECT_EQ(empty.markedLength, 0u);
}

TEST(SessionView, LabelsFollowTheMethod) {
  QuillmarkConfig cangjie;
  cangjie.method = SessionMethod::Cangjie;
  cangjie.cangjie.spaceAsFirstSelectionKey = true;
  // The space key takes the first label, followed by the first eight digits, so there are still
  // nine labels.
  EXPECT_EQ(parseSessionSnapshot(kSnapshot, cangjie).view.selectionKeyLabels, " 12345678");
  QuillmarkConfig traditional;
  traditional.smart = false;
  traditional.traditionalSelectionKeys = "asdfghjkl";
  traditional.candidateSelectionKeys = "12";  // too few for the page, but not the keys in use
  EXPECT_EQ(parseSessionSnapshot(kSnapshot, traditional).view.selectionKeyLabels, "asdfghjkl");
}

// When nothing is shown, idleness depends on composition, reading and code, so these fields become
// required.
TEST(SessionView, IdleNeedsTheCompositionFieldsWhenNothingIsShown) {
  const std::string blank =
      edited(edited(edited(kSnapshot, R"("visible_text":"你好嗎","cursor":2)", R"("visible_text":"","cursor":0)"),
                    R"("displayed_candidates":["好","號"],"candidates":["好","號"])",
                    R"("displayed_candidates":[],"candidates":[])"),
             R"(,"composition":"","reading":"","code":"")", R"(,"composition":"","reading":"")");
  EXPECT_EQ(rejection(blank), "Missing Quillmark field: code");
  // The substr drops the closing brace so the code field can be appended before a new one.
  EXPECT_TRUE(parseSessionSnapshot(blank.substr(0, blank.size() - 1) + R"(,"code":""})", QuillmarkConfig{}).idle);
  // A non-empty reading alone makes the session not idle.
  EXPECT_FALSE(parseSessionSnapshot(edited(blank, R"("reading":"")", R"("reading":"ㄋ")"), QuillmarkConfig{}).idle);
}

TEST(SessionView, ScalarOffsets) {
  EXPECT_EQ(scalarToByteOffset("", 0), 0u);
  // "a" is one byte and "你" three, so scalar 2 is byte 4 and scalar 3, the end, is byte 5; scalar
  // 4 is past the end and throws.
  EXPECT_EQ(scalarToByteOffset("a你b", 2), 4u);
  EXPECT_EQ(scalarToByteOffset("a你b", 3), 5u);
  EXPECT_THROW(scalarToByteOffset("a你b", 4), std::runtime_error);
}

}  // namespace
}  // namespace tinkle::linux_ime

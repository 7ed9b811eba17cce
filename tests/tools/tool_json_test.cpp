// SPDX-License-Identifier: LGPL-2.1-or-later
// tool_json_test.cpp — the strict document reader and the checked member access.
#include "tools/tool_json.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tinkle::tools {
namespace {

// Returns the message of the runtime_error thrown by parseJsonText, or an empty string when the
// text parses; an exception of any other type escapes and fails the test.
std::string errorOf(const std::string& text) {
  try {
    parseJsonText(text);
    return "";
  } catch (const std::runtime_error& e) {
    return e.what();
  }
}

TEST(ParseJsonText, AcceptsOneValueWithJsonBlanksAfterIt) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Only space, tab, CR and LF may follow the value; the three-byte text with an embedded NUL must
  // fail, so the text is not cut short at the NUL.
  const Case cases[] = {
      {"{}", ""},
      {" {\"a\":[1]} \t\r\n ", ""},
      {"", "無效 JSON"},
      {"{", "無效 JSON"},     // incomplete
      {"{} x", "無效 JSON"},  // trailing text
      {"{}{}", "無效 JSON"},  // a second value
      {"{}\v", "無效 JSON"},  // VT is no JSON blank
      {std::string("{}\0", 3), "無效 JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(errorOf(c.text), c.error);
  }
}

TEST(ParseJsonText, SizeLimitIsSixtyFourMebibytes) {
  // The text is exactly kMaxDocumentBytes long, "{}" plus padding, and must still parse; one more
  // byte must fail with the size message.
  std::string text = "{}" + std::string(kMaxDocumentBytes - 2, ' ');
  EXPECT_EQ(errorOf(text), "");
  text.push_back(' ');
  EXPECT_EQ(errorOf(text), "JSON 超過 64 MiB");
}

TEST(RequireJsonField, NamesTheFieldThatIsMissingOrOfAnotherType) {
  const JsonObject document = parseJsonText(R"({"data":{"phrases":[]},"kind":null,"n":1})");
  EXPECT_TRUE(json_object_is_type(requireJsonField(document.get(), "data", json_type_object), json_type_object));
  struct Case {
    const char* key;
    json_type type;
  };
  // A key that exists only in a nested object, and present keys of another type (including a null
  // value), all fail with the same message naming the key.
  const Case cases[] = {
      {"phrases", json_type_array}, {"data", json_type_array}, {"kind", json_type_string}, {"n", json_type_string}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    try {
      requireJsonField(document.get(), c.key, c.type);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("無效核心資料欄位：") + c.key);
    }
  }
}

}  // namespace
}  // namespace tinkle::tools

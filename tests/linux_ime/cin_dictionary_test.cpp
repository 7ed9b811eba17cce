// SPDX-License-Identifier: LGPL-2.1-or-later
#include "linux_ime/cin_dictionary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <istream>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tinkle::linux_ime {
namespace {

using Values = std::vector<std::string>;

// Each test gets its own temporary directory, and loadText rewrites the same table.cin every call,
// so cases looped in one test each see only their own text.
class CinDictionaryTest : public ::testing::Test {
 protected:
  // Writes `text` byte for byte to a file in the temp dir and loads it.
  CinDictionary loadText(std::string_view text) {
    // Binary and truncating mode hand CR, BOM and invalid UTF-8 bytes to the parser unchanged and
    // leave no tail of a longer earlier text.
    const std::string path = dir_.file("table.cin");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return CinDictionary::load(path);
  }

  // Returns the exception message, or "(loaded)" when nothing was thrown, so success and each
  // failure compare against one expected string.
  std::string loadError(std::string_view text) {
    try {
      loadText(text);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "(loaded)";
  }

  test_support::TempDir dir_;
};

// convert looks up one character at a time and uses its first value. Example: 後 has 后 then 後, so
// 後來 becomes 后來, while 來, having no entry, is copied.
TEST_F(CinDictionaryTest, ConvertsSingleCharactersByTheirFirstValue) {
  const auto dict =
      std::make_shared<const CinDictionary>(loadText("%chardef begin\n"
                                                     "國 国\n"
                                                     "後 后\n"
                                                     "後 後\n"
                                                     "麼 么么\n"
                                                     "中國 中国\n"
                                                     "a b\n"
                                                     "%chardef end\n"));
  struct Case {
    std::string_view text;
    std::string_view converted;
  };
  const Case cases[] = {
      {"", ""},
      {"國", "国"},
      {"後來", "后來"},                      // first of two values; a character without entry stays
      {"什麼", "什么么"},                    // a value of two characters replaces its one character
      {"中國", "中国"},                      // keys of several characters never take part
      {"abc", "bbc"},                        // ASCII is looked up like any character
      {"\x80國\xE4\xB8", "\x80国\xE4\xB8"},  // a lone continuation byte and a cut sequence pass through
      {"\xC0\x80", "\xC0\x80"},              // an overlong form passes through byte by byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dict->convert(c.text), c.converted) << c.text;
  }
  // lookup keeps every value in file order, and a key of several characters still answers here
  // even though convert never uses it.
  EXPECT_EQ(dict->lookup("後"), (Values{"后", "後"}));
  EXPECT_EQ(dict->lookup("中國"), (Values{"中国"}));
  EXPECT_TRUE(dict->lookup("無").empty());
}

TEST_F(CinDictionaryTest, ReadsSectionsEntriesAndDirectives) {
  const auto dict = loadText(
      "\xEF\xBB\xBF%gen_inp\r\n"
      "%ENDKEY ;X\r\n"
      "%keynames BEGIN\r\n"
      "a 日\r\n"
      "a 曰\r\n"
      "#comment-like 名\r\n"
      "%keyname end\r\n"
      "%CharDef Begin\r\n"
      "  ab \xEF\xBB\xBF甲 乙 \r\n"
      "lonely\r\n"
      "ab\t丙\r\n"
      "ab 甲 乙\r\n"
      "%chardef end\r\n"
      "zz outside\r\n");
  // The indented line loses its surrounding blanks and the BOM before its value, but the blank
  // inside the value stays; a TAB also separates key from value, the key-only line lonely is
  // skipped, and the repeated line counts as a third entry under the one key.
  EXPECT_EQ(dict.lookup("ab"), (Values{"甲 乙", "丙", "甲 乙"}));
  EXPECT_EQ(dict.entryCount(), 3u);
  EXPECT_EQ(dict.keyCount(), 1u);
  EXPECT_EQ(dict.keys(), (Values{"ab"}));
  EXPECT_TRUE(dict.lookup("zz").empty());
  EXPECT_TRUE(dict.lookup("lonely").empty());
  // In a key-name section a later row for the same key replaces the earlier one, and a key
  // starting with # is an ordinary key there; %keynames BEGIN opens the section just as %keyname
  // does.
  EXPECT_EQ(dict.keyName("a"), "曰");
  EXPECT_EQ(dict.keyName("#comment-like"), "名");
  EXPECT_TRUE(dict.hasKeyName("a"));
  EXPECT_FALSE(dict.hasKeyName("A"));
  EXPECT_EQ(dict.keyName("b"), "");
  // Each character after %ENDKEY is an end key, compared with its case.
  EXPECT_TRUE(dict.isEndKey(";"));
  EXPECT_TRUE(dict.isEndKey("X"));  // end keys keep their case
  EXPECT_FALSE(dict.isEndKey("x"));
}

TEST_F(CinDictionaryTest, RefusesMisplacedSectionsWithTheirLine) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  const Case cases[] = {
      {"%chardef begin\n%chardef end\n", "(loaded)"},  // an empty section is accepted
      {"%chardef end\n", "%chardef end without begin at line 1"},
      {"#c\n\n%keyname begin\n\n%keyname end\n# again\n%KEYNAME BEGIN\n%keyname begin\n",
       "Nested %keyname begin at line 8"},
      {"%chardef begin\n\n\n%chardef begin\n", "Nested %chardef begin at line 4"},
      {"%chardef begin\n%chardef end\n%keyname end\n", "%keyname end without begin at line 3"},
      {"%keyname begin\na 日\n%keyname end\n", "CIN data has no %chardef section"},
      {"", "CIN data has no %chardef section"},
      {"%chardef begin\n%chardef end\n%keyname begin\n", "CIN data has an unterminated %keyname section"},
      {"%keyname begin\n%chardef begin\n", "CIN data has an unterminated %keyname section"},
      {"%chardef begin\na b\n", "CIN data has an unterminated %chardef section"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loadError(c.text), c.error) << c.text;
  }
}

// The same table written with LF, and with BOM and CRLF, must give the same single entry and
// conversion.
TEST_F(CinDictionaryTest, CrlfAndByteOrderMarkReadLikePlainLf) {
  const std::string plain = "%chardef begin\n國 国\n%chardef end\n";
  const std::string windows = "\xEF\xBB\xBF%chardef begin\r\n國 国\r\n%chardef end\r\n";
  for (const std::string& text : {plain, windows}) {
    const auto dict = loadText(text);
    EXPECT_EQ(dict.convert("國"), "国") << text;
    EXPECT_EQ(dict.entryCount(), 1u);
  }
}

// Only lines between %keyname begin and end become key names; once that section closes, lines go
// to the still-open %chardef section again.
TEST_F(CinDictionaryTest, KeyNameSectionTakesEntriesWhileOpen) {
  // Both sections open: the entry is a key name, not a character definition.
  const auto dict = loadText("%chardef begin\n%keyname begin\na 日\n%keyname end\nb 月\n%chardef end\n");
  EXPECT_EQ(dict.keyName("a"), "日");
  EXPECT_TRUE(dict.lookup("a").empty());
  EXPECT_EQ(dict.lookup("b"), (Values{"月"}));
}

// Hands out its text once, then fails as a broken device would.
class FailingBuffer : public std::streambuf {
 public:
  // setg exposes the whole text as the get area, so reads succeed without calling underflow until
  // it is used up.
  explicit FailingBuffer(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  // Throwing here is a device failure: std::istream catches it and sets badbit, so the parser sees
  // a failed read, not a clean end of file.
  int_type underflow() override { throw std::ios_base::failure("device gone"); }

 private:
  std::string text_;
};

// The text is a complete, valid table, so only the failure after it can make parse throw.
TEST(CinDictionaryParse, ReadFailureIsNotTakenForTheEnd) {
  FailingBuffer buffer("%chardef begin\n國 国\n%chardef end\n");
  std::istream in(&buffer);
  try {
    CinDictionary::parse(in);
    FAIL() << "parsed a broken stream";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Failed while reading CIN data");
  }
}

// The message carries the path that could not be opened.
TEST_F(CinDictionaryTest, MissingFileIsReported) {
  const std::string path = dir_.file("absent.cin");
  try {
    CinDictionary::load(path);
    FAIL() << "loaded a missing file";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open CIN data: " + path);
  }
}

// For prefix ab the result is abd 四, abc 一, abd 五, abcde 三 in file order; the key equal to the
// prefix (ab 零), the key differing in case (abC 大) and abcdef 六 are never given, not even for
// prefix abcde, and the empty prefix gives nothing.
TEST_F(CinDictionaryTest, PrefixValuesComeInFileOrder) {
  const auto dict = loadText(
      "%chardef begin\n"
      "abd 四\n"
      "ab 零\n"
      "abc 一\n"
      "abcdef 六\n"
      "abC 大\n"
      "abd 五\n"
      "ac 外\n"
      "abcde 三\n"
      "%chardef end\n");
  struct Case {
    std::string_view prefix;
    Values values;
  };
  const Case cases[] = {
      {"ab", {"四", "一", "五", "三"}}, {"abcd", {"三"}}, {"", {}}, {"abcde", {}}, {"aB", {}}, {"zz", {}},
  };
  for (const Case& c : cases) {
    Values seen;
    dict.forEachPrefixValue(c.prefix, [&seen](const std::string& v) { seen.push_back(v); });
    EXPECT_EQ(seen, c.values) << c.prefix;
  }
  // The callback is only invoked when a value matches, so a null one throws for ab but not for zz.
  EXPECT_THROW(dict.forEachPrefixValue("ab", nullptr), std::bad_function_call);
  EXPECT_NO_THROW(dict.forEachPrefixValue("zz", nullptr));
}

// ? stands for one character and * for any run, the empty one included, and the pattern must cover
// the whole key: a* finds ab, *b* finds b, and abcd or an empty pattern find nothing. Values come
// in file order, both values of abc included.
TEST_F(CinDictionaryTest, WildcardSearchMatchesWholeKeys) {
  const auto dict = loadText(
      "%chardef begin\n"
      "ab 甲\n"
      "abc 乙\n"
      "abc 丙\n"
      "axbc 丁\n"
      "b 戊\n"
      "%chardef end\n");
  struct Case {
    std::string_view pattern;
    Values values;
  };
  const Case cases[] = {
      {"a?", {"甲"}},
      {"a*", {"甲", "乙", "丙", "丁"}},
      {"a*c", {"乙", "丙", "丁"}},
      {"a?bc", {"丁"}},
      {"*b*", {"甲", "乙", "丙", "丁", "戊"}},
      {"?", {"戊"}},
      {"ab", {"甲"}},
      {"abcd", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dict.wildcardSearch(c.pattern, '?', '*'), c.values) << c.pattern;
  }
}

}  // namespace
}  // namespace tinkle::linux_ime

// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the reader of `db_dump -p` text: escapes, the header and data ends, and the
// malformed dumps it must refuse with the line at fault.
#include "data/generator/berkeley_dump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "data/generator/source_lines.h"
#include "tests/support/temp_dir.h"
#include "tests/support/word_pair_dumps.h"

namespace tinkle::data {
namespace {

class BerkeleyDumpTest : public ::testing::Test {
 protected:
  // Each call truncates and rewrites the same file, so one test can feed several dumps in turn.
  std::string write(const std::string& text) {
    std::ofstream(path_, std::ios::binary) << text;
    return path_;
  }

  // Returns "read" when the dump is accepted, so a refusal that did not happen shows up as a
  // mismatch in the comparison.
  std::string failure(const std::string& text) {
    try {
      readBerkeleyDump(write(text));
      return "read";
    } catch (const DataError& error) {
      return error.what();
    }
  }

  test_support::TempDir dir_;
  // Declared after dir_, so it is initialized after it and the temporary directory exists when the
  // path is built.
  std::string path_ = dir_.file("dump.txt");
};

TEST_F(BerkeleyDumpTest, DecodesPlainCharactersBackslashesAndHexEscapes) {
  // In the file the first key line is " ab\\c" (one escaped backslash), the value line "
  // \00\ff\0A" decodes to three bytes, and a line holding only the blank is an empty key.
  const auto records = readBerkeleyDump(
      write("VERSION=3\nformat=print\ntype=hash\nh_nelem=2\nHEADER=END\n ab\\\\c\n \\00\\ff\\0A\n \n x\nDATA=END\n"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].key, "ab\\c");
  EXPECT_EQ(records[0].value, std::string("\0\xff\n", 3));
  EXPECT_EQ(records[1].key, "");
  EXPECT_EQ(records[1].value, "x");
}

TEST_F(BerkeleyDumpTest, ReadsBackWhatThePrintableFormEncodes) {
  const std::string key("\x01\x02 \\z", 5);
  const std::string value("\xe4\xb8\x80", 3);
  // The first key holds control bytes, a blank and a backslash, and the value a multi-byte UTF-8
  // character; the second record uses that character as key with an empty value.
  const auto records = readBerkeleyDump(write(test_support::printableDump({{key, value}, {value, ""}})));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].key, key);
  EXPECT_EQ(records[0].value, value);
  EXPECT_EQ(records[1].key, value);
  EXPECT_EQ(records[1].value, "");
}

TEST_F(BerkeleyDumpTest, RefusesMalformedDumpsNamingTheLine) {
  const std::string kBadEscape = "a backslash must be followed by a backslash or two hexadecimal digits";
  const std::string header = "VERSION=3\nformat=print\nHEADER=END\n";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"VERSION=3\nformat=bytevalue\nHEADER=END\nDATA=END\n", ":2: expected the printable form of db_dump -p"},
      {"VERSION=3\nHEADER=END\nDATA=END\n", ":2: the header does not say format=print"},
      {"VERSION=3\nformat=print\n", ":2: the dump ends before HEADER=END"},
      {header + " k\n v\n", ":5: the dump ends before DATA=END"},
      {header + " k\nv\nDATA=END\n", ":5: expected a data line starting with a blank"},
      {header + " k\\4\n v\nDATA=END\n", ":4: " + kBadEscape},
      {header + " k\\zz\n v\nDATA=END\n", ":4: " + kBadEscape},
      {header + " k\nDATA=END\n", ":5: the last key has no value"},
      {header + " k\n v\nDATA=END\n" + header + "DATA=END\n", ":7: only one database per dump is read"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure(c.text), path_ + c.message) << c.text;
  // A text without any header is refused at its only line.
  EXPECT_EQ(failure("unused"), path_ + ":1: the dump ends before HEADER=END");
  EXPECT_THROW(readBerkeleyDump(dir_.file("absent.txt")), DataError);
}

}  // namespace
}  // namespace tinkle::data

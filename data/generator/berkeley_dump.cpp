// SPDX-License-Identifier: LGPL-2.1-or-later
// berkeley_dump.cpp — decoding the printable form of `db_dump -p`.
#include "data/generator/berkeley_dump.h"

#include <optional>
#include <string_view>

#include "data/generator/source_lines.h"
#include "shared/text_checks.h"

namespace tinkle::data {
namespace {

// The bytes of one data line without its leading blank; nullopt for a bad escape.
std::optional<std::string> decodeLine(std::string_view line) {
  // "\\\\" yields one backslash and "\\4a" yields the byte 0x4A, while every other character is
  // copied unchanged.
  std::string bytes;
  bytes.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      bytes.push_back(line[i]);
      continue;
    }
    if (i + 1 < line.size() && line[i + 1] == '\\') {
      bytes.push_back('\\');
      ++i;
      continue;
    }
    // Two hex digits must follow, so a backslash in either of the last two positions is a bad
    // escape.
    if (i + 2 >= line.size()) return std::nullopt;
    const int high = quillmark::hexDigitValue(line[i + 1]);
    const int low = quillmark::hexDigitValue(line[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high << 4 | low));
    i += 2;
  }
  return bytes;
}

}  // namespace

// The header may carry any lines before HEADER=END, but format=print must be among them;
// format=bytevalue is refused at once.
std::vector<DumpRecord> readBerkeleyDump(const std::string& path) {
  SourceLines lines(path);
  std::string line;
  bool printable = false;
  for (;;) {
    if (!lines.next(line)) lines.fail("the dump ends before HEADER=END");
    if (line == "format=print") printable = true;
    if (line == "format=bytevalue") lines.fail("expected the printable form of db_dump -p");
    if (line == "HEADER=END") break;
  }
  if (!printable) lines.fail("the header does not say format=print");
  std::vector<DumpRecord> records;
  // Data lines alternate strictly, key then value, so atKey flips after every line.
  bool atKey = true;
  for (;;) {
    if (!lines.next(line)) lines.fail("the dump ends before DATA=END");
    if (line == "DATA=END") break;
    if (line.empty() || line.front() != ' ') lines.fail("expected a data line starting with a blank");
    std::optional<std::string> bytes = decodeLine(std::string_view(line).substr(1));
    if (!bytes) lines.fail("a backslash must be followed by a backslash or two hexadecimal digits");
    if (atKey) {
      records.push_back({std::move(*bytes), std::string()});
    } else {
      records.back().value = std::move(*bytes);
    }
    atKey = !atKey;
  }
  // An odd number of data lines leaves the last key without a value.
  if (!atKey) lines.fail("the last key has no value");
  // Any line after DATA=END, such as the header of a second database, is refused.
  if (lines.next(line)) lines.fail("only one database per dump is read");
  return records;
}

}  // namespace tinkle::data

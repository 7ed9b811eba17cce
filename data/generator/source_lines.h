// SPDX-License-Identifier: LGPL-2.1-or-later
// source_lines.h — reads a source text file line by line and words every complaint
// about it as "<path>:<line>: <what>", so a malformed package file is easy to find.
#pragma once

#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tinkle::data {

// Every failure of the generator: a missing or malformed source, or an output that
// cannot be written. The text is the whole message shown to the user.
class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SourceLines {
 public:
  // Throws DataError "cannot open source file <path>" when the file cannot be read.
  explicit SourceLines(std::string path);

  // The next line without its LF and a trailing CR; false at the end of the file.
  // Throws DataError when reading fails before the end.
  bool next(std::string& line);

  // Throws DataError "<path>:<line>: <what>" for the line read last.
  [[noreturn]] void fail(std::string_view what) const;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::ifstream in_;
  std::size_t lineNumber_ = 0;
};

// The fields of `line` between separators; n separators give n + 1 fields.
std::vector<std::string_view> splitFields(std::string_view line, char separator);

// The characters (Unicode scalars) of `text`, each as its UTF-8 bytes; empty when the
// text is not well-formed UTF-8.
std::vector<std::string> characters(std::string_view text);

}  // namespace tinkle::data

// SPDX-License-Identifier: LGPL-2.1-or-later
// output_files.h — writing generated files so that a reader never sees a half-written
// one: each is written beside its place under a temporary name, then renamed.
#pragma once

#include <string>
#include <string_view>

namespace tinkle::data {

// Creates `path` as a directory (mode 0755) unless it already is one. Throws DataError.
void makeDirectory(const std::string& path);

// Writes `content` to `path` through a temporary file in the same directory. On any
// failure the temporary file is removed, `path` is left as it was and DataError is
// thrown.
void writeFileAtomically(const std::string& path, std::string_view content);

// A fresh private temporary file name beside `path` (the file is created empty);
// throws DataError.
std::string temporaryFileBeside(const std::string& path);

// Renames `from` to `to`, removing `from` and throwing DataError when that fails.
void replaceFile(const std::string& from, const std::string& to);

}  // namespace tinkle::data

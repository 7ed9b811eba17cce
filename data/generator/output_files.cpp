// SPDX-License-Identifier: LGPL-2.1-or-later
// output_files.cpp — temporary files and renames.
#include "data/generator/output_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "data/generator/source_lines.h"
#include "shared/scratch_file.h"

namespace tinkle::data {
namespace {

// Builds "<what> <path>: <reason>" from the current errno, so callers must call it before anything
// else that may change errno.
std::string systemError(std::string_view what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

}  // namespace

void makeDirectory(const std::string& path) {
  // mkdir fails with EEXIST for any existing entry, so stat decides whether that entry is already
  // a directory; a plain file of that name still throws.
  if (::mkdir(path.c_str(), 0755) == 0) return;
  struct stat status {};
  if (errno == EEXIST && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return;
  throw DataError(systemError("cannot create directory", path));
}

std::string temporaryFileBeside(const std::string& path) {
  std::error_code error;
  // For a target "model.db" the prefix is "model.db.tmp-"; making the file in the target's own
  // directory keeps the later rename within one file system.
  const std::string prefix = std::filesystem::path(path).filename().string() + ".tmp-";
  std::string name = quillmark::createScratchFileBeside(path, prefix, error);
  if (error) throw DataError("cannot create a temporary file for " + path + ": " + error.message());
  return name;
}

void replaceFile(const std::string& from, const std::string& to) {
  // Published files are read by every user; mkstemp made the temporary one private.
  if (::chmod(from.c_str(), 0644) != 0 || std::rename(from.c_str(), to.c_str()) != 0) {
    // The message is built before remove, which may overwrite errno; the || skips the rename when
    // chmod already failed.
    const std::string message = systemError("cannot write", to);
    std::remove(from.c_str());
    throw DataError(message);
  }
}

void writeFileAtomically(const std::string& path, std::string_view content) {
  const std::string temporary = temporaryFileBeside(path);
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  bool written = file != nullptr && std::fwrite(content.data(), 1, content.size(), file) == content.size();
  // fclose runs whenever the file opened, even after a short write, and its failure counts too,
  // since buffered bytes are flushed there.
  if (file != nullptr) written = std::fclose(file) == 0 && written;
  if (!written) {
    const std::string message = systemError("cannot write", path);
    std::remove(temporary.c_str());
    throw DataError(message);
  }
  // Only a fully written and closed file reaches the rename; replaceFile removes it itself if the
  // rename fails.
  replaceFile(temporary, path);
}

}  // namespace tinkle::data

// SPDX-License-Identifier: LGPL-2.1-or-later
// ffi_user_archive.cpp — quillmark_validate_user_archive: checks a backup archive
// text without a session, a database or a result.
#include <utility>

#include "engine/capi/ffi_frame.h"
#include "engine/json/json_reader.h"
#include "engine/messages/user_archive.h"
#include "engine/storage/archive_import.h"

namespace quillmark {
namespace {

// One archive value followed only by whitespace.
JsonResult<UserArchive> readArchiveText(std::string_view text) {
  JsonReader reader(text);
  auto archive = UserArchive::fromJson(reader);
  if (!archive) return archive;
  if (auto done = reader.finish(); !done) return std::move(done).error();
  return archive;
}

AbiResult<void> validateUserArchive(const char* archive, std::size_t length) {
  auto text = readTextArgument(archive, length, "user archive");
  if (!text) return std::move(text).error();
  auto decoded = readArchiveText(*text);
  if (!decoded) return requestDecodeError("invalid user archive: ", decoded.error());
  if (auto checked = checkUserArchive(*decoded); !checked) return abiErrorFromEngineError(checked.error());
  return {};
}

}  // namespace
}  // namespace quillmark

extern "C" quillmark_status quillmark_validate_user_archive(const char* archive, size_t archive_length) {
  return quillmark::guarded([&] { return quillmark::validateUserArchive(archive, archive_length); });
}

// SPDX-License-Identifier: LGPL-2.1-or-later
// scratch_file.h — a fresh private file beside one about to be written, for writers
// that build the new content under another name and then move it into place in one
// step, so that no reader finds the path naming a half-written file.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace quillmark {

// Creates an empty owner-only (0600) file in the directory of `path`, named `prefix`
// followed by six random characters, and returns its path. The mode is set after
// creation, so the umask cannot take the owner's bits. On failure returns an empty
// string and sets `error`; no file is left behind.
std::string createScratchFileBeside(const std::string& path, std::string_view prefix, std::error_code& error);

}  // namespace quillmark

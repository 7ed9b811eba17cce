// SPDX-License-Identifier: LGPL-2.1-or-later
// lattice_fetch.h — what the candidate fetch of the Smart walker reads from a
// special reading: the text a pass-through reading stands for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillmark {

inline constexpr std::string_view kPassthroughPrefix = "_passthru_";

// The candidate text of a pass-through key: "_passthru_", a non-empty text
// without a blank after its first byte, and one final blank; the text "space"
// stands for a single blank. Nothing for any other key, including the key of
// two pass-through readings in a row (which holds an inner blank).
std::optional<std::string> passthroughText(std::string_view key);

}  // namespace quillmark

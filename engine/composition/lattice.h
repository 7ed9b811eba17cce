// SPDX-License-Identifier: LGPL-2.1-or-later
// lattice.h — the keys of the Smart lattice: readings that are also looked up
// under the code of their variant group, and the sentinels that frame a row.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quillmark {

inline constexpr std::string_view kStartSentinel = "!";
inline constexpr std::string_view kEndSentinel = "$";
// A node spans at most this many framed readings.
inline constexpr std::size_t kMaxNodeSpan = 8;

// The group code ("F0#", "L_#", …) of one of the 43 readings whose spans are also
// looked up under their variant group; nothing for any other reading. The whole
// reading must match one of the group keys.
std::optional<std::string_view> variantGroupCode(std::string_view reading);

}  // namespace quillmark

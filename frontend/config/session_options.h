// SPDX-License-Identifier: LGPL-2.1-or-later
// session_options.h — the client session configuration an input context gets from
// the options and its input method; a pure function of both.
#pragma once

#include <string_view>

#include "frontend/config/tinkle_config.h"
#include "linux_ime/quillmark_config.h"

namespace tinkle::frontend {

inline constexpr std::string_view kBopomofoInputMethod = "marigold-tinkle-bopomofo";
inline constexpr std::string_view kCangjieInputMethod = "marigold-tinkle-cangjie";
inline constexpr std::string_view kSimplexInputMethod = "marigold-tinkle-simplex";

// Cangjie and Simplex by their names, phonetic for any other name; Smart unless the
// mode is exactly "Traditional"; an unknown layout text means Standard. Both
// table sections are filled whatever the method. The enabled phrase collections
// are a separate list: enabledCollections(*options.associatedPhrases).
linux_ime::QuillmarkConfig quillmarkConfigFromOptions(const TinkleConfig& options, std::string_view inputMethod);

}  // namespace tinkle::frontend

// SPDX-License-Identifier: LGPL-2.1-or-later
// option_choices.h — what the options with a fixed list of choices mean. They are
// stored as text and any text loads (the file keeps what it holds); these read the
// text once into a typed value, a text outside the list meaning the first choice.
#pragma once

#include <string_view>

#include "linux_ime/quillmark_config.h"

namespace tinkle::frontend {

// Enumerators in the order of their option's choices (string_options.h).
enum class CandidateWindowStyle { Vertical, Horizontal };
enum class BopomofoMode { Smart, Traditional };

CandidateWindowStyle candidateWindowStyleOf(std::string_view text);
BopomofoMode bopomofoModeOf(std::string_view text);
linux_ime::BopomofoLayout bopomofoLayoutOf(std::string_view text);

}  // namespace tinkle::frontend

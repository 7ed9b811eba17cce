// SPDX-License-Identifier: LGPL-2.1-or-later
// toned_pinyin.h — toned Hanyu Pinyin syllables ("zhong1", "le5") as the engine's
// two-character query keys, spelled by the engine's own Pinyin reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tinkle::data {

// The query key of one syllable: lowercase letters and a tone digit 1 to 5 (5 is the
// neutral tone). Nothing for any other spelling or one without a Bopomofo sound.
std::optional<std::string> syllableKey(std::string_view spelling);

// The spelling a Bopomofo keyboard types for `character` inside a word: the lexicon
// writes the tone changes of 一 and 不 before other syllables (yi2 ge4, bu2 shi4),
// while their keys carry the citation tones (yi1, bu4).
std::string_view citationSpelling(std::string_view character, std::string_view spelling);

}  // namespace tinkle::data

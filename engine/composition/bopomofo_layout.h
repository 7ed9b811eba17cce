// SPDX-License-Identifier: LGPL-2.1-or-later
// bopomofo_layout.h — what each key of the four Bopomofo keyboard layouts stands for,
// and how a sequence of keys on one of them becomes a syllable.
#pragma once

#include <array>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/composition/bopomofo.h"
#include "engine/messages/session_enums.h"

namespace quillmark {

// The components of a key, in the layout's order (the composition rules speak of a
// key's first, second and last component). Standard and ETen give one, Hsu and ETen26
// one to three; a key outside the layout, any non-ASCII byte and every key of Hanyu
// Pinyin give none. Letters are looked up in lower case.
std::span<const BopomofoSyllable> layoutComponentsForKey(BopomofoLayout layout, char key) noexcept;

// The key that types `component` (on Hsu and ETen26 the first row that lists it).
// Nothing for a value that is not a single component and on Hanyu Pinyin.
std::optional<char> layoutKeyForComponent(BopomofoLayout layout, BopomofoSyllable component) noexcept;

// The keys of the syllable's consonant, medial, vowel and tone, in that order; a
// field without a key adds nothing.
std::string layoutKeySequence(BopomofoSyllable syllable, BopomofoLayout layout);

// Composes a whole key sequence at once on one of the four key layouts, deciding for
// each key with several components which one it means by its neighbours.
BopomofoSyllable composeSyllable(std::string_view keys, BopomofoLayout layout);

// Whether a typed character belongs to the layout: nothing above U+007F, A-Z folded to
// a-z; on Hanyu Pinyin the letters and the tone digits 2 to 5, elsewhere the keys that
// have a component.
bool isLayoutKey(BopomofoLayout layout, char32_t c) noexcept;

// The two readings a punctuation or symbol key is looked up under, the layout's
// own first: "_punctuation_<Layout>_<character>", then "_punctuation_<character>".
std::array<std::string, 2> punctuationReadings(BopomofoLayout layout, std::string_view character);

}  // namespace quillmark

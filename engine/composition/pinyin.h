// SPDX-License-Identifier: LGPL-2.1-or-later
// pinyin.h — reading one typed Hanyu Pinyin syllable (letters, optional tone digit)
// as a Bopomofo syllable.
#pragma once

#include <string_view>

#include "engine/composition/bopomofo.h"

namespace quillmark {

// Never fails: a fixed sequence of prefix matches, each leaving what it does not
// recognise to the next; whatever remains at the end is ignored, so an incomplete
// spelling gives a partial or empty syllable. Matching is byte-wise and case-sensitive;
// v and the UTF-8 ü both spell ü. A tone digit 2 to 5 gives ˊ ˇ ˋ ˙.
BopomofoSyllable parsePinyinSyllable(std::string_view spelling);

}  // namespace quillmark

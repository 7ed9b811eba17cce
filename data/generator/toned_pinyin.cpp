// SPDX-License-Identifier: LGPL-2.1-or-later
// toned_pinyin.cpp — toned Pinyin to query keys.
#include "data/generator/toned_pinyin.h"

#include "engine/composition/bopomofo.h"
#include "engine/composition/pinyin.h"

namespace tinkle::data {
namespace {

using quillmark::BopomofoSyllable;

// Spellings of the lexicon that the Pinyin reader does not know: the suffix of r-coloured
// words and the bare ê.
struct Alias {
  std::string_view spelling;
  char32_t vowel;
};
constexpr Alias kAliases[] = {{"r", U'ㄦ'}, {"eh", U'ㄝ'}};

}  // namespace

std::optional<std::string> syllableKey(std::string_view spelling) {
  if (spelling.size() < 2) return std::nullopt;
  const char tone = spelling.back();
  const std::string_view letters = spelling.substr(0, spelling.size() - 1);
  if (tone < '1' || tone > '5' || letters.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos) {
    return std::nullopt;
  }
  for (const Alias& alias : kAliases) {
    if (letters == alias.spelling) {
      // Tone digits 2..5 are the tone field's values 1..4; 1 leaves it empty.
      auto syllable = *BopomofoSyllable::fromSymbol(alias.vowel);
      if (tone > '1')
        syllable = syllable.merged(*BopomofoSyllable::component(quillmark::SyllableClass::Tone, tone - '1'));
      return syllable.toQueryKey();
    }
  }
  const BopomofoSyllable syllable = quillmark::parsePinyinSyllable(spelling);
  if (!syllable.hasPhonetic()) return std::nullopt;
  return syllable.toQueryKey();
}

std::string_view citationSpelling(std::string_view character, std::string_view spelling) {
  if (character == "一" && (spelling == "yi2" || spelling == "yi4")) return "yi1";
  if (character == "不" && spelling == "bu2") return "bu4";
  return spelling;
}

}  // namespace tinkle::data

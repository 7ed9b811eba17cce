// SPDX-License-Identifier: LGPL-2.1-or-later
// pinyin.cpp — the Hanyu Pinyin parser: y-syllables, initials, compound finals, the
// medial letter, simple finals and the tone digit, in that order.
#include "engine/composition/pinyin.h"

#include <optional>

namespace quillmark {
namespace {

// Every table below is computed at compile time from the Bopomofo symbols it names.
constexpr BopomofoSyllable symbol(char32_t c) { return *BopomofoSyllable::fromSymbol(c); }

constexpr unsigned consonantOf(char32_t c) { return symbol(c).consonant(); }
constexpr unsigned medialOf(char32_t c) { return symbol(c).medial(); }
constexpr unsigned vowelOf(char32_t c) { return symbol(c).vowel(); }

struct Final {
  std::string_view spelling;
  unsigned medial;
  unsigned vowel;
};

// A spelling that sets one field: a consonant for initials, a vowel for simple finals.
struct Spelled {
  std::string_view spelling;
  unsigned value;
};

// Within each table, the first spelling in array order that matches wins.
constexpr Final kYSyllables4[] = {
    {"yuan", medialOf(U'ㄩ'), vowelOf(U'ㄢ')},
    {"ying", medialOf(U'ㄧ'), vowelOf(U'ㄥ')},
    {"yung", medialOf(U'ㄩ'), vowelOf(U'ㄥ')},
    {"yong", medialOf(U'ㄩ'), vowelOf(U'ㄥ')},
};
constexpr Final kYSyllables3[] = {
    {"yue", medialOf(U'ㄩ'), vowelOf(U'ㄝ')},
    {"yun", medialOf(U'ㄩ'), vowelOf(U'ㄣ')},
    {"you", medialOf(U'ㄧ'), vowelOf(U'ㄡ')},
};

// Tried before the retroflex table, and none of these spellings begins with z, c, s or r, so the
// two tables never compete for the same letter.
constexpr Spelled kInitials[] = {
    {"b", consonantOf(U'ㄅ')}, {"p", consonantOf(U'ㄆ')}, {"m", consonantOf(U'ㄇ')}, {"f", consonantOf(U'ㄈ')},
    {"d", consonantOf(U'ㄉ')}, {"t", consonantOf(U'ㄊ')}, {"n", consonantOf(U'ㄋ')}, {"l", consonantOf(U'ㄌ')},
    {"g", consonantOf(U'ㄍ')}, {"k", consonantOf(U'ㄎ')}, {"h", consonantOf(U'ㄏ')}, {"j", consonantOf(U'ㄐ')},
    {"q", consonantOf(U'ㄑ')}, {"x", consonantOf(U'ㄒ')},
};

// "zh", "ch" and "sh" come before "z", "c" and "s" so the two-letter spelling wins; z, c and s set
// retroflex as well, which suppresses the ㄧ medial in zi, ci and si.
constexpr Spelled kRetroflexInitials[] = {
    {"zh", consonantOf(U'ㄓ')}, {"ch", consonantOf(U'ㄔ')}, {"sh", consonantOf(U'ㄕ')}, {"r", consonantOf(U'ㄖ')},
    {"z", consonantOf(U'ㄗ')},  {"c", consonantOf(U'ㄘ')},  {"s", consonantOf(U'ㄙ')},
};

// Longer spellings come first, so "ang" is not read as "an" plus a stray g, and "err" is not read
// as "er".
constexpr Spelled kSimpleFinals[] = {
    {"ang", vowelOf(U'ㄤ')}, {"eng", vowelOf(U'ㄥ')}, {"err", vowelOf(U'ㄦ')}, {"ai", vowelOf(U'ㄞ')},
    {"ei", vowelOf(U'ㄟ')},  {"ao", vowelOf(U'ㄠ')},  {"ou", vowelOf(U'ㄡ')},  {"an", vowelOf(U'ㄢ')},
    {"en", vowelOf(U'ㄣ')},  {"er", vowelOf(U'ㄦ')},  {"a", vowelOf(U'ㄚ')},   {"o", vowelOf(U'ㄛ')},
};

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::string_view rest() const { return text_.substr(pos_); }

  // Advances only on a full match, so a failed take leaves the position unchanged for the next
  // attempt.
  bool take(std::string_view prefix) {
    if (rest().substr(0, prefix.size()) != prefix) return false;
    pos_ += prefix.size();
    return true;
  }

  template <typename Row, std::size_t N>
  const Row* takeFirst(const Row (&rows)[N]) {
    for (const Row& row : rows) {
      if (take(row.spelling)) return &row;
    }
    return nullptr;
  }

  // Returns '\0' at the end, which matches no tone case.
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool isJqx(unsigned consonant) {
  return consonant == consonantOf(U'ㄐ') || consonant == consonantOf(U'ㄑ') || consonant == consonantOf(U'ㄒ');
}

}  // namespace

// Worked example: "zhuang3" takes zh (ㄓ, retroflex), matches no compound final, takes u as ㄨ,
// takes ang as ㄤ, and reads 3 as tone field 2, giving ㄓㄨㄤˇ.
BopomofoSyllable parsePinyinSyllable(std::string_view spelling) {
  Parser p(spelling);
  unsigned consonant = 0;
  std::optional<unsigned> heldMedial;
  unsigned vowel = 0;
  bool retroflex = false;

  // Whole y-syllables, longest spellings first.
  const Final* ySyllable = nullptr;
  if (spelling.size() >= 4) ySyllable = p.takeFirst(kYSyllables4);
  if (!ySyllable && spelling.size() >= 3) ySyllable = p.takeFirst(kYSyllables3);
  bool ySyllableMatched = ySyllable != nullptr;
  if (ySyllable) {
    heldMedial = ySyllable->medial;
    vowel = ySyllable->vowel;
  } else if (spelling.size() >= 2 && p.take("yu")) {
    heldMedial = medialOf(U'ㄩ');
    ySyllableMatched = true;
  }

  if (const Spelled* initial = p.takeFirst(kInitials)) {
    consonant = initial->value;
  } else if (p.take("w")) {
    heldMedial = medialOf(U'ㄨ');
  } else if (p.take("y")) {
    // A y read after a y-syllable or "yu" has matched leaves the ㄩ held by that match in place.
    if (!ySyllableMatched) heldMedial = medialOf(U'ㄧ');
  }

  if (const Spelled* initial = p.takeFirst(kRetroflexInitials)) {
    consonant = initial->value;
    retroflex = true;
  }

  // Compound finals; a match replaces the medial and the vowel.
  const unsigned nasalMedial = consonant == consonantOf(U'ㄈ') ? 0 : medialOf(U'ㄨ');
  const unsigned unMedial = isJqx(consonant) ? medialOf(U'ㄩ') : medialOf(U'ㄨ');
  const Final compoundFinals[] = {
      {"veng", medialOf(U'ㄩ'), vowelOf(U'ㄥ')}, {"iong", medialOf(U'ㄩ'), vowelOf(U'ㄥ')},
      {"ing", medialOf(U'ㄧ'), vowelOf(U'ㄥ')},  {"ien", medialOf(U'ㄧ'), vowelOf(U'ㄣ')},
      {"iou", medialOf(U'ㄧ'), vowelOf(U'ㄡ')},  {"uen", medialOf(U'ㄨ'), vowelOf(U'ㄣ')},
      {"ven", medialOf(U'ㄩ'), vowelOf(U'ㄣ')},  {"uei", medialOf(U'ㄨ'), vowelOf(U'ㄟ')},
      {"ung", nasalMedial, vowelOf(U'ㄥ')},      {"ong", nasalMedial, vowelOf(U'ㄥ')},
      {"un", unMedial, vowelOf(U'ㄣ')},          {"iu", medialOf(U'ㄧ'), vowelOf(U'ㄡ')},
      {"in", medialOf(U'ㄧ'), vowelOf(U'ㄣ')},   {"vn", medialOf(U'ㄩ'), vowelOf(U'ㄣ')},
      {"ui", medialOf(U'ㄨ'), vowelOf(U'ㄟ')},   {"ue", medialOf(U'ㄩ'), vowelOf(U'ㄝ')},
      {"\xC3\xBC", medialOf(U'ㄩ'), 0},  // ü
  };
  if (const Final* final = p.takeFirst(compoundFinals)) {
    heldMedial = final->medial;  // 0 for fong: no medial at all
    vowel = final->vowel;
  }

  // The medial letter decides which medial, if any, reaches the result.
  unsigned medial = 0;
  // An explicit medial letter overrides the held medial; without one, the medial held from y, w or
  // a compound final is used, e.g. "xue" keeps ㄩ from "ue".
  if (p.take("i")) {
    if (!retroflex) medial = medialOf(U'ㄧ');  // zhi, chi, shi, ri, zi, ci, si take none
  } else if (p.take("u")) {
    medial = isJqx(consonant) ? medialOf(U'ㄩ') : medialOf(U'ㄨ');
  } else if (p.take("v")) {
    medial = medialOf(U'ㄩ');
  } else if (heldMedial) {
    medial = *heldMedial;
  }

  if (const Spelled* final = p.takeFirst(kSimpleFinals)) {
    vowel = final->value;
  } else if (p.take("e")) {
    // "e" is ㄝ after a medial ("ye" → ㄧㄝ, "jie" → ㄐㄧㄝ) and ㄜ otherwise ("ge" → ㄍㄜ).
    vowel = medial != 0 ? vowelOf(U'ㄝ') : vowelOf(U'ㄜ');
  }

  // The digit is only peeked: digits 2–5 give fields 1–4, while 1, any other byte or the end of
  // the text gives 0. Anything after the digit is ignored.
  unsigned tone = 0;
  switch (p.peek()) {
    case '2': tone = 1; break;
    case '3': tone = 2; break;
    case '4': tone = 3; break;
    case '5': tone = 4; break;
    default: break;
  }
  return *BopomofoSyllable::fromFields(consonant, medial, vowel, tone);
}

}  // namespace quillmark

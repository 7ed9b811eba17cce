// SPDX-License-Identifier: LGPL-2.1-or-later
// bopomofo.cpp — Zhuyin symbols and query keys of a syllable, and the user-phrase
// reading check.
#include "engine/composition/bopomofo.h"

#include "shared/utf8.h"

namespace quillmark {
namespace {

// '0'..'~' spans 79 byte values (0x30..0x7E), so two key bytes cover 79 × 79 = 6241 values, enough
// for all 6160 query values.
constexpr unsigned kKeyBase = 79;
constexpr unsigned char kKeyFirst = 0x30;  // '0'
constexpr unsigned char kKeyLast = 0x7E;   // '~'

// Tone marks are not contiguous in Unicode: ˊ ˇ ˋ ˙.
constexpr char32_t kToneMarks[] = {0x02CA, 0x02C7, 0x02CB, 0x02D9};

bool isKeyByte(unsigned char b) { return b >= kKeyFirst && b <= kKeyLast; }

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

// Letters count up from a base one below their first code point: consonant 1 gives U+3105 and
// vowel 1 gives U+311A. Tones use the table because their marks are scattered. A value of 0 yields
// nothing, so appendZhuyin skips unset fields and shows no first-tone mark.
std::optional<char32_t> zhuyinSymbol(SyllableClass cls, unsigned value) noexcept {
  if (value == 0) return std::nullopt;
  switch (cls) {
    case SyllableClass::Consonant:
      if (value <= BopomofoSyllable::kConsonantCount) return static_cast<char32_t>(0x3104 + value);
      return std::nullopt;
    case SyllableClass::Medial:
      if (value <= BopomofoSyllable::kMedialCount) return static_cast<char32_t>(0x3126 + value);
      return std::nullopt;
    case SyllableClass::Vowel:
      if (value <= BopomofoSyllable::kVowelCount) return static_cast<char32_t>(0x3119 + value);
      return std::nullopt;
    case SyllableClass::Tone:
      if (value <= BopomofoSyllable::kToneCount) return kToneMarks[value - 1];
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<BopomofoSyllable> BopomofoSyllable::fromQueryKey(std::string_view key) noexcept {
  if (key.size() != 2) return std::nullopt;
  const auto first = static_cast<unsigned char>(key[0]);
  const auto second = static_cast<unsigned char>(key[1]);
  if (!isKeyByte(first) || !isKeyByte(second)) return std::nullopt;
  // The low digit comes first. "10" gives 1 + 79 × 0 = 1, which is consonant 1. Values from 6160
  // to 6240 fit in two bytes, but fromQueryValue refuses them.
  return fromQueryValue((first - kKeyFirst) + kKeyBase * (second - kKeyFirst));
}

void BopomofoSyllable::appendQueryKey(std::string& out) const {
  // Example: consonant 1 with tone 1 gives n = 1233, so the first byte is '0' + 1233 % 79 = '0' +
  // 48 and the second is '0' + 15. The largest value, 6159, gives at most '0' + 77.
  const unsigned n = queryValue();  // below 6160, so both characters stay within '0'..'~'
  out.push_back(static_cast<char>(kKeyFirst + n % kKeyBase));
  out.push_back(static_cast<char>(kKeyFirst + n / kKeyBase));
}

std::string BopomofoSyllable::toQueryKey() const {
  std::string out;
  appendQueryKey(out);
  return out;
}

void BopomofoSyllable::appendZhuyin(std::string& out) const {
  for (SyllableClass cls :
       {SyllableClass::Consonant, SyllableClass::Medial, SyllableClass::Vowel, SyllableClass::Tone}) {
    if (const auto symbol = zhuyinSymbol(cls, field(cls))) appendUtf8(out, *symbol);
  }
}

std::string BopomofoSyllable::toZhuyin() const {
  std::string out;
  appendZhuyin(out);
  return out;
}

Result<void, std::string> validateUserPhraseReading(std::string_view queryKey, std::string_view phrase) {
  const auto fail = [] {
    return Result<void, std::string>(
        Unexpected{std::string("user phrase needs 1..8 characters and matching canonical phonetic query keys")});
  };
  // Malformed text cannot be a phrase; it is refused like any other bad phrase.
  if (!isValidUtf8(phrase)) return fail();
  std::size_t scalars = 0;
  for (Utf8Cursor cursor(phrase); !cursor.atEnd(); ++scalars) {
    // Any C0 control, DEL or C1 control anywhere in the phrase refuses it.
    if (isControl(cursor.next())) return fail();
  }
  if (scalars < 1 || scalars > 8) return fail();
  // Non-ASCII bytes are refused before lengths are compared, so each key pair is made of
  // single-byte characters.
  for (char c : queryKey) {
    if (static_cast<unsigned char>(c) >= 0x80) return fail();
  }
  // Each scalar needs exactly one two-byte key, so a three-character phrase needs a six-byte key.
  if (queryKey.size() != 2 * scalars) return fail();
  for (std::size_t i = 0; i < queryKey.size(); i += 2) {
    const auto syllable = BopomofoSyllable::fromQueryKey(queryKey.substr(i, 2));
    // A pair that does not decode, or one that holds only a tone, fails the phrase.
    if (!syllable || !syllable->hasPhonetic()) return fail();
  }
  return {};
}

}  // namespace quillmark

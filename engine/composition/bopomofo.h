// SPDX-License-Identifier: LGPL-2.1-or-later
// bopomofo.h — one Bopomofo syllable as a 16-bit value, its Zhuyin display and its
// two-character query key, the key under which the databases store every reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/result.h"

namespace quillmark {

// The four fields of a syllable, in the fixed class order the composition rules rely on.
enum class SyllableClass : std::uint8_t { Consonant = 0, Medial = 1, Vowel = 2, Tone = 3 };

// Bits 0-4 consonant (0, 1..21), 5-6 medial (0, 1..3), 7-10 vowel (0, 1..13),
// 11-13 tone (0 first tone, 1..4 for ˊ ˇ ˋ ˙), 14-15 always clear; 0 is the empty
// syllable. Every value of this class has its fields in range: the factories refuse
// anything else, so displays and keys never read past their tables.
class BopomofoSyllable {
 public:
  static constexpr std::uint16_t kConsonantMask = 0x001F;
  static constexpr std::uint16_t kMedialMask = 0x0060;
  static constexpr std::uint16_t kVowelMask = 0x0780;
  static constexpr std::uint16_t kToneMask = 0x3800;
  static constexpr unsigned kConsonantCount = 21;
  static constexpr unsigned kMedialCount = 3;
  static constexpr unsigned kVowelCount = 13;
  static constexpr unsigned kToneCount = 4;
  // 21 + 3 + 13 + 4: the components, each a syllable with exactly one field set.
  static constexpr std::size_t kComponentCount = 41;
  // Query values n run from 0 to kQueryValueCount - 1, one per syllable.
  static constexpr unsigned kQueryValueCount = 6160;

  constexpr BopomofoSyllable() noexcept = default;

  // Nothing when a field is out of range or bit 14 or 15 is set.
  static constexpr std::optional<BopomofoSyllable> fromBits(std::uint16_t bits) noexcept {
    if (bits & 0xC000) return std::nullopt;
    return fromFields(bits & kConsonantMask, (bits & kMedialMask) >> 5, (bits & kVowelMask) >> 7,
                      (bits & kToneMask) >> 11);
  }
  static constexpr std::optional<BopomofoSyllable> fromFields(unsigned consonant, unsigned medial, unsigned vowel,
                                                              unsigned tone) noexcept {
    if (consonant > kConsonantCount || medial > kMedialCount || vowel > kVowelCount || tone > kToneCount) {
      return std::nullopt;
    }
    return BopomofoSyllable(static_cast<std::uint16_t>(consonant | medial << 5 | vowel << 7 | tone << 11));
  }
  // The component of `cls` with field value 1..count; nothing for 0 or a value out of range.
  static constexpr std::optional<BopomofoSyllable> component(SyllableClass cls, unsigned value) noexcept {
    if (value == 0 || value > fieldLimit(cls)) return std::nullopt;
    return BopomofoSyllable(static_cast<std::uint16_t>(value << fieldShift(cls)));
  }
  // The component at `index` of the component list ㄅ…ㄙ, ㄧㄨㄩ, ㄚ…ㄦ, ˊˇˋ˙.
  static constexpr std::optional<BopomofoSyllable> componentAt(std::size_t index) noexcept {
    if (index < 21) return component(SyllableClass::Consonant, static_cast<unsigned>(index + 1));
    if (index < 24) return component(SyllableClass::Medial, static_cast<unsigned>(index - 20));
    if (index < 37) return component(SyllableClass::Vowel, static_cast<unsigned>(index - 23));
    if (index < 41) return component(SyllableClass::Tone, static_cast<unsigned>(index - 36));
    return std::nullopt;
  }
  // The component a Zhuyin symbol stands for: U+3105..U+3119 consonants, U+3127..U+3129
  // medials, U+311A..U+3126 vowels, U+02CA U+02C7 U+02CB U+02D9 tones 1 to 4.
  static constexpr std::optional<BopomofoSyllable> fromSymbol(char32_t symbol) noexcept {
    if (symbol >= 0x3105 && symbol <= 0x3119) return component(SyllableClass::Consonant, symbol - 0x3104);
    if (symbol >= 0x3127 && symbol <= 0x3129) return component(SyllableClass::Medial, symbol - 0x3126);
    if (symbol >= 0x311A && symbol <= 0x3126) return component(SyllableClass::Vowel, symbol - 0x3119);
    switch (symbol) {
      case 0x02CA: return component(SyllableClass::Tone, 1);
      case 0x02C7: return component(SyllableClass::Tone, 2);
      case 0x02CB: return component(SyllableClass::Tone, 3);
      case 0x02D9: return component(SyllableClass::Tone, 4);
      default: return std::nullopt;
    }
  }
  // The syllable of query value n; nothing for n >= kQueryValueCount.
  static constexpr std::optional<BopomofoSyllable> fromQueryValue(unsigned n) noexcept {
    if (n >= kQueryValueCount) return std::nullopt;
    return fromFields(n % 22, (n / 22) % 4, (n / 88) % 14, n / 1232);
  }
  // Exactly two bytes, both in '0'..'~', with a query value below 6160.
  static std::optional<BopomofoSyllable> fromQueryKey(std::string_view key) noexcept;

  constexpr std::uint16_t bits() const noexcept { return bits_; }
  constexpr unsigned consonant() const noexcept { return bits_ & kConsonantMask; }
  constexpr unsigned medial() const noexcept { return (bits_ & kMedialMask) >> 5; }
  constexpr unsigned vowel() const noexcept { return (bits_ & kVowelMask) >> 7; }
  constexpr unsigned tone() const noexcept { return (bits_ & kToneMask) >> 11; }
  constexpr unsigned field(SyllableClass cls) const noexcept { return (bits_ & classMask(cls)) >> fieldShift(cls); }
  constexpr bool empty() const noexcept { return bits_ == 0; }
  constexpr bool hasField(SyllableClass cls) const noexcept { return (bits_ & classMask(cls)) != 0; }
  // True when no field of `cls` or of a later class is set; the masks grow in class order.
  constexpr bool noFieldFrom(SyllableClass cls) const noexcept {
    return bits_ < (classMask(cls) & static_cast<std::uint16_t>(-classMask(cls)));
  }
  // True when a consonant, medial or vowel is set (a tone alone is not phonetic).
  constexpr bool hasPhonetic() const noexcept { return (bits_ & (kConsonantMask | kMedialMask | kVowelMask)) != 0; }
  // The class of a component; nothing for the empty syllable or one with several fields.
  constexpr std::optional<SyllableClass> componentClass() const noexcept {
    for (SyllableClass cls :
         {SyllableClass::Consonant, SyllableClass::Medial, SyllableClass::Vowel, SyllableClass::Tone}) {
      if (bits_ != 0 && (bits_ & classMask(cls)) == bits_) return cls;
    }
    return std::nullopt;
  }
  constexpr bool isComponent() const noexcept { return componentClass().has_value(); }
  // The position of a component in the component list; nothing for any other value.
  constexpr std::optional<std::size_t> componentIndex() const noexcept {
    const auto cls = componentClass();
    if (!cls) return std::nullopt;
    constexpr std::size_t kFirstIndex[] = {0, 21, 24, 37};
    return kFirstIndex[static_cast<std::size_t>(*cls)] + field(*cls) - 1;
  }
  // Replaces the fields that `other` sets and keeps the rest; merging a component
  // replaces that one field.
  constexpr BopomofoSyllable merged(BopomofoSyllable other) const noexcept {
    std::uint16_t keep = 0;
    for (SyllableClass cls :
         {SyllableClass::Consonant, SyllableClass::Medial, SyllableClass::Vowel, SyllableClass::Tone}) {
      if (!other.hasField(cls)) keep |= classMask(cls);
    }
    return BopomofoSyllable(static_cast<std::uint16_t>((bits_ & keep) | other.bits_));
  }
  constexpr BopomofoSyllable without(SyllableClass cls) const noexcept {
    return BopomofoSyllable(static_cast<std::uint16_t>(bits_ & ~classMask(cls)));
  }

  // n = consonant + 22 × medial + 88 × vowel + 1232 × tone, in 0..6159.
  constexpr unsigned queryValue() const noexcept { return consonant() + 22 * medial() + 88 * vowel() + 1232 * tone(); }
  // Two characters: '0' + n mod 79, then '0' + n div 79. The empty syllable is "00".
  std::string toQueryKey() const;
  void appendQueryKey(std::string& out) const;
  // Consonant, medial, vowel and tone symbols in that order; the first tone shows no mark.
  std::string toZhuyin() const;
  void appendZhuyin(std::string& out) const;

  static constexpr std::uint16_t classMask(SyllableClass cls) noexcept {
    switch (cls) {
      case SyllableClass::Consonant: return kConsonantMask;
      case SyllableClass::Medial: return kMedialMask;
      case SyllableClass::Vowel: return kVowelMask;
      case SyllableClass::Tone: return kToneMask;
    }
    return 0;
  }

  friend constexpr bool operator==(BopomofoSyllable, BopomofoSyllable) noexcept = default;

 private:
  constexpr explicit BopomofoSyllable(std::uint16_t bits) noexcept : bits_(bits) {}

  static constexpr unsigned fieldShift(SyllableClass cls) noexcept {
    switch (cls) {
      case SyllableClass::Consonant: return 0;
      case SyllableClass::Medial: return 5;
      case SyllableClass::Vowel: return 7;
      case SyllableClass::Tone: return 11;
    }
    return 0;
  }
  static constexpr unsigned fieldLimit(SyllableClass cls) noexcept {
    switch (cls) {
      case SyllableClass::Consonant: return kConsonantCount;
      case SyllableClass::Medial: return kMedialCount;
      case SyllableClass::Vowel: return kVowelCount;
      case SyllableClass::Tone: return kToneCount;
    }
    return 0;
  }

  std::uint16_t bits_ = 0;
};

// The symbol of one field value, e.g. U+3107 for consonant 3; nothing for 0 or a value
// out of range.
std::optional<char32_t> zhuyinSymbol(SyllableClass cls, unsigned value) noexcept;

// True for the 37 Bopomofo letters U+3105..U+3129 (the tone marks are not letters).
constexpr bool isBopomofoLetter(char32_t c) noexcept { return c >= 0x3105 && c <= 0x3129; }

// The check on a user phrase's reading and text before it is stored: 1 to 8 scalars
// without control characters, and per scalar one canonical two-byte key whose syllable
// has a Bopomofo letter. Every failure carries the same message.
Result<void, std::string> validateUserPhraseReading(std::string_view queryKey, std::string_view phrase);

}  // namespace quillmark

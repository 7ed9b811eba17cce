// SPDX-License-Identifier: LGPL-2.1-or-later
// bopomofo_layout.cpp — the key tables of the Standard, ETen, Hsu and ETen26 layouts,
// built at compile time, and the context rules for keys that carry several components.
#include "engine/composition/bopomofo_layout.h"

#include <array>
#include <cstdint>

namespace quillmark {
namespace {

// Only ASCII capitals are folded, so a shifted letter finds the same table entry as its lower-case
// form.
constexpr char foldKey(char key) noexcept {
  return key >= 'A' && key <= 'Z' ? static_cast<char>(key - 'A' + 'a') : key;
}

// A key carries at most three components; Hsu 'l' and 'j' use all three.
struct KeyComponents {
  std::array<BopomofoSyllable, 3> components{};
  std::uint8_t count = 0;
};

// byKey is indexed by the 7-bit key byte. keyOfComponent is indexed by componentIndex, so reverse
// lookups hold one key per component.
struct LayoutTable {
  std::array<KeyComponents, 128> byKey{};
  std::array<char, BopomofoSyllable::kComponentCount> keyOfComponent{};  // '\0' for none
};

struct LayoutRow {
  char key;
  std::string_view zhuyin;  // the key's components as Zhuyin symbols, in order
};

// Decodes the two- and three-byte UTF-8 forms that Zhuyin symbols take.
constexpr char32_t nextSymbol(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
  const char32_t lead = byte(pos);
  // Zhuyin letters (U+3105 and up) take three UTF-8 bytes and tone marks (U+02C7..U+02D9) take
  // two. A lead byte of 0xE0 or more selects the three-byte form.
  if (lead >= 0xE0) {
    const char32_t c = (lead & 0x0F) << 12 | (byte(pos + 1) & 0x3F) << 6 | (byte(pos + 2) & 0x3F);
    pos += 3;
    return c;
  }
  const char32_t c = (lead & 0x1F) << 6 | (byte(pos + 1) & 0x3F);
  pos += 2;
  return c;
}

// Standard and ETen: the key at position i types component i of the component list.
constexpr LayoutTable tableFromString(std::string_view keys) {
  LayoutTable table;
  for (std::size_t i = 0; i < BopomofoSyllable::kComponentCount; ++i) {
    // Position i of the string must be the key for componentAt(i); kStandard starts with '1', so
    // '1' types ㄅ. The string needs all 41 positions.
    const char key = keys[i];
    KeyComponents& entry = table.byKey[static_cast<unsigned char>(key)];
    entry.components[0] = *BopomofoSyllable::componentAt(i);
    entry.count = 1;
    table.keyOfComponent[i] = key;
  }
  return table;
}

// Hsu and ETen26: rows in order; the first row that lists a component is its key.
template <std::size_t N>
constexpr LayoutTable tableFromRows(const LayoutRow (&rows)[N]) {
  LayoutTable table;
  for (const LayoutRow& row : rows) {
    KeyComponents& entry = table.byKey[static_cast<unsigned char>(row.key)];
    for (std::size_t pos = 0; pos < row.zhuyin.size();) {
      const BopomofoSyllable component = *BopomofoSyllable::fromSymbol(nextSymbol(row.zhuyin, pos));
      entry.components[entry.count++] = component;
      char& key = table.keyOfComponent[*component.componentIndex()];
      // Only the first row that lists a component sets its reverse key; later rows still add the
      // component to their own key's list.
      if (key == '\0') key = row.key;
    }
  }
  return table;
}

constexpr bool everyComponentHasKey(const LayoutTable& table) {
  for (char key : table.keyOfComponent) {
    if (key == '\0') return false;
  }
  return true;
}

constexpr LayoutTable kStandard = tableFromString("1qaz2wsxedcrfv5tgbyhnujm8ik,9ol.0p;/-6347");
constexpr LayoutTable kEten = tableFromString("bpmfdtnlvkhg7c,./j;'sexuaorwiqzy890-=2341");

constexpr LayoutRow kHsuRows[] = {
    {'b', "ㄅ"},     {'p', "ㄆ"},   {'m', "ㄇㄢ"}, {'f', "ㄈˇ"},  {'d', "ㄉˊ"},   {'t', "ㄊ"},   {'n', "ㄋㄣ"},
    {'l', "ㄌㄥㄦ"}, {'g', "ㄍㄜ"}, {'k', "ㄎㄤ"}, {'h', "ㄏㄛ"}, {'j', "ㄐㄓˋ"}, {'v', "ㄑㄔ"}, {'c', "ㄒㄕ"},
    {'r', "ㄖ"},     {'z', "ㄗ"},   {'a', "ㄘㄟ"}, {'s', "ㄙ˙"},  {'e', "ㄧㄝ"},  {'x', "ㄨ"},   {'u', "ㄩ"},
    {'y', "ㄚ"},     {'i', "ㄞ"},   {'w', "ㄠ"},   {'o', "ㄡ"},
};
constexpr LayoutRow kEten26Rows[] = {
    {'b', "ㄅ"},   {'p', "ㄆㄡ"}, {'m', "ㄇㄢ"}, {'f', "ㄈˊ"},  {'d', "ㄉ˙"},  {'t', "ㄊㄤ"}, {'n', "ㄋㄣ"},
    {'l', "ㄌㄥ"}, {'v', "ㄍㄑ"}, {'k', "ㄎˋ"},  {'h', "ㄏㄦ"}, {'g', "ㄓㄐ"}, {'c', "ㄕㄒ"}, {'y', "ㄔ"},
    {'j', "ㄖˇ"},  {'q', "ㄗㄟ"}, {'w', "ㄘㄝ"}, {'s', "ㄙ"},   {'e', "ㄧ"},   {'x', "ㄨ"},   {'u', "ㄩ"},
    {'a', "ㄚ"},   {'o', "ㄛ"},   {'r', "ㄜ"},   {'i', "ㄞ"},   {'z', "ㄠ"},
};
constexpr LayoutTable kHsu = tableFromRows(kHsuRows);
constexpr LayoutTable kEten26 = tableFromRows(kEten26Rows);

// The build fails if any of the 41 components has no key in any layout, so layoutKeySequence can
// spell every syllable.
static_assert(everyComponentHasKey(kStandard) && everyComponentHasKey(kEten) && everyComponentHasKey(kHsu) &&
              everyComponentHasKey(kEten26));

// HanyuPinyin has no table, so lookups for it yield an empty span or nothing.
const LayoutTable* tableFor(BopomofoLayout layout) noexcept {
  switch (layout) {
    case BopomofoLayout::Standard: return &kStandard;
    case BopomofoLayout::Hsu: return &kHsu;
    case BopomofoLayout::Eten: return &kEten;
    case BopomofoLayout::Eten26: return &kEten26;
    case BopomofoLayout::HanyuPinyin: return nullptr;
  }
  return nullptr;
}

constexpr BopomofoSyllable symbol(char32_t c) { return *BopomofoSyllable::fromSymbol(c); }

constexpr BopomofoSyllable kMedialI = symbol(U'ㄧ');
constexpr BopomofoSyllable kMedialU = symbol(U'ㄩ');
constexpr BopomofoSyllable kVowelEh = symbol(U'ㄝ');
constexpr BopomofoSyllable kVowelEng = symbol(U'ㄥ');
constexpr BopomofoSyllable kVowelEr = symbol(U'ㄦ');
constexpr BopomofoSyllable kConsonantG = symbol(U'ㄍ');
constexpr BopomofoSyllable kConsonantJ = symbol(U'ㄐ');

bool isJqx(BopomofoSyllable c) { return c == kConsonantJ || c == symbol(U'ㄑ') || c == symbol(U'ㄒ'); }

// ㄓ ㄔ ㄕ ㄖ ㄗ ㄘ ㄙ: the consonants that stand as a syllable on their own.
bool isRetroflexOrSibilant(BopomofoSyllable c) {
  // Consonant values 15..21 are U+3113..U+3119, ㄓ through ㄙ.
  return c.componentClass() == SyllableClass::Consonant && c.consonant() >= 15 && c.consonant() <= 21;
}

bool isMedialOrVowel(BopomofoSyllable c) {
  return c.componentClass() == SyllableClass::Medial || c.componentClass() == SyllableClass::Vowel;
}

bool isTone(BopomofoSyllable c) { return c.componentClass() == SyllableClass::Tone; }

bool hasTone(std::span<const BopomofoSyllable> components) {
  for (BopomofoSyllable c : components) {
    if (isTone(c)) return true;
  }
  return false;
}

}  // namespace

std::span<const BopomofoSyllable> layoutComponentsForKey(BopomofoLayout layout, char key) noexcept {
  const LayoutTable* table = tableFor(layout);
  const auto index = static_cast<unsigned char>(foldKey(key));
  // A key byte of 128 or more, or a negative char, folds to an index past the table and yields no
  // components.
  if (table == nullptr || index >= table->byKey.size()) return {};
  const KeyComponents& entry = table->byKey[index];
  return {entry.components.data(), entry.count};
}

std::optional<char> layoutKeyForComponent(BopomofoLayout layout, BopomofoSyllable component) noexcept {
  const LayoutTable* table = tableFor(layout);
  const auto index = component.componentIndex();
  if (table == nullptr || !index) return std::nullopt;
  const char key = table->keyOfComponent[*index];
  if (key == '\0') return std::nullopt;
  return key;
}

std::string layoutKeySequence(BopomofoSyllable syllable, BopomofoLayout layout) {
  std::string keys;
  for (SyllableClass cls :
       {SyllableClass::Consonant, SyllableClass::Medial, SyllableClass::Vowel, SyllableClass::Tone}) {
    // A field set to 0 has no component and emits no key, so the first tone adds nothing to the
    // sequence.
    const auto component = BopomofoSyllable::component(cls, syllable.field(cls));
    if (!component) continue;
    if (const auto key = layoutKeyForComponent(layout, *component)) keys.push_back(*key);
  }
  return keys;
}

// Keys are read left to right. A single-component key merges directly and replaces that field. A
// key with several components is resolved by the rules below, which look at the whole key string
// and not just at the keys already read.
BopomofoSyllable composeSyllable(std::string_view keys, BopomofoLayout layout) {
  const std::optional<char> keyI = layoutKeyForComponent(layout, kMedialI);
  const std::optional<char> keyU = layoutKeyForComponent(layout, kMedialU);
  const auto isKeyIOrU = [&](char key) {
    key = foldKey(key);
    return (keyI && key == *keyI) || (keyU && key == *keyU);
  };

  BopomofoSyllable s;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::span<const BopomofoSyllable> comps = layoutComponentsForKey(layout, keys[i]);
    if (comps.empty()) continue;
    if (comps.size() == 1) {
      s = s.merged(comps[0]);
      continue;
    }
    const BopomofoSyllable l = comps[0];
    const BopomofoSyllable m = comps[1];
    const BopomofoSyllable z = comps.back();
    bool before = false;
    for (std::size_t j = 0; j < i; ++j) before = before || isKeyIOrU(keys[j]);
    bool after = false;
    for (std::size_t j = i + 1; j < keys.size(); ++j) after = after || isKeyIOrU(keys[j]);
    // toneNext is true at the last key or when the next key carries a tone component.
    const bool toneNext = i + 1 == keys.size() || hasTone(layoutComponentsForKey(layout, keys[i + 1]));

    // ㄝ shares a key with ㄧ (Hsu) or ㄘ (ETen26); it follows a medial key.
    if (l == kVowelEh || m == kVowelEh) {
      // Hsu 'e' (ㄧㄝ): "e" alone gives ㄧ; in "ee" the second 'e' has a medial key before it, so it
      // gives ㄝ, and the result is ㄧㄝ.
      s = s.merged(before ? kVowelEh : (l == kVowelEh ? m : l));
      continue;
    }
    // ㄐ ㄑ ㄒ only start a syllable that goes on with ㄧ or ㄩ.
    if (isJqx(l) != isJqx(m)) {
      const BopomofoSyllable jqx = isJqx(l) ? l : m;
      const BopomofoSyllable other = isJqx(l) ? m : l;
      // Hsu 'v' (ㄑㄔ): "v" alone gives ㄔ; in "vu" the later ㄩ key makes it ㄑ. At the start the key
      // replaces s outright. Later on, a two-component key leaves s unchanged and a
      // three-component key merges its last component.
      if (s.empty()) {
        s = after ? jqx : other;
      } else if (comps.size() >= 3) {
        s = s.merged(z);
      }
      continue;
    }
    if (keys.size() == 1) {
      // Single-key input: Hsu 'f' (ㄈˇ) gives ㄈ because its second component is a tone. Hsu 'm'
      // (ㄇㄢ) gives ㄢ. Hsu 'l' (ㄌㄥㄦ) gives ㄥ, which the Hsu rule below turns into ㄦ.
      if (isRetroflexOrSibilant(l) || isMedialOrVowel(l) || isTone(m)) {
        s = s.merged(l);
      } else if (isMedialOrVowel(m) || isTone(z)) {
        s = s.merged(m);
      } else {
        s = s.merged(z);
      }
      continue;
    }
    // collide means s already holds a field of the first component's class.
    const bool collide = s.hasField(*l.componentClass());
    // Hsu "ad": 'a' (ㄘㄟ) has a tone key next, and ㄘ starts a syllable alone, so it gives ㄘ. Then
    // 'd' (ㄉˊ) is the last key, and ㄉ does not stand alone, so it falls through.
    if ((!collide && !toneNext) || (toneNext && isRetroflexOrSibilant(l) && s.empty())) {
      s = s.merged(l);
    } else {
      // The second component is taken when s has no field of its class or any later class;
      // otherwise the last one is. In Hsu "ad" this gives ˊ, and in Hsu "mm" it gives ㄢ after ㄇ.
      s = s.merged(s.noFieldFrom(*m.componentClass()) ? m : z);
    }
  }

  // These corrections run after every key has been composed and apply only to Hsu.
  if (layout == BopomofoLayout::Hsu) {
    if (s.consonant() == 0 && s.medial() == 0 && s.vowel() == kVowelEng.vowel()) {
      s = s.merged(kVowelEr);  // a lone ㄥ is typed for ㄦ
    } else if (s.consonant() == kConsonantG.consonant() &&
               (s.medial() == kMedialI.medial() || s.medial() == kMedialU.medial())) {
      s = s.merged(kConsonantJ);  // ㄍ never takes ㄧ or ㄩ; the key meant ㄐ
    }
  }
  return s;
}

bool isLayoutKey(BopomofoLayout layout, char32_t c) noexcept {
  if (c > 0x7F) return false;
  const char key = foldKey(static_cast<char>(c));
  // Pinyin takes ASCII letters in either case and the digits 2..5; code points above 0x7F are
  // never keys in any layout.
  if (layout == BopomofoLayout::HanyuPinyin) return (key >= 'a' && key <= 'z') || (key >= '2' && key <= '5');
  return !layoutComponentsForKey(layout, key).empty();
}

std::array<std::string, 2> punctuationReadings(BopomofoLayout layout, std::string_view character) {
  // The name starts as Standard, so an enum value outside the switch falls back to it.
  std::string_view name = "Standard";
  switch (layout) {
    case BopomofoLayout::Standard: name = "Standard"; break;
    case BopomofoLayout::Hsu: name = "Hsu"; break;
    case BopomofoLayout::Eten: name = "ETen"; break;
    case BopomofoLayout::Eten26: name = "ETen26"; break;
    case BopomofoLayout::HanyuPinyin: name = "HanyuPinyin"; break;
  }
  std::string plain = "_punctuation_";
  plain += character;
  std::string byLayout = "_punctuation_";
  byLayout += name;
  byLayout += '_';
  byLayout += character;
  // The layout-specific reading comes first: Hsu and "，" give "_punctuation_Hsu_，", then
  // "_punctuation_，".
  return {std::move(byLayout), std::move(plain)};
}

}  // namespace quillmark

// SPDX-License-Identifier: LGPL-2.1-or-later
// Classification of Fcitx keys into KeyInput records and the phonetic rewrites.
#include "frontend/key_input.h"

#include <fcitx-utils/keysym.h>
#include <gtest/gtest.h>

#include <string>

namespace tinkle::frontend {
namespace {

using linux_ime::KeyKind;

// kind/character/modifiers/flags of a classified key, or "-" for a key left alone.
std::string describe(const fcitx::Key& key, const fcitx::Key& raw, bool release = false) {
  // keyInputFor takes the normalised key, the raw key and whether this is a release; an empty
  // result means the key is left alone, printed as "-".
  auto input = keyInputFor(key, raw, release);
  if (!input) return "-";
  // The kind as its integer, the single character in quotes (empty when there is none), "m" with
  // the modifier mask, the text, then one word per set flag in a fixed order; Shift+A gives "0 'A'
  // m1 A shift".
  std::string out = std::to_string(static_cast<int>(input->kind)) + " '" +
                    (input->character ? std::string(1, input->character) : "") + "' m" +
                    std::to_string(input->modifiers) + " " + input->text;
  if (input->release) out += " release";
  if (input->repeat) out += " repeat";
  if (input->capsLock) out += " caps";
  if (input->shift) out += " shift";
  if (input->keypad) out += " keypad";
  if (input->numLock) out += " numlock";
  return out;
}

TEST(KeyInput, ClassifiesNormalisedKeysWithRawFlags) {
  using fcitx::KeyState;
  struct Case {
    fcitx::Key key;
    fcitx::Key raw;
    std::string expected;
  };
  const fcitx::Key numLockKp1(FcitxKey_KP_1, fcitx::KeyStates{KeyState::NumLock});
  const fcitx::Key capsA(FcitxKey_a, fcitx::KeyStates{KeyState::CapsLock});
  const fcitx::Key repeatedShiftSpace(FcitxKey_space, fcitx::KeyStates{KeyState::Shift, KeyState::Repeat});
  const fcitx::Key super2A(FcitxKey_a, fcitx::KeyStates{KeyState::Super2});
  const fcitx::Key metaA(FcitxKey_a, fcitx::KeyStates{KeyState::Meta});
  // Each case pairs the key Fcitx hands over after normalising with the raw key it came from;
  // where the two differ, the expected flags show which ones are read only from the raw key. Lone
  // modifier keys and F1 are not classified.
  const Case cases[] = {
      {fcitx::Key("a"), fcitx::Key("a"), "0 'a' m0 a"},
      {fcitx::Key("Shift+A"), fcitx::Key("Shift+A"), "0 'A' m1 A shift"},
      {fcitx::Key("Control+a"), fcitx::Key("Control+a"), "0 'a' m2 a"},
      {fcitx::Key("Super+Alt+x"), fcitx::Key("Super+Alt+x"), "0 'x' m12 x"},
      {fcitx::Key("space"), fcitx::Key("space"), "1 '' m0  "},
      {fcitx::Key("KP_Enter"), fcitx::Key("KP_Enter"), "2 '' m0  keypad"},
      {fcitx::Key("ISO_Left_Tab"), fcitx::Key("Shift+Tab"), "5 '' m0 \t shift"},  // Fcitx's normalised Shift+Tab
      {fcitx::Key("KP_Page_Down"), fcitx::Key("KP_Page_Down"), "14 '' m0  keypad"},
      {numLockKp1, numLockKp1, "0 '1' m0 1 keypad numlock"},  // keypad digits arrive with their text
      {capsA, capsA, "0 'a' m0 a caps"},
      // Only the raw key keeps Repeat: Fcitx's normalised key has lost it.
      {repeatedShiftSpace.normalize(), repeatedShiftSpace, "1 '' m1   repeat shift"},
      // Likewise Super2 (GTK's virtual Super) and Meta.
      {super2A.normalize(), super2A, "0 'a' m8 a"},
      {metaA.normalize(), metaA, "0 'a' m8 a"},
      {fcitx::Key("eacute"), fcitx::Key("eacute"), "0 '' m0 é"},  // text of two bytes: no character
      {fcitx::Key("Shift_L"), fcitx::Key("Shift_L"), "-"},
      {fcitx::Key("F1"), fcitx::Key("F1"), "-"},
      {fcitx::Key("Control+Control_L"), fcitx::Key("Control+Control_L"), "-"},
  };
  for (const Case& c : cases) {
    // Labels a failure with the key's text.
    SCOPED_TRACE(c.key.toString());
    EXPECT_EQ(describe(c.key, c.raw), c.expected);
  }
  // A release only adds its flag; "a" otherwise classifies as it does on press.
  EXPECT_EQ(describe(fcitx::Key("a"), fcitx::Key("a"), true), "0 'a' m0 a release");
}

TEST(KeyInput, PhoneticRewrites) {
  // The optional is dereferenced without a check, so every key used below must be one keyInputFor
  // classifies.
  auto input = [](const std::string& key) { return *keyInputFor(fcitx::Key(key), fcitx::Key(key), false); };

  linux_ime::KeyInput upper = input("Shift+A");
  // Shift+A becomes lowercase in both character and text, while a keypad "+" keeps its text.
  lowerCaseLetterForPhonetic(upper);
  EXPECT_EQ(upper.character, 'a');
  EXPECT_EQ(upper.text, "a");
  linux_ime::KeyInput keypad = input("KP_Add");
  lowerCaseLetterForPhonetic(keypad);
  EXPECT_EQ(keypad.text, "+");

  // An unmodified '<' or a Shift+'>' becomes PageUp or PageDown with the modifiers, the shift flag
  // and the text cleared, and the call reports true; with Control held it reports false.
  for (const auto& [key, kind] : {std::pair{"less", KeyKind::PageUp}, {"Shift+greater", KeyKind::PageDown}}) {
    linux_ime::KeyInput bracket = input(key);
    EXPECT_TRUE(angleBracketToPaging(bracket)) << key;
    EXPECT_EQ(bracket.kind, kind);
    EXPECT_EQ(bracket.modifiers, 0);
    EXPECT_FALSE(bracket.shift);
    EXPECT_EQ(bracket.text, "");
  }
  linux_ime::KeyInput controlBracket = input("Control+less");
  EXPECT_FALSE(angleBracketToPaging(controlBracket));

  // For a horizontal list, Left and Right become Up and Down, Up and Down become Left and Right,
  // and other keys such as Home keep their kind.
  for (const auto& [key, kind] : {std::pair{"Left", KeyKind::Up},
                                  {"Right", KeyKind::Down},
                                  {"Up", KeyKind::Left},
                                  {"Down", KeyKind::Right},
                                  {"Home", KeyKind::Home}}) {
    linux_ime::KeyInput arrow = input(key);
    rotateArrowsForHorizontalList(arrow);
    EXPECT_EQ(arrow.kind, kind) << key;
  }
  linux_ime::KeyInput shiftedArrow = input("Shift+Left");
  // With Shift held the arrow is not rotated, so Shift+Left stays Left.
  rotateArrowsForHorizontalList(shiftedArrow);
  EXPECT_EQ(shiftedArrow.kind, KeyKind::Left);
}

}  // namespace
}  // namespace tinkle::frontend

// SPDX-License-Identifier: LGPL-2.1-or-later
// session_enums.h — the data-less enumerations that steer a session: input
// method, behaviour profile, Bopomofo layout and named keys. Each has its
// accepted names (aliases included, in the order messages list them) and,
// where the engine writes it, one written name.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/json/json_fields.h"

namespace quillmark {

enum class InputMethod : std::uint8_t { Traditional = 0, Smart = 1, Cangjie = 2, Simplex = 3 };
// Cangjie and Simplex look codes up in tables; the other methods compose readings.
constexpr bool isTableMethod(InputMethod method) {
  return method == InputMethod::Cangjie || method == InputMethod::Simplex;
}

enum class BehaviorProfile : std::uint8_t { Desktop = 0, Touch = 1 };
enum class BopomofoLayout : std::uint8_t { Standard = 0, Hsu = 1, Eten = 2, Eten26 = 3, HanyuPinyin = 4 };
enum class Key : std::uint8_t {
  Return = 0,
  Space = 1,
  Backspace = 2,
  Escape = 3,
  Delete = 4,
  Tab = 5,
  Left = 6,
  Right = 7,
  Up = 8,
  Down = 9,
  Home = 10,
  End = 11,
  PageUp = 12,
  PageDown = 13,
};

// The names the engine writes ("traditional", "desktop", "hanyu_pinyin", …).
std::string_view jsonName(InputMethod method);
std::string_view jsonName(BehaviorProfile profile);
std::string_view jsonName(BopomofoLayout layout);

template <>
struct JsonEnumNames<InputMethod> {
  static constexpr std::array<std::string_view, 4> names = {"traditional", "smart", "cangjie", "simplex"};
  static constexpr std::array<InputMethod, 4> values = {InputMethod::Traditional, InputMethod::Smart,
                                                        InputMethod::Cangjie, InputMethod::Simplex};
};

template <>
struct JsonEnumNames<BehaviorProfile> {
  static constexpr std::array<std::string_view, 2> names = {"desktop", "touch"};
  static constexpr std::array<BehaviorProfile, 2> values = {BehaviorProfile::Desktop, BehaviorProfile::Touch};
};

template <>
struct JsonEnumNames<BopomofoLayout> {
  static constexpr std::array<std::string_view, 12> names = {"Standard",    "standard",     "Hsu",         "hsu",
                                                             "ETen",        "eten",         "ETen26",      "eten26",
                                                             "HanyuPinyin", "hanyu_pinyin", "hanyupinyin", "pinyin"};
  static constexpr std::array<BopomofoLayout, 12> values = {
      BopomofoLayout::Standard,    BopomofoLayout::Standard,    BopomofoLayout::Hsu,
      BopomofoLayout::Hsu,         BopomofoLayout::Eten,        BopomofoLayout::Eten,
      BopomofoLayout::Eten26,      BopomofoLayout::Eten26,      BopomofoLayout::HanyuPinyin,
      BopomofoLayout::HanyuPinyin, BopomofoLayout::HanyuPinyin, BopomofoLayout::HanyuPinyin};
};

template <>
struct JsonEnumNames<Key> {
  static constexpr std::array<std::string_view, 15> names = {"enter",  "return", "space", "backspace", "escape",
                                                             "delete", "tab",    "left",  "right",     "up",
                                                             "down",   "home",   "end",   "page_up",   "page_down"};
  static constexpr std::array<Key, 15> values = {Key::Return, Key::Return, Key::Space, Key::Backspace, Key::Escape,
                                                 Key::Delete, Key::Tab,    Key::Left,  Key::Right,     Key::Up,
                                                 Key::Down,   Key::Home,   Key::End,   Key::PageUp,    Key::PageDown};
};

}  // namespace quillmark

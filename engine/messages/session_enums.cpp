// SPDX-License-Identifier: LGPL-2.1-or-later
// session_enums.cpp — written names of the session enumerations.
#include "engine/messages/session_enums.h"

namespace quillmark {

// The written name equals the first accepted name in JsonEnumNames<InputMethod>, so a written
// method reads back as the same method.
std::string_view jsonName(InputMethod method) {
  switch (method) {
    case InputMethod::Traditional: return "traditional";
    case InputMethod::Smart: return "smart";
    case InputMethod::Cangjie: return "cangjie";
    case InputMethod::Simplex: return "simplex";
  }
  // This is reached only for a value outside the enumerators, such as a cast from 7. It falls back
  // to the first name.
  return "traditional";
}

std::string_view jsonName(BehaviorProfile profile) {
  switch (profile) {
    case BehaviorProfile::Desktop: return "desktop";
    case BehaviorProfile::Touch: return "touch";
  }
  return "desktop";
}

// Layouts are written with the lowercase aliases, "standard" or "hanyu_pinyin". Both the lowercase
// and capitalised aliases read back to the same layout.
std::string_view jsonName(BopomofoLayout layout) {
  switch (layout) {
    case BopomofoLayout::Standard: return "standard";
    case BopomofoLayout::Hsu: return "hsu";
    case BopomofoLayout::Eten: return "eten";
    case BopomofoLayout::Eten26: return "eten26";
    case BopomofoLayout::HanyuPinyin: return "hanyu_pinyin";
  }
  return "standard";
}

}  // namespace quillmark

// SPDX-License-Identifier: LGPL-2.1-or-later
// key_dispatch.cpp — named keys and typed characters by input method. Smart
// hands most of its work to SmartComposition; Traditional, Cangjie and Simplex
// are handled here and in the table composition.
#include "engine/session/key_dispatch.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/composition/bopomofo_layout.h"
#include "engine/session/table_composition.h"
#include "engine/storage/model_database.h"
#include "engine/storage/model_queries.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

// Used only to decide the Shift-plus-navigation beep. The final return covers values outside the
// listed enumerators.
bool isNavigationKey(Key key) {
  switch (key) {
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
    case Key::Home:
    case Key::End:
    case Key::PageUp:
    case Key::PageDown: return true;
    case Key::Return:
    case Key::Space:
    case Key::Backspace:
    case Key::Escape:
    case Key::Delete:
    case Key::Tab: return false;
  }
  return false;
}

bool isAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool isAsciiUpper(char32_t c) { return c >= U'A' && c <= U'Z'; }

// The absolute index into candidates; pageSize is never 0.
std::size_t highlightedIndex(const InputSessionState& session) {
  return session.page * session.pageSize + session.highlight;
}

// The inverse of highlightedIndex. For example, with page size 9, index 20 gives page 2 and
// highlight 2.
void highlightAt(InputSessionState& session, std::size_t index) {
  session.page = index / session.pageSize;
  session.highlight = index % session.pageSize;
}

// With ignore_caps_lock_in_chinese, Caps Lock counts as off and, unless Shift
// is held, A-Z type as a-z.
void foldCase(const InputSessionState& session, char32_t& c, Modifiers& modifiers) {
  if (!session.config.behaviors.ignoreCapsLockInChinese) return;
  modifiers.capsLock = false;
  // For example, 'Q' without Shift becomes 'q'; with Shift the letter stays uppercase.
  if (!modifiers.shift && isAsciiUpper(c)) c = c - U'A' + U'a';
}

// The position of `c` among the selection keys, or none.
std::optional<std::size_t> selectionKeyPosition(std::string_view keys, char32_t c) {
  // Anything above 0x7F is rejected before the narrowing cast to char. Without this check, U+0131
  // would be truncated to 0x31 and match '1'.
  if (c > 0x7F) return std::nullopt;
  // With duplicate keys, the first occurrence wins.
  const std::size_t at = keys.find(static_cast<char>(c));
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

// A selection key picks the entry at its position on the shown page; past the
// page or the list it only beeps. Answers whether `c` was a selection key.
OperationResult<bool> trySelectionKey(InputSession& session, char32_t c, const Modifiers& modifiers,
                                      OperationEffects& effects) {
  auto keys = tableSelectionKeys(session);
  if (!keys) return std::move(keys).error();
  const std::optional<std::size_t> position = selectionKeyPosition(*keys, c);
  if (!position) return false;
  // The position is relative to the shown page. For example, page 1 with page size 9 and position
  // 2 gives index 11.
  const std::size_t index = session.page * session.pageSize + *position;
  // A shifted selection key in Smart is consumed with a beep and selects nothing.
  if (modifiers.shift && session.config.method == InputMethod::Smart) {
    effects.beep = true;
  } else if (*position < session.pageSize && index < session.candidates.size()) {
    if (auto selected = selectCandidate(session, index, effects); !selected) return std::move(selected).error();
  } else {
    effects.beep = true;
  }
  return true;
}

// Steps back over continuation bytes of the form 10xxxxxx to the lead byte. For example, "a"
// followed by a three-byte character is cut back to "a". If every byte is a continuation byte, the
// string becomes empty.
void removeLastScalar(std::string& text) {
  if (text.empty()) return;
  std::size_t at = text.size() - 1;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  text.resize(at);
}

// ---- Keys ----

OperationResult<void> enterOrSpace(InputSession& session, Key key, bool composing, OperationEffects& effects) {
  const InputMethod method = session.config.method;
  // In English mode or with nothing composed, Space commits a blank, converted when full width is
  // on. Return is sent as a key press on Touch and passed on otherwise.
  if (session.english || !composing) {
    if (key == Key::Space) {
      effects.commit += toFullWidthText(session.fullWidth, " ");
    } else if (session.config.profile == BehaviorProfile::Touch) {
      effects.sendReturn = true;
    } else {
      effects.handled = false;
    }
    return {};
  }
  // With no list open, Enter or Space asks for one. Traditional queries its syllable, the table
  // methods refresh with the flag set, and Smart has nothing to do here.
  if (session.candidates.empty()) {
    switch (method) {
      case InputMethod::Traditional:
        return showCandidatesFor(session, session.traditionalComposer.queryKey(), false, effects);
      case InputMethod::Cangjie:
      case InputMethod::Simplex: return refreshTableCandidates(session, true, effects);
      case InputMethod::Smart: return {};  // Smart without a list went to its composition
    }
    return {};
  }
  if (key == Key::Return) return selectCandidate(session, highlightedIndex(session), effects);
  // Traditional and Smart page forward on Space.
  if (!isTableMethod(method)) {
    movePage(session, 1, effects);
    return {};
  }
  const TableOptions options = effectiveTableOptions(session);
  // The first entry of the shown page, not of the whole list.
  if (options.spaceAsFirstSelectionKey) return selectCandidate(session, session.page * session.pageSize, effects);
  const bool singlePage = session.candidates.size() <= session.pageSize;
  // When the option is unset, it defaults to true for Cangjie and false for Simplex. For example,
  // 5 candidates with a page size of 9 form a single page, so Cangjie commits entry 0.
  if (options.spaceCommitsFirstOnSinglePage.value_or(method == InputMethod::Cangjie) && singlePage) {
    return selectCandidate(session, 0, effects);
  }
  movePage(session, 1, effects);
  return {};
}

OperationResult<void> backspace(InputSession& session, bool composing, OperationEffects& effects) {
  // With nothing composed, Touch handles Backspace as a backward delete, and the desktop passes it
  // on.
  if (!composing) {
    const bool touch = session.config.profile == BehaviorProfile::Touch;
    effects.handled = touch;
    effects.deleteBackward = touch;
    return {};
  }
  // Any open list is closed first, so Backspace edits the code or syllable rather than the list.
  resetCandidates(session);
  const InputMethod method = session.config.method;
  if (method == InputMethod::Traditional) {
    session.traditionalComposer.backspace();
  } else if (isTableMethod(method)) {
    removeLastScalar(session.tableCode);
    // In realtime mode the list is rebuilt for the shortened code; an empty code is not queried.
    if (effectiveTableOptions(session).realtime && !session.tableCode.empty()) {
      if (auto refreshed = refreshTableCandidates(session, false, effects); !refreshed) return refreshed;
    }
  }
  // Both the syllable and the table code are checked whatever the method, so the composition is
  // discarded only when both are empty.
  effects.discardComposition = session.traditionalComposer.empty() && session.tableCode.empty();
  return {};
}

// Smart's own keys while no list is open; an idle touch session answers the
// keys a desktop passes on to the application.
OperationResult<void> smartKey(InputSession& session, Key key, const Modifiers& modifiers, bool composing,
                               OperationEffects& effects) {
  // Smart's composition gets the key first. The Touch answers below apply only when nothing is
  // composed, the composition left the key unhandled and the profile is Touch.
  auto handled = session.smart.handleKey(session.modelConnection(), key, modifiers, session.config.smart, effects);
  if (!handled) return OperationError(std::move(handled).error());
  if (composing || effects.handled || session.config.profile != BehaviorProfile::Touch) return {};
  switch (key) {
    case Key::Backspace:
      effects.handled = true;
      effects.deleteBackward = true;
      break;
    case Key::Space:
      effects.handled = true;
      effects.commit += ' ';
      break;
    case Key::Return:
      effects.handled = true;
      effects.sendReturn = true;
      break;
    default: break;
  }
  return {};
}

// ---- Characters ----

// A chord or key the method has no use for: a Traditional composition swallows
// it with a beep, everything else passes it on.
void fallback(const InputSession& session, bool composing, OperationEffects& effects) {
  // Only a Traditional composition in progress swallows the key; in every other case handled and
  // beep are both false.
  const bool swallow = session.config.method == InputMethod::Traditional && composing;
  effects.handled = swallow;
  effects.beep = swallow;
}

OperationResult<void> smartCharacter(InputSession& session, char32_t c, Modifiers modifiers,
                                     OperationEffects& effects) {
  SmartComposition& smart = session.smart;
  const bool shown = !session.candidates.empty();
  // A chord passes on in English mode or on the keypad. Otherwise its case is folded, and it beeps
  // while a list is shown or goes to Smart's punctuation input when none is.
  if (modifiers.alt || modifiers.control || modifiers.command) {
    if (session.english || modifiers.keypad) {
      effects.handled = false;
      return {};
    }
    foldCase(session, c, modifiers);
    if (shown) {
      effects.beep = true;
      return {};
    }
    auto typed = smart.inputPunctuation(session.modelConnection(), c, modifiers, session.config.smart, effects);
    if (!typed) return OperationError(std::move(typed).error());
    return {};
  }
  // English mode appends the character as typed, with no full-width conversion here.
  if (session.english) {
    appendUtf8(effects.commit, c);
    return {};
  }
  // The literal keypad commits what is visible, then the key's own character.
  if (modifiers.keypad && session.config.behaviors.literalKeypad) {
    commitVisibleText(session, effects);
    appendUtf8(effects.commit, c);
    return {};
  }
  foldCase(session, c, modifiers);
  // While a list is shown, only selection keys act; any other character beeps.
  if (shown) {
    auto selection = trySelectionKey(session, c, modifiers, effects);
    if (!selection) return std::move(selection).error();
    if (!*selection) effects.beep = true;
    return {};
  }
  auto typed = smart.inputPunctuation(session.modelConnection(), c, modifiers, session.config.smart, effects);
  if (!typed) return OperationError(std::move(typed).error());
  return {};
}

// The Traditional method's punctuation and symbol keys: the layout's own entry,
// then the common one, shown from the Bopomofo table.
OperationResult<void> traditionalPunctuation(InputSession& session, char32_t c, OperationEffects& effects) {
  const bool shown = !session.candidates.empty();
  // A partial syllable with no list open blocks punctuation with a beep.
  if (!session.traditionalComposer.empty() && !shown) {
    effects.beep = true;
    return {};
  }
  const std::string text = utf8Of(c);
  const std::array<std::string, 2> keys = punctuationReadings(session.config.layout, text);
  for (const std::string& key : keys) {
    // The first reading that has values wins. With a list open, its highlighted entry is committed
    // before the punctuation list is shown.
    auto values = queryCinValues(session.modelConnection(), CinTable::Bopomofo, key);
    if (!values) return OperationError(std::move(values).error());
    if (values->empty()) continue;
    if (shown) {
      if (auto selected = selectCandidate(session, highlightedIndex(session), effects); !selected) return selected;
    }
    return showCandidatesFor(session, key, true, effects);
  }
  // A character with no punctuation entry beeps while a list is shown and otherwise commits
  // itself.
  if (shown) {
    effects.beep = true;
  } else {
    commitText(session, text, effects);
  }
  return {};
}

OperationResult<void> traditionalCharacter(InputSession& session, char32_t c, OperationEffects& effects) {
  // Uppercase ASCII always takes the punctuation path.
  if (isAsciiUpper(c)) return traditionalPunctuation(session, c, effects);
  if (!session.candidates.empty()) {
    // A copy tests whether the key fits a syllable without touching the real composer; keys that
    // do not fit go to punctuation.
    SyllableComposer probe = session.traditionalComposer;
    if (!probe.inputKey(c)) return traditionalPunctuation(session, c, effects);
    // A key that starts or continues a syllable takes the highlighted candidate first.
    if (auto selected = selectCandidate(session, highlightedIndex(session), effects); !selected) return selected;
  } else if (!isLayoutKey(session.config.layout, c)) {
    // With no list open, a key outside the layout goes to punctuation.
    return traditionalPunctuation(session, c, effects);
  }
  resetCandidates(session);
  SyllableComposer& composer = session.traditionalComposer;
  // The list opens only once the key sets a tone, for example after a tone key completes the
  // syllable.
  if (composer.inputKey(c) && composer.syllable().tone() != 0) {
    return showCandidatesFor(session, composer.queryKey(), false, effects);
  }
  return {};
}

OperationResult<void> otherCharacter(InputSession& session, char32_t c, Modifiers modifiers,
                                     OperationEffects& effects) {
  const InputMethod method = session.config.method;
  const bool table = isTableMethod(method);
  const bool composing = !isCompositionEmpty(session);

  if (modifiers.control) {
    // Control chords are looked up only for Traditional with nothing composed, outside English
    // mode and without Command or the keypad.
    if (table || session.english || composing || modifiers.command || modifiers.keypad) {
      fallback(session, composing, effects);
      return {};
    }
    std::string key;
    // For example, Ctrl+Alt+c becomes "_ctrl_opt_c", Ctrl+0 or Ctrl+1 become "_punctuation_list",
    // and Ctrl+c becomes "_ctrl_c". A key with no values falls back.
    if (modifiers.alt) {
      key = "_ctrl_opt_" + utf8Of(c);
    } else if (c == U'0' || c == U'1') {
      key = "_punctuation_list";
    } else {
      key = "_ctrl_" + utf8Of(c);
    }
    auto values = queryCinValues(session.modelConnection(), CinTable::Bopomofo, key);
    if (!values) return OperationError(std::move(values).error());
    if (values->empty()) {
      fallback(session, composing, effects);
      return {};
    }
    return showCandidatesFor(session, key, true, effects);
  }
  if (modifiers.alt || modifiers.command) {
    fallback(session, composing, effects);
    return {};
  }
  if (session.english) {
    // Unlike in Smart, English mode here converts to full width.
    effects.commit += toFullWidthText(session.fullWidth, utf8Of(c));
    return {};
  }
  if (modifiers.keypad && session.config.behaviors.literalKeypad) {
    commitVisibleText(session, effects);
    effects.commit += toFullWidthText(session.fullWidth, utf8Of(c));
    return {};
  }

  // Caps Lock and Shift letters type themselves and drop the composition.
  bool typesItself = false;
  // With the setting on, only Shift plus a letter types itself, and everything else is
  // case-folded. With it off, Caps Lock makes any character type itself, and so does Shift plus a
  // letter.
  if (session.config.behaviors.ignoreCapsLockInChinese) {
    typesItself = modifiers.shift && isAsciiLetter(c);
    if (!typesItself) foldCase(session, c, modifiers);
  } else {
    typesItself = modifiers.capsLock || (modifiers.shift && isAsciiLetter(c));
  }
  if (typesItself) {
    // The composition, including any open list, is dropped before the character is committed.
    clearComposition(session);
    effects.commit += toFullWidthText(session.fullWidth, utf8Of(c));
    return {};
  }

  // Table methods always try selection keys while a list is shown. Traditional tries them only on
  // the Desktop profile, so on Touch its keys go straight to the composition.
  if (!session.candidates.empty() && (table || session.config.profile == BehaviorProfile::Desktop)) {
    auto selection = trySelectionKey(session, c, modifiers, effects);
    if (!selection) return std::move(selection).error();
    if (*selection) return {};
  }
  if (table) return inputTableCharacter(session, c, effects);
  return traditionalCharacter(session, c, effects);
}

}  // namespace

OperationResult<void> dispatchKey(InputSession& session, Key key, const Modifiers& given, OperationEffects& effects) {
  Modifiers modifiers = given;
  // Caps Lock is cleared for the whole key when the setting applies outside English mode.
  if (!session.english && session.config.behaviors.ignoreCapsLockInChinese) modifiers.capsLock = false;
  if (modifiers.release) {
    effects.handled = false;
    return {};
  }
  const InputMethod method = session.config.method;
  const bool composing = !isCompositionEmpty(session);
  // Chords pass on for table methods, in English mode, on the keypad or when nothing is composed;
  // otherwise they beep.
  if (modifiers.control || modifiers.alt || modifiers.command) {
    if (isTableMethod(method) || session.english || modifiers.keypad || !composing) {
      effects.handled = false;
    } else {
      effects.beep = true;
    }
    return {};
  }

  const bool shown = !session.candidates.empty();
  // While a Smart list is shown, Return selects the highlighted entry and Escape closes the list;
  // with Shift, either one beeps. Backspace, Delete and Tab beep. Every other key falls through to
  // the common handling below.
  if (method == InputMethod::Smart) {
    if (!shown) return smartKey(session, key, modifiers, composing, effects);
    switch (key) {
      case Key::Return:
        if (modifiers.shift) {
          effects.beep = true;
          return {};
        }
        return selectCandidate(session, highlightedIndex(session), effects);
      case Key::Escape:
        if (modifiers.shift) {
          effects.beep = true;
        } else {
          resetCandidates(session);
        }
        return {};
      case Key::Backspace:
      case Key::Delete:
      case Key::Tab: effects.beep = true; return {};
      default: break;
    }
  }

  // Shift with a navigation key beeps while a list is shown; for Smart this applies only while
  // composing.
  if (modifiers.shift && shown && isNavigationKey(key) && (method != InputMethod::Smart || composing)) {
    effects.beep = true;
    return {};
  }

  switch (key) {
    case Key::Return:
    case Key::Space: return enterOrSpace(session, key, composing, effects);
    case Key::Backspace: return backspace(session, composing, effects);
    case Key::Escape:
      if (composing) {
        // Escape drops the whole composition, not just the list.
        clearComposition(session);
      } else {
        effects.handled = false;
      }
      return {};
    case Key::Delete:
    case Key::Tab:
      // While composing, Delete and Tab are swallowed with a beep; otherwise both are passed on.
      effects.handled = composing;
      effects.beep = composing;
      return {};
    case Key::Left:
    case Key::PageUp:
      if (shown) {
        movePage(session, -1, effects);
      } else {
        flagIfComposing(session, effects);
      }
      return {};
    case Key::Right:
    case Key::PageDown:
      if (shown) {
        movePage(session, 1, effects);
      } else {
        flagIfComposing(session, effects);
      }
      return {};
    case Key::Up:
      if (shown) {
        moveHighlight(session, -1, effects);
      } else {
        flagIfComposing(session, effects);
      }
      return {};
    case Key::Down:
      if (shown) {
        moveHighlight(session, 1, effects);
      } else {
        flagIfComposing(session, effects);
      }
      return {};
    case Key::Home:
    case Key::End:
      if (shown) {
        // shown guarantees at least one candidate, so size() - 1 cannot wrap around.
        highlightAt(session, key == Key::Home ? 0 : session.candidates.size() - 1);
      } else {
        flagIfComposing(session, effects);
      }
      return {};
  }
  return {};
}

OperationResult<void> dispatchCharacter(InputSession& session, char32_t character, const Modifiers& modifiers,
                                        OperationEffects& effects) {
  if (modifiers.release) {
    effects.handled = false;
    return {};
  }
  // Smart has its own character handling; every other method goes through otherCharacter.
  if (session.config.method == InputMethod::Smart) return smartCharacter(session, character, modifiers, effects);
  return otherCharacter(session, character, modifiers, effects);
}

bool isToneKey(BopomofoLayout layout, char32_t character) {
  // Non-ASCII is never a tone key, and uppercase is folded first. Hanyu Pinyin uses the digits 2
  // to 5, so '3' is a tone key and '1' is not. Other layouts check whether any component mapped to
  // the key carries a tone.
  if (character > 0x7F) return false;
  if (isAsciiUpper(character)) character = character - U'A' + U'a';
  if (layout == BopomofoLayout::HanyuPinyin) return character >= U'2' && character <= U'5';
  for (BopomofoSyllable component : layoutComponentsForKey(layout, static_cast<char>(character))) {
    if (component.hasField(SyllableClass::Tone)) return true;
  }
  return false;
}

}  // namespace quillmark

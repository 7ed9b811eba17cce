// SPDX-License-Identifier: LGPL-2.1-or-later
// smart_composition_keys.cpp — what the Smart composition does with a key or a
// typed character: marking, cursor moves and deletions, syllable typing, and
// the special readings of punctuation, Control and pass-through characters.
#include <algorithm>

#include "engine/composition/bopomofo_layout.h"
#include "engine/composition/smart_composition.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

// A marking reaches at most this many readings on either side of its anchor.
constexpr std::size_t kMarkingReach = 6;

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// Bigram use is copied from the options before the key runs, so any walk the key triggers uses the
// current setting. The cursor is clamped only after a body that succeeded; after a failure the
// session restores its own copy of the state.
Result<void> SmartComposition::handleKey(SqliteConnection& model, Key key, const Modifiers& modifiers,
                                         const SmartOptions& options, OperationEffects& effects) {
  alignBigrams(options);
  auto done = handleKeyBody(model, key, modifiers, options, effects);
  if (!done) return done;
  clampCursor();
  return {};
}

Result<void> SmartComposition::handleKeyBody(SqliteConnection& model, Key key, const Modifiers& modifiers,
                                             const SmartOptions& options, OperationEffects& effects) {
  // A key release is never consumed: the host gets it back whatever the composition holds.
  if (modifiers.release) {
    effects.handled = false;
    return {};
  }
  // Chords with Control, Alt or Command type nothing here. While a syllable or readings exist they
  // beep and stay consumed; otherwise the host gets the key.
  if (modifiers.control || modifiers.alt || modifiers.command) {
    if (composing()) {
      effects.beep = true;
    } else {
      effects.handled = false;
    }
    return {};
  }
  const bool arrowLike = key == Key::Left || key == Key::Right || key == Key::Home || key == Key::End;
  // Shift arrows mark only across readings. With a typed syllable, or with no readings, they fall
  // to the editing keys below, which ignore Shift.
  if (modifiers.shift && arrowLike && !syllableTyped() && !readings().empty()) return markingKey(key, effects);

  // Inside a marking, Left, Right and Escape only end it and leave the cursor where the marking
  // put it. Return keeps the marked range as the pending phrase for the session to take. Any other
  // key ends the marking through endMarking and is then edited as usual.
  if (anchor_) {
    switch (key) {
      case Key::Left:
      case Key::Right:
      case Key::Escape:
        anchor_.reset();
        candidates_.clear();
        return {};
      case Key::Return:
        pendingMarkedPhrase_ = markedPhrase();
        anchor_.reset();
        candidates_.clear();
        return {};
      default: endMarking(effects); break;
    }
  }
  return editingKey(model, key, modifiers, options, effects);
}

// The anchor is set by the first Shift move. With anchor 10 and 12 readings, low is 4 and high is
// 12, so Shift+Home lands on 4. With anchor 2 and 20 readings, low is 0 and high is 8, so
// Shift+End lands on 8. A move back onto the anchor leaves an empty range: the marking is dropped
// and the key beeps.
Result<void> SmartComposition::markingKey(Key key, OperationEffects& effects) {
  if (!anchor_) anchor_ = cursor_;
  std::size_t target = cursor_;
  switch (key) {
    case Key::Left: target = cursor_ == 0 ? 0 : cursor_ - 1; break;
    case Key::Right: target = cursor_ + 1; break;
    case Key::Home: target = 0; break;
    case Key::End: target = count(); break;
    default: break;
  }
  const std::size_t low = *anchor_ > kMarkingReach ? *anchor_ - kMarkingReach : 0;
  const std::size_t high = std::min(count(), *anchor_ + kMarkingReach);
  // std::clamp needs its lower bound at or below the upper one; the max keeps that so.
  cursor_ = std::clamp(target, low, std::max(low, high));
  candidates_.clear();
  if (cursor_ == *anchor_) {
    anchor_.reset();
    effects.beep = true;
  }
  return {};
}

Result<void> SmartComposition::editingKey(SqliteConnection& model, Key key, const Modifiers& modifiers,
                                          const SmartOptions& options, OperationEffects& effects) {
  // Every editing key closes an open candidate list first, even one it then leaves to the host.
  candidates_.clear();
  const bool hasReadings = !readings().empty();
  // Delete and the cursor keys act on readings only: a typed syllable makes them
  // beep, and with no readings the key is the host's. True when that settled it.
  const auto offReadings = [&] {
    if (syllableTyped()) {
      effects.beep = true;
      return true;
    }
    if (!hasReadings) effects.handled = false;
    return !hasReadings;
  };
  switch (key) {
    case Key::Return:
    case Key::Space:
    case Key::Down: {
      // With a typed syllable, Return, Space and Down all finish it as a reading instead of doing
      // their own action.
      if (syllableTyped()) return completeSyllable(model, options, effects);
      // Caps Lock stops Space from opening the list, so that Space then adds a space reading, or
      // commits a space when nothing is composed.
      const bool spaceOpens = options.spaceOpensCandidates && !modifiers.capsLock;
      if (!hasReadings) {
        // With nothing composed, only a Space that would not open the list is committed as text.
        // Return, Down and an opening Space go back to the host.
        if (key == Key::Space && !spaceOpens) {
          effects.commit += ' ';
        } else {
          effects.handled = false;
        }
        return {};
      }
      if (key == Key::Return) {
        commitAll(effects.commit);
        return {};
      }
      // Down always opens the list. A Space that does not open it becomes a one-space pass-through
      // reading at the cursor.
      if (key == Key::Down || spaceOpens) {
        // Without a target the candidate list cannot fail.
        (void)openCandidates(std::nullopt, options, effects);
        return {};
      }
      return insertPassthroughChar(model, " ", options, effects);
    }
    case Key::Backspace: {
      if (syllableTyped()) {
        // Backspace on a typed syllable never beeps; it only shortens the syllable.
        composer_.backspace();
        return {};
      }
      if (!hasReadings) {
        effects.handled = false;
        return {};
      }
      // Backspace removes the reading before the cursor, so at position 0 it beeps. The cursor
      // steps back only after the walker's removal has succeeded.
      if (cursor_ == 0) {
        effects.beep = true;
        return {};
      }
      auto removed = walker_.removeReading(model, cursor_ - 1);
      if (!removed) return std::move(removed).error();
      --cursor_;
      return {};
    }
    case Key::Delete: {
      if (offReadings()) return {};
      // Delete removes the reading after the cursor; at the end there is none, so it beeps.
      if (cursor_ >= count()) {
        effects.beep = true;
        return {};
      }
      auto removed = walker_.removeReading(model, cursor_);
      if (!removed) return std::move(removed).error();
      return {};
    }
    // A first Escape drops only the typed syllable. With readings left, it clears them all when
    // clearComposingWithEscape is set, and beeps otherwise.
    case Key::Escape:
      if (syllableTyped()) {
        composer_.clear();
      } else if (!hasReadings) {
        effects.handled = false;
      } else if (options.clearComposingWithEscape) {
        clear();
      } else {
        effects.beep = true;
      }
      return {};
    case Key::Left:
    case Key::Right:
    case Key::Home:
    case Key::End: {
      if (offReadings()) return {};
      std::size_t moved = cursor_;
      switch (key) {
        case Key::Left: moved = cursor_ == 0 ? 0 : cursor_ - 1; break;
        // Right stops at the reading count. A move that leaves the cursor in place beeps, as with
        // Left at 0 or End at the end.
        case Key::Right: moved = std::min(cursor_ + 1, count()); break;
        case Key::Home: moved = 0; break;
        default: moved = count(); break;
      }
      if (moved == cursor_) effects.beep = true;
      cursor_ = moved;
      return {};
    }
    // Tab, Up and the page keys change nothing in a composition, but they are kept from the host
    // while one exists.
    case Key::Tab:
    case Key::Up:
    case Key::PageUp:
    case Key::PageDown:
      if (composing()) {
        effects.beep = true;
      } else {
        effects.handled = false;
      }
      return {};
  }
  // Keys without a case end here: nothing changes beyond the closed list, and the flags stay as
  // they were.
  return {};
}

Result<void> SmartComposition::inputPunctuation(SqliteConnection& model, char32_t c, const Modifiers& modifiers,
                                                const SmartOptions& options, OperationEffects& effects) {
  alignBigrams(options);
  if (modifiers.release) {
    effects.handled = false;
    return {};
  }
  // A typed space takes the Space key path, so it completes a syllable or opens the list the same
  // way.
  if (c == U' ') return handleKey(model, Key::Space, modifiers, options, effects);

  const bool chord = modifiers.control || modifiers.alt || modifiers.command;
  if (modifiers.keypad && chord) {
    effects.handled = false;
    return {};
  }
  // Command and Alt alone type nothing here; while composing they only beep.
  if ((!modifiers.keypad && modifiers.command) || (modifiers.alt && !modifiers.control)) {
    // Both flags follow composing: while composing, the key is swallowed with a beep; otherwise
    // the host gets it.
    effects.handled = composing();
    effects.beep = composing();
    return {};
  }
  if (modifiers.control) {
    // Control never completes a typed syllable, and Caps Lock turns Control readings off.
    if (syllableTyped() || modifiers.capsLock) {
      if (composing()) {
        effects.beep = true;
      } else {
        effects.handled = false;
      }
      return {};
    }
    endMarking(effects);
    std::string reading;
    // Control+Alt, Control with 0 or 1, and other Control characters each name a special reading;
    // insertSpecial asks the model whether that reading exists.
    if (modifiers.alt) {
      reading = "_ctrl_opt_" + utf8Of(c);
    } else if (c == U'0' || c == U'1') {
      reading = "_punctuation_list";
    } else {
      reading = "_ctrl_" + utf8Of(c);
    }
    return insertSpecial(model, reading, options, effects);
  }
  // Caps Lock or a Shift letter enters the character as a pass-through reading. With
  // shiftAlwaysUppercase set, a lowercase a-z that arrives with Shift is uppercased first.
  if (modifiers.capsLock || (modifiers.shift && isAsciiLetter(c))) {
    endMarking(effects);
    if (modifiers.shift && options.shiftAlwaysUppercase && c >= U'a' && c <= U'z') c = c - U'a' + U'A';
    return insertPassthroughChar(model, utf8Of(c), options, effects);
  }
  // A-Z typed without Shift or Caps Lock are not composed here, even though inputKey would fold
  // them; they go on to inputOther.
  if (isLayoutKey(composer_.layout(), c) && !(c >= U'A' && c <= U'Z')) {
    // The marking stays: typing a syllable does not touch the readings yet.
    candidates_.clear();
    composer_.inputKey(c);  // a refused key is swallowed
    // Once the syllable carries a tone it is completed at once, so a tone key ends the syllable.
    if (composer_.syllable().tone() != 0) return completeSyllable(model, options, effects);
    return {};
  }
  return inputOther(model, c, options, effects);
}

Result<void> SmartComposition::insertSpecial(SqliteConnection& model, const std::string& reading,
                                             const SmartOptions& options, OperationEffects& effects) {
  // A special reading the model does not know is refused: it beeps while composing, and otherwise
  // the host gets the key.
  auto usable = walker_.hasCandidates(model, reading);
  if (!usable) return std::move(usable).error();
  if (!*usable) {
    if (composing()) {
      effects.beep = true;
    } else {
      effects.handled = false;
    }
    return {};
  }
  auto inserted = insertReading(model, reading, options, effects);
  if (!inserted) return std::move(inserted).error();
  if (!*inserted) return {};
  auto several = walker_.hasMultipleCandidates(model, reading);
  if (!several) return std::move(several).error();
  // The list is the new reading's, which sits just before the cursor (unless the
  // composition limit committed it). Opening at the cursor would offer the next
  // reading's candidates when the chord was typed inside the composition.
  if (*several && cursor_ > 0) {
    const bool atEnd = options.candidateCursorAtEnd;
    // After the new reading at index 2, the cursor is 3. With candidateCursorAtEnd set, the list
    // opens at 3 and is flagged as at-end; otherwise it opens at 2, the reading's own index.
    showCandidatesAt(atEnd ? cursor_ : cursor_ - 1, atEnd, effects);
  }
  return {};
}

Result<void> SmartComposition::inputOther(SqliteConnection& model, char32_t c, const SmartOptions& options,
                                          OperationEffects& effects) {
  endMarking(effects);
  // Hsu has no key on q, so q asks for the candidates instead.
  if (composer_.layout() == BopomofoLayout::Hsu && c == U'q' && !syllableTyped() && !readings().empty()) {
    (void)openCandidates(std::nullopt, options, effects);
    return {};
  }
  if (syllableTyped()) {
    // With a syllable typed, an ASCII character that is no layout key beeps and keeps the
    // syllable. A non-ASCII character drops the syllable and goes on as a reading.
    if (c <= 0x7F) {
      effects.beep = true;
      return {};
    }
    composer_.clear();
  }
  const std::string character = utf8Of(c);
  // The layout's two readings for the character are tried in order, and the first the model has
  // candidates for is inserted. When neither has any, the character becomes a pass-through
  // reading.
  const std::array<std::string, 2> readings = punctuationReadings(composer_.layout(), character);
  for (const std::string* reading : {&readings[0], &readings[1]}) {
    auto usable = walker_.hasCandidates(model, *reading);
    if (!usable) return std::move(usable).error();
    if (*usable) {
      auto inserted = insertReading(model, *reading, options, effects);
      if (!inserted) return std::move(inserted).error();
      return {};
    }
  }
  return insertPassthroughChar(model, character, options, effects);
}

}  // namespace quillmark

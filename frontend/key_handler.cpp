// SPDX-License-Identifier: LGPL-2.1-or-later
// key_handler.cpp — the key path from an Fcitx key event to the Quillmark session.
#include "frontend/key_handler.h"

#include <string>

#include "frontend/config/option_choices.h"
#include "frontend/config/tinkle_config.h"
#include "frontend/input_panel.h"
#include "frontend/key_input.h"
#include "frontend/session_results.h"
#include "frontend/session_setup.h"
#include "frontend/typing_sound.h"
#include "shared/full_width.h"

namespace tinkle::frontend {
namespace {

using linux_ime::KeyInput;
using linux_ime::KeyKind;
using linux_ime::SessionView;

constexpr int kSystemModifiers = linux_ime::kControlModifier | linux_ime::kAltModifier | linux_ime::kCommandModifier;
constexpr std::string_view kShiftedDigits = "!@#$%^&*(";

bool isShiftSpace(const KeyInput& input) {
  return input.kind == KeyKind::Space &&
         (input.modifiers == linux_ime::kShiftModifier || (input.modifiers == 0 && input.shift));
}

fcitx::CandidateLayoutHint layoutHintFor(CandidateWindowStyle style) {
  switch (style) {
    case CandidateWindowStyle::Vertical: return fcitx::CandidateLayoutHint::Vertical;
    case CandidateWindowStyle::Horizontal: return fcitx::CandidateLayoutHint::Horizontal;
  }
  return fcitx::CandidateLayoutHint::Vertical;
}

// English mode types nothing itself unless full width is on.
bool typeEnglishFullWidth(FcitxState& state, const KeyInput& input) {
  if (input.release || (input.modifiers & ~linux_ime::kShiftModifier) != 0 || !state.fullWidth()) return false;
  std::string text = input.kind == KeyKind::Character ? input.text : input.kind == KeyKind::Space ? " " : "";
  if (text.empty()) return false;
  SessionView view = state.session()->view();
  view.commit = quillmark::toFullWidth(text);
  view.handled = true;
  applySessionResult(state, std::move(view), false);
  return true;
}

// The position on the page a key selects in the associated-phrase list: Shift with a
// digit 1-9, or the shifted symbol itself.
std::optional<std::size_t> associatedSelectionIndex(const KeyInput& input, bool shiftHeld) {
  if (input.kind != KeyKind::Character || (input.modifiers & kSystemModifiers) != 0) return std::nullopt;
  std::optional<std::size_t> index;
  if (auto pos = kShiftedDigits.find(input.character); pos != std::string_view::npos) index = pos;
  if (shiftHeld && input.character >= '1' && input.character <= '9') index = input.character - '1';
  if (index && (shiftHeld || input.modifiers == 0)) return index;
  return std::nullopt;
}

// The keys of the associated-phrase list. Returns the view to apply, or nothing when
// the list was closed and the key belongs to the session.
std::optional<SessionView> handleAssociatedListKey(FcitxState& state, const KeyInput& input) {
  AssociatedList& list = state.associatedList();
  const bool shiftHeld =
      (input.modifiers & kSystemModifiers) == 0 && (input.modifiers == linux_ime::kShiftModifier || input.shift);
  if (auto index = associatedSelectionIndex(input, shiftHeld)) return selectAssociatedPhrase(state, *index);
  if (input.kind == KeyKind::Return || input.kind == KeyKind::Escape || input.kind == KeyKind::Backspace) {
    list.clear();
    SessionView view = state.session()->view();
    view.handled = input.kind != KeyKind::Backspace;
    view.valid = true;
    return view;
  }
  if (input.modifiers == 0 && list.navigate(input.kind)) {
    SessionView view = list.view(state.fullWidth());
    view.handled = true;
    return view;
  }
  list.clear();
  return std::nullopt;
}

}  // namespace

void handleKeyEvent(FcitxState& state, fcitx::KeyEvent& event, const TinkleConfig& options, SoundContext& sound) {
  std::optional<KeyInput> classified = keyInputFor(event.key(), event.rawKey(), event.isRelease());
  if (!classified) return;
  KeyInput& input = *classified;

  state.refreshKeyOptions(layoutHintFor(candidateWindowStyleOf(*options.candidateWindowStyle)),
                          *options.traditionalToSimplified);
  // One beep per failing key: its release never beeps.
  const bool soundOn = *options.playSoundOnTypingError && !input.release;

  fcitx::InputContext* ic = event.inputContext();
  auto alive = ic->watch();
  if (state.session() && !state.hasUsableSession()) {
    if (!flushComposition(state, false)) {
      if (alive.isValid()) event.filterAndAccept();
      return;
    }
    if (!alive.isValid()) return;
  }
  if (!input.release) createSessionIfDue(state);

  if (!state.hasUsableSession()) {
    if (soundOn) playTypingErrorSound(sound);
    event.filterAndAccept();
    updateInputPanel(state, currentView(state));
    return;
  }
  linux_ime::QuillmarkSession& session = *state.session();
  if (state.applying() || !session.hasEngineSession()) {
    event.filterAndAccept();
    return;
  }

  if (isShiftSpace(input)) {
    event.filterAndAccept();
    if (!input.release && !input.repeat) {
      applySessionResult(state, session.setFullWidth(!state.fullWidth()), false);
    }
    return;
  }

  if (!state.chineseMode()) {
    if (typeEnglishFullWidth(state, input)) event.filterAndAccept();
    return;
  }

  if (ic->capabilityFlags().testAny(fcitx::CapabilityFlag::PasswordOrSensitive)) state.associatedList().clear();
  const bool phonetic = session.config().method == linux_ime::SessionMethod::Phonetic;
  if (phonetic) lowerCaseLetterForPhonetic(input);
  if (state.associatedList().empty() && phonetic && !session.view().displayedCandidates.empty()) {
    angleBracketToPaging(input);
  }
  if (state.layoutHint() == fcitx::CandidateLayoutHint::Horizontal && !currentView(state).displayedCandidates.empty()) {
    rotateArrowsForHorizontalList(input);
  }

  // A release reaches neither the engine nor the panel. The engine would leave it alone,
  // only taking up another process's change to the user data first, which it does
  // before the next press acts anyway; the panel keeps what the press showed (its
  // status line and phrase feedback included).
  if (input.release) return;

  SessionView result;
  if (!state.associatedList().empty()) {
    if (auto listView = handleAssociatedListKey(state, input)) {
      result = std::move(*listView);
      if (soundOn && result.beep) playTypingErrorSound(sound);
      if (result.handled || result.valid) applySessionResult(state, result, false);
      if (result.handled) event.filterAndAccept();
      return;
    }
  }
  result = session.processKey(input);
  if (soundOn && result.beep) playTypingErrorSound(sound);
  const bool handled = result.handled;
  if (result.handled || result.valid) applySessionResult(state, std::move(result), true);
  if (handled && alive.isValid()) event.filterAndAccept();
}

}  // namespace tinkle::frontend

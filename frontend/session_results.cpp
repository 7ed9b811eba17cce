// SPDX-License-Identifier: LGPL-2.1-or-later
// session_results.cpp — applying session results to an Fcitx input context.
#include "frontend/session_results.h"

#include <fcitx-utils/key.h>
#include <fcitx-utils/utf8.h>
#include <fcitx/inputpanel.h>
#include <fcitx/userinterface.h>

#include <algorithm>

#include "frontend/input_panel.h"
#include "shared/full_width.h"
#include "shared/utf8.h"

namespace tinkle::frontend {
namespace {

bool passwordOrSensitive(const fcitx::InputContext& ic) {
  return ic.capabilityFlags().testAny(fcitx::CapabilityFlag::PasswordOrSensitive);
}

void offerAssociatedPhrasesFor(FcitxState& state, const std::string& committed) {
  std::vector<std::string> phrases = state.associatedPhrases()->lookup(committed, state.enabledCollections());
  const linux_ime::QuillmarkSession& session = *state.session();
  std::erase_if(phrases, [&](const std::string& phrase) { return !session.acceptsCandidate(phrase); });
  state.associatedList().offer(std::move(phrases));
}

void forwardKeyTap(fcitx::InputContext& ic, fcitx::KeySym sym) {
  ic.forwardKey(fcitx::Key(sym), false, 0);
  ic.forwardKey(fcitx::Key(sym), true, 0);
}

// The phrase without its first character (the head the associated list was looked up by).
std::string withoutHead(const std::string& phrase) {
  auto next = fcitx::utf8::nextChar(phrase.begin());
  return std::string(next, phrase.end());
}

// The bookkeeping of a result, and the view to apply: the commit in the form it is
// sent (Simplified characters when that output is on), the associated-phrase list
// in place of the session's candidates while it is on offer.
linux_ime::SessionView settleResult(FcitxState& state, linux_ime::SessionView view, bool offerAssociatedPhrases) {
  linux_ime::QuillmarkSession* session = state.session();
  state.setFullWidth(view.fullWidth);
  if (session && !session->lastError().empty()) {
    state.setStatus(session->lastError());
  } else if (state.sessionUpToDate()) {
    state.setStatus({});
  }
  if (!passwordOrSensitive(*state.inputContext()) && offerAssociatedPhrases && session && !session->config().smart &&
      state.associatedPhrases() && !view.commit.empty() && session->idle()) {
    offerAssociatedPhrasesFor(state, view.commit);
  }
  if (state.traditionalToSimplified() && state.simplifiedTable() && !view.commit.empty()) {
    view.commit = state.simplifiedTable()->convert(view.commit);
  }
  if (!state.associatedList().empty()) {
    linux_ime::SessionView listView = state.associatedList().view(state.fullWidth());
    listView.commit = std::move(view.commit);
    listView.handled = view.handled;
    listView.beep = view.beep;
    listView.deleteBackward = view.deleteBackward;
    listView.sendReturn = view.sendReturn;
    listView.discardComposition = view.discardComposition;
    view = std::move(listView);
  }
  return view;
}

// Sends a settled view's effects to the client and draws it.
void deliverResult(FcitxState& state, linux_ime::SessionView view) {
  if (state.applying()) return;
  fcitx::InputContext* ic = state.inputContext();
  state.setFullWidth(view.fullWidth);
  auto alive = ic->watch();
  {
    const FcitxState::ApplyingScope applying(state);
    if (view.discardComposition) {
      ic->inputPanel().reset();
      ic->updatePreedit();
      if (!alive.isValid()) return;
    }
    if (view.deleteBackward) {
      forwardKeyTap(*ic, FcitxKey_BackSpace);
      if (!alive.isValid()) return;
    }
    if (!view.commit.empty()) {
      ic->commitString(quillmark::toValidUtf8(view.commit));  // clients cannot carry malformed UTF-8
      if (!alive.isValid()) return;
    }
    if (view.sendReturn) {
      forwardKeyTap(*ic, FcitxKey_Return);
      if (!alive.isValid()) return;
    }
  }
  updateInputPanel(state, view);
}

// resetState without the drawing: returns the view to draw.
linux_ime::SessionView resetComposition(FcitxState& state) {
  state.toggleKeys() = {};
  state.associatedList().clear();
  state.dropHeldCommit();
  linux_ime::QuillmarkSession* session = state.session();
  if (!session) return emptyView(state);
  state.setFullWidth(session->view().fullWidth);
  linux_ime::SessionView view = session->reset();
  if (!session->hasEngineSession()) {
    state.setStatus(session->lastError());
    state.dropSession();
  }
  return view;
}

// Keeps what the commit of a finished composition would send, and resets. Until it
// is sent, the field keeps the preedit it shows: the client may be busy with requests
// of another field by now, and GTK's XIM module, sent a preedit then, can wait for
// good. Only a composition that leaves nothing to send is cleared at once.
void holdFinished(FcitxState& state, linux_ime::SessionView finished) {
  std::string shown = finished.commit;
  linux_ime::SessionView settled = settleResult(state, std::move(finished), false);
  resetComposition(state);
  if (!settled.commit.empty()) state.holdCommit({std::move(settled.commit), std::move(shown)});
  updateInputPanel(state, currentView(state),
                   state.holdsCommit() ? PreeditDrawing::KeepShown : PreeditDrawing::FromView);
}

enum class FinishedText { Commit, Hold };

bool endComposition(FcitxState& state, bool resetOnError, FinishedText finishedText) {
  if (state.applying()) return false;
  // Finished already; its kept commit waits for the focus, whatever ends the
  // composition meanwhile (a switch of input method aimed at this context).
  if (state.holdsCommit()) return true;
  fcitx::InputContext* ic = state.inputContext();
  auto alive = ic->watch();
  if ((!ic->hasFocus() && clientCommitsPreeditOnFocusLoss(*ic)) || !state.session()) {
    resetState(state);
    return alive.isValid();
  }
  state.associatedList().clear();
  linux_ime::SessionView view = state.session()->finishComposition();
  if (!state.session()->lastError().empty()) {
    state.setStatus(state.session()->lastError());
    if (!resetOnError && ic->hasFocus()) {
      updateInputPanel(state, view);
    } else {
      resetState(state);
    }
    return false;
  }
  if (finishedText == FinishedText::Hold) {
    holdFinished(state, std::move(view));
    return alive.isValid();
  }
  applySessionResult(state, std::move(view), false);
  if (!alive.isValid()) return false;
  resetState(state);
  return alive.isValid();
}

}  // namespace

bool clientCommitsPreeditOnFocusLoss(const fcitx::InputContext& ic) {
  return ic.capabilityFlags().test(fcitx::CapabilityFlag::Preedit) &&
         ic.capabilityFlags().test(fcitx::CapabilityFlag::ClientUnfocusCommit);
}

linux_ime::SessionView emptyView(const FcitxState& state) {
  linux_ime::SessionView view;
  view.pageSize = 9;
  view.fullWidth = state.fullWidth();
  return view;
}

linux_ime::SessionView currentView(const FcitxState& state) {
  if (!state.associatedList().empty()) return state.associatedList().view(state.fullWidth());
  linux_ime::SessionView view = state.session() ? state.session()->view() : emptyView(state);
  if (const HeldCommit* held = state.heldCommit()) {
    view.visibleText = held->shown;
    view.cursor = view.visibleText.size();
  }
  return view;
}

void applySessionResult(FcitxState& state, linux_ime::SessionView view, bool offerAssociatedPhrases) {
  deliverResult(state, settleResult(state, std::move(view), offerAssociatedPhrases));
}

linux_ime::SessionView selectAssociatedPhrase(FcitxState& state, std::size_t index) {
  std::optional<std::string> phrase = state.associatedList().phraseOnPage(index);
  if (!phrase) {
    linux_ime::SessionView view = state.associatedList().view(state.fullWidth());
    view.handled = true;
    view.beep = true;
    return view;
  }
  state.associatedList().clear();
  linux_ime::SessionView view = state.session() ? state.session()->view() : emptyView(state);
  view.handled = true;
  const std::string rest = withoutHead(*phrase);
  view.commit = state.fullWidth() ? quillmark::toFullWidth(rest) : rest;
  return view;
}

bool flushComposition(FcitxState& state, bool resetOnError) {
  return endComposition(state, resetOnError, FinishedText::Commit);
}

void holdComposition(FcitxState& state) { endComposition(state, true, FinishedText::Hold); }

void sendHeldCommit(FcitxState& state, bool ownInputMethod) {
  if (state.applying() || !state.holdsCommit()) return;
  HeldCommit held = *state.takeHeldCommit();
  if (ownInputMethod) {
    linux_ime::SessionView view = currentView(state);
    view.commit = std::move(held.text);
    deliverResult(state, std::move(view));
    return;
  }
  fcitx::InputContext* ic = state.inputContext();
  auto alive = ic->watch();
  {
    const FcitxState::ApplyingScope applying(state);
    ic->commitString(quillmark::toValidUtf8(held.text));
  }
  if (alive.isValid()) withdrawPreedit(*ic, held.shown);
}

void resetState(FcitxState& state) { updateInputPanel(state, resetComposition(state)); }

void toggleChineseMode(FcitxState& state) {
  if (!flushComposition(state, false)) return;
  state.flipChineseMode();
  state.inputContext()->updateUserInterface(fcitx::UserInterfaceComponent::StatusArea);
}

}  // namespace tinkle::frontend

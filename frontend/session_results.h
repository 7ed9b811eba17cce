// SPDX-License-Identifier: LGPL-2.1-or-later
// session_results.h — carries out what a SessionView asks of the host (commit,
// forwarded keys, discarded composition), offers associated phrases after a commit,
// and ends a composition from outside the key path (flush, hold, reset, mode toggle).
#pragma once

#include <cstddef>

#include "frontend/fcitx_state.h"
#include "linux_ime/session_view.h"

namespace tinkle::frontend {

// A client that holds the preedit itself (Preedit) and commits it when it loses the
// focus (ClientUnfocusCommit). Without the preedit in the client, it has nothing to
// commit, whatever it declares.
bool clientCommitsPreeditOnFocusLoss(const fcitx::InputContext& ic);

// Stands in for the session's view while a context has no session.
linux_ime::SessionView emptyView(const FcitxState& state);

// What the context shows: the associated-phrase list when on offer, else the
// session's view, else the empty view.
linux_ime::SessionView currentView(const FcitxState& state);

// Applies and draws a view. After a commit (outside Smart mode, when `offerAssociatedPhrases`)
// the phrases that start with the committed text are offered. Commits are converted to
// Simplified characters when that output is on. Does nothing but bookkeeping while
// another result is being applied, and stops when the context goes away meanwhile.
void applySessionResult(FcitxState& state, linux_ime::SessionView view, bool offerAssociatedPhrases);

// Chooses phrase `index` of the shown page: the list closes and the phrase is committed
// without its first character, which the text already holds. An index past the page
// beeps and keeps the list.
linux_ime::SessionView selectAssociatedPhrase(FcitxState& state, std::size_t index);

// Finishes and commits whatever is being composed, then resets; a context that lost
// the focus to a client that commits the preedit itself is only reset. A failed
// finish shows its error and resets (or, when !resetOnError and the context has the
// focus, only redraws). A composition already finished by holdComposition is left
// alone, its commit still kept. True when the composition was finished and the
// context still exists.
bool flushComposition(FcitxState& state, bool resetOnError);

// Finishes the composition as flushComposition does, but keeps the text its commit
// would send now (converted as commits are, and learnt from) on the state instead
// of sending it, and shows that text as the preedit. For a client that must not be
// sent a commit before it has the focus back. A failed finish keeps nothing.
void holdComposition(FcitxState& state);

// Sends a text kept by holdComposition, as it was then. With one of the addon's input
// methods on the context (`ownInputMethod`) it then draws what the context shows now;
// with another, whose panel it is, it only takes back the preedit that showed the text.
// Does nothing when no text is kept or another result is being applied.
void sendHeldCommit(FcitxState& state, bool ownInputMethod);

// Drops the composition, a kept text, the lists and the toggle bookkeeping. A session
// whose reset failed is dropped, so the next key press builds a new one.
void resetState(FcitxState& state);

// Switches between Chinese and English after committing the composition; the mode
// stays when the composition could not be finished.
void toggleChineseMode(FcitxState& state);

}  // namespace tinkle::frontend

// SPDX-License-Identifier: LGPL-2.1-or-later
// session_setup.cpp — per-context session configuration and lazy session creation.
#include "frontend/session_setup.h"

#include <exception>
#include <utility>

#include "frontend/config/log_category.h"
#include "frontend/config/session_options.h"
#include "frontend/config/tinkle_config.h"
#include "frontend/data_directory.h"
#include "frontend/input_panel.h"
#include "frontend/session_results.h"

namespace tinkle::frontend {

bool isOwnInputMethod(std::string_view uniqueName) {
  return uniqueName == kBopomofoInputMethod || uniqueName == kCangjieInputMethod || uniqueName == kSimplexInputMethod;
}

void configureSession(FcitxState& state, std::string_view inputMethod, const TinkleConfig& options,
                      const SharedDictionaries& dictionaries) {
  SessionSettings settings;
  settings.config = quillmarkConfigFromOptions(options, inputMethod);
  settings.modelPath = dataFile("smart-mandarin.db");
  settings.userDatabasePath = linux_ime::QuillmarkSession::defaultUserDatabasePath();
  settings.enabledCollections = enabledCollections(*options.associatedPhrases);
  state.configure(std::move(settings), dictionaries);

  // The panel is redrawn only when a session exists and is either out of date or has a status to
  // show, so the new status or the pending replacement becomes visible.
  if (state.session() && (!state.sessionUpToDate() || !state.status().empty())) {
    updateInputPanel(state, currentView(state));
  }
}

void createSessionIfDue(FcitxState& state) {
  const linux_ime::SessionView shown = currentView(state);
  // currentView includes the associated list and a held commit, so either of them being shown also
  // postpones creation, as does a result being applied.
  if (state.applying() || !shown.visibleText.empty() || !shown.displayedCandidates.empty()) return;
  if (state.session() && !state.session()->idle()) return;
  if (!state.sessionDue()) return;
  // Creation runs only when nothing is shown, the live session (if any) is idle and a session is
  // due.
  try {
    state.startSession();
    TINKLE_INFO() << "Tinkle active core: Quillmark";
  } catch (const std::exception& error) {
    state.setStatus(std::string("Quillmark 無法啟用：") + error.what());
    TINKLE_WARN() << state.status();
  }
}

}  // namespace tinkle::frontend

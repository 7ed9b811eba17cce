// session_setup.cpp — per-context session configuration and lazy session creation.
#include "frontend/session_setup.h"

#include <exception>
#include <stdexcept>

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
  linux_ime::QuillmarkConfig config = quillmarkConfigFromOptions(options, inputMethod);
  std::string modelPath = dataFile("smart-mandarin.db");
  std::string userDatabasePath = linux_ime::QuillmarkSession::defaultUserDatabasePath();
  std::vector<std::string> collections = enabledCollections(*options.associatedPhrases);

  const bool changed = state.configGeneration == 0 || config != state.config || modelPath != state.modelPath ||
                       userDatabasePath != state.userDatabasePath || collections != state.enabledCollections;
  if (changed) {
    ++state.configGeneration;
    state.status.clear();
  }
  state.config = std::move(config);
  state.modelPath = std::move(modelPath);
  state.userDatabasePath = std::move(userDatabasePath);
  state.enabledCollections = std::move(collections);
  state.associatedPhrases = dictionaries.associatedPhrases;
  state.simplifiedTable = dictionaries.simplifiedTable;
  state.candidateFilter = nullptr;

  if (state.session && (state.configGeneration != state.sessionGeneration || !state.status.empty())) {
    updateInputPanel(state, currentView(state));
  }
}

bool hasUsableSession(const FcitxState& state) {
  if (!state.session) return false;
  const linux_ime::QuillmarkConfig& live = state.session->config();
  return live.method == state.config.method && live.smart == state.config.smart && live.layout == state.config.layout;
}

void createSessionIfDue(FcitxState& state) {
  const linux_ime::SessionView shown = currentView(state);
  if (state.applying || !shown.visibleText.empty() || !shown.displayedCandidates.empty()) return;
  if (state.session && !state.session->idle()) return;
  if (state.configGeneration == 0 || state.configGeneration == state.sessionGeneration ||
      state.configGeneration == state.attemptedGeneration) {
    return;
  }
  state.attemptedGeneration = state.configGeneration;
  try {
    auto session = std::make_unique<linux_ime::QuillmarkSession>(state.modelPath, state.userDatabasePath, state.config,
                                                                 state.candidateFilter);
    (void)session->setFullWidth(state.fullWidth);
    if (!session->lastError().empty()) throw std::runtime_error(session->lastError());
    state.session = std::move(session);
    state.sessionGeneration = state.configGeneration;
    state.associatedList.clear();
    state.status.clear();
    ++state.panelSerial;
    TINKLE_DEBUG() << "Tinkle active core: Quillmark";
  } catch (const std::exception& error) {
    state.status = std::string("Quillmark 無法啟用：") + error.what();
    TINKLE_WARN() << state.status;
  }
}

}  // namespace tinkle::frontend

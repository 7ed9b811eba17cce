// SPDX-License-Identifier: LGPL-2.1-or-later
// fcitx_state.cpp — the per-context state's session lifecycle and its guards.
#include "frontend/fcitx_state.h"

#include <stdexcept>
#include <utility>

namespace tinkle::frontend {

// The scope keeps a tracked reference rather than a pointer, so its destructor can tell whether
// the state is still alive.
FcitxState::ApplyingScope::ApplyingScope(FcitxState& state) noexcept : state_(state.watch()) { state.applying_ = true; }

FcitxState::ApplyingScope::~ApplyingScope() {
  // get() yields null once the state is destroyed, and in that case nothing is written.
  if (FcitxState* state = state_.get()) state->applying_ = false;
}

void FcitxState::configure(SessionSettings settings, const SharedDictionaries& dictionaries) {
  // A configGeneration_ of 0 means the state was never configured, so the first call raises the
  // generation to 1 even when the settings equal the defaults. The candidate filter is not
  // compared, so a change to the filter alone starts no new generation.
  const bool changed = configGeneration_ == 0 || settings.config != settings_.config ||
                       settings.modelPath != settings_.modelPath ||
                       settings.userDatabasePath != settings_.userDatabasePath ||
                       settings.enabledCollections != settings_.enabledCollections;
  if (changed) {
    ++configGeneration_;
    status_.clear();
  }
  // The settings are stored even when unchanged, which replaces the candidate filter.
  settings_ = std::move(settings);
  associatedPhrases_ = dictionaries.associatedPhrases;
  simplifiedTable_ = dictionaries.simplifiedTable;
}

bool FcitxState::sessionDue() const noexcept {
  // With a config generation of 3, a session generation of 2 and an attempted generation of 3, the
  // generation already failed once and is not due again.
  return configGeneration_ != 0 && configGeneration_ != sessionGeneration_ && configGeneration_ != attemptedGeneration_;
}

bool FcitxState::hasUsableSession() const noexcept {
  if (!session_) return false;
  const linux_ime::QuillmarkConfig& live = session_->config();
  const linux_ime::QuillmarkConfig& next = settings_.config;
  // Only these three fields are compared, so a session may keep serving keys while the paths or
  // collections differ.
  return live.method == next.method && live.smart == next.smart && live.layout == next.layout;
}

void FcitxState::startSession() {
  // The attempt is recorded before building, so a throw still marks this generation as tried.
  attemptedGeneration_ = configGeneration_;
  auto fresh = std::make_unique<linux_ime::QuillmarkSession>(settings_.modelPath, settings_.userDatabasePath,
                                                             settings_.config, settings_.candidateFilter);
  (void)fresh->setFullWidth(fullWidth_);
  // The check throws before session_ is replaced, so the previous session survives a failed build.
  if (!fresh->lastError().empty()) throw std::runtime_error(fresh->lastError());
  session_ = std::move(fresh);
  sessionGeneration_ = configGeneration_;
  associatedList_.clear();
  status_.clear();
  ++panelSerial_;
}

void FcitxState::dropSession() noexcept {
  session_.reset();
  // Both counters are zeroed while configGeneration_ stays nonzero, so sessionDue() becomes true
  // again.
  attemptedGeneration_ = 0;
  sessionGeneration_ = 0;
}

void FcitxState::initialiseMode(bool defaultChineseMode) noexcept {
  if (initialised_) return;
  chineseMode_ = defaultChineseMode;
  initialised_ = true;
}

}  // namespace tinkle::frontend

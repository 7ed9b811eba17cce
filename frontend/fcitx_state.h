// SPDX-License-Identifier: LGPL-2.1-or-later
// fcitx_state.h — what the addon keeps per input context: its Quillmark session and
// what the next one is built with, the associated-phrase list, the Chinese/English
// and full-width modes, the panel's bookkeeping, the mode-toggle keys and a commit
// held over a focus loss.
#pragma once

#include <fcitx-utils/trackableobject.h>
#include <fcitx/candidatelist.h>
#include <fcitx/inputcontext.h>
#include <fcitx/inputcontextproperty.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/associated_list.h"
#include "linux_ime/associated_phrase_dictionary.h"
#include "linux_ime/cin_dictionary.h"
#include "linux_ime/quillmark_config.h"
#include "linux_ime/quillmark_session.h"

namespace tinkle::frontend {

// A lone Shift press waiting for its release.
struct ShiftPress {
  int eventTime = 0;  // the press event's time stamp in ms; 0 when the client sent none
  std::chrono::steady_clock::time_point pressedAt;
};

// A composition finished while its client could not take the commit.
struct HeldCommit {
  std::string text;   // as its commit would have sent it then (converted, full width)
  std::string shown;  // the finished composition as the preedit shows it until then
};

// The mode-toggle watcher's bookkeeping (mode_toggle.h), dropped with the composition.
struct ToggleKeys {
  std::optional<ShiftPress> pendingShift;
  bool controlBackslashLatch = false;  // swallow the backslash until its release
};

// The immutable dictionaries the engine loads once and every state shares.
struct SharedDictionaries {
  std::shared_ptr<const linux_ime::CinDictionary> simplifiedTable;
  std::shared_ptr<const linux_ime::AssociatedPhraseDictionary> associatedPhrases;
};

// What a context's next session is built with.
struct SessionSettings {
  linux_ime::QuillmarkConfig config;
  std::string modelPath;
  std::string userDatabasePath;
  std::vector<std::string> enabledCollections;    // sorted by bytes
  linux_ime::CandidatePredicate candidateFilter;  // empty: each session checks font coverage
};

// Trackable, so candidate words left in a panel can tell that their state is gone
// (the addon was unloaded while the context lives on).
//
// Every configuration that differs from the one before gets a new generation. A
// session is tried at most once per generation, and a live session is known by the
// generation it was built for, so the session and that number change together.
class FcitxState final : public fcitx::InputContextProperty, public fcitx::TrackableObject<FcitxState> {
 public:
  // Marks the state as applying a result while it lives, so events that arrive from
  // the calls into Fcitx meanwhile do nothing. Harmless when the context, and with it
  // the state, goes away first.
  class ApplyingScope {
   public:
    explicit ApplyingScope(FcitxState& state) noexcept;
    ~ApplyingScope();
    ApplyingScope(const ApplyingScope&) = delete;
    ApplyingScope& operator=(const ApplyingScope&) = delete;

   private:
    fcitx::TrackableObjectReference<FcitxState> state_;
  };

  explicit FcitxState(fcitx::InputContext& context) : inputContext_(&context) {}

  fcitx::InputContext* inputContext() const noexcept { return inputContext_; }

  // Stores what the next session is built with and the shared dictionaries. When
  // anything differs, or the state was never configured, the generation is raised and
  // the status cleared. The live session is left alone.
  void configure(SessionSettings settings, const SharedDictionaries& dictionaries);
  const linux_ime::QuillmarkConfig& config() const noexcept { return settings_.config; }
  const std::vector<std::string>& enabledCollections() const noexcept { return settings_.enabledCollections; }
  const std::shared_ptr<const linux_ime::AssociatedPhraseDictionary>& associatedPhrases() const noexcept {
    return associatedPhrases_;
  }
  const std::shared_ptr<const linux_ime::CinDictionary>& simplifiedTable() const noexcept { return simplifiedTable_; }

  linux_ime::QuillmarkSession* session() const noexcept { return session_.get(); }
  // The state is configured, and its generation has neither a session nor an attempt.
  bool sessionDue() const noexcept;
  // The session, or its absence, belongs to the current configuration.
  bool sessionUpToDate() const noexcept { return sessionGeneration_ == configGeneration_; }
  // The session agrees with the configuration in method, Smart mode and layout, so it
  // may go on serving keys while a newer configuration waits.
  bool hasUsableSession() const noexcept;
  // Builds the session for the current generation in the current full-width mode and
  // makes it the state's: the list closes, the status clears and the panel serial
  // advances. Throws when building fails, keeping the previous session; either way the
  // generation is not tried again.
  void startSession();
  // Drops a session that lost its engine session; the next key press may build another.
  void dropSession() noexcept;

  bool applying() const noexcept { return applying_; }

  bool chineseMode() const noexcept { return chineseMode_; }
  // The first call takes the mode from the option; later calls do nothing.
  void initialiseMode(bool defaultChineseMode) noexcept;
  void flipChineseMode() noexcept { chineseMode_ = !chineseMode_; }
  bool fullWidth() const noexcept { return fullWidth_; }
  void setFullWidth(bool fullWidth) noexcept { fullWidth_ = fullWidth; }  // mirrors the last view

  // Copies of options, refreshed at every key event.
  fcitx::CandidateLayoutHint layoutHint() const noexcept { return layoutHint_; }
  bool traditionalToSimplified() const noexcept { return traditionalToSimplified_; }
  void refreshKeyOptions(fcitx::CandidateLayoutHint layoutHint, bool traditionalToSimplified) noexcept {
    layoutHint_ = layoutHint;
    traditionalToSimplified_ = traditionalToSimplified;
  }

  // Stamps candidate words; raised at every redraw and every new session.
  std::uint64_t panelSerial() const noexcept { return panelSerial_; }
  void advancePanelSerial() noexcept { ++panelSerial_; }
  const std::string& status() const noexcept { return status_; }  // error text under the candidates
  void setStatus(std::string status) { status_ = std::move(status); }
  AssociatedList& associatedList() noexcept { return associatedList_; }
  const AssociatedList& associatedList() const noexcept { return associatedList_; }
  ToggleKeys& toggleKeys() noexcept { return toggleKeys_; }

  // A composition finished at an XIM focus loss, kept until the context gets the
  // focus back.
  void holdCommit(HeldCommit held) { heldCommit_ = std::move(held); }
  bool holdsCommit() const noexcept { return heldCommit_.has_value(); }
  const HeldCommit* heldCommit() const noexcept { return heldCommit_ ? &*heldCommit_ : nullptr; }
  std::optional<HeldCommit> takeHeldCommit() noexcept { return std::exchange(heldCommit_, std::nullopt); }
  void dropHeldCommit() noexcept { heldCommit_.reset(); }

 private:
  // Declared first so it is destroyed last, after the references it may use.
  std::unique_ptr<linux_ime::QuillmarkSession> session_;
  SessionSettings settings_;
  std::uint64_t configGeneration_ = 0;
  std::uint64_t attemptedGeneration_ = 0;
  std::uint64_t sessionGeneration_ = 0;
  std::shared_ptr<const linux_ime::AssociatedPhraseDictionary> associatedPhrases_;
  std::shared_ptr<const linux_ime::CinDictionary> simplifiedTable_;
  AssociatedList associatedList_;
  fcitx::InputContext* inputContext_;
  bool chineseMode_ = true;
  bool initialised_ = false;
  bool fullWidth_ = false;
  bool traditionalToSimplified_ = false;
  bool applying_ = false;
  std::uint64_t panelSerial_ = 1;
  std::string status_;
  fcitx::CandidateLayoutHint layoutHint_ = fcitx::CandidateLayoutHint::Vertical;
  ToggleKeys toggleKeys_;
  std::optional<HeldCommit> heldCommit_;
};

}  // namespace tinkle::frontend

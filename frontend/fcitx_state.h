// fcitx_state.h — what the addon keeps per input context: its Quillmark session, the
// configuration the next session is built with, the associated-phrase list, the
// Chinese/English and full-width modes, and the mode-toggle bookkeeping.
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

// Trackable, so candidate words left in a panel can tell that their state is gone
// (the addon was unloaded while the context lives on).
struct FcitxState final : fcitx::InputContextProperty, fcitx::TrackableObject<FcitxState> {
  explicit FcitxState(fcitx::InputContext& context) : inputContext(&context) {}

  // Declared first so it is destroyed last, after the references it may use.
  std::unique_ptr<linux_ime::QuillmarkSession> session;
  linux_ime::QuillmarkConfig config;  // for the next session
  std::string modelPath;
  std::string userDatabasePath;
  std::uint64_t configGeneration = 0;     // raised whenever anything a session depends on changed
  std::uint64_t attemptedGeneration = 0;  // last generation a session was tried for
  std::uint64_t sessionGeneration = 0;    // generation the live session was built for
  std::shared_ptr<const linux_ime::AssociatedPhraseDictionary> associatedPhrases;
  std::shared_ptr<const linux_ime::CinDictionary> simplifiedTable;
  std::vector<std::string> enabledCollections;    // sorted by bytes
  linux_ime::CandidatePredicate candidateFilter;  // empty: each session checks font coverage
  AssociatedList associatedList;
  fcitx::InputContext* inputContext;
  bool chineseMode = true;
  bool initialised = false;  // chineseMode has been taken from the options
  bool fullWidth = false;    // mirrors the last view
  bool traditionalToSimplified = false;
  bool applying = false;          // a result is being applied; nested events do nothing
  std::uint64_t panelSerial = 1;  // stamps candidate words; raised at every redraw
  std::string status;             // error text under the candidates
  fcitx::CandidateLayoutHint layoutHint = fcitx::CandidateLayoutHint::Vertical;
  std::optional<ShiftPress> pendingShift;
  bool controlBackslashLatch = false;  // swallow the backslash until its release
  bool compositionHeld = false;        // kept over an XIM focus loss, committed at the next focus
};

}  // namespace tinkle::frontend

// SPDX-License-Identifier: LGPL-2.1-or-later
// fcitx5_engine.cpp — the Fcitx 5 addon: its factory, the input-method engine with
// one FcitxState per input context, and the three event watchers.
#include <fcitx/addonfactory.h>
#include <fcitx/addoninstance.h>
#include <fcitx/addonmanager.h>
#include <fcitx/event.h>
#include <fcitx/inputcontextmanager.h>
#include <fcitx/inputmethodengine.h>
#include <fcitx/inputmethodentry.h>
#include <fcitx/inputmethodmanager.h>
#include <fcitx/instance.h>

#include <future>
#include <memory>
#include <string>

#include "frontend/config/config_file.h"
#include "frontend/config/log_category.h"
#include "frontend/config/session_options.h"
#include "frontend/config/settings_mapping.h"
#include "frontend/config/tinkle_config.h"
#include "frontend/data_directory.h"
#include "frontend/entry_guard.h"
#include "frontend/fcitx_state.h"
#include "frontend/focus_loss.h"
#include "frontend/font_check.h"
#include "frontend/key_handler.h"
#include "frontend/mode_toggle.h"
#include "frontend/session_results.h"
#include "frontend/session_setup.h"
#include "frontend/typing_sound.h"

namespace {

using namespace tinkle::frontend;
using tinkle::linux_ime::AssociatedPhraseDictionary;
using tinkle::linux_ime::CinDictionary;

SharedDictionaries loadDictionaries() {
  SharedDictionaries dictionaries;
  dictionaries.simplifiedTable = std::make_shared<const CinDictionary>(CinDictionary::load(dataFile("tc2sc.cin")));
  dictionaries.associatedPhrases = std::make_shared<const AssociatedPhraseDictionary>(
      AssociatedPhraseDictionary::load(dataFile("associated-phrases")));
  return dictionaries;
}

// Starting the font system (reading its configuration and caches) is most of what
// the probe costs, so it runs beside the daemon's start-up rather than in it. The
// filter it builds is kept for the sessions to share.
std::unique_ptr<tinkle::linux_ime::FontCoverageFilter> probeFonts() {
  std::unique_ptr<tinkle::linux_ime::FontCoverageFilter> coverage = keepFontCoverage();
  if (!canDrawTraditionalChinese(coverage.get())) {
    TINKLE_WARN() << "No installed font can draw Traditional Chinese, so no Chinese candidates can be shown; "
                     "install one such as fonts-noto-cjk or fonts-arphic-uming";
  }
  return coverage;
}

class FcitxEngine final : public fcitx::InputMethodEngineV3 {
 public:
  // Loading a dictionary may throw; Fcitx then reports that the addon failed to load.
  explicit FcitxEngine(fcitx::Instance* instance)
      : instance_(instance),
        dictionaries_(loadDictionaries()),
        soundContext_(createSoundContext()),
        fontCoverage_(std::async(std::launch::async, probeFonts)) {
    instance_->inputContextManager().registerProperty("marigoldTinkleState", &stateFactory_);
    modeToggleWatcher_ =
        instance_->watchEvent(fcitx::EventType::InputContextKeyEvent, fcitx::EventWatcherPhase::PreInputMethod,
                              [this](fcitx::Event& event) { watchModeToggle(static_cast<fcitx::KeyEvent&>(event)); });
    switchWatcher_ = instance_->watchEvent(
        fcitx::EventType::InputContextSwitchInputMethod, fcitx::EventWatcherPhase::PreInputMethod,
        [this](fcitx::Event& event) { watchSwitch(static_cast<fcitx::InputContextSwitchInputMethodEvent&>(event)); });
    focusInWatcher_ = instance_->watchEvent(
        fcitx::EventType::InputContextFocusIn, fcitx::EventWatcherPhase::PreInputMethod,
        [this](fcitx::Event& event) { watchFocusIn(static_cast<fcitx::InputContextEvent&>(event)); });
    reloadConfig();
  }

  // Entry points run their work through guardEntry: nothing may escape into Fcitx.
  void reloadConfig() override {
    guardEntry(nullptr, [this] {
      reloadOptions(config_);
      applyConfig();
    });
  }

  const fcitx::Configuration* getConfig() const override {
    guardEntry(nullptr, [this] { fillSettingsView(config_, settings_); });
    return &settings_;
  }

  void setConfig(const fcitx::RawConfig& tree) override {
    guardEntry(nullptr, [&] {
      applySettingsTree(config_, tree);
      applyConfig();
      saveOptions(config_);
    });
  }

  void keyEvent(const fcitx::InputMethodEntry& entry, fcitx::KeyEvent& event) override {
    fcitx::InputContext* ic = event.inputContext();
    FcitxState& state = stateOf(*ic);
    auto alive = ic->watch();
    const bool done = guardEntry(&state, [&] {
      configure(state, entry.uniqueName());
      if (alive.isValid()) handleKeyEvent(state, event, config_, soundContext_);
    });
    // A key whose handling failed is not passed on half-done.
    if (!done && alive.isValid()) event.filterAndAccept();
  }

  void activate(const fcitx::InputMethodEntry& entry, fcitx::InputContextEvent& event) override {
    FcitxState& state = stateOf(*event.inputContext());
    guardEntry(&state, [&] { configure(state, entry.uniqueName()); });
  }

  void deactivate(const fcitx::InputMethodEntry&, fcitx::InputContextEvent& event) override {
    FcitxState& state = stateOf(*event.inputContext(), false);
    guardEntry(&state, [&] {
      if (!holdCompositionOverFocusLoss(state, event)) flushComposition(state, true);
    });
  }

  void reset(const fcitx::InputMethodEntry&, fcitx::InputContextEvent& event) override {
    FcitxState& state = stateOf(*event.inputContext(), false);
    guardEntry(&state, [&] { resetState(state); });
  }

  std::string subMode(const fcitx::InputMethodEntry&, fcitx::InputContext& ic) override {
    return stateOf(ic, false).chineseMode() ? "中文" : "英文";
  }

  std::string subModeLabelImpl(const fcitx::InputMethodEntry&, fcitx::InputContext& ic) override {
    return stateOf(ic, false).chineseMode() ? "中" : "英";
  }

  // A click into the Smart composition opens the candidates at that position.
  void invokeActionImpl(const fcitx::InputMethodEntry& entry, fcitx::InvokeActionEvent& event) override {
    if (entry.uniqueName() != kBopomofoInputMethod || event.action() != fcitx::InvokeActionEvent::Action::LeftClick ||
        event.cursor() < 0) {
      return;
    }
    FcitxState& state = stateOf(*event.inputContext(), false);
    if (state.applying() || !state.session() || !state.session()->config().smart || !state.associatedList().empty()) {
      return;
    }
    guardEntry(&state, [&] {
      tinkle::linux_ime::SessionView view = state.session()->openCandidatesAt(static_cast<std::size_t>(event.cursor()));
      if (!view.handled) return;
      applySessionResult(state, std::move(view), false);
      event.filter();
    });
  }

 private:
  // The context's state; on first use its mode is taken from the options.
  FcitxState& stateOf(fcitx::InputContext& ic, bool initialise = true) {
    FcitxState& state = *ic.propertyFor(&stateFactory_);
    if (initialise) state.initialiseMode(*config_.defaultChineseMode);
    return state;
  }

  void configure(FcitxState& state, std::string_view inputMethod) {
    configureSession(state, inputMethod, config_, dictionaries_);
  }

  void applyConfig() {
    correctOptions(config_);
    // Loaded at daemon start-up, the addon comes before the input-method groups, and
    // no context can use one of its input methods yet.
    if (instance_->inputMethodManager().groupCount() == 0) return;
    instance_->inputContextManager().foreach ([this](fcitx::InputContext* ic) {
      const std::string inputMethod = instance_->inputMethod(ic);
      if (isOwnInputMethod(inputMethod)) configure(stateOf(*ic, false), inputMethod);
      return true;
    });
  }

  void watchModeToggle(fcitx::KeyEvent& event) {
    fcitx::InputContext* ic = event.inputContext();
    if (!isOwnInputMethod(instance_->inputMethod(ic))) return;
    ModeToggleOptions options{*config_.toggleInputModeWithShift, *config_.toggleInputMethodWithControlBackslash};
    FcitxState& state = stateOf(*ic);
    guardEntry(&state, [&] { watchModeToggleKey(state, event, options); });
  }

  // Leaving one of the addon's input methods commits what is being composed. (The
  // tray menu switches the most recent context, which may have lost the focus with a
  // commit kept for it: flushComposition keeps that.)
  void watchSwitch(fcitx::InputContextSwitchInputMethodEvent& event) {
    if (!isOwnInputMethod(event.oldInputMethod())) return;
    FcitxState& state = stateOf(*event.inputContext(), false);
    guardEntry(&state, [&] { flushComposition(state, true); });
  }

  // A commit kept over a focus loss is sent when the focus returns, after Fcitx has
  // activated the context's input method, whichever that is by then.
  void watchFocusIn(fcitx::InputContextEvent& event) {
    fcitx::InputContext* ic = event.inputContext();
    FcitxState& state = stateOf(*ic, false);
    guardEntry(&state, [&] { sendHeldCommit(state, isOwnInputMethod(instance_->inputMethod(ic))); });
  }

  // Declared in build order: destruction drops the watchers first, then the options,
  // then every context's state (and session), and the font map and dictionaries last.
  fcitx::Instance* instance_;
  SharedDictionaries dictionaries_;
  SoundContext soundContext_;
  // Holds the probe's filter, shared by the sessions' filters; waits for the probe when destroyed.
  std::future<std::unique_ptr<tinkle::linux_ime::FontCoverageFilter>> fontCoverage_;
  fcitx::FactoryFor<FcitxState> stateFactory_{[](fcitx::InputContext& ic) { return new FcitxState(ic); }};
  TinkleConfig config_;
  mutable SettingsConfig settings_;  // only a presentation, refilled by every getConfig
  std::unique_ptr<fcitx::HandlerTableEntry<fcitx::EventHandler>> modeToggleWatcher_;
  std::unique_ptr<fcitx::HandlerTableEntry<fcitx::EventHandler>> switchWatcher_;
  std::unique_ptr<fcitx::HandlerTableEntry<fcitx::EventHandler>> focusInWatcher_;
};

class FcitxEngineFactory final : public fcitx::AddonFactory {
  fcitx::AddonInstance* create(fcitx::AddonManager* manager) override { return new FcitxEngine(manager->instance()); }
};

}  // namespace

FCITX_ADDON_FACTORY(FcitxEngineFactory)

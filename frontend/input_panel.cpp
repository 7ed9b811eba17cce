// SPDX-License-Identifier: LGPL-2.1-or-later
// input_panel.cpp — preedit, candidate words and aux lines through Fcitx's input panel.
#include "frontend/input_panel.h"

#include <fcitx-utils/trackableobject.h>
#include <fcitx/inputpanel.h>
#include <fcitx/text.h>
#include <fcitx/userinterface.h>

#include <algorithm>

#include "frontend/entry_guard.h"
#include "frontend/session_results.h"
#include "linux_ime/cin_dictionary.h"
#include "shared/full_width.h"
#include "shared/utf8.h"

namespace tinkle::frontend {
namespace {

// One displayed candidate. A click counts only while the drawing it belongs to is
// current and its context still exists.
class CandidateWord final : public fcitx::CandidateWord {
 public:
  CandidateWord(FcitxState& state, std::size_t index, std::uint64_t panelSerial, std::string text)
      : fcitx::CandidateWord(fcitx::Text(std::move(text))),
        state_(state.watch()),
        index_(index),
        panelSerial_(panelSerial),
        context_(state.inputContext()->watch()) {}

  void select(fcitx::InputContext* inputContext) const override {
    if (!context_.isValid() || context_.get() != inputContext || !state_.isValid()) return;
    FcitxState& state = *state_.get();
    if (state.applying() || !state.session()) return;
    if (panelSerial_ != 0 && panelSerial_ != state.panelSerial()) return;
    guardEntry(&state, [&] {
      if (!state.associatedList().empty()) {
        applySessionResult(state, selectAssociatedPhrase(state, index_), false);
      } else {
        applySessionResult(state, state.session()->selectCandidate(index_), true);
      }
    });
  }

  std::uint64_t panelSerial() const { return panelSerial_; }

 private:
  fcitx::TrackableObjectReference<FcitxState> state_;
  std::size_t index_;
  std::uint64_t panelSerial_;
  fcitx::TrackableObjectReference<fcitx::InputContext> context_;
};

// Fcitx refuses malformed UTF-8 (and its clients cannot carry it): damaged data is
// shown with U+FFFD in its place.
fcitx::Text panelText(std::string_view text) { return fcitx::Text(quillmark::toValidUtf8(text)); }

// The preedit shows what finishing the composition would commit: in full width,
// ASCII in its full-width form, then converted by `simplified` when given. Pieces
// convert one by one, so the marked range and the cursor stay on their characters.
// `extra` is added to every piece's format.
fcitx::Text preeditText(const linux_ime::SessionView& view, const linux_ime::CinDictionary* simplified,
                        fcitx::TextFormatFlags extra) {
  const std::string_view visible = view.visibleText;
  auto shown = [&](std::string_view piece) {
    std::string text = view.fullWidth ? quillmark::toFullWidth(piece) : std::string(piece);
    if (simplified) text = simplified->convert(text);
    return quillmark::toValidUtf8(text);
  };
  fcitx::Text text;
  const fcitx::TextFormatFlags underline = extra | fcitx::TextFormatFlag::Underline;
  if (view.hasMarkedRange && view.markedStart <= visible.size() &&
      view.markedLength <= visible.size() - view.markedStart) {
    const std::size_t end = view.markedStart + view.markedLength;
    if (view.markedStart > 0) text.append(shown(visible.substr(0, view.markedStart)), underline);
    if (view.markedLength > 0)
      text.append(shown(visible.substr(view.markedStart, view.markedLength)), extra | fcitx::TextFormatFlag::HighLight);
    if (end < visible.size()) text.append(shown(visible.substr(end)), underline);
  } else {
    text.append(shown(visible), underline);
  }
  text.setCursor(static_cast<int>(shown(visible.substr(0, std::min(view.cursor, visible.size()))).size()));
  return text;
}

std::unique_ptr<fcitx::CommonCandidateList> candidateList(FcitxState& state, const linux_ime::SessionView& view,
                                                          std::uint64_t panelSerial) {
  auto list = std::make_unique<fcitx::CommonCandidateList>();
  for (std::size_t i = 0; i < view.displayedCandidates.size(); ++i) {
    list->append<CandidateWord>(state, i, panelSerial, quillmark::toValidUtf8(view.displayedCandidates[i]));
  }
  list->setPageSize(candidatePageSize(view));
  fcitx::KeyList keys;
  for (char label : view.selectionKeyLabels)
    keys.emplace_back(static_cast<fcitx::KeySym>(static_cast<unsigned char>(label)));
  list->setSelectionKey(keys);
  list->setLayoutHint(state.layoutHint());
  list->setGlobalCursorIndex(static_cast<int>(view.highlight));
  return list;
}

// What one drawing puts into the panel.
struct PanelContents {
  fcitx::Text preedit;
  bool clientPreedit = false;  // the application draws the preedit
  std::unique_ptr<fcitx::CommonCandidateList> candidates;
  fcitx::Text auxUp;
  fcitx::Text auxDown;
};

PanelContents panelContents(FcitxState& state, const linux_ime::SessionView& view, std::uint64_t panelSerial) {
  const fcitx::InputContext& ic = *state.inputContext();
  PanelContents contents;
  contents.clientPreedit = ic.capabilityFlags().test(fcitx::CapabilityFlag::Preedit);
  if (!view.visibleText.empty()) {
    // Fcitx commits a client preedit itself when a context without
    // ClientUnfocusCommit loses the focus, and deactivate then finishes the
    // composition and commits it: the preedit is marked so only the latter counts.
    const bool clientCommits = clientCommitsPreeditOnFocusLoss(ic);
    const fcitx::TextFormatFlags extra =
        !contents.clientPreedit || clientCommits ? fcitx::TextFormatFlags() : fcitx::TextFormatFlag::DontCommit;
    // Simplified output converts commits only. A client that commits its preedit is
    // shown that commit; every other preedit stays the composition as typed.
    const linux_ime::CinDictionary* simplified =
        clientCommits && state.traditionalToSimplified() ? state.simplifiedTable().get() : nullptr;
    contents.preedit = preeditText(view, simplified, extra);
  }
  if (!view.displayedCandidates.empty()) {
    contents.candidates = candidateList(state, view, panelSerial);
    if (view.associatedList) contents.auxUp = fcitx::Text("Shift + 1-9");
  }
  if (!state.status().empty()) contents.auxDown = panelText(state.status());
  if (!view.phraseFeedbackText.empty()) {
    contents.auxUp = panelText((view.phraseFeedbackAdded ? "已加入詞庫：" : "詞庫已有：") + view.phraseFeedbackText);
  }
  return contents;
}

bool sameText(const fcitx::Text& a, const fcitx::Text& b) {
  if (a.size() != b.size() || a.cursor() != b.cursor()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int piece = static_cast<int>(i);
    if (a.stringAt(piece) != b.stringAt(piece) || a.formatAt(piece) != b.formatAt(piece)) return false;
  }
  return true;
}

// The shown list has the same words, labels, page and highlight, and its words belong
// to the current drawing (so clicks on them still count).
bool sameCandidates(const fcitx::CandidateList* shown, const fcitx::CommonCandidateList* next,
                    std::uint64_t panelSerial) {
  if (!shown || !next) return !shown && !next;
  const auto* list = dynamic_cast<const fcitx::CommonCandidateList*>(shown);
  if (!list || list->totalSize() != next->totalSize() || list->size() != next->size() ||
      list->pageSize() != next->pageSize() || list->globalCursorIndex() != next->globalCursorIndex() ||
      list->layoutHint() != next->layoutHint()) {
    return false;
  }
  for (int i = 0; i < list->totalSize(); ++i) {
    const auto* word = dynamic_cast<const CandidateWord*>(&list->candidateFromAll(i));
    if (!word || word->panelSerial() != panelSerial || !sameText(word->text(), next->candidateFromAll(i).text())) {
      return false;
    }
  }
  for (int i = 0; i < list->size(); ++i) {
    if (!sameText(list->label(i), next->label(i))) return false;
  }
  return true;
}

// Whether the panel already holds exactly this drawing; whoever changed it last
// (this addon or Fcitx itself) has had it shown.
bool panelShows(const fcitx::InputPanel& panel, const PanelContents& next, std::uint64_t panelSerial) {
  const fcitx::Text none;
  return sameText(panel.clientPreedit(), next.clientPreedit ? next.preedit : none) &&
         sameText(panel.preedit(), next.clientPreedit ? none : next.preedit) &&
         sameCandidates(panel.candidateList().get(), next.candidates.get(), panelSerial) &&
         sameText(panel.auxUp(), next.auxUp) && sameText(panel.auxDown(), next.auxDown);
}

}  // namespace

int candidatePageSize(const linux_ime::SessionView& view) {
  const std::size_t size = view.pageSize != 0 ? view.pageSize : view.selectionKeyLabels.size();
  return static_cast<int>(std::clamp<std::size_t>(size, 1, 1u << 16));
}

void updateInputPanel(FcitxState& state, const linux_ime::SessionView& view, PreeditDrawing preedit) {
  fcitx::InputContext* ic = state.inputContext();
  fcitx::InputPanel& panel = ic->inputPanel();
  PanelContents next = panelContents(state, view, state.panelSerial() + 1);
  if (preedit == PreeditDrawing::KeepShown) next.preedit = next.clientPreedit ? panel.clientPreedit() : panel.preedit();
  if (panelShows(panel, next, state.panelSerial())) return;
  state.advancePanelSerial();
  panel.reset();
  if (!next.preedit.empty()) {
    if (next.clientPreedit) {
      panel.setClientPreedit(next.preedit);
    } else {
      panel.setPreedit(next.preedit);
    }
  }
  if (next.candidates) panel.setCandidateList(std::move(next.candidates));
  if (!next.auxUp.empty()) panel.setAuxUp(next.auxUp);
  if (!next.auxDown.empty()) panel.setAuxDown(next.auxDown);
  auto alive = ic->watch();
  if (preedit == PreeditDrawing::FromView) ic->updatePreedit();
  if (alive.isValid()) ic->updateUserInterface(fcitx::UserInterfaceComponent::InputPanel);
}

void withdrawPreedit(fcitx::InputContext& ic, std::string_view text) {
  fcitx::InputPanel& panel = ic.inputPanel();
  if (panel.clientPreedit().toString() == text) {
    panel.setClientPreedit(fcitx::Text());
  } else if (panel.preedit().toString() == text) {
    panel.setPreedit(fcitx::Text());
  } else {
    return;
  }
  auto alive = ic.watch();
  ic.updatePreedit();
  if (alive.isValid()) ic.updateUserInterface(fcitx::UserInterfaceComponent::InputPanel);
}

}  // namespace tinkle::frontend

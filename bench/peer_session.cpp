// SPDX-License-Identifier: LGPL-2.1-or-later
// peer_session.cpp — the peer engine's session for the benchmarks and the
// conversion-accuracy program.
#include "bench/peer_session.h"

#include <chewing.h>

#include <stdexcept>

namespace bench {

// If the constructor throws, ~PeerSession does not run, but dir_ is still destroyed, which removes
// the scratch directory.
PeerSession::PeerSession() {
  const std::string userPath = (dir_.path() / "peer-user.db").string();
  context_ = chewing_new2(nullptr, userPath.c_str(), nullptr, nullptr);
  if (context_ == nullptr) throw std::runtime_error("the peer engine did not start");
  // The layout is chosen by name and converted to the engine's number.
  chewing_set_KBType(context_, chewing_KBStr2Num("KB_DEFAULT"));
  // Past this length the engine commits text by itself, which lastCommit then reports.
  chewing_set_maxChiSymbolLen(context_, kCompositionLimit);
  chewing_set_spaceAsSelection(context_, 0);  // the space bar types the first tone
}

PeerSession::~PeerSession() { chewing_delete(context_); }

// Space goes to the space handler, which types the first tone under the setting above. Every other
// character goes to the default handler.
void PeerSession::press(char key) {
  if (key == ' ') {
    chewing_handle_Space(context_);
  } else {
    chewing_handle_Default(context_, key);
  }
}

void PeerSession::commit() { chewing_handle_Enter(context_); }

std::size_t PeerSession::readings() const { return static_cast<std::size_t>(chewing_buffer_Len(context_)); }

// Returns empty when the last key committed nothing, so callers can append the result after every
// key.
std::string PeerSession::lastCommit() const {
  if (chewing_commit_Check(context_) == 0) return {};
  return chewing_commit_String_static(context_);
}

std::string PeerSession::composition() const { return chewing_buffer_String_static(context_); }

}  // namespace bench

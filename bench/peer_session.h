// SPDX-License-Identifier: LGPL-2.1-or-later
// peer_session.h — the peer Bopomofo engine through its public C interface, set
// up as the typing benchmarks configure this engine: Standard layout,
// composition limit 20, the space bar types the first tone, and user data in a
// private scratch directory. Built only when its development package is installed.
#pragma once

#include <string>

#include "bench/bench_model.h"
#include "bench/typing_driver.h"

struct ChewingContext;

namespace bench {

class PeerSession final : public TypingTarget {
 public:
  PeerSession();  // throws std::runtime_error when the engine does not start
  ~PeerSession() override;
  PeerSession(const PeerSession&) = delete;
  PeerSession& operator=(const PeerSession&) = delete;

  void press(char key) override;
  void commit() override;  // Enter
  std::size_t readings() const override;

  // The text the last key committed (the engine commits by itself past the limit).
  std::string lastCommit() const;
  // The converted text of the buffer, without a syllable still being typed.
  std::string composition() const;

 private:
  ScratchDir dir_;  // the peer's user data stays out of the home directory
  ChewingContext* context_ = nullptr;
};

}  // namespace bench

// SPDX-License-Identifier: LGPL-2.1-or-later
// quillmark_session.h — the client of one engine session: opens it through the
// engine's C interface, sends each operation as a JSON request and returns the checked
// snapshot as a SessionView.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "linux_ime/operation_requests.h"
#include "linux_ime/quillmark_config.h"
#include "linux_ime/session_view.h"

namespace tinkle::linux_ime {

// Whether a candidate (UTF-8 text) may be shown; true keeps it.
using CandidatePredicate = std::function<bool(std::string_view)>;

class QuillmarkSession {
 public:
  // Opens an engine session on the model with a private user database at
  // `userDatabase` (its directory is created; a directory made here or named
  // "marigold-tinkle" becomes 0700, the database 0600, an existing one before it is
  // opened so that a write-protected file opens writable). An empty `predicate` means
  // candidates are checked for font coverage. Throws std::runtime_error (or a length
  // error for an inexpressible configuration); nothing stays open on failure.
  QuillmarkSession(const std::string& modelPath, const std::string& userDatabase, QuillmarkConfig config,
                   CandidatePredicate predicate);
  ~QuillmarkSession();
  QuillmarkSession(const QuillmarkSession&) = delete;
  QuillmarkSession& operator=(const QuillmarkSession&) = delete;

  SessionView view() const;  // display state of the last accepted snapshot; one-shot fields clear
  bool idle() const;
  bool hasEngineSession() const;  // false once a failed reset retired the engine session
  bool acceptsCandidate(std::string_view text) const;
  const std::string& lastError() const;  // empty when the last operation succeeded
  const QuillmarkConfig& config() const;

  // Interactive operations: failures do not throw but give the current view with
  // handled, valid and beep set (candidate opening: handled and beep only), and leave
  // their message in lastError(). A selection outside the displayed page answers with
  // handled and beep and sends nothing. processKey
  // throws "Unsupported key" for a kind outside KeyKind before sending anything.
  SessionView processKey(const KeyInput& key);
  SessionView selectCandidate(std::size_t index);    // index within the displayed page
  SessionView openCandidatesAt(std::size_t cursor);  // cursor in Unicode scalars of the composition
  SessionView finishComposition();
  SessionView reset();  // a failed reset retires the engine session
  SessionView setFullWidth(bool enabled);

  // Raw entries for the phrase tool; every failure propagates.
  std::string request(const std::string& operationJson);  // returns the adopted snapshot text
  std::string exportUserData();
  static void validateUserData(const std::string& archiveJson);

  static std::string defaultUserDatabasePath();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tinkle::linux_ime

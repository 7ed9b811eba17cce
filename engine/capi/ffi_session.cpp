// SPDX-License-Identifier: LGPL-2.1-or-later
// ffi_session.cpp — the session entries: opening (with or without a candidate
// filter), snapshot, apply, user-data export and release. Requests are decoded
// before the session's lock is taken; the result JSON is written before it is let go.
#include <mutex>
#include <string>
#include <utility>

#include "engine/capi/ffi_frame.h"
#include "engine/messages/input_operation.h"
#include "engine/messages/input_snapshot.h"
#include "engine/session/input_session.h"
#include "engine/session/session_creation.h"
#include "engine/session/session_snapshot.h"
#include "engine/storage/user_data_result.h"

struct quillmark_input_session {
  std::mutex lock;
  bool invalid = false;
  quillmark::InputSession session;
  // Reused for every snapshot written under the lock, so a key press does not
  // grow a fresh string; the result receives an exact copy.
  std::string json;
};

namespace quillmark {
namespace {

constexpr std::string_view kSessionInvalidated = "input session was invalidated by an internal panic";
constexpr std::string_view kSnapshotUnwritten = "could not serialize input snapshot: ";

AbiResult<void> openSession(const char* modelPath, std::size_t modelPathLength, const char* config,
                            std::size_t configLength, quillmark_candidate_filter filter, void* context,
                            quillmark_input_session** out) {
  if (auto slot = takeOutputSlot(out, kSessionSlotNull); !slot) return slot;
  auto path = readTextArgument(modelPath, modelPathLength, "database path");
  if (!path) return std::move(path).error();
  if (path->empty()) return AbiError::invalidInput("database path is empty");
  auto configText = readTextArgument(config, configLength, "session configuration");
  if (!configText) return std::move(configText).error();
  auto created = createInputSession(*path, *configText, filter, context);
  if (!created) return abiErrorFromOperationError(created.error());
  *out = new quillmark_input_session{{}, false, std::move(*created), {}};
  return {};
}

// The checks every call on an open session starts with, in the frame's order.
AbiResult<void> checkSessionCall(quillmark_input_session* session, quillmark_result** out) {
  if (auto slot = takeOutputSlot(out, kResultSlotNull); !slot) return slot;
  if (session == nullptr) return AbiError::invalidInput(std::string(kSessionHandleNull));
  return {};
}

// Writes the snapshot into the session's buffer; the lock must be held.
AbiResult<void> writeSnapshot(quillmark_input_session& session, const InputSnapshot& snapshot) {
  if (auto written = snapshot.toJson(session.json); !written)
    return serializeError(kSnapshotUnwritten, written.error());
  return {};
}

AbiResult<void> takeSnapshot(quillmark_input_session* session, quillmark_result** out) {
  if (auto checked = checkSessionCall(session, out); !checked) return checked;
  std::string text;
  {
    HandleLock lock(*session);
    if (lock.invalidated()) return AbiError::internal(std::string(kSessionInvalidated));
    if (auto written = writeSnapshot(*session, snapshotWithoutOperation(session->session)); !written) return written;
    text = session->json;
  }
  return storeResult(out, std::move(text), 0);
}

AbiResult<void> applyToSession(quillmark_input_session* session, const char* operationText, std::size_t length,
                               quillmark_result** out) {
  if (auto checked = checkSessionCall(session, out); !checked) return checked;
  auto text = readTextArgument(operationText, length, "input operation");
  if (!text) return std::move(text).error();
  // Decoded before the lock: a malformed request never waits for a busy session.
  auto operation = InputOperation::fromJson(*text);
  if (!operation) return requestDecodeError("invalid input operation: ", operation.error());
  std::string json;
  {
    HandleLock lock(*session);
    if (lock.invalidated()) return AbiError::internal(std::string(kSessionInvalidated));
    auto snapshot = applyOperation(session->session, *operation);
    if (!snapshot) return abiErrorFromOperationError(snapshot.error());
    // A snapshot that cannot be written fails the call, but the operation stays applied.
    if (auto written = writeSnapshot(*session, *snapshot); !written) return written;
    json = session->json;
  }
  return storeResult(out, std::move(json), 0);
}

AbiResult<void> exportUserData(quillmark_input_session* session, quillmark_result** out) {
  if (auto checked = checkSessionCall(session, out); !checked) return checked;
  std::string json;
  {
    HandleLock lock(*session);
    if (lock.invalidated()) return AbiError::internal(std::string(kSessionInvalidated));
    // Read afresh from the database; the session's own copy is neither read nor replaced.
    auto data = readUserDataForExport(session->session);
    if (!data) return abiErrorFromEngineError(data.error());
    json = writeUserDataResult(*data);  // writing into memory cannot fail
  }
  return storeResult(out, std::move(json), 0);
}

}  // namespace
}  // namespace quillmark

using namespace quillmark;

extern "C" {

quillmark_status quillmark_session_open(const char* model_path, size_t model_path_length, const char* config,
                                        size_t config_length, quillmark_input_session** out) {
  return guarded(
      [&] { return openSession(model_path, model_path_length, config, config_length, nullptr, nullptr, out); });
}

quillmark_status quillmark_session_open_filtered(const char* model_path, size_t model_path_length, const char* config,
                                                 size_t config_length, quillmark_candidate_filter filter,
                                                 void* filter_context, quillmark_input_session** out) {
  return guarded(
      [&] { return openSession(model_path, model_path_length, config, config_length, filter, filter_context, out); });
}

quillmark_status quillmark_session_snapshot(quillmark_input_session* session, quillmark_result** out) {
  return guarded([&] { return takeSnapshot(session, out); });
}

quillmark_status quillmark_session_apply(quillmark_input_session* session, const char* operation,
                                         size_t operation_length, quillmark_result** out) {
  return guarded([&] { return applyToSession(session, operation, operation_length, out); });
}

quillmark_status quillmark_session_export_user_data(quillmark_input_session* session, quillmark_result** out) {
  return guarded([&] { return exportUserData(session, out); });
}

quillmark_status quillmark_session_free(quillmark_input_session** session) {
  // Releasing closes both databases and drops the candidate filter; the lock is not taken.
  return guarded([&] { return releaseHandle(session, "session handle slot is null"); });
}

}  // extern "C"

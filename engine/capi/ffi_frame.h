// SPDX-License-Identifier: LGPL-2.1-or-later
// ffi_frame.h — what every interface entry shares: the failure it reports (AbiError),
// the calling thread's last error, text arguments, the copy-out protocol, result
// objects, handle locks, and the guard that keeps every fault inside the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/capi/quillmark.h"
#include "engine/json/engine_error.h"
#include "engine/json/json_read_error.h"
#include "engine/json/result.h"
#include "engine/session/operation_error.h"

// The object behind a quillmark_result: a JSON document without NUL and a count.
struct quillmark_result {
  std::string text;
  std::uint64_t count = 0;
};

namespace quillmark {

// What an entry reports on failure: its status and the thread's new last error.
struct AbiError {
  quillmark_status status = QUILLMARK_ERROR_INVALID_INPUT;
  std::string message;

  static AbiError invalidInput(std::string message) { return {QUILLMARK_ERROR_INVALID_INPUT, std::move(message)}; }
  static AbiError internal(std::string message) { return {QUILLMARK_ERROR_INTERNAL, std::move(message)}; }

  friend bool operator==(const AbiError&, const AbiError&) = default;
};

template <typename T>
using AbiResult = Result<T, AbiError>;

inline constexpr std::string_view kResultSlotNull = "result output pointer is null";
inline constexpr std::string_view kSessionSlotNull = "session output pointer is null";
inline constexpr std::string_view kDatabaseSlotNull = "database output pointer is null";
inline constexpr std::string_view kSessionHandleNull = "session handle is null";
inline constexpr std::string_view kDatabaseHandleNull = "database handle is null";
inline constexpr std::string_view kInternalPanic = "Quillmark caught an internal panic";

// "<kind text>: <detail>" with the kind's status: InvalidInput 1, OpenModel and
// QueryFailed 3, InvalidSchema and InvalidData 4.
AbiError abiErrorFromEngineError(const EngineError& error);

// A plain message alone with status 1; an EngineError by its kind.
AbiError abiErrorFromOperationError(const OperationError& error);

// Status 1: `prefix` (e.g. "invalid input operation: ") + the reader's description.
AbiError requestDecodeError(std::string_view prefix, const JsonReadError& error);

// Status 3: `prefix` (e.g. "could not serialize model rows: ") + the writer's description.
AbiError serializeError(std::string_view prefix, std::string_view description);

// Borrows a text argument, checked in this order: length at most INT64_MAX ("<name> is
// too long"); length 0 is the empty text whatever the pointer; a null pointer ("<name>
// pointer is null"); valid UTF-8 (status 2, "<name> is not valid UTF-8"); no NUL byte
// ("<name> contains an embedded NUL").
AbiResult<std::string_view> readTextArgument(const char* data, std::size_t length, std::string_view name);

// The copy-out protocol: a null `required` fails; otherwise 0 is stored in it, then
// the capacity and the buffer are checked, then the text's length plus one is
// stored. A buffer with room for the text and its NUL receives both (bytes after the
// NUL are untouched); a smaller one is untouched and the call fails with status 5,
// which is how a size query (capacity 0) learns the size.
AbiResult<void> copyOutText(std::string_view text, char* buffer, std::size_t capacity, std::size_t* required);

// Checks an output slot and stores null in it at once, so that the caller's variable
// is null after every failure. `message` names the slot's kind.
template <typename T>
AbiResult<void> takeOutputSlot(T** out, std::string_view message) {
  if (out == nullptr) return AbiError::invalidInput(std::string(message));
  *out = nullptr;
  return {};
}

// Wraps `text` and `count` in a new result and stores it in the (checked) slot.
AbiResult<void> storeResult(quillmark_result** out, std::string text, std::uint64_t count);

// The reporting step: success empties the calling thread's last error and gives 0;
// a failure makes its message the last error and gives its status.
quillmark_status setLastError(const AbiResult<void>& outcome);
// Reports the internal fault; cannot fail.
quillmark_status reportInternalPanic() noexcept;
// The calling thread's last error, as quillmark_last_error copies it out.
const std::string& lastError() noexcept;

// Runs an entry's body (returning AbiResult<void>) and reports its outcome exactly
// once. Anything thrown is stopped here and reported as the internal fault.
template <typename Body>
quillmark_status guarded(Body&& body) noexcept {
  try {
    return setLastError(body());
  } catch (...) {
    return reportInternalPanic();
  }
}

// Holds a handle's lock for one call (a waiting thread sleeps). When the call
// unwinds through the guard with an exception, the handle is marked invalid before
// the lock is released, so a half-done change can never be seen again. `Handle`
// has members `std::mutex lock` and `bool invalid`.
template <typename Handle>
class HandleLock {
 public:
  explicit HandleLock(Handle& handle) : handle_(handle), lock_(handle.lock), exceptions_(std::uncaught_exceptions()) {}
  ~HandleLock() {
    if (std::uncaught_exceptions() > exceptions_) handle_.invalid = true;
  }
  HandleLock(const HandleLock&) = delete;
  HandleLock& operator=(const HandleLock&) = delete;

  // True when an earlier fault disabled the handle; the caller then fails with status 6.
  bool invalidated() const noexcept { return handle_.invalid; }

 private:
  Handle& handle_;
  std::unique_lock<std::mutex> lock_;
  int exceptions_;
};

// The free functions' shared body: a null slot fails with `slotMessage`; otherwise
// the slot is read and nulled, and a non-null handle is deleted without its lock.
template <typename Handle>
AbiResult<void> releaseHandle(Handle** slot, std::string_view slotMessage) {
  if (slot == nullptr) return AbiError::invalidInput(std::string(slotMessage));
  Handle* handle = *slot;
  *slot = nullptr;
  delete handle;
  return {};
}

}  // namespace quillmark

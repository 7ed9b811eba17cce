// SPDX-License-Identifier: LGPL-2.1-or-later
// ffi_frame.cpp — the shared steps of every interface entry, and the entries that
// belong to the frame itself: the version, the last error and the result objects.
#include "engine/capi/ffi_frame.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "shared/text_checks.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

// The length is compared as a 64-bit unsigned value, so sizes above INT64_MAX are rejected
// whatever the width of size_t.
constexpr std::uint64_t kMaxLength = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// Texts of different threads never mix.
thread_local std::string tLastError;

// OpenUserDatabase and UserDatabaseFailed share the database status with OpenModel and
// QueryFailed. The switch has no default, so each enumerator must appear in it.
quillmark_status statusOfKind(EngineErrorKind kind) {
  switch (kind) {
    case EngineErrorKind::InvalidInput: return QUILLMARK_ERROR_INVALID_INPUT;
    case EngineErrorKind::OpenModel: return QUILLMARK_ERROR_DATABASE;
    case EngineErrorKind::InvalidSchema: return QUILLMARK_ERROR_INVALID_DATA;
    case EngineErrorKind::QueryFailed: return QUILLMARK_ERROR_DATABASE;
    case EngineErrorKind::InvalidData: return QUILLMARK_ERROR_INVALID_DATA;
    case EngineErrorKind::OpenUserDatabase:
    case EngineErrorKind::UserDatabaseFailed: return QUILLMARK_ERROR_DATABASE;
  }
  return QUILLMARK_ERROR_INTERNAL;  // not reached: every kind is listed
}

std::string concat(std::string_view a, std::string_view b) {
  std::string text;
  // The text is reserved once so the two appends never reallocate.
  text.reserve(a.size() + b.size());
  text.append(a).append(b);
  return text;
}

}  // namespace

AbiError abiErrorFromEngineError(const EngineError& error) { return {statusOfKind(error.kind), error.toString()}; }

AbiError abiErrorFromOperationError(const OperationError& error) {
  // A plain message is passed through without a kind prefix. Any other error is mapped as an
  // EngineError.
  if (error.isPlain()) return AbiError::invalidInput(error.plainMessage());
  return abiErrorFromEngineError(error.engineError());
}

AbiError requestDecodeError(std::string_view prefix, const JsonReadError& error) {
  return AbiError::invalidInput(concat(prefix, error.toString()));
}

AbiError serializeError(std::string_view prefix, std::string_view description) {
  return {QUILLMARK_ERROR_DATABASE, concat(prefix, description)};
}

AbiResult<std::string_view> readTextArgument(const char* data, std::size_t length, std::string_view name) {
  if (static_cast<std::uint64_t>(length) > kMaxLength) return AbiError::invalidInput(concat(name, " is too long"));
  if (length == 0) return std::string_view();
  if (data == nullptr) return AbiError::invalidInput(concat(name, " pointer is null"));
  // The view borrows the caller's bytes, so it is valid only for as long as the caller's buffer
  // is.
  const std::string_view text(data, length);
  if (!isValidUtf8(text)) return AbiError{QUILLMARK_ERROR_INVALID_UTF8, concat(name, " is not valid UTF-8")};
  // A NUL byte is valid UTF-8, so this check must follow the UTF-8 one to give embedded NULs their
  // own message.
  if (containsNul(text)) {
    return AbiError::invalidInput(concat(name, " contains an embedded NUL"));
  }
  return text;
}

AbiResult<void> copyOutText(std::string_view text, char* buffer, std::size_t capacity, std::size_t* required) {
  if (required == nullptr) return AbiError::invalidInput("required-length pointer is null");
  *required = 0;
  if (static_cast<std::uint64_t>(capacity) > kMaxLength) return AbiError::invalidInput("output capacity is too large");
  if (buffer == nullptr && capacity > 0) return AbiError::invalidInput("output pointer is null");
  const std::size_t needed = text.size() + 1;
  *required = needed;
  if (capacity < needed) {
    return AbiError{QUILLMARK_ERROR_BUFFER_TOO_SMALL,
                    "output needs " + std::to_string(needed) + " bytes including the trailing NUL"};
  }
  // When this line is reached, capacity is at least 1, so buffer is non-null even for an empty
  // text that only gets its NUL.
  if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return {};
}

AbiResult<void> storeResult(quillmark_result** out, std::string text, std::uint64_t count) {
  *out = new quillmark_result{std::move(text), count};
  return {};
}

quillmark_status setLastError(const AbiResult<void>& outcome) {
  if (outcome) {
    tLastError.clear();
    return QUILLMARK_OK;
  }
  // Only the message is kept as the last error. The status goes back to the caller as the return
  // value.
  tLastError = outcome.error().message;
  return outcome.error().status;
}

quillmark_status reportInternalPanic() noexcept {
  try {
    // Assigning the message can throw when memory runs out, which the handler below turns into an
    // empty last error.
    tLastError = kInternalPanic;
  } catch (...) {
    tLastError.clear();  // out of memory even for the message: report the status alone
  }
  return QUILLMARK_ERROR_INTERNAL;
}

// The reference stays valid for the calling thread, but the next reporting entry on that thread
// overwrites its text.
const std::string& lastError() noexcept { return tLastError; }

}  // namespace quillmark

using namespace quillmark;

extern "C" {

uint32_t quillmark_abi_version(void) { return QUILLMARK_ABI_VERSION; }

quillmark_status quillmark_last_error(char* buffer, size_t capacity, size_t* required) {
  // Never reports: a size query and the copy that follows see the same text.
  try {
    if (required != nullptr) *required = 0;
    const auto copied = copyOutText(tLastError, buffer, capacity, required);
    // A failed copy returns its status without touching the last error, so the caller can retry
    // with a larger buffer and still read the same text.
    return copied ? QUILLMARK_OK : copied.error().status;
  } catch (...) {
    return QUILLMARK_ERROR_INTERNAL;
  }
}

quillmark_status quillmark_result_text(const quillmark_result* result, char* buffer, size_t capacity,
                                       size_t* required) {
  return guarded([&]() -> AbiResult<void> {
    // Zeroing first means a null result handle still leaves 0 in required. Because this entry goes
    // through guarded, a successful copy clears the last error, unlike quillmark_last_error.
    if (required != nullptr) *required = 0;
    if (result == nullptr) return AbiError::invalidInput("result handle is null");
    return copyOutText(result->text, buffer, capacity, required);
  });
}

quillmark_status quillmark_result_count(const quillmark_result* result, uint64_t* count) {
  return guarded([&]() -> AbiResult<void> {
    if (count == nullptr) return AbiError::invalidInput("row-count output pointer is null");
    *count = 0;
    if (result == nullptr) return AbiError::invalidInput("result handle is null");
    *count = result->count;
    return {};
  });
}

quillmark_status quillmark_result_free(quillmark_result** result) {
  // The slot is nulled and the result deleted. A slot holding null succeeds and does nothing.
  return guarded([&] { return releaseHandle(result, "result handle slot is null"); });
}

}  // extern "C"

// SPDX-License-Identifier: LGPL-2.1-or-later
// operation_error.h — the failure of a session operation: an EngineError, or a
// plain message that the function interface reports alone with status 1.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/json/engine_error.h"
#include "engine/json/result.h"

namespace quillmark {

class OperationError {
 public:
  // An engine error converts implicitly wherever an OperationError is expected.
  // Returning one as a Result<T, OperationError> needs the conversion spelled
  // out, `return OperationError(std::move(r).error());`, since that would be a
  // second user-defined conversion.
  // Default: an InvalidInput engine error with no message (Result<void, E> holds one unused).
  OperationError() = default;
  OperationError(EngineError error) : v_(std::in_place_index<0>, std::move(error)) {}
  static OperationError plain(std::string message) { return OperationError(std::move(message)); }

  bool isPlain() const noexcept { return v_.index() == 1; }
  // REQUIRES: !isPlain().
  const EngineError& engineError() const { return std::get<0>(v_); }
  // REQUIRES: isPlain().
  const std::string& plainMessage() const { return std::get<1>(v_); }
  // The text the function interface reports: the plain message alone, or
  // "<kind text>: <message>".
  std::string toString() const { return isPlain() ? plainMessage() : engineError().toString(); }

  friend bool operator==(const OperationError&, const OperationError&) = default;

 private:
  explicit OperationError(std::string message) : v_(std::in_place_index<1>, std::move(message)) {}

  std::variant<EngineError, std::string> v_;
};

template <typename T>
using OperationResult = Result<T, OperationError>;

// Carries a failure with a plain message (the composition's and the checks'
// Result<T, std::string>) over into an OperationResult.
template <typename T>
OperationResult<T> fromPlain(Result<T, std::string>&& r) {
  if constexpr (std::is_void_v<T>) {
    if (r) return {};
    return OperationError::plain(std::move(r).error());
  } else {
    if (r) return std::move(r).value();
    return OperationError::plain(std::move(r).error());
  }
}

// Likewise for Result<T> (EngineError).
template <typename T>
OperationResult<T> fromEngine(Result<T>&& r) {
  if constexpr (std::is_void_v<T>) {
    if (r) return {};
    return OperationError(std::move(r).error());
  } else {
    if (r) return std::move(r).value();
    return OperationError(std::move(r).error());
  }
}

}  // namespace quillmark

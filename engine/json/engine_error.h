// SPDX-License-Identifier: LGPL-2.1-or-later
// engine_error.h — the engine's error value: a kind and a message.
// The function interface reports it as "<kind text>: <message>".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmark {

enum class EngineErrorKind : std::uint8_t {
  InvalidInput = 0,
  OpenModel = 1,
  InvalidSchema = 2,
  QueryFailed = 3,
  InvalidData = 4,
  // The two failures of OpenModel and QueryFailed when the user database, not the
  // model, is at fault (locked, full, read-only, unreadable).
  OpenUserDatabase = 5,
  UserDatabaseFailed = 6,
};

// The fixed text of a kind, e.g. "could not open model".
std::string_view engineErrorKindText(EngineErrorKind kind);

struct EngineError {
  EngineErrorKind kind = EngineErrorKind::InvalidInput;
  std::string message;

  static EngineError invalidInput(std::string message) { return {EngineErrorKind::InvalidInput, std::move(message)}; }
  static EngineError openModel(std::string message) { return {EngineErrorKind::OpenModel, std::move(message)}; }
  static EngineError invalidSchema(std::string message) { return {EngineErrorKind::InvalidSchema, std::move(message)}; }
  static EngineError queryFailed(std::string message) { return {EngineErrorKind::QueryFailed, std::move(message)}; }
  static EngineError invalidData(std::string message) { return {EngineErrorKind::InvalidData, std::move(message)}; }

  // "<kind text>: <message>", as the function interface reports it.
  std::string toString() const;

  friend bool operator==(const EngineError&, const EngineError&) = default;
};

}  // namespace quillmark

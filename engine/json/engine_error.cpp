// SPDX-License-Identifier: LGPL-2.1-or-later
// engine_error.cpp — texts of the engine's error kinds.
#include "engine/json/engine_error.h"

namespace quillmark {

// Maps each kind to its fixed text. A value outside the listed enumerators falls out of the switch
// and reads as "invalid input".
std::string_view engineErrorKindText(EngineErrorKind kind) {
  switch (kind) {
    case EngineErrorKind::InvalidInput: return "invalid input";
    case EngineErrorKind::OpenModel: return "could not open model";
    case EngineErrorKind::InvalidSchema: return "invalid model schema";
    case EngineErrorKind::QueryFailed: return "model query failed";
    case EngineErrorKind::InvalidData: return "invalid model data";
    case EngineErrorKind::OpenUserDatabase: return "could not open user database";
    case EngineErrorKind::UserDatabaseFailed: return "user database query failed";
  }
  return "invalid input";
}

// Joins the kind's text and the message with ": ". For example, QueryFailed with "no such table"
// gives "model query failed: no such table". An empty message still leaves the trailing ": ".
std::string EngineError::toString() const {
  std::string text(engineErrorKindText(kind));
  text += ": ";
  text += message;
  return text;
}

}  // namespace quillmark

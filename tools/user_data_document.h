// SPDX-License-Identifier: LGPL-2.1-or-later
// user_data_document.h — the session's user data as the engine exports it, parsed.
#pragma once

#include "tools/tool_json.h"

namespace tinkle::linux_ime {
class QuillmarkSession;
}

namespace tinkle::tools {

struct UserDataDocument {
  JsonObject document;  // owns everything below
  json_object* data = nullptr;
};

// Exports and parses the user data and takes its "data" object. Throws the client
// library's and parseJsonText's errors, or "無效核心資料欄位：data".
UserDataDocument fetchUserData(linux_ime::QuillmarkSession& session);

// The "phrases" array of the data, borrowed from it.
json_object* userPhrasesOf(const UserDataDocument& userData);

}  // namespace tinkle::tools

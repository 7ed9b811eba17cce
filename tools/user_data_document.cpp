// SPDX-License-Identifier: LGPL-2.1-or-later
// user_data_document.cpp — fetching the user-data document from the session.
#include "tools/user_data_document.h"

#include "linux_ime/quillmark_session.h"

namespace tinkle::tools {

UserDataDocument fetchUserData(linux_ime::QuillmarkSession& session) {
  UserDataDocument userData{parseJsonText(session.exportUserData(), kMaxUserDataDocumentBytes)};
  userData.data = requireJsonField(userData.document.get(), "data", json_type_object);
  return userData;
}

json_object* userPhrasesOf(const UserDataDocument& userData) {
  return requireJsonField(userData.data, "phrases", json_type_array);
}

}  // namespace tinkle::tools

// SPDX-License-Identifier: LGPL-2.1-or-later
// client_typing.h — typing a key string into a client session, for the tests
// that drive the client library.
#pragma once

#include <string>
#include <string_view>

#include "linux_ime/quillmark_session.h"

namespace tinkle::test_support {

// Types each character (a blank as the space key) and returns the last view.
inline linux_ime::SessionView typeKeys(linux_ime::QuillmarkSession& session, std::string_view keys) {
  linux_ime::SessionView last;
  for (char c : keys) {
    linux_ime::KeyInput key;
    if (c == ' ') {
      key.kind = linux_ime::KeyKind::Space;
    } else {
      key.text = std::string(1, c);
    }
    last = session.processKey(key);
  }
  return last;
}

}  // namespace tinkle::test_support

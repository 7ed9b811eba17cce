// SPDX-License-Identifier: LGPL-2.1-or-later
// user_data_limit.h — how large the stored user data may grow: its export must come
// back in one result the client reads (64 MiB) and its backup, which the phrase tool
// writes pretty-printed (at most about twice as large), must fit the 64 MiB a backup
// file may have.
#pragma once

#include <cstddef>

#include "engine/json/result.h"

namespace quillmark {

struct UserData;

// The largest export text of the user data that a change may produce.
inline constexpr std::size_t kMaxUserDataBytes = 24u << 20;

// InvalidInput "user data would exceed <limit in MiB> MiB" when the export text of
// `after` is longer than `limit` and than that of `before`: data already over the
// limit (stored before it existed) may still shrink, so it can always be removed.
Result<void> checkUserDataSize(const UserData& before, const UserData& after, std::size_t limit = kMaxUserDataBytes);

}  // namespace quillmark

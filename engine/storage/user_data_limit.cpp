// SPDX-License-Identifier: LGPL-2.1-or-later
// user_data_limit.cpp — the size check of changed user data.
#include "engine/storage/user_data_limit.h"

#include <string>

#include "engine/storage/user_data.h"
#include "engine/storage/user_data_result.h"

namespace quillmark {

Result<void> checkUserDataSize(const UserData& before, const UserData& after, std::size_t limit) {
  const std::size_t size = writeUserDataResult(after).size();
  if (size <= limit || size <= writeUserDataResult(before).size()) return {};
  return invalidInputError("user data would exceed " + std::to_string(limit >> 20) + " MiB");
}

}  // namespace quillmark

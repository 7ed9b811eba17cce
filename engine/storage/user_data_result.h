// SPDX-License-Identifier: LGPL-2.1-or-later
// user_data_result.h — the user-data export document:
// {"schema_version":1,"kind":"user_data","data":{"generation","revision",
// "phrases","overrides","bigrams","table"}}, written compact in this order.
#pragma once

#include <string>

namespace quillmark {

struct UserData;

// Writes the user data as stored, each list in storage order, its records as
// objects with their keys in field order. Writing cannot fail: every value is
// a string, an integer or a double (non-finite scores come out as null).
std::string writeUserDataResult(const UserData& data);

}  // namespace quillmark

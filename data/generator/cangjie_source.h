// SPDX-License-Identifier: LGPL-2.1-or-later
// cangjie_source.h — the Cangjie code table database: codes of one Cangjie version in
// frequency order, and the character sets (Big5, HKSCS) it marks.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace tinkle::data {

struct CodedCharacter {
  std::string text;
  std::string code;  // 1 to 5 letters a to z
};

struct CangjieSource {
  std::vector<CodedCharacter> codes;  // most frequent character first
  std::unordered_set<std::string> big5;
  std::unordered_set<std::string> hkscs;
};

// Reads the codes of Cangjie `version` (3 or 5). Throws DataError when the file is
// missing, is not such a database or holds a code of other characters.
CangjieSource readCangjieSource(const std::string& path, int version);

}  // namespace tinkle::data

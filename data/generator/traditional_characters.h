// SPDX-License-Identifier: LGPL-2.1-or-later
// traditional_characters.h — which characters the generated data offers: Big5, and the
// HKSCS characters that are not Simplified forms, so Simplified-only characters that
// the word list and the lexicon also carry never become candidates.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tinkle::data {

struct CangjieSource;
class VariantTable;

class TraditionalCharacters {
 public:
  // `toSimplified` maps Traditional characters to their Simplified forms.
  TraditionalCharacters(const CangjieSource& source, const VariantTable& toSimplified);

  bool contains(std::string_view character) const { return set_.count(std::string(character)) != 0; }
  bool containsAll(const std::vector<std::string>& characters) const;

 private:
  std::unordered_set<std::string> set_;
};

}  // namespace tinkle::data

// SPDX-License-Identifier: LGPL-2.1-or-later
// traditional_characters.cpp — the character set of the generated data.
#include "data/generator/traditional_characters.h"

#include "data/generator/cangjie_source.h"
#include "data/generator/variant_table.h"

namespace tinkle::data {

TraditionalCharacters::TraditionalCharacters(const CangjieSource& source, const VariantTable& toSimplified)
    : set_(source.big5) {
  // A value counts as a Simplified form only when it has no entry of its own as a key. A value
  // that is also a key is treated as Traditional.
  std::unordered_set<std::string> simplifiedForms;
  for (const VariantEntry& entry : toSimplified.entries()) {
    for (const std::string& value : entry.values) {
      if (!toSimplified.firstValue(value)) simplifiedForms.insert(value);
    }
  }
  for (const std::string& character : source.hkscs) {
    // Big5 characters are always kept, and an HKSCS character is added only if it is not such a
    // Simplified form.
    if (!simplifiedForms.count(character)) set_.insert(character);
  }
}

bool TraditionalCharacters::containsAll(const std::vector<std::string>& characters) const {
  // An empty list counts as not contained, so an empty text is never accepted.
  if (characters.empty()) return false;
  for (const std::string& character : characters) {
    if (!contains(character)) return false;
  }
  return true;
}

}  // namespace tinkle::data

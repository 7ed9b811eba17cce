// SPDX-License-Identifier: LGPL-2.1-or-later
// simplified_table.cpp — writing the Traditional-to-Simplified CIN text.
#include "data/generator/simplified_table.h"

#include "data/generator/variant_table.h"

namespace tinkle::data {
namespace {

// One "key value" line per value, so a key with two forms gives two lines in the given order.
void appendEntry(std::string& cin, const std::string& key, const std::vector<std::string>& values) {
  for (const std::string& value : values) cin += key + ' ' + value + '\n';
}

}  // namespace

std::string simplifiedCin(const VariantTable& toSimplified, const VariantTable& taiwanVariants) {
  std::string cin = "%gen_inp\n%ename tc2sc\n%cname 繁轉簡\n%encoding UTF-8\n%chardef begin\n";
  for (const VariantEntry& entry : toSimplified.entries()) appendEntry(cin, entry.key, entry.values);
  for (const VariantEntry& variant : taiwanVariants.entries()) {
    // The variant's first value is the Taiwan spelling; its key is the character it stands for.
    const std::string& taiwanForm = variant.values.front();
    const VariantEntry* standard = toSimplified.find(variant.key);
    // Added only when the standard character has Simplified forms and the Taiwan spelling is not
    // already a key of toSimplified, so existing entries keep their own forms.
    if (standard && !toSimplified.find(taiwanForm)) appendEntry(cin, taiwanForm, standard->values);
  }
  return cin + "%chardef end\n";
}

}  // namespace tinkle::data

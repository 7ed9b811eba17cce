// SPDX-License-Identifier: LGPL-2.1-or-later
// simplified_table.h — the Traditional-to-Simplified CIN table the front end converts
// committed text with.
#pragma once

#include <string>

namespace tinkle::data {

class VariantTable;

// A CIN text: every character of `toSimplified` with its Simplified forms (the first is
// what a conversion uses), and every Taiwan variant of `taiwanVariants` that the first
// table lacks with the forms of the character it stands for, so text typed with Taiwan
// variants converts as well.
std::string simplifiedCin(const VariantTable& toSimplified, const VariantTable& taiwanVariants);

}  // namespace tinkle::data

// SPDX-License-Identifier: LGPL-2.1-or-later
// code_tables.h — the Cangjie and Simplex code tables with the property rows the
// session reads (selection keys, radical names).
#pragma once

#include <vector>

#include "data/generator/model_rows.h"

namespace tinkle::data {

struct CangjieSource;
class TraditionalCharacters;

struct CodeTables {
  std::vector<CinRow> cangjie;
  std::vector<CinRow> simplex;
};

// Both tables hold the characters of `characters` in the source's frequency order.
// A Simplex code is the first and last letter of the Cangjie code (the letter itself
// for a one-letter code).
CodeTables buildCodeTables(const CangjieSource& source, const TraditionalCharacters& characters);

}  // namespace tinkle::data

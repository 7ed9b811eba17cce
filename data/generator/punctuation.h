// SPDX-License-Identifier: LGPL-2.1-or-later
// punctuation.h — the punctuation the table methods and the phonetic method offer for
// symbol keys.
#pragma once

#include <vector>

#include "data/generator/model_rows.h"

namespace tinkle::data {

// Table methods, half-width style: every symbol key types itself.
std::vector<CinRow> halfWidthPunctuation();
// Table methods, mixed style: Chinese punctuation and full-width forms.
std::vector<CinRow> mixedWidthPunctuation();
// Phonetic method: the rows under "_punctuation_" + key, the "_punctuation_list"
// symbol list and the Control chords "_ctrl_" + key, for the Bopomofo table.
std::vector<CinRow> bopomofoPunctuation();

}  // namespace tinkle::data

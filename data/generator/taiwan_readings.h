// SPDX-License-Identifier: LGPL-2.1-or-later
// taiwan_readings.h — puts the Taiwan readings of the Taiwan phrase dictionary first in
// the lexicon, keeping the Mainland readings of the toned Pinyin lexicon behind them.
#pragma once

namespace tinkle::data {

struct Lexicon;
struct TaiwanDictionary;

// Characters: a character's shares become mostly (85%) those of its readings in the
// Taiwan words, weighted by word frequency, and a little (15%) those of the lexicon; a
// character in no Taiwan word mixes its Taiwan readings in evenly at 30%.
// Words: a word of the Taiwan dictionary takes its Taiwan readings at 90%, split evenly,
// and its other lexicon readings (its characters' likely readings when the lexicon does
// not list it) at 10%. A lexicon word that the Taiwan dictionary lacks
// gets a Taiwan reading made of its characters' syllables, where a syllable Taiwan does
// not use, or a neutral tone where Taiwan reads the character with a full one, becomes
// the character's most used Taiwan syllable; that reading comes first in the same way.
// The tone changes of 一 and 不 are stored in citation tones, as the lexicon does.
void applyTaiwanReadings(Lexicon& lexicon, const TaiwanDictionary& taiwan);

}  // namespace tinkle::data

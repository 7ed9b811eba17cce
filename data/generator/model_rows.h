// SPDX-License-Identifier: LGPL-2.1-or-later
// model_rows.h — the rows of every table of the generated model database, in the order
// they are written (the engine returns rows of one key in rowid order).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tinkle::data {

struct UnigramRow {
  std::string qstring;
  std::string current;
  double probability = 0;
  double backoff = 0;
};

struct BigramRow {
  std::string qstring;  // the previous word's reading key, a blank, the word's
  std::string previous;
  std::string current;
  double probability = 0;
};

struct CinRow {
  std::string key;
  std::string value;
};

struct AssociatedRow {
  std::string headchar;
  std::string data;  // suffixes joined by commas
  std::string source;
};

struct CollectionRow {
  std::string source;
  std::string display;
  std::int64_t sortorder = 0;
};

struct ModelContent {
  std::vector<UnigramRow> unigrams;
  std::vector<BigramRow> bigrams;
  std::vector<CinRow> bopomofo;
  std::vector<CinRow> cangjie;
  std::vector<CinRow> simplex;
  std::vector<CinRow> halfWidthPunctuation;
  std::vector<CinRow> mixedWidthPunctuation;
  std::vector<AssociatedRow> associatedPhrases;
  std::vector<CollectionRow> collections;
};

}  // namespace tinkle::data

// phrase_records.h — the phrase records of the language model and of the user:
// a phrase under a reading key (Unigram) and an adjacent-word statistic (Bigram).
#pragma once

#include <string>

namespace quillmark {

struct Unigram {
  std::string qstring;  // query key the phrase is stored under
  std::string current;  // the phrase
  double probability = 0.0;  // log-scale score
  double backoff = 0.0;      // log-scale backoff weight

  friend bool operator==(const Unigram&, const Unigram&) = default;
};

struct Bigram {
  std::string qstring;   // previous word's key, one blank, the word's key
  std::string previous;  // text of the preceding word; may be empty
  std::string current;   // text of the word
  double probability = 0.0;  // log-scale score

  friend bool operator==(const Bigram&, const Bigram&) = default;
};

}  // namespace quillmark

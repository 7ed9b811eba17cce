// SPDX-License-Identifier: LGPL-2.1-or-later
// sentence_set.h — the sentence files of the conversion-accuracy program and
// its scoring. A file holds one sentence a line: the text, a TAB, and the
// reading of every character as Zhuyin syllables separated by spaces (the first
// tone without a mark). Blank lines and lines starting with '#' are skipped.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct EvalSentence {
  std::string text;
  std::string queryKeys;  // two bytes per syllable, one syllable per character
};

// Reads a whole sentence file. Throws std::runtime_error naming `source` and
// the line on text that is not UTF-8, a line without a TAB, an unreadable
// syllable, or a count of syllables that differs from the count of characters.
std::vector<EvalSentence> readSentenceSet(std::istream& in, std::string_view source);

// Sentence and character accuracy of one engine. Characters are compared
// position by position in Unicode scalar values over the expected text: a
// position counts as right when the output holds the same character there, so
// an output of another length loses the positions it lacks or shifts, and its
// extra characters cost nothing more than the sentence being wrong.
class AccuracyScore {
 public:
  // Scores one sentence; true when the output equals the expected text.
  bool add(std::string_view expected, std::string_view output);

  std::size_t sentences() const { return sentences_; }
  std::size_t exactSentences() const { return exact_; }
  std::size_t characters() const { return characters_; }
  std::size_t rightCharacters() const { return right_; }
  double sentencePercent() const;
  double characterPercent() const;

 private:
  std::size_t sentences_ = 0;
  std::size_t exact_ = 0;
  std::size_t characters_ = 0;
  std::size_t right_ = 0;
};

}  // namespace bench

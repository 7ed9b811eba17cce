// SPDX-License-Identifier: LGPL-2.1-or-later
// sentence_set.cpp — reading sentence files and scoring conversions.
#include "bench/sentence_set.h"

#include <stdexcept>

#include "engine/composition/reading_codec.h"
#include "shared/utf8.h"

namespace bench {
namespace {

// Decodes to scalar values so AccuracyScore compares characters, not bytes. For example, "中文" is
// six UTF-8 bytes but two scalars.
std::vector<char32_t> scalars(std::string_view text) {
  std::vector<char32_t> out;
  quillmark::Utf8Cursor cursor(text);
  while (!cursor.atEnd()) out.push_back(cursor.next());
  return out;
}

// Every item must be one whole syllable with a Bopomofo letter: a repeated
// class or an empty item is a typing error in the file, not something to mend.
quillmark::EncodeOptions strictWhitespaceSyllables() {
  quillmark::EncodeOptions options;
  options.separator = quillmark::EncodeSeparator::Whitespace;
  options.components = quillmark::ComponentPolicy::UniqueKnown;
  options.empty = quillmark::EmptySyllablePolicy::Reject;
  options.requirePhonetic = true;
  return options;
}

}  // namespace

// The number counts every line, skipped ones included, so error messages point at the line's
// position in the file.
std::vector<EvalSentence> readSentenceSet(std::istream& in, std::string_view source) {
  const quillmark::EncodeOptions options = strictWhitespaceSyllables();
  std::vector<EvalSentence> sentences;
  std::string line;
  for (std::size_t number = 1; std::getline(in, line); ++number) {
    // Captures number by reference, so each error names the current line as "source:line: why".
    auto fail = [&](const std::string& why) {
      throw std::runtime_error(std::string(source) + ":" + std::to_string(number) + ": " + why);
    };
    // Strips the CR of CRLF files before the blank and comment checks, so a line holding only "\r"
    // counts as blank.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    if (!quillmark::isValidUtf8(line)) fail("not UTF-8");
    // Only the first TAB splits the line, so a second TAB falls into the readings and is judged by
    // the encoder.
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) fail("no TAB between the text and its readings");
    EvalSentence sentence{line.substr(0, tab), {}};
    if (sentence.text.empty()) fail("no text");
    const auto encoded = quillmark::readingCodecEncode(std::string_view(line).substr(tab + 1), options);
    if (!encoded) fail(quillmark::describeReadingCodecError(encoded.error()));
    const std::size_t characters = quillmark::countScalars(sentence.text);
    // For example, "你好" with readings "ㄋㄧˇ ㄏㄠˇ" has 2 characters and 2 syllables and passes. Three
    // characters with two syllables fails with "3 characters but 2 syllables".
    if (encoded->syllableCount != characters) {
      fail(std::to_string(characters) + " characters but " + std::to_string(encoded->syllableCount) + " syllables");
    }
    sentence.queryKeys = encoded->qstring;
    sentences.push_back(std::move(sentence));
  }
  // Reaching end of file ends the getline loop normally; only bad() marks a real read failure.
  if (in.bad()) throw std::runtime_error(std::string(source) + ": read error");
  return sentences;
}

// The expected text sets the character count. Positions are compared up to the shorter length. For
// example, expected "今天好" against output "今好" gives 1 right out of 3, and the sentence is not
// exact.
bool AccuracyScore::add(std::string_view expected, std::string_view output) {
  const std::vector<char32_t> want = scalars(expected);
  const std::vector<char32_t> got = scalars(output);
  ++sentences_;
  characters_ += want.size();
  for (std::size_t i = 0; i < want.size() && i < got.size(); ++i) {
    if (want[i] == got[i]) ++right_;
  }
  // Exactness is a byte comparison of the whole strings.
  const bool exact = expected == output;
  if (exact) ++exact_;
  return exact;
}

// With no sentences scored, the result is 0 rather than a division by zero.
double AccuracyScore::sentencePercent() const {
  return sentences_ == 0 ? 0.0 : 100.0 * static_cast<double>(exact_) / static_cast<double>(sentences_);
}

double AccuracyScore::characterPercent() const {
  return characters_ == 0 ? 0.0 : 100.0 * static_cast<double>(right_) / static_cast<double>(characters_);
}

}  // namespace bench

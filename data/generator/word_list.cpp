// SPDX-License-Identifier: LGPL-2.1-or-later
// word_list.cpp — reading the weighted word list.
#include "data/generator/word_list.h"

#include <unordered_map>

#include "data/generator/source_lines.h"
#include "data/generator/variant_table.h"
#include "shared/text_checks.h"
#include "shared/utf8.h"

namespace tinkle::data {

std::vector<WeightedWord> readWordList(const std::string& path, const VariantTable& variants) {
  std::vector<WeightedWord> words;
  std::unordered_map<std::string, std::size_t> index;
  SourceLines lines(path);
  std::string line;
  while (lines.next(line)) {
    // Blank lines and lines starting with '#' are comments.
    if (line.empty() || line.front() == '#') continue;
    const auto fields = splitFields(line, '\t');
    std::uint64_t weight = 0;
    if (fields.size() != 2 || fields[0].empty() || !quillmark::parseCount(fields[1], weight)) {
      lines.fail("expected a word, a TAB and a decimal weight");
    }
    if (!quillmark::isValidUtf8(fields[0])) lines.fail("word is not valid UTF-8");
    // The converted text is the key, so spellings that convert alike merge into one word.
    std::string text = variants.convert(fields[0]);
    // emplace keeps the first index, so a merged word stays at the position of its first line and
    // only its weight grows.
    const auto [it, added] = index.emplace(text, words.size());
    if (added) {
      words.push_back({std::move(text), weight});
    } else {
      words[it->second].weight += weight;
    }
  }
  // A file of only comments and blank lines is rejected.
  if (words.empty()) throw DataError(path + ": no words");
  return words;
}

}  // namespace tinkle::data

// SPDX-License-Identifier: LGPL-2.1-or-later
// word_pair_dumps.h — a small zhuyin word-pair model written as the text that
// `db_dump -p` prints for its two databases, for the data generator's tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tinkle::test_support {

struct WordPairFixture {
  std::vector<std::pair<std::u32string, std::uint32_t>> words;  // text, token
  struct Following {
    std::uint32_t previous;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> next;  // token, count
  };
  std::vector<Following> pairs;
};

// The printable dump of key and value byte strings, every byte escaped.
std::string printableDump(const std::vector<std::pair<std::string, std::string>>& records);

// Writes the phrase index and the bigram database of `fixture` as two dumps.
void writeWordPairDumps(const WordPairFixture& fixture, const std::string& phraseIndexPath,
                        const std::string& bigramPath);

}  // namespace tinkle::test_support

// SPDX-License-Identifier: LGPL-2.1-or-later
// word_pair_dumps.cpp — writing the word-pair model's dumps for tests.
#include "tests/support/word_pair_dumps.h"

#include <fstream>

namespace tinkle::test_support {
namespace {

// Appends the four bytes of `value`, lowest first: 0x12345678 gives 78 56 34 12.
void appendUint32(std::string& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(value >> shift & 0xFF));
}

}  // namespace

std::string printableDump(const std::vector<std::pair<std::string, std::string>>& records) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Header lines and the "DATA=END" trailer frame the records; in between, each key and each value
  // is its own line led by a space.
  std::string text = "VERSION=3\nformat=print\ntype=btree\nHEADER=END\n";
  for (const auto& [key, value] : records) {
    for (const std::string* bytes : {&key, &value}) {
      text.push_back(' ');
      for (const char c : *bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Each byte becomes a backslash and two lowercase hex digits, e.g. byte 0x4e gives "\4e",
        // so a 4-byte value takes 12 characters.
        text += {'\\', kHex[byte >> 4], kHex[byte & 0xF]};
      }
      text.push_back('\n');
    }
  }
  return text + "DATA=END\n";
}

void writeWordPairDumps(const WordPairFixture& fixture, const std::string& phraseIndexPath,
                        const std::string& bigramPath) {
  std::vector<std::pair<std::string, std::string>> index;
  for (const auto& [text, token] : fixture.words) {
    std::string key;
    // The key is each code point of the text as four bytes, so a two-character word has an 8-byte
    // key; the value is the token's four bytes.
    for (const char32_t c : text) appendUint32(key, c);
    std::string value;
    appendUint32(value, token);
    index.emplace_back(key, value);
  }
  std::vector<std::pair<std::string, std::string>> bigrams;
  for (const auto& following : fixture.pairs) {
    std::string key;
    appendUint32(key, following.previous);
    std::string value;
    // A bigram value is the sum of the counts, then each token and its count: next {(7,2),(9,3)}
    // gives 5, 7, 2, 9, 3, 20 bytes in all.
    std::uint32_t total = 0;
    for (const auto& [token, count] : following.next) total += count;
    appendUint32(value, total);
    for (const auto& [token, count] : following.next) {
      appendUint32(value, token);
      appendUint32(value, count);
    }
    bigrams.emplace_back(key, value);
  }
  // Each stream is a temporary, so its file is flushed and closed at the end of its own statement.
  std::ofstream(phraseIndexPath, std::ios::binary) << printableDump(index);
  std::ofstream(bigramPath, std::ios::binary) << printableDump(bigrams);
}

}  // namespace tinkle::test_support

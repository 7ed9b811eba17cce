// SPDX-License-Identifier: LGPL-2.1-or-later
// word_pair_counts.cpp — decoding the zhuyin word-pair model's two databases.
#include "data/generator/word_pair_counts.h"

#include <string_view>
#include <unordered_map>

#include "data/generator/berkeley_dump.h"
#include "data/generator/source_lines.h"
#include "data/generator/variant_table.h"
#include "shared/utf8.h"

namespace tinkle::data {
namespace {

// The databases were written on a little-endian machine; read them the same way
// everywhere.
std::uint32_t readUint32(std::string_view bytes, std::size_t offset) {
  // Byte i adds its value shifted by 8·i, so the bytes 01 00 00 00 read as 1 on any host.
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
  }
  return value;
}

[[noreturn]] void failRecord(const std::string& path, std::size_t record, std::string_view what) {
  // Records are numbered from 1 in the message.
  throw DataError(path + ": record " + std::to_string(record + 1) + ": " + std::string(what));
}

// Token -> index into `texts`, where spellings the variants merge share one text.
std::unordered_map<std::uint32_t, std::uint32_t> readTokens(const std::string& path, const VariantTable& variants,
                                                            std::vector<std::string>& texts) {
  std::unordered_map<std::uint32_t, std::uint32_t> tokens;
  std::unordered_map<std::string, std::uint32_t> textIndex;
  const std::vector<DumpRecord> records = readBerkeleyDump(path);
  for (std::size_t r = 0; r < records.size(); ++r) {
    const DumpRecord& record = records[r];
    // Each 4-byte unit of a key is one UTF-32 code unit. The size checks run before the
    // empty-value skip, so a malformed prefix record still fails.
    if (record.key.empty() || record.key.size() % 4 != 0) failRecord(path, r, "a word must be UTF-32 code units");
    if (record.value.size() % 4 != 0) failRecord(path, r, "tokens must be 32-bit numbers");
    // An empty value marks a prefix of other words, which has no tokens to map.
    if (record.value.empty()) continue;
    std::string text;
    for (std::size_t i = 0; i < record.key.size(); i += 4) {
      const char32_t c = readUint32(record.key, i);
      // A code unit is rejected if it is NUL, above U+10FFFF or a surrogate, since none of these
      // has a UTF-8 spelling.
      if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        failRecord(path, r, "a word holds an invalid character");
      }
      quillmark::appendUtf8(text, c);
    }
    // When several spellings convert to one text, they share one index, and `texts` keeps a copy
    // of the map's key.
    const auto [it, added] = textIndex.try_emplace(variants.convert(text), static_cast<std::uint32_t>(texts.size()));
    if (added) texts.push_back(it->first);
    for (std::size_t i = 0; i < record.value.size(); i += 4) {
      // If a token is listed under more than one word, the last record read decides its text.
      tokens.insert_or_assign(readUint32(record.value, i), it->second);
    }
  }
  return tokens;
}

}  // namespace

WordPairCounts readWordPairCounts(const std::string& phraseIndexDump, const std::string& bigramDump,
                                  const VariantTable& variants) {
  WordPairCounts counts;
  const std::unordered_map<std::uint32_t, std::uint32_t> tokens = readTokens(phraseIndexDump, variants, counts.texts);
  // The totals are sized to `texts`, so every index the tokens map to has a slot.
  counts.previousTotals.assign(counts.texts.size(), 0);
  counts.currentTotals.assign(counts.texts.size(), 0);
  // Text indices fit in 32 bits, so a pair packs into one 64-bit key without collisions.
  std::unordered_map<std::uint64_t, std::size_t> index;  // previous << 32 | current -> pair
  const std::vector<DumpRecord> records = readBerkeleyDump(bigramDump);
  for (std::size_t r = 0; r < records.size(); ++r) {
    const DumpRecord& record = records[r];
    if (record.key.size() != 4) failRecord(bigramDump, r, "a key must be one 32-bit token");
    // The value's leading 4-byte total is not read. The totals come from summing the pair counts
    // below.
    if (record.value.size() < 4 || (record.value.size() - 4) % 8 != 0) {
      failRecord(bigramDump, r, "a value must be a 32-bit total followed by (token, count) pairs");
    }
    // The previous word is looked up once per record and checked for each pair, so an unknown key
    // skips all of that record's pairs, each counted in unknownTokens.
    const auto previous = tokens.find(readUint32(record.key, 0));
    for (std::size_t i = 4; i < record.value.size(); i += 8) {
      const auto current = tokens.find(readUint32(record.value, i));
      const std::uint32_t count = readUint32(record.value, i + 4);
      if (previous == tokens.end() || current == tokens.end()) {
        ++counts.unknownTokens;
        continue;
      }
      counts.previousTotals[previous->second] += count;
      counts.currentTotals[current->second] += count;
      counts.total += count;
      // For example, previous 2 and current 5 give the key 0x0000000200000005.
      const std::uint64_t key = std::uint64_t{previous->second} << 32 | current->second;
      // Pairs whose tokens map to the same two texts add up in the slot first made for them, so
      // `pairs` stays in first-seen order.
      const auto [it, added] = index.try_emplace(key, counts.pairs.size());
      if (added) {
        counts.pairs.push_back({previous->second, current->second, count});
      } else {
        counts.pairs[it->second].count += count;
      }
    }
  }
  // The read also fails when every pair names some token the phrase index lacks.
  if (counts.pairs.empty()) throw DataError(bigramDump + ": no word pair whose words the phrase index names");
  return counts;
}

}  // namespace tinkle::data

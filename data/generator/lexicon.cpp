// SPDX-License-Identifier: LGPL-2.1-or-later
// lexicon.cpp — reading the toned Pinyin lexicon.
#include "data/generator/lexicon.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "data/generator/source_lines.h"
#include "data/generator/toned_pinyin.h"
#include "data/generator/variant_table.h"

namespace tinkle::data {
namespace {

// A combined reading less likely than this is not offered.
constexpr double kMinReadingShare = 0.1;

// "97%" as 97; nothing for an empty field or another form.
std::optional<double> parsePercent(SourceLines& lines, std::string_view field) {
  // An empty field means no percentage, not an error.
  if (field.empty()) return std::nullopt;
  double value = 0;
  // Parses every byte except the last, which must be '%': "97%" parses "97". A bare "%" gives
  // from_chars an empty range, which is an error.
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size() - 1, value);
  // Rejects a missing '%', anything between the number and the '%', and a negative value. A
  // fraction such as "97.5%" passes.
  if (field.back() != '%' || error != std::errc() || end != field.data() + field.size() - 1 || value < 0) {
    lines.fail("expected a percentage such as 97%");
  }
  return value;
}

// percent is unset when the line gave none.
struct RawReading {
  std::string key;
  std::optional<double> percent;
};

void addCharacter(Lexicon& lexicon, std::unordered_map<std::string, std::vector<RawReading>>& raw,
                  const std::string& text, RawReading reading) {
  // try_emplace records the order in which characters first appear.
  auto [it, added] = raw.try_emplace(text);
  if (added) lexicon.characterOrder.push_back(text);
  // Two source characters that share one Taiwan form pool the percentages of a reading.
  auto same =
      std::find_if(it->second.begin(), it->second.end(), [&](const RawReading& r) { return r.key == reading.key; });
  if (same == it->second.end()) {
    it->second.push_back(std::move(reading));
  } else if (reading.percent) {
    // A repeated reading with a percentage is pooled: 60% and 30% give 90%, and an unset one takes
    // the new value. A repeat without a percentage changes nothing.
    same->percent = same->percent.value_or(0) + *reading.percent;
  }
}

// Phrase readings start at share 0, and readLexicon sets equal shares after the last line. A
// repeated key is ignored.
void addPhrase(Lexicon& lexicon, const std::string& text, std::string key) {
  auto [it, added] = lexicon.phrases.try_emplace(text);
  if (added) lexicon.phraseOrder.push_back(text);
  const auto same = [&](const ReadingShare& r) { return r.key == key; };
  if (std::none_of(it->second.begin(), it->second.end(), same)) it->second.push_back({std::move(key), 0});
}

// Shares: the percentages given, and what they leave of 100% split evenly over the
// readings without one (a character's usual reading is often the one left unlabelled);
// all over their sum, or equal when that is 0.
std::vector<ReadingShare> withShares(std::vector<RawReading>& readings) {
  double labelled = 0;
  std::size_t unlabelled = 0;
  for (const RawReading& r : readings) {
    labelled += r.percent.value_or(0);
    if (!r.percent) ++unlabelled;
  }
  // The unlabelled readings split what the labelled ones leave. 70% with two unlabelled readings
  // gives each 15, while labels over 100% leave them 0.
  const double rest = unlabelled == 0 ? 0 : std::max(100 - labelled, 0.0) / static_cast<double>(unlabelled);
  double sum = 0;
  for (const RawReading& r : readings) sum += r.percent.value_or(rest);
  std::vector<ReadingShare> result;
  for (RawReading& r : readings) {
    // Divides by the sum: 70, 15 and 15 become 0.7, 0.15 and 0.15. When every reading is labelled
    // 0%, the sum is 0 and each gets 1/n.
    const double share = sum > 0 ? r.percent.value_or(rest) / sum : 1.0 / static_cast<double>(readings.size());
    result.push_back({std::move(r.key), share});
  }
  return result;
}

}  // namespace

std::vector<std::string> Lexicon::likeliestKeys(const std::string& character) const {
  std::vector<std::string> keys;
  const auto it = characters.find(character);
  if (it == characters.end()) return keys;
  // Starts below any share, so the first reading always sets best. Tied readings are all returned
  // in file order.
  double best = -1;
  for (const ReadingShare& r : it->second) best = std::max(best, r.share);
  for (const ReadingShare& r : it->second) {
    if (r.share == best) keys.push_back(r.key);
  }
  return keys;
}

double Lexicon::shareOf(const std::string& character, const std::string& key) const {
  const auto it = characters.find(character);
  if (it == characters.end()) return 0;
  for (const ReadingShare& r : it->second) {
    if (r.key == key) return r.share;
  }
  return 0;
}

std::vector<ReadingShare> Lexicon::combinedReadings(const std::vector<std::string>& chars) const {
  // Begins with one empty key of share 1 and extends every combination one character at a time.
  std::vector<ReadingShare> combinations{{"", 1.0}};
  for (const std::string& c : chars) {
    const auto it = characters.find(c);
    // An unknown character empties the result, with no fallback.
    if (it == characters.end()) return {};
    std::vector<ReadingShare> longer;
    for (const ReadingShare& prefix : combinations) {
      for (const ReadingShare& r : it->second) {
        const double share = prefix.share * r.share;
        // With character readings 0.8/0.2 and 0.5/0.5, the products are 0.4, 0.4, 0.1 and 0.1, and
        // all are kept. With a third character, products below 0.1 start to fall out.
        if (share >= kMinReadingShare) longer.push_back({prefix.key + r.key, share});
      }
    }
    combinations = std::move(longer);
  }
  if (combinations.empty()) {
    std::string key;
    // Every character was found in the loop and has at least one reading, so front() has a key.
    // Among tied readings, the first in file order is used.
    for (const std::string& c : chars) key += likeliestKeys(c).front();
    return {{std::move(key), 1.0}};
  }
  double sum = 0;
  for (const ReadingShare& r : combinations) sum += r.share;
  // Rescales the kept combinations so their shares add up to 1.
  for (ReadingShare& r : combinations) r.share /= sum;
  return combinations;
}

Lexicon readLexicon(const std::string& path, const VariantTable& variants) {
  Lexicon lexicon;
  std::unordered_map<std::string, std::vector<RawReading>> raw;
  SourceLines lines(path);
  std::string line;
  bool inBody = false;
  while (lines.next(line)) {
    if (!inBody) {
      // Lines up to and including the "..." line are the header and are skipped.
      inBody = line == "...";
      continue;
    }
    if (line.empty() || line.front() == '#') continue;
    const auto fields = splitFields(line, '\t');
    // Takes two fields, or three when a percentage follows.
    if (fields.size() < 2 || fields.size() > 3 || fields[0].empty() || fields[1].empty()) {
      lines.fail("expected a text, a TAB and its syllables");
    }
    // The text is converted to its Taiwan variants first, so two source characters with one Taiwan
    // form merge in addCharacter.
    const std::string text = variants.convert(fields[0]);
    const std::vector<std::string> chars = characters(text);
    if (chars.empty()) lines.fail("text is not valid UTF-8");
    const auto syllables = splitFields(fields[1], ' ');
    std::string key;
    for (std::size_t i = 0; i < syllables.size(); ++i) {
      const std::string_view spelling =
          chars.size() > 1 && i < chars.size() ? citationSpelling(chars[i], syllables[i]) : syllables[i];
      const auto syllable = syllableKey(spelling);
      if (!syllable) lines.fail("unknown syllable \"" + std::string(syllables[i]) + "\"");
      key += *syllable;
    }
    // The percentage is parsed even on lines that are skipped below, so a malformed one fails
    // either way.
    const std::optional<double> percent = fields.size() == 3 ? parsePercent(lines, fields[2]) : std::nullopt;
    // A count mismatch is skipped and counted, after every syllable has already been checked
    // above.
    if (syllables.size() != chars.size()) {
      ++lexicon.skippedEntries;
    } else if (chars.size() == 1) {
      addCharacter(lexicon, raw, text, {std::move(key), percent});
    } else {
      addPhrase(lexicon, text, std::move(key));
    }
  }
  if (!inBody) throw DataError(path + ": no line \"...\" ends the header");
  if (raw.empty()) throw DataError(path + ": no character readings");
  // Shares are worked out only after the last line, since later lines can pool into a character's
  // percentages.
  for (auto& [text, readings] : raw) lexicon.characters.emplace(text, withShares(readings));
  for (auto& [text, readings] : lexicon.phrases) {
    // Each of a phrase's n readings gets 1/n.
    for (ReadingShare& r : readings) r.share = 1.0 / static_cast<double>(readings.size());
  }
  return lexicon;
}

}  // namespace tinkle::data

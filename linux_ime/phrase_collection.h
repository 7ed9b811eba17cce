// SPDX-License-Identifier: LGPL-2.1-or-later
// phrase_collection.h — one associated-phrase collection parsed from its frequency list
// (lines of a phrase and a count), grouped by head character, most frequent first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tinkle::linux_ime {

// Looked up by view, so a line of a file needs no copy.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};
using ExclusionSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

// A collection's phrases, grouped by head (the UTF-8 bytes of one code point); every
// phrase includes its head and no group is empty. Packed into one text, each phrase
// behind a length byte (a phrase has at most six code points), so a collection costs
// few allocations.
struct PhraseGroups {
  struct Group {
    std::size_t offset = 0;  // of the first phrase's length byte in `packed`
    std::size_t count = 0;
  };
  std::string packed;
  std::unordered_map<std::string, Group, TextHash, std::equal_to<>> heads;
  std::uint64_t phraseCount = 0;

  // The group of `head`, most frequent first (equal counts in file order); the views
  // point into `packed`.
  std::vector<std::string_view> phrases(std::string_view head) const;
};

// Parses a collection file's text: a line is split at TABs when it has one, else at
// white space; field 1 is the phrase, field 2 its count. Usable phrases (2 to 6 code
// points, a CJK head, well-formed UTF-8, not in `exclusions`) are kept once with their
// largest count; those of one millionth of the file's total count or less, and those
// holding a blocked word, are dropped.
PhraseGroups parsePhraseCollection(std::string_view text, const ExclusionSet& exclusions);

}  // namespace tinkle::linux_ime

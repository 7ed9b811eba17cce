// SPDX-License-Identifier: LGPL-2.1-or-later
// common_characters.h — pure text helpers the table lookup applies to every
// candidate: folding a compatibility ideograph onto its unified ideograph, the
// frequency rank of a common character, and the punctuation-or-symbol test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace quillmark {

// A rank from 1 (most common) to kCommonCharacterCount, or kUnranked, which
// compares greater than every rank so that ascending order puts it last.
using CharacterRank = std::uint32_t;
inline constexpr CharacterRank kUnranked = std::numeric_limits<CharacterRank>::max();
inline constexpr std::size_t kCommonCharacterCount = 1500;

// The common characters in rank order, as one UTF-8 text.
std::string_view commonCharacterList();

// The unified ideograph of a compatibility ideograph that has one, else none.
std::optional<char32_t> unifiedIdeographOf(char32_t c);

// True for punctuation, symbols, separators and the space-like controls.
bool isPunctuationOrSymbol(char32_t c);

// A text folded by toUnifiedIdeograph: either a view of the text it was made
// from (which must outlive it) or the folded character held inline. Never allocates.
class FoldedText {
 public:
  std::string_view view() const noexcept { return length_ != 0 ? std::string_view(bytes_, length_) : original_; }
  bool folded() const noexcept { return length_ != 0; }

 private:
  friend FoldedText toUnifiedIdeograph(std::string_view text);

  std::string_view original_;
  char bytes_[4] = {};
  std::uint8_t length_ = 0;
};

// The one-character text of the unified ideograph when `text` is exactly one
// scalar and that scalar is a compatibility ideograph with a decomposition;
// otherwise `text` unchanged (empty, several characters, anything else).
FoldedText toUnifiedIdeograph(std::string_view text);

// The rank of the folded text when it is exactly one common character, else kUnranked.
CharacterRank commonCharacterRank(std::string_view text);

// Character to rank for every common character. Built once, by the first
// commonCharacterRank; concurrent first callers wait for it, later ones read it without locks.
std::unordered_map<char32_t, CharacterRank> buildCommonCharacterRanks();

// True when `text` is empty or its first character is punctuation, a symbol, a
// separator or a space-like control. Only the first character is examined.
bool startsWithPunctuationOrSymbol(std::string_view text);

}  // namespace quillmark

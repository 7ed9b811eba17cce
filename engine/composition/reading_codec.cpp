// SPDX-License-Identifier: LGPL-2.1-or-later
// reading_codec.cpp — encoding Zhuyin readings into query keys and decoding them back.
#include "engine/composition/reading_codec.h"

#include <vector>

#include "engine/composition/bopomofo.h"
#include "shared/text_checks.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

using CodecResult = Result<ReadingCodecResult, ReadingCodecError>;

// Wraps an error kind, and the offending character where the kind carries one, in the codec's
// result type.
CodecResult fail(ReadingCodecErrorKind kind, char32_t character = 0) {
  return CodecResult(ReadingCodecError{kind, character});
}

bool isWhitespaceSeparator(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }

// Trimming knows fewer blanks than whitespace splitting: no vertical tab, no form feed.
bool isTrimmed(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Strips only the isTrimmed blanks from both ends; the inner bytes of the item are kept.
std::string_view trim(std::string_view item) {
  while (!item.empty() && isTrimmed(item.front())) item.remove_prefix(1);
  while (!item.empty() && isTrimmed(item.back())) item.remove_suffix(1);
  return item;
}

// With commas, "a,,b" gives "a", "", "b"; with whitespace, runs of blanks collapse and leading or
// trailing blanks yield nothing, so the empty text gives no items at all.
std::vector<std::string_view> splitItems(std::string_view text, EncodeSeparator separator) {
  std::vector<std::string_view> items;
  switch (separator) {
    case EncodeSeparator::Comma:
      // Every piece counts, empty ones included; the empty text is one empty item.
      for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
          items.push_back(text.substr(start));
          break;
        }
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
      }
      break;
    case EncodeSeparator::Whitespace:
      for (std::size_t pos = 0; pos < text.size();) {
        if (isWhitespaceSeparator(text[pos])) {
          ++pos;
          continue;
        }
        const std::size_t start = pos;
        while (pos < text.size() && !isWhitespaceSeparator(text[pos])) ++pos;
        items.push_back(text.substr(start, pos - start));
      }
      break;
  }
  return items;
}

}  // namespace

std::string describeReadingCodecError(const ReadingCodecError& error) {
  switch (error.kind) {
    case ReadingCodecErrorKind::InputContainsNul: return "reading codec input contains NUL";
    case ReadingCodecErrorKind::UnknownComponent: {
      std::string message = "unknown phonetic component: ";
      appendUtf8(message, error.character);
      return message;
    }
    case ReadingCodecErrorKind::DuplicateComponentClass: {
      std::string message = "duplicate phonetic component class: ";
      appendUtf8(message, error.character);
      return message;
    }
    case ReadingCodecErrorKind::EmptySyllable: return "reading contains an empty syllable";
    case ReadingCodecErrorKind::MissingPhoneticComponent: return "reading syllable needs a phonetic component";
    case ReadingCodecErrorKind::IncompleteKey: return "phonetic query has an incomplete two-byte key";
    case ReadingCodecErrorKind::InvalidKey: return "phonetic query contains an invalid two-byte key";
  }
  return {};
}

Result<ReadingCodecResult, ReadingCodecError> readingCodecEncode(std::string_view reading,
                                                                 const EncodeOptions& options) {
  if (containsNul(reading)) return fail(ReadingCodecErrorKind::InputContainsNul);
  // Items are trimmed only when they are comma-separated and empty syllables are rejected; in
  // every other mode they are read as split.
  const bool trimItems = options.separator == EncodeSeparator::Comma && options.empty == EmptySyllablePolicy::Reject;
  const char* joiner = options.separator == EncodeSeparator::Comma ? "," : " ";

  ReadingCodecResult result;
  for (std::string_view item : splitItems(reading, options.separator)) {
    if (trimItems) item = trim(item);
    BopomofoSyllable syllable;
    // Each known symbol is merged into the syllable for the current item; unknown symbols are
    // skipped unless the UniqueKnown policy makes them an error.
    for (Utf8Cursor cursor(item); !cursor.atEnd();) {
      const char32_t c = cursor.next();  // a malformed byte reads as U+FFFD, an unknown character
      const auto component = BopomofoSyllable::fromSymbol(c);
      if (!component) {
        if (options.components == ComponentPolicy::UniqueKnown) return fail(ReadingCodecErrorKind::UnknownComponent, c);
        continue;
      }
      // Only the UniqueKnown policy rejects a second symbol of a class that is already filled.
      if (options.components == ComponentPolicy::UniqueKnown && syllable.hasField(*component->componentClass())) {
        return fail(ReadingCodecErrorKind::DuplicateComponentClass, c);
      }
      syllable = syllable.merged(*component);
    }
    // An item that yields no symbols is either rejected or dropped, and a dropped item adds
    // nothing to either output.
    if (syllable.empty()) {
      if (options.empty == EmptySyllablePolicy::Reject) return fail(ReadingCodecErrorKind::EmptySyllable);
      continue;
    }
    if (options.requirePhonetic && !syllable.hasPhonetic()) {
      return fail(ReadingCodecErrorKind::MissingPhoneticComponent);
    }
    syllable.appendQueryKey(result.qstring);
    // The joiner goes before every syllable but the first, so no joiner leads or trails.
    if (result.syllableCount > 0) result.reading += joiner;
    syllable.appendZhuyin(result.reading);
    ++result.syllableCount;
  }
  // This also catches input that produced no items, such as whitespace-only text, which never
  // reaches the per-item check.
  if (result.syllableCount == 0 && options.empty == EmptySyllablePolicy::Reject) {
    return fail(ReadingCodecErrorKind::EmptySyllable);
  }
  return result;
}

Result<ReadingCodecResult, ReadingCodecError> readingCodecDecode(std::string_view qstring,
                                                                 const DecodeOptions& options) {
  if (containsNul(qstring)) return fail(ReadingCodecErrorKind::InputContainsNul);
  // Under the lenient policy the loop condition i + 1 < size simply skips the odd last byte.
  if (qstring.size() % 2 != 0 && options.oddTail == OddTailPolicy::Reject) {
    return fail(ReadingCodecErrorKind::IncompleteKey);
  }
  const char* separator = options.separator == DecodeSeparator::Comma ? "," : " ";

  ReadingCodecResult result;
  // Counted from the length, so an odd tail byte is not counted as a syllable.
  result.syllableCount = qstring.size() / 2;
  for (std::size_t i = 0; i + 1 < qstring.size(); i += 2) {
    const auto first = static_cast<unsigned char>(qstring[i]);
    const auto second = static_cast<unsigned char>(qstring[i + 1]);
    // Each byte must lie in 0x30–0x7E, 79 values each; the pair "12" gives n = 1 + 79 × 2 = 159.
    if (first < 0x30 || first > 0x7E || second < 0x30 || second > 0x7E) {
      return fail(ReadingCodecErrorKind::InvalidKey);
    }
    unsigned n = (first - 0x30) + 79u * (second - 0x30);
    if (n >= BopomofoSyllable::kQueryValueCount) {
      if (options.query == QueryPolicy::Canonical) return fail(ReadingCodecErrorKind::InvalidKey);
      // Only non-canonical mode folds the value down; canonical mode has already rejected it.
      n -= BopomofoSyllable::kQueryValueCount;  // the largest pair is 6240, so one step suffices
    }
    // With omitLeadingEmpty, a separator is written only once some text has been written, so a
    // leading syllable that wrote nothing leaves no leading separator.
    const bool writeSeparator = options.omitLeadingEmpty ? !result.reading.empty() : i > 0;
    if (writeSeparator) result.reading += separator;
    // Here n is below kQueryValueCount, the range the dereference relies on.
    BopomofoSyllable::fromQueryValue(n)->appendZhuyin(result.reading);
  }
  result.qstring = std::string(qstring);
  return result;
}

}  // namespace quillmark

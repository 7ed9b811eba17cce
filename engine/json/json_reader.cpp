// SPDX-License-Identifier: LGPL-2.1-or-later
// json_reader.cpp — JSON syntax: tokens, strings, numbers and error positions.
#include "engine/json/json_reader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "shared/text_checks.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True when a number that from_chars found out of range is too large, false
// when it is too small (it then reads as zero). Decides by the decimal
// exponent of the first significant digit.
bool overflowsDouble(std::string_view token) {
  // The token has already passed readNumber's grammar, so after an optional '-' it holds digits,
  // an optional fraction and an optional exponent that has at least one digit.
  std::size_t i = token.front() == '-' ? 1 : 0;
  long long leadExponent = 0;
  bool seenSignificant = false;
  long long integerDigits = 0;
  long long fractionZeros = 0;
  // Leading zeros of the integer part are skipped; from the first nonzero digit on, every digit
  // counts, so "00120" counts 3.
  for (; i < token.size() && isDigit(token[i]); ++i) {
    if (token[i] != '0') seenSignificant = true;
    if (seenSignificant) ++integerDigits;
  }
  if (i < token.size() && token[i] == '.') {
    for (++i; i < token.size() && isDigit(token[i]); ++i) {
      // Counts only the zeros of the fraction that come before the first nonzero digit: "0.00012"
      // counts 3.
      if (!seenSignificant && token[i] == '0') ++fractionZeros;
      if (token[i] != '0') seenSignificant = true;
    }
  }
  // The decimal exponent of the first significant digit: "123" gives 2, and "0.00012" gives -(3 +
  // 1) = -4, matching 1.2e-4.
  leadExponent = integerDigits > 0 ? integerDigits - 1 : -(fractionZeros + 1);
  long long exponent = 0;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    const bool negative = token[i] == '-';
    if (token[i] == '-' || token[i] == '+') ++i;
    for (; i < token.size(); ++i) {
      // Accumulation stops once the exponent reaches 100000000, which keeps the long long from
      // overflowing and is still far beyond any double's range.
      if (exponent < 100000000) exponent = exponent * 10 + (token[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  // A sum of 0 or more means the magnitude is at least 1, so an out-of-range result must be too
  // large: "123e400" gives 2 + 400 and is an overflow, while "0.00012e-400" gives -4 - 400 and
  // reads as zero.
  return leadExponent + exponent >= 0;
}

}  // namespace

// Scans from the start of the text on every call, counting newlines before index; the line is
// 1-based and the column is the byte count since the last newline.
JsonReadError JsonReader::errorAt(std::size_t index, std::string message) const {
  std::size_t lineStart = 0;
  std::size_t line = 1;
  for (std::size_t i = 0; i < index; ++i) {
    if (text_[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return {std::move(message), line, index - lineStart};
}

JsonReadError JsonReader::errorHere(std::string message) const { return errorAt(pos_, std::move(message)); }

JsonReadError JsonReader::errorAtNext(std::string message) const {
  return errorAt(std::min(text_.size(), pos_ + 1), std::move(message));
}

JsonReadError JsonReader::positioned(JsonReadError error) const {
  // An error that already has a position, such as one from a nested read, keeps it.
  if (error.hasPosition()) return error;
  return errorHere(std::move(error.message));
}

std::optional<char> JsonReader::peekAfterWhitespace() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return c;
    ++pos_;
  }
  return std::nullopt;
}

JsonResult<void> JsonReader::enterNested() {
  // depth_ starts at 128 and each array or object takes one level, so the 128th nested container
  // brings it to 0 and fails; 127 levels are allowed.
  if (--depth_ == 0) return errorAtNext("recursion limit exceeded");
  return {};
}

JsonResult<void> JsonReader::expectIdent(std::string_view rest) {
  for (char expected : rest) {
    if (pos_ >= text_.size()) return errorHere("EOF while parsing a value");
    const char c = text_[pos_++];
    if (c != expected) return errorHere("expected ident");
  }
  return {};
}

JsonResult<std::uint32_t> JsonReader::readHexEscape() {
  // With fewer than four bytes left, the reader moves to the end so the error is reported at the
  // end of the text.
  if (text_.size() - pos_ < 4) {
    pos_ = text_.size();
    return errorHere("EOF while parsing a string");
  }
  std::uint32_t n = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = hexDigitValue(text_[pos_++]);
    // pos_ has already passed the bad byte, so the error stands just after it.
    if (digit < 0) return errorHere("invalid escape");
    n = (n << 4) | static_cast<std::uint32_t>(digit);
  }
  return n;
}

JsonResult<void> JsonReader::readEscape(std::string& out) {
  if (pos_ >= text_.size()) return errorHere("EOF while parsing a string");
  switch (text_[pos_++]) {
    case '"': out += '"'; return {};
    case '\\': out += '\\'; return {};
    case '/': out += '/'; return {};
    case 'b': out += '\b'; return {};
    case 'f': out += '\f'; return {};
    case 'n': out += '\n'; return {};
    case 'r': out += '\r'; return {};
    case 't': out += '\t'; return {};
    case 'u': break;
    default: return errorHere("invalid escape");
  }
  auto first = readHexEscape();
  if (!first) return first.error();
  std::uint32_t n = *first;
  // A trailing surrogate that comes first is rejected, since it has no leading one to pair with.
  if (n >= 0xDC00 && n <= 0xDFFF) return errorHere("lone leading surrogate in hex escape");
  if (n >= 0xD800 && n <= 0xDBFF) {
    // A leading surrogate must be followed by an escaped trailing one.
    for (char expected : {'\\', 'u'}) {
      if (pos_ >= text_.size()) return errorHere("EOF while parsing a string");
      // The position counts the unexpected byte, which is not taken.
      if (text_[pos_] != expected) return errorAtNext("unexpected end of hex escape");
      ++pos_;
    }
    auto second = readHexEscape();
    if (!second) return second.error();
    if (*second < 0xDC00 || *second > 0xDFFF) return errorHere("lone leading surrogate in hex escape");
    n = (((n - 0xD800) << 10) | (*second - 0xDC00)) + 0x10000;
  }
  appendUtf8(out, static_cast<char32_t>(n));
  return {};
}

JsonResult<std::string> JsonReader::readStringBody() {
  std::string out;
  while (true) {
    std::size_t runStart = pos_;
    // Copies runs of plain bytes in one append; bytes of 0x80 and above pass through as they are.
    while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\\' &&
           static_cast<unsigned char>(text_[pos_]) >= 0x20) {
      ++pos_;
    }
    out.append(text_.substr(runStart, pos_ - runStart));
    if (pos_ >= text_.size()) return errorHere("EOF while parsing a string");
    const char c = text_[pos_++];
    if (c == '"') return out;
    // Any byte below 0x20 that is not escaped ends the string with an error.
    if (c != '\\') return errorHere("control character (\\u0000-\\u001F) found while parsing a string");
    if (auto escaped = readEscape(out); !escaped) return escaped.error();
  }
}

JsonResult<JsonValue> JsonReader::readNumber() {
  const std::size_t start = pos_;
  // readValue calls this only with the reader at '-' or a digit.
  const bool negative = text_[pos_] == '-';
  if (negative) ++pos_;
  if (pos_ >= text_.size()) return errorHere("EOF while parsing a value");
  const char lead = text_[pos_++];
  // A leading zero may not be followed by another digit, so "01" is rejected.
  if (lead == '0') {
    if (pos_ < text_.size() && isDigit(text_[pos_])) return errorAtNext("invalid number");
  } else if (lead >= '1' && lead <= '9') {
    while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
  } else {
    return errorHere("invalid number");
  }
  bool isFloat = false;
  if (pos_ < text_.size() && text_[pos_] == '.') {
    ++pos_;
    if (pos_ >= text_.size()) return errorAtNext("EOF while parsing a value");
    if (!isDigit(text_[pos_])) return errorAtNext("invalid number");
    while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
    isFloat = true;
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (pos_ >= text_.size()) return errorHere("EOF while parsing a value");
    // The byte is taken before the check, so an error such as the one for "1e+x" stands after the
    // offending byte.
    if (!isDigit(text_[pos_++])) return errorHere("invalid number");
    while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
    isFloat = true;
  }
  const std::string_view token = text_.substr(start, pos_ - start);

  if (!isFloat) {
    // Integers stay exact while they fit in 64 bits; larger ones are doubles.
    std::uint64_t magnitude = 0;
    // The '-' is left out so that from_chars can read the magnitude as unsigned; above 2^64 - 1 it
    // fails and the number is read as a double below.
    const std::string_view digits = token.substr(negative ? 1 : 0);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    (void)end;
    if (ec == std::errc()) {
      if (!negative) return JsonValue::unsignedInteger(magnitude);
      // "-0" becomes the double -0.0, because a negative integer must be below zero.
      if (magnitude == 0) return JsonValue::number(-0.0);
      // 2^63 is the magnitude of the smallest int64. Unsigned 0 - magnitude wraps to its two's
      // complement, so a magnitude of 5 becomes -5 and 2^63 becomes the smallest int64.
      constexpr auto kMinMagnitude = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
      if (magnitude <= kMinMagnitude) {
        return JsonValue::negativeInteger(static_cast<std::int64_t>(0 - magnitude));
      }
    }
  }
  double value = 0;
  // The whole token, sign included, is parsed again as a double; this also covers integers outside
  // the 64-bit ranges.
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  (void)end;
  // On out of range, from_chars leaves value unchanged. Too large is an error, and too small
  // becomes a zero with the token's sign.
  if (ec == std::errc::result_out_of_range || std::isinf(value)) {
    if (overflowsDouble(token)) return errorHere("number out of range");
    value = negative ? -0.0 : 0.0;
  }
  return JsonValue::number(value);
}

JsonResult<JsonValue> JsonReader::readValue() {
  const std::optional<char> peek = peekAfterWhitespace();
  if (!peek) return errorAtNext("EOF while parsing a value");
  switch (*peek) {
    case 'n':
      // expectIdent needs the first letter taken already.
      ++pos_;
      if (auto ok = expectIdent("ull"); !ok) return ok.error();
      return JsonValue();
    case 't':
      ++pos_;
      if (auto ok = expectIdent("rue"); !ok) return ok.error();
      return JsonValue::boolean(true);
    case 'f':
      ++pos_;
      if (auto ok = expectIdent("alse"); !ok) return ok.error();
      return JsonValue::boolean(false);
    case '"': {
      ++pos_;
      auto text = readStringBody();
      if (!text) return text.error();
      return JsonValue::string(std::move(*text));
    }
    case '[': {
      // The nesting level is taken before '[' so that a depth error is counted from that byte.
      if (auto ok = enterNested(); !ok) return ok.error();
      ++pos_;
      JsonArray elements;
      bool first = true;
      while (true) {
        auto more = nextElement(first);
        if (!more) return more.error();
        // nextElement leaves ']' in place, and endArray then takes it.
        if (!*more) break;
        auto element = readValue();
        if (!element) return element.error();
        elements.push_back(std::move(*element));
      }
      if (auto ok = endArray(); !ok) return ok.error();
      // The level is given back only on success; any error ends the whole read.
      leaveNested();
      return JsonValue::array(std::move(elements));
    }
    case '{': {
      if (auto ok = enterNested(); !ok) return ok.error();
      ++pos_;
      JsonObject members;
      bool first = true;
      while (true) {
        auto key = nextKey(first);
        if (!key) return key.error();
        if (!*key) break;
        if (auto ok = expectColon(); !ok) return ok.error();
        auto value = readValue();
        if (!value) return value.error();
        // Members keep document order, and a repeated key is stored again.
        members.push_back({std::move(**key), std::move(*value)});
      }
      if (auto ok = endObject(); !ok) return ok.error();
      leaveNested();
      return JsonValue::object(std::move(members));
    }
    default:
      if (*peek == '-' || isDigit(*peek)) return readNumber();
      // Reports the byte that cannot start any value, such as ',' at "[,".
      return errorAtNext("expected value");
  }
}

JsonResult<void> JsonReader::finish() {
  // Anything left that is not whitespace is an error.
  if (peekAfterWhitespace()) return errorAtNext("trailing characters");
  return {};
}

JsonResult<std::optional<char>> JsonReader::nextItemStart(bool& first, char close, std::string_view eofMessage,
                                                          std::string_view separatorMessage) {
  std::optional<char> peek = peekAfterWhitespace();
  if (!peek) return errorAtNext(std::string(eofMessage));
  // The closing byte is not taken here; endArray or endObject takes it.
  if (*peek == close) return std::optional<char>();
  // A comma is allowed only after an item. The first item needs none, so "[1 2]" fails at the 2
  // with the separator message.
  if (*peek == ',' && !first) {
    ++pos_;
    peek = peekAfterWhitespace();
  } else if (first) {
    first = false;
  } else {
    return errorAtNext(std::string(separatorMessage));
  }
  if (!peek) return errorAtNext("EOF while parsing a value");
  // A comma directly before the closing byte, as in "[1,]", is rejected.
  if (*peek == close) return errorAtNext("trailing comma");
  return peek;
}

JsonResult<bool> JsonReader::nextElement(bool& first) {
  auto start = nextItemStart(first, ']', "EOF while parsing a list", "expected `,` or `]`");
  if (!start) return std::move(start).error();
  return start->has_value();
}

JsonResult<void> JsonReader::endArray() {
  const std::optional<char> peek = peekAfterWhitespace();
  if (!peek) return errorAtNext("EOF while parsing a list");
  if (*peek == ']') {
    ++pos_;
    return {};
  }
  // Only a comma means more elements than the record has fields.
  if (*peek != ',') return errorAtNext("expected `,` or `]`");
  ++pos_;
  if (peekAfterWhitespace() == ']') return errorAtNext("trailing comma");
  return errorAtNext("trailing characters");
}

JsonResult<std::optional<std::string>> JsonReader::nextKey(bool& first) {
  auto start = nextItemStart(first, '}', "EOF while parsing an object", "expected `,` or `}`");
  if (!start) return std::move(start).error();
  if (!*start) return std::optional<std::string>();
  // The error is positioned after the first byte of what should have been a key.
  if (**start != '"') return errorAtNext("key must be a string");
  ++pos_;
  auto key = readStringBody();
  if (!key) return key.error();
  return std::optional<std::string>(std::move(*key));
}

JsonResult<void> JsonReader::expectColon() {
  const std::optional<char> peek = peekAfterWhitespace();
  if (!peek) return errorAtNext("EOF while parsing an object");
  if (*peek != ':') return errorAtNext("expected `:`");
  ++pos_;
  return {};
}

JsonResult<void> JsonReader::endObject() {
  const std::optional<char> peek = peekAfterWhitespace();
  if (!peek) return errorAtNext("EOF while parsing an object");
  if (*peek == '}') {
    ++pos_;
    return {};
  }
  // A comma at this point is reported as "trailing comma", whatever follows it.
  if (*peek == ',') return errorAtNext("trailing comma");
  return errorAtNext("trailing characters");
}

JsonReadError JsonReader::invalidTypeOfNext(std::string_view expected) {
  const std::optional<char> peek = peekAfterWhitespace();
  if (!peek) return errorAtNext("expected value");
  const char c = *peek;
  // Arrays and objects are named from their first byte without being read, so the error stands
  // before them.
  if (c == '[') return positioned(invalidType("sequence", expected));
  if (c == '{') return positioned(invalidType("map", expected));
  if (c == 'n' || c == 't' || c == 'f' || c == '"' || c == '-' || isDigit(c)) {
    // A scalar is read in full so its value can be described; if the read fails, that read error
    // is returned instead of the type error.
    auto value = readValue();
    if (!value) return value.error();
    return positioned(invalidType(describeJsonValue(*value), expected));
  }
  return errorAtNext("expected value");
}

JsonResult<JsonValue> parseJson(std::string_view text) {
  JsonReader reader(text);
  auto value = reader.readValue();
  if (!value) return value.error();
  if (auto done = reader.finish(); !done) return done.error();
  return value;
}

}  // namespace quillmark

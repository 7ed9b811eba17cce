// SPDX-License-Identifier: LGPL-2.1-or-later
// json_writer.cpp — number and string text forms and the compact document writer.
#include "engine/json/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace quillmark {

// Writes a finite double in plain or scientific form. 0.001 gives "0.001", 1234.5 gives "1234.5",
// 100 gives "100.0", and 1e16 gives "1e+16". Zero is handled first so that -0.0 keeps its sign.
void appendFloatText(std::string& out, double x) {
  if (x == 0) {
    out += std::signbit(x) ? "-0.0" : "0.0";
    return;
  }
  // Shortest round-trip digits in scientific form, e.g. "-1.5e-06".
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  (void)ec;  // 64 bytes always suffice for a double
  std::string_view sci(buf, static_cast<std::size_t>(end - buf));
  if (sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  const std::size_t ePos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, ePos)) {
    if (c != '.') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // The exponent text after 'e' keeps its sign, so "-06" gives -6.
  const int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());

  // Plain form covers decimal exponents -5 through 15; 1.5e-06 falls outside it and is written
  // "1.5e-6".
  if (exponent >= -5 && exponent <= 15) {
    if (exponent < 0) {
      out += "0.";
      // For exponent -3 this writes "0." plus two zeros before the digits, so 1e-03 becomes
      // "0.001".
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
      return;
    }
    const auto intDigits = static_cast<std::size_t>(exponent) + 1;
    // When every digit belongs before the point, zeros pad up to the units place and ".0" is
    // added: digits "1" with exponent 2 give "100.0".
    if (digits.size() <= intDigits) {
      out += digits;
      out.append(intDigits - digits.size(), '0');
      out += ".0";
    } else {
      out.append(digits, 0, intDigits);
      out += '.';
      out.append(digits, intDigits);
    }
    return;
  }
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    out.append(digits, 1);
  }
  out += 'e';
  out += exponent < 0 ? '-' : '+';
  out += std::to_string(std::abs(exponent));
}

std::string floatText(double x) {
  std::string text;
  appendFloatText(text, x);
  return text;
}

void appendJsonNumber(std::string& out, double x) {
  // JSON has no text for NaN or infinities, so they are written as null.
  if (std::isfinite(x)) {
    appendFloatText(out, x);
  } else {
    out += "null";
  }
}

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// hasMember_ holds one flag per open container telling whether an item has been written in it. A
// comma goes before every item but the first, and the value that follows a key gets none because
// afterKey_ suppresses it.
void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!hasMember_.empty()) {
    if (hasMember_.back()) out_ += ',';
    hasMember_.back() = true;
  }
}

JsonWriter& JsonWriter::beginObject() {
  beforeValue();
  out_ += '{';
  // The new container starts with no items, so its first item gets no comma.
  hasMember_.push_back(false);
  return *this;
}

JsonWriter& JsonWriter::endObject() {
  // This needs a matching beginObject, since it pops the innermost container's flag without
  // writing any separator.
  out_ += '}';
  hasMember_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::beginArray() {
  beforeValue();
  out_ += '[';
  hasMember_.push_back(false);
  return *this;
}

JsonWriter& JsonWriter::endArray() {
  out_ += ']';
  hasMember_.pop_back();
  return *this;
}

// A key counts as the item for comma placement, and the value written after it does not.
JsonWriter& JsonWriter::key(std::string_view name) {
  beforeValue();
  appendJsonString(out_, name);
  out_ += ':';
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
  beforeValue();
  appendJsonString(out_, text);
  return *this;
}

JsonWriter& JsonWriter::number(double x) {
  beforeValue();
  appendJsonNumber(out_, x);
  return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t n) {
  beforeValue();
  out_ += std::to_string(n);
  return *this;
}

JsonWriter& JsonWriter::unsignedInteger(std::uint64_t n) {
  beforeValue();
  out_ += std::to_string(n);
  return *this;
}

JsonWriter& JsonWriter::boolean(bool b) {
  beforeValue();
  out_ += b ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  beforeValue();
  out_ += "null";
  return *this;
}

// Writes a "schema_version" member, so an object must be open.
JsonWriter& JsonWriter::writeSchemaVersion(std::uint32_t version) {
  key("schema_version");
  return unsignedInteger(version);
}

}  // namespace quillmark

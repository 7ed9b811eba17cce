// SPDX-License-Identifier: LGPL-2.1-or-later
// reading_bridge.cpp — one reading-codec round trip: request, result object, size
// query, copy and a strict parse of the answer.
#include "tools/reading_bridge.h"

#include <json-c/json.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/capi/quillmark.h"
#include "linux_ime/json_build.h"
#include "linux_ime/result_handle.h"

namespace tinkle::tools {
namespace {

using linux_ime::JsonObject;
using linux_ime::JsonTokener;
using linux_ime::ResultHandle;

constexpr char kEncodeOptions[] =
    R"({"separator":"whitespace","components":"unique_known","empty":"skip","require_phonetic":true})";
constexpr char kDecodeOptions[] =
    R"({"separator":"space","query":"canonical","odd_tail":"reject","omit_leading_empty":true})";

constexpr std::size_t kMaxCodecBytes = INT32_MAX;  // json-c lengths are int

// The request text, or empty when it cannot be built.
std::string requestText(const char* operation, const char* inputKey, std::string_view input, const char* optionsText) {
  JsonObject request(json_object_new_object());
  JsonObject options(json_tokener_parse(optionsText));
  if (!request || !options) return {};
  linux_ime::addString(request.get(), "operation", operation);
  linux_ime::addString(request.get(), inputKey, input);
  linux_ime::addObject(request.get(), "options", std::move(options));
  return linux_ime::jsonToText(request.get());
}

// The result document's text without its NUL, or nothing when the size query or the
// copy does not answer as the protocol says.
std::optional<std::string> resultText(const ResultHandle& result) {
  std::size_t required = 0;
  if (quillmark_result_text(result.get(), nullptr, 0, &required) != QUILLMARK_ERROR_BUFFER_TOO_SMALL || required < 2 ||
      required > kMaxCodecBytes) {
    return std::nullopt;
  }
  std::vector<char> buffer(required, '\0');
  std::size_t written = 0;
  if (quillmark_result_text(result.get(), buffer.data(), buffer.size(), &written) != QUILLMARK_OK ||
      written != required || buffer[required - 1] != '\0') {
    return std::nullopt;
  }
  return std::string(buffer.data(), required - 1);
}

// The string member `outputKey` of the document, which must be one JSON value and
// nothing more.
std::string outputOf(const std::string& document, const char* outputKey) {
  JsonTokener tokener(json_tokener_new());
  if (!tokener) return {};
  JsonObject value(json_tokener_parse_ex(tokener.get(), document.data(), static_cast<int>(document.size())));
  if (json_tokener_get_error(tokener.get()) != json_tokener_success || !value ||
      json_tokener_get_parse_end(tokener.get()) != document.size()) {
    return {};
  }
  json_object* member = nullptr;
  if (!json_object_object_get_ex(value.get(), outputKey, &member) || !json_object_is_type(member, json_type_string)) {
    return {};
  }
  return std::string(json_object_get_string(member), static_cast<std::size_t>(json_object_get_string_len(member)));
}

}  // namespace

std::string callReadingCodec(const char* operation, const char* inputKey, std::string_view input,
                             const char* optionsText, const char* outputKey) {
  if (input.size() > kMaxCodecBytes) return {};
  const std::string request = requestText(operation, inputKey, input, optionsText);
  if (request.empty()) return {};
  ResultHandle result;
  if (quillmark_reading_codec(request.data(), request.size(), result.slot()) != QUILLMARK_OK) return {};
  const std::optional<std::string> document = resultText(result);
  return document ? outputOf(*document, outputKey) : std::string();
}

std::string encodeReading(std::string_view reading) {
  return callReadingCodec("encode", "reading", reading, kEncodeOptions, "qstring");
}

std::string decodeQstring(std::string_view qstring) {
  return callReadingCodec("decode", "qstring", qstring, kDecodeOptions, "reading");
}

std::string encodeReadingOrThrow(std::string_view reading) {
  std::string qstring = encodeReading(reading);
  if (qstring.empty()) throw std::runtime_error("無效注音讀音");
  return qstring;
}

}  // namespace tinkle::tools

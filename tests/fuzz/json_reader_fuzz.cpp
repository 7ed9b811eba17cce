// SPDX-License-Identifier: LGPL-2.1-or-later
// json_reader_fuzz.cpp — feeds arbitrary bytes to the JSON reader on both
// paths. Whatever the input, reading must end in a value or an error with a
// sane position, and a parsed value must read back through the record readers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/json/json_fields.h"
#include "engine/json/json_reader.h"
#include "engine/messages/session_enums.h"
#include "engine/messages/session_options.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

template <typename T>
void checkError(const quillmark::JsonResult<T>& result, std::size_t size) {
  if (!result) check(result.error().column <= size && !result.error().message.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillmark;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  auto tree = parseJson(text);
  checkError(tree, size);
  if (tree) {
    auto copy = *tree;
    checkError(LearningOptions::fromJsonValue(std::move(copy)), size);
    copy = *tree;
    checkError(enumFromJsonValue<BopomofoLayout>(std::move(copy)), size);
  }

  JsonReader records(text);
  checkError(BehaviorOptions::fromJson(records), size);
  JsonReader enums(text);
  checkError(enumFromJson<Key>(enums), size);
  JsonReader lists(text);
  checkError(listFromJson<std::string>(lists), size);
  return 0;
}

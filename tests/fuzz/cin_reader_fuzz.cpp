// SPDX-License-Identifier: LGPL-2.1-or-later
// cin_reader_fuzz.cpp — feeds untrusted bytes to the CIN reader. A refused table must
// fail with std::runtime_error only; an accepted one must be self-consistent, and its
// queries and conversion (driven by the same bytes) must not crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "linux_ime/cin_dictionary.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tinkle::linux_ime::CinDictionary;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  try {
    const CinDictionary dict = CinDictionary::parse(in);
    std::uint64_t values = 0;
    const auto keys = dict.keys();
    check(keys.size() == dict.keyCount());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (i > 0) check(keys[i - 1] < keys[i]);
      check(!dict.lookup(keys[i]).empty());
      values += dict.lookup(keys[i]).size();
    }
    check(values == dict.entryCount());

    (void)dict.convert(text);
    const std::string_view head = std::string_view(text).substr(0, 4);
    std::uint64_t visited = 0;
    dict.forEachPrefixValue(head, [&visited](const std::string&) { ++visited; });
    check(visited <= values);
    if (size >= 2) (void)dict.wildcardSearch(std::string_view(text).substr(2, 16), text[0], text[1]);
  } catch (const std::runtime_error&) {
    // A refused table is an expected outcome.
  }
  return 0;
}

// SPDX-License-Identifier: LGPL-2.1-or-later
#include "shared/full_width.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

// Printable ASCII maps to full-width forms and space maps to U+3000. Tab, DEL and non-ASCII text
// stay unchanged, as the mixed case shows.
TEST(FullWidth, ConvertsOnlyPrintableAscii) {
  struct Case {
    std::string_view text;
    std::string_view wide;
  };
  const Case cases[] = {
      {"", ""},
      {"A", "\uFF21"},
      {"~", "\uFF5E"},
      {"!", "\uFF01"},
      {" ", "\u3000"},
      {"\t\x7F中文", "\t\x7F中文"},
      {"a 中,b", "\uFF41\u3000中\uFF0C\uFF42"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toFullWidth(c.text), c.wide) << c.text;
  }
}

}  // namespace
}  // namespace quillmark

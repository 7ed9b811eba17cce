// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the selection-key and wildcard constraints and of how the constrained
// text options take stored values.
#include "frontend/config/string_options.h"

#include <fcitx-config/configuration.h>
#include <gtest/gtest.h>

#include <string>

namespace tinkle::frontend {
namespace {

// The cases cover the count limits (one and 32 keys accepted, none and 33 refused), printable
// ASCII only (space, tab, DEL and full-width digits refused) and duplicates: "aA" counts as two
// distinct keys, while "aab" and an alphabet ending in a second "a" are refused.
TEST(SelectionKeysConstrain, AcceptsOneToThirtyTwoDistinctPrintableKeys) {
  // Thirty-two distinct printable characters, '!' through '@', so appending "A" gives exactly 33
  // keys without repeating one.
  const std::string printable32 = "!\"#$%&'()*+,-./0123456789:;<=>?@";
  ASSERT_EQ(printable32.size(), 32u);
  struct Case {
    std::string keys;
    bool usable;
  };
  const Case cases[] = {
      {"123456789", true},
      {"asdfjkl;", true},
      {"aA", true},  // case matters: two keys
      {"~", true},
      {printable32, true},
      {printable32 + "A", false},  // 33 keys
      {"", false},
      {"12 34", false},
      {"12\t34", false},
      {"12\x7f", false},
      {"１２３", false},  // full-width digits
      {"aab", false},
      {"abcdefghijklmnopqrstuvwxyza", false},
  };
  for (const Case& c : cases) {
    // Streaming c.keys names the failing case in the message.
    EXPECT_EQ(SelectionKeysConstrain().check(c.keys), c.usable) << c.keys;
  }
}

TEST(WildcardConstrain, AcceptsNothingOrOnePrintableCharacter) {
  struct Case {
    std::string wildcard;
    bool usable;
  };
  // The empty text is accepted, meaning no wildcard; a space, a tab, DEL, two characters or a
  // full-width question mark are refused.
  const Case cases[] = {
      {"", true},   {"?", true},   {"!", true},   {"~", true},   {"*", true},
      {" ", false}, {"\t", false}, {"??", false}, {"？", false}, {"\x7f", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardConstrain().check(c.wildcard), c.usable) << c.wildcard;
  }
}

// A three-option configuration, so that the constrained option types are loaded through the
// ordinary RawConfig path; each default is itself an accepted text.
FCITX_CONFIGURATION(TextOptions, SelectionKeysOption keys{this, "Keys", "keys", "123456789"};
                    WildcardOption wildcard{this, "Wildcard", "wildcard", "?"};
                    BopomofoLayoutOption layout{this, "Layout", "layout", "Standard"};)

// A refused text never becomes the value; an unknown choice is kept as text.
TEST(ConstrainedTextOption, PartialLoadKeepsTheValueOnlyWhenTheTextIsAccepted) {
  TextOptions options;
  fcitx::RawConfig tree;
  tree.setValueByPath("Keys", "asdf");
  tree.setValueByPath("Wildcard", "!");
  tree.setValueByPath("Layout", "Dvorak");
  // The second argument asks for a partial load, so options absent from the tree keep their
  // current values.
  options.load(tree, true);
  EXPECT_EQ(*options.keys, "asdf");
  EXPECT_EQ(*options.wildcard, "!");
  // "Dvorak" is not among the layout choices, yet it is stored as given.
  EXPECT_EQ(*options.layout, "Dvorak");

  // setValue returns false for a text the constraint refuses, and the loaded value stays, as the
  // next two checks show.
  EXPECT_FALSE(options.keys.setValue(std::string("aab")));
  EXPECT_FALSE(options.wildcard.setValue(std::string("  ")));
  EXPECT_EQ(*options.keys, "asdf");
  EXPECT_EQ(*options.wildcard, "!");
}

}  // namespace
}  // namespace tinkle::frontend

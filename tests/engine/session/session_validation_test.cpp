// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/session/session_validation.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

// These are the exact messages that validation returns. An empty expected message means the
// configuration passes.
constexpr std::string_view kLimit = "smart composition limit must be within 10..20 completed readings";
constexpr std::string_view kSmartKeys = "smart candidate keys must be 1..32 unique printable ASCII keys";
constexpr std::string_view kKeyRange = "selection keys must contain 1..32 printable ASCII keys";
constexpr std::string_view kKeyUnique = "selection keys must be unique";
constexpr std::string_view kRadicals = "maximum radical length must be between 1 and 128";

// Turns success into an empty string, so one comparison covers both passing and failing cases.
std::string validationMessage(const SessionConfig& config) {
  auto checked = validateSessionConfig(config);
  return checked ? std::string() : checked.error();
}

TEST(SessionValidation, SmartOptions) {
  struct Case {
    std::uint64_t limit;
    std::optional<std::string> keys;
    std::string_view error;  // empty: passes
  };
  // The bounds are inclusive: 10 and 20 pass, 9 and 21 fail. The keys from '!' through '@' make
  // exactly 32 and pass, and one more fails. A blank, a repeated key, DEL (0x7F) and a full-width
  // digit are each refused.
  const Case cases[] = {
      {10, std::nullopt, ""},
      {20, std::nullopt, ""},
      {9, std::nullopt, kLimit},
      {21, std::nullopt, kLimit},
      {9, std::string(""), kLimit},  // the limit is checked first
      {10, std::string("0123456789"), ""},
      {10, std::string("!\"#$%&'()*+,-./0123456789:;<=>?@"), ""},  // 32 keys
      {10, std::string(""), kSmartKeys},
      {10, std::string("!\"#$%&'()*+,-./0123456789:;<=>?@A"), kSmartKeys},  // 33 keys
      {10, std::string("12 34"), kSmartKeys},
      {10, std::string("1231"), kSmartKeys},
      {10, std::string("1\x7F"), kSmartKeys},
      {10, std::string("１"), kSmartKeys},
  };
  // The same message must come from the whole configuration and from validateSmartOptions alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.limit << " " << c.keys.value_or("<none>"));
    SessionConfig config;
    config.smart.maxCompletedSyllables = c.limit;
    config.smart.candidateSelectionKeys = c.keys;
    EXPECT_EQ(validationMessage(config), c.error);
    auto alone = validateSmartOptions(config.smart);
    EXPECT_EQ(alone ? std::string() : alone.error(), c.error);
  }
}

// A key set that is both repeated and out of range reports the range. The Traditional set is
// checked before the table set, as the last case shows: "aa" fails for repetition before the empty
// table set is looked at.
TEST(SessionValidation, SelectionKeySetsTestTheRangeBeforeRepetition) {
  struct Case {
    std::optional<std::string> traditional, table;
    std::string_view error;
  };
  const Case cases[] = {
      {std::string("asdf"), std::string("~!"), ""},
      {std::string("asda"), std::nullopt, kKeyUnique},
      {std::nullopt, std::string("asda"), kKeyUnique},
      {std::string("a\td"), std::nullopt, kKeyRange},
      {std::string("a a"), std::nullopt, kKeyRange},  // repeated and a blank: the range wins
      {std::string(""), std::nullopt, kKeyRange},
      {std::string(33, 'a'), std::nullopt, kKeyRange},
      {std::string("１２"), std::nullopt, kKeyRange},
      {std::string("aa"), std::string(""), kKeyUnique},  // the Traditional keys fail first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.traditional.value_or("<none>") << " / " << c.table.value_or("<none>"));
    SessionConfig config;
    config.traditionalSelectionKeys = c.traditional;
    config.tableSelectionKeys = c.table;
    EXPECT_EQ(validationMessage(config), c.error);
  }
}

// An empty Traditional key set would fail the range check, but the zero radical length is reported
// first.
TEST(SessionValidation, TableOptionsComeBeforeTheKeySets) {
  SessionConfig config;
  config.traditionalSelectionKeys = "";
  config.cangjie = TableOptions{};
  config.cangjie->maximumRadicalLength = 0;
  EXPECT_EQ(validationMessage(config), kRadicals);

  config = SessionConfig{};
  config.simplex = TableOptions{};
  config.simplex->wildcards = TableWildcards{U' ', std::nullopt};
  EXPECT_EQ(validationMessage(config), "wildcard symbols must be printable non-space ASCII");
  // With both Cangjie and Simplex options invalid, the Cangjie message is reported.
  config.cangjie = TableOptions{};
  config.cangjie->maximumRadicalLength = 129;
  EXPECT_EQ(validationMessage(config), kRadicals) << "Cangjie is checked before Simplex";

  // A default configuration leaves every optional part empty, so nothing is checked and it passes.
  EXPECT_EQ(validationMessage(SessionConfig{}), "") << "absent fields are not checked";
}

}  // namespace
}  // namespace quillmark

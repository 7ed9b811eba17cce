// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/messages/associated_requests.h"

#include <gtest/gtest.h>

#include "engine/json/json_fields.h"
#include "tests/support/reader_table.h"

namespace quillmark {
namespace {

using testing::ReaderCase;
using testing::TableReader;
using enum testing::ReadPath;

// Reduces a fromJson result to "ok" or its error text, so table rows can compare plain strings.
template <typename Request>
std::string outcomeOfRequest(std::string_view text) {
  auto request = Request::fromJson(text);
  return request ? "ok" : request.error().toString();
}

constexpr TableReader kPhrases{"phrase request", outcomeOfRequest<AssociatedPhraseRequest>, nullptr};
constexpr TableReader kCollections{"collection request", outcomeOfRequest<AssociatedCollectionsRequest>, nullptr};

// Both request types accept an object form and an array form. Every member of the collections
// request has a default, so {} and [] succeed. Its order member takes either a lower-case name or
// a single-key map whose value is null; null, an empty map or a number fails as "expected value".
// The phrase request needs head and collections, and only the third array element is optional.
// Errors carry a position, and an empty text reports column 0.
TEST(AssociatedRequests, ReadersFollowTheRequestForms) {
  const ReaderCase cases[] = {
      {kCollections, Text, "{}", "ok"},
      {kCollections, Text, "[]", "ok"},
      {kCollections, Text, R"({"order":"source"})", "ok"},
      {kCollections, Text, R"(["source"])", "ok"},
      {kCollections, Text, R"({"order":{"source":null}})", "ok"},
      {kCollections, Text, " \n\t{\"order\" : \"display\"}\r\n ", "ok"},
      {kCollections, Text, R"({"order":"Source"})",
       "unknown variant `Source`, expected `display` or `source` at line 1 column 17"},
      {kCollections, Text, R"({"order":null})", "expected value at line 1 column 10"},
      {kCollections, Text, R"({"order":{}})", "expected value at line 1 column 11"},
      {kCollections, Text, R"({"order":5})", "expected value at line 1 column 10"},
      {kCollections, Text, R"({"order":{"source":{}}})", "invalid type: map, expected unit at line 1 column 19"},
      {kCollections, Text, R"(["display","source"])", "trailing characters at line 1 column 12"},
      {kCollections, Text, R"({"order":"display","x":1})", "unknown field `x`, expected `order` at line 1 column 22"},
      {kCollections, Text, R"({"order":"display","order":"source"})", "duplicate field `order` at line 1 column 26"},
      {kCollections, Text, "5",
       "invalid type: integer `5`, expected struct AssociatedCollectionsRequest at line 1 column 1"},
      {kCollections, Text, "null",
       "invalid type: null, expected struct AssociatedCollectionsRequest at line 1 column 4"},
      {kCollections, Text, "", "EOF while parsing a value at line 1 column 0"},
      {kCollections, Text, "{} x", "trailing characters at line 1 column 4"},
      {kPhrases, Text, R"({"head":"a","collections":[]})", "ok"},
      {kPhrases, Text, R"(["a",["s"]])", "ok"},
      {kPhrases, Text, R"(["",[""],false])", "ok"},
      {kPhrases, Text, R"({"omit_empty_suffixes":true,"collections":["s","t"],"head":"中"})", "ok"},
      {kPhrases, Text, R"(["a"])",
       "invalid length 1, expected struct AssociatedPhraseRequest with 3 elements at line 1 column 5"},
      {kPhrases, Text, "[]",
       "invalid length 0, expected struct AssociatedPhraseRequest with 3 elements at line 1 column 2"},
      {kPhrases, Text, R"(["a",["s"],true,1])", "trailing characters at line 1 column 17"},
      {kPhrases, Text, "{}", "missing field `head` at line 1 column 2"},
      {kPhrases, Text, R"({"head":"a"})", "missing field `collections` at line 1 column 12"},
      {kPhrases, Text, R"({"x":1})",
       "unknown field `x`, expected one of `head`, `collections`, `omit_empty_suffixes` at line 1 column 4"},
      {kPhrases, Text, R"({"head":"a","head":"b"})", "duplicate field `head` at line 1 column 18"},
      {kPhrases, Text, R"({"head":null})", "invalid type: null, expected a string at line 1 column 12"},
      {kPhrases, Text, R"(["a",null])", "invalid type: null, expected a sequence at line 1 column 9"},
      {kPhrases, Text, R"(["a",[1]])", "invalid type: integer `1`, expected a string at line 1 column 7"},
      {kPhrases, Text, R"(["a",[],null])", "invalid type: null, expected a boolean at line 1 column 12"},
      {kPhrases, Text, R"("a")",
       "invalid type: string \"a\", expected struct AssociatedPhraseRequest at line 1 column 3"},
      {kPhrases, Text, "", "EOF while parsing a value at line 1 column 0"},
      {kPhrases, Text, R"(["a",[]] [])", "trailing characters at line 1 column 10"},
  };
  testing::runReaderCases(cases);
}

// These cases check the values that were read, not just success. A missing order defaults to
// Display, and Source is reached through each of the name, array and single-key-map forms.
TEST(AssociatedRequests, ReadRequestsCarryTheirValues) {
  struct OrderCase {
    std::string_view text;
    CollectionOrder order;
  };
  const OrderCase orders[] = {
      {"{}", CollectionOrder::Display},
      {"[]", CollectionOrder::Display},
      {R"({"order":"display"})", CollectionOrder::Display},
      {R"({"order":"source"})", CollectionOrder::Source},
      {R"(["source"])", CollectionOrder::Source},
      {R"({"order":{"source":null}})", CollectionOrder::Source},
  };
  for (const OrderCase& c : orders) {
    auto request = AssociatedCollectionsRequest::fromJson(c.text);
    ASSERT_TRUE(request) << c.text;
    EXPECT_EQ(request->order, c.order) << c.text;
  }

  // When omit_empty_suffixes is absent, in either the object form or a two-element array, it is
  // false.
  auto defaults = AssociatedPhraseRequest::fromJson(R"({"head":"a","collections":[]})");
  ASSERT_TRUE(defaults);
  EXPECT_EQ(*defaults, (AssociatedPhraseRequest{"a", {}, false}));
  auto array = AssociatedPhraseRequest::fromJson(R"(["a",["s"]])");
  ASSERT_TRUE(array);
  EXPECT_EQ(*array, (AssociatedPhraseRequest{"a", {"s"}, false}));
  auto full =
      AssociatedPhraseRequest::fromJson(R"({"omit_empty_suffixes":true,"collections":["s","t"],"head":"\u4e2d"})");
  ASSERT_TRUE(full);
  EXPECT_EQ(*full, (AssociatedPhraseRequest{"中", {"s", "t"}, true}));

  // fieldFromKey gives a member's index, which is also its slot in the array form:
  // omit_empty_suffixes is third, so its index is 2.
  EXPECT_EQ(AssociatedPhraseRequest::fieldFromKey("omit_empty_suffixes").value(), 2u);
  // Keys match case-sensitively, and a key lookup on its own reports no position.
  EXPECT_EQ(AssociatedCollectionsRequest::fieldFromKey("Order").error().toString(),
            "unknown field `Order`, expected `order`");
  // enumFromName takes the lower-case variant name used in request texts.
  EXPECT_EQ(enumFromName<CollectionOrder>("source").value(), CollectionOrder::Source);
}

}  // namespace
}  // namespace quillmark

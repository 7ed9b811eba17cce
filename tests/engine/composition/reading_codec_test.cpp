// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/composition/reading_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/composition/bopomofo.h"

namespace quillmark {
namespace {

using Kind = ReadingCodecErrorKind;

// The whole result a successful encode or decode must give: the key string, the canonical reading
// and the syllable count. The count includes empty syllables, so "0000" decodes to count 2 even
// when its reading is "".
struct Expected {
  std::string_view qstring;
  std::string_view reading;
  std::uint64_t count;
};

// ASSERT inside a helper returns only from the helper. A failed call therefore prints its
// described error and skips the field checks, and the caller's loop still goes on to the next
// case.
void expectResult(const Result<ReadingCodecResult, ReadingCodecError>& result, const Expected& expected) {
  ASSERT_TRUE(result) << describeReadingCodecError(result.error());
  EXPECT_EQ(result->qstring, expected.qstring);
  EXPECT_EQ(result->reading, expected.reading);
  EXPECT_EQ(result->syllableCount, expected.count);
}

// Argument order follows the brace order of EncodeOptions: separator, component policy,
// empty-syllable policy, then the phonetic requirement. DefaultOptions checks this order against
// EncodeOptions().
EncodeOptions encodeOptions(EncodeSeparator separator, ComponentPolicy components, EmptySyllablePolicy empty,
                            bool requirePhonetic = false) {
  // requirePhonetic defaults to false, so most table rows pass only three values.
  return {separator, components, empty, requirePhonetic};
}

// Shorthands for the option values in the tables below.
constexpr auto kComma = EncodeSeparator::Comma;
constexpr auto kWhitespace = EncodeSeparator::Whitespace;
constexpr auto kReplace = ComponentPolicy::ReplaceKnown;
constexpr auto kUnique = ComponentPolicy::UniqueKnown;
constexpr auto kSkip = EmptySyllablePolicy::Skip;
constexpr auto kReject = EmptySyllablePolicy::Reject;
// DecodeOptions take separator, query policy, odd-tail policy and omitLeadingEmpty in that order.
// Fields left out keep the defaults that DefaultOptions checks.
constexpr DecodeOptions kSpaceSeparated{DecodeSeparator::Space};
constexpr DecodeOptions kCanonical{DecodeSeparator::Comma, QueryPolicy::Canonical};
// Ignore drops a final odd byte instead of failing with IncompleteKey.
constexpr DecodeOptions kIgnoreTail{DecodeSeparator::Comma, QueryPolicy::PrintableModulo, OddTailPolicy::Ignore};
// The fourth field drops the separator a leading empty syllable would produce; later empty
// syllables still show.
constexpr DecodeOptions kOmitLeading{DecodeSeparator::Comma, QueryPolicy::PrintableModulo, OddTailPolicy::Reject, true};

// UnknownComponent and DuplicateComponentClass append the offending character as UTF-8. An unknown
// space therefore ends its message with two spaces.
TEST(ReadingCodec, DescribesEveryError) {
  struct Case {
    ReadingCodecError error;
    std::string_view message;
  };
  const Case cases[] = {
      {{Kind::InputContainsNul}, "reading codec input contains NUL"},
      {{Kind::UnknownComponent, U' '}, "unknown phonetic component:  "},
      {{Kind::UnknownComponent, U'馬'}, "unknown phonetic component: 馬"},
      {{Kind::DuplicateComponentClass, U'ㄇ'}, "duplicate phonetic component class: ㄇ"},
      {{Kind::EmptySyllable}, "reading contains an empty syllable"},
      {{Kind::MissingPhoneticComponent}, "reading syllable needs a phonetic component"},
      {{Kind::IncompleteKey}, "phonetic query has an incomplete two-byte key"},
      {{Kind::InvalidKey}, "phonetic query contains an invalid two-byte key"},
  };
  for (const Case& c : cases) EXPECT_EQ(describeReadingCodecError(c.error), c.message);
}

// A {} in the tables below means exactly these values: comma, ReplaceKnown, Skip and no phonetic
// requirement for encoding; comma, PrintableModulo, Reject and no omission for decoding.
TEST(ReadingCodec, DefaultOptions) {
  EXPECT_EQ(EncodeOptions(),
            encodeOptions(EncodeSeparator::Comma, ComponentPolicy::ReplaceKnown, EmptySyllablePolicy::Skip, false));
  const DecodeOptions decode;
  EXPECT_EQ(decode.separator, DecodeSeparator::Comma);
  EXPECT_EQ(decode.query, QueryPolicy::PrintableModulo);
  EXPECT_EQ(decode.oddTail, OddTailPolicy::Reject);
  EXPECT_FALSE(decode.omitLeadingEmpty);
}

// Under the defaults, unknown characters such as spaces, Latin letters, digits and malformed bytes
// are dropped. Empty items are skipped, and components are rendered in canonical order whatever
// order they came in. For example, "ma3ㄇㄚˇ" loses m, a and 3 and encodes as the single key "KP".
TEST(ReadingCodec, Encodes) {
  struct Case {
    std::string_view reading;
    EncodeOptions options;
    Expected expected;
  };
  const Case cases[] = {
      {"ㄇㄚˇ", {}, {"KP", "ㄇㄚˇ", 1}},
      {"ˇㄚㄇ", {}, {"KP", "ㄇㄚˇ", 1}},  // any order in, canonical order out
      {"ㄇㄚˇ,ㄇㄚ", {}, {"KP<1", "ㄇㄚˇ,ㄇㄚ", 2}},
      {"ㄇㄚˇ,,ㄇㄚ", {}, {"KP<1", "ㄇㄚˇ,ㄇㄚ", 2}},
      {"", {}, {"", "", 0}},
      {",", {}, {"", "", 0}},
      {"ㄇㄚˇ, ㄇㄚ", {}, {"KP<1", "ㄇㄚˇ,ㄇㄚ", 2}},  // the space is unknown and ignored
      {"ㄇㄚˇ, ㄇㄚ", encodeOptions(kComma, kUnique, kReject), {"KP<1", "ㄇㄚˇ,ㄇㄚ", 2}},  // trimmed first
      {" \t\r\nㄇㄚˇ \n", encodeOptions(kComma, kUnique, kReject), {"KP", "ㄇㄚˇ", 1}},
      {"ㄇㄇ", {}, {"30", "ㄇ", 1}},
      {"ㄅㄇ", {}, {"30", "ㄇ", 1}},  // the later component of a class wins
      {"ˇ", {}, {"?O", "ˇ", 1}},
      {"ㄇㄚˇ ㄇㄚ", encodeOptions(kWhitespace, kReplace, kSkip), {"KP<1", "ㄇㄚˇ ㄇㄚ", 2}},
      {"\t\vㄇㄚˇ\f\r\n ㄇㄚ  ", encodeOptions(kWhitespace, kUnique, kReject), {"KP<1", "ㄇㄚˇ ㄇㄚ", 2}},
      {"", encodeOptions(kWhitespace, kReplace, kSkip), {"", "", 0}},
      {"ㄇㄚˇ,ㄇㄚ", encodeOptions(kWhitespace, kReplace, kSkip), {"KP", "ㄇㄚˇ", 1}},  // comma ignored, one item
      {"ma3ㄇㄚˇ", {}, {"KP", "ㄇㄚˇ", 1}},
      {"ㄙㄩㄦ˙", {}, {"|}", "ㄙㄩㄦ˙", 1}},
      {"\xffㄇ", {}, {"30", "ㄇ", 1}},  // a malformed byte is an unknown character
  };
  // SCOPED_TRACE tags every failure inside the helper with the input reading, which the helper
  // itself never sees.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    expectResult(readingCodecEncode(c.reading, c.options), c.expected);
  }
}

// The NUL check comes before splitting. That is why a lone NUL under whitespace and Reject reports
// InputContainsNul rather than EmptySyllable. Under ReplaceKnown with Reject, "x" is dropped first
// and leaves an empty item. A malformed byte is reported as U+FFFD.
TEST(ReadingCodec, EncodeErrors) {
  struct Case {
    std::string_view reading;
    EncodeOptions options;
    ReadingCodecError error;
  };
  // The explicit length keeps the embedded NUL: "ㄇ\0ㄚ" is 3 + 1 + 3 = 7 bytes, and a plain
  // string_view would stop after ㄇ.
  const Case cases[] = {
      {std::string_view("ㄇ\0ㄚ", 7), {}, {Kind::InputContainsNul}},
      {std::string_view("\0", 1), encodeOptions(kWhitespace, kUnique, kReject), {Kind::InputContainsNul}},
      {"ㄇㄚˇ,,ㄇㄚ", encodeOptions(kComma, kReplace, kReject), {Kind::EmptySyllable}},
      {"", encodeOptions(kComma, kReplace, kReject), {Kind::EmptySyllable}},
      {"", encodeOptions(kWhitespace, kReplace, kReject), {Kind::EmptySyllable}},  // no item at all
      {"x", encodeOptions(kComma, kReplace, kReject), {Kind::EmptySyllable}},
      {"ㄇㄚˇ, ㄇㄚ", encodeOptions(kComma, kUnique, kSkip), {Kind::UnknownComponent, U' '}},
      {"ㄇㄚ,x,ㄇ", encodeOptions(kComma, kUnique, kSkip), {Kind::UnknownComponent, U'x'}},
      {"ㄇㄇ", encodeOptions(kComma, kUnique, kSkip), {Kind::DuplicateComponentClass, U'ㄇ'}},
      {"ㄇㄚˇˊ", encodeOptions(kComma, kUnique, kSkip), {Kind::DuplicateComponentClass, U'ˊ'}},
      {"\xff", encodeOptions(kComma, kUnique, kSkip), {Kind::UnknownComponent, 0xFFFD}},
      {"ˇ", encodeOptions(kComma, kReplace, kSkip, true), {Kind::MissingPhoneticComponent}},
      {"ㄇ ˇ", encodeOptions(kWhitespace, kReplace, kSkip, true), {Kind::MissingPhoneticComponent}},
      // The first offending item decides.
      {"ˇ,ㄇㄇ", encodeOptions(kComma, kUnique, kReject, true), {Kind::MissingPhoneticComponent}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    const auto result = readingCodecEncode(c.reading, c.options);
    ASSERT_FALSE(result);
    // Errors compare by kind and character together, so a row also fails if the right kind names
    // the wrong character.
    EXPECT_EQ(result.error(), c.error) << describeReadingCodecError(result.error());
  }
}

// Every two bytes become one syllable. An empty syllable renders as nothing between separators, so
// "00KP" gives ",ㄇㄚˇ" with count 2. With kIgnoreTail, "KP<" decodes only "KP", but the qstring
// field echoes the input unchanged.
TEST(ReadingCodec, Decodes) {
  struct Case {
    std::string_view qstring;
    DecodeOptions options;
    Expected expected;
  };
  const Case cases[] = {
      {"KP<1", {}, {"KP<1", "ㄇㄚˇ,ㄇㄚ", 2}},
      {"KP<1", kSpaceSeparated, {"KP<1", "ㄇㄚˇ ㄇㄚ", 2}},
      {"KP<", kIgnoreTail, {"KP<", "ㄇㄚˇ", 1}},
      {"K", kIgnoreTail, {"K", "", 0}},
      {"", {}, {"", "", 0}},
      {"00KP", kOmitLeading, {"00KP", "ㄇㄚˇ", 2}},
      {"00KP", {}, {"00KP", ",ㄇㄚˇ", 2}},
      {"0000", {}, {"0000", ",", 2}},
      {"0000", kOmitLeading, {"0000", "", 2}},
      {"KP00<1", kOmitLeading, {"KP00<1", "ㄇㄚˇ,,ㄇㄚ", 3}},  // an empty syllable in the middle still separates
      {"}}", {}, {"}}", "", 1}},                               // 6160 wraps to the empty syllable
      {"~~", {}, {"~~", "ㄒㄩ", 1}},                           // 6240 - 6160 = 80: ㄒ and ㄩ
      {"|}", kCanonical, {"|}", "ㄙㄩㄦ˙", 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qstring);
    expectResult(readingCodecDecode(c.qstring, c.options), c.expected);
  }
}

// Only the kind is compared here. Length is judged first, so "/0K" fails as IncompleteKey even
// though '/' is not a key character. '/', DEL, space and UTF-8 lead bytes are all outside the key
// characters.
TEST(ReadingCodec, DecodeErrors) {
  struct Case {
    std::string_view qstring;
    DecodeOptions options;
    Kind kind;
  };
  // The literal is split in two because "\01" would be read as one octal escape; split, it gives
  // 'K', 'P', NUL, '1', four bytes.
  const Case cases[] = {
      {std::string_view("KP\0"
                        "1",
                        4),
       {},
       Kind::InputContainsNul},
      {std::string_view("K\0", 2), {}, Kind::InputContainsNul},
      {"KP<", {}, Kind::IncompleteKey},
      {"/0K", {}, Kind::IncompleteKey},  // the length is judged before the keys
      {"}}", kCanonical, Kind::InvalidKey},
      {"KP/0", {}, Kind::InvalidKey},
      {"KP/0", kCanonical, Kind::InvalidKey},
      {"0\x7f", {}, Kind::InvalidKey},
      {"0 ", kIgnoreTail, Kind::InvalidKey},
      {"\xe3\x84\x85\xe3", {}, Kind::InvalidKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qstring);
    const auto result = readingCodecDecode(c.qstring, c.options);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, c.kind);
  }
}

// One reading under all sixteen encode options: trimming happens only with comma and
// reject, an unknown character fails before the tone-only check, and splitting on
// white space leaves the comma inside an item.
TEST(ReadingCodec, EncodesUnderEveryOptionCombination) {
  // Split on commas, the items are "ㄇㄚˇ" and " ˇ". Split on white space, they are "ㄇㄚˇ," and "ˇ".
  // The tone-only second item trips requirePhonetic whenever nothing fails earlier.
  const std::string_view reading = "ㄇㄚˇ, ˇ";
  struct Case {
    EncodeOptions options;
    std::optional<Expected> expected;
    ReadingCodecError error;
  };
  const Expected commaJoined{"KP?O", "ㄇㄚˇ,ˇ", 2};
  const Expected spaceJoined{"KP?O", "ㄇㄚˇ ˇ", 2};
  // A default error is a placeholder, read only in rows whose expected result is empty.
  const ReadingCodecError none{};
  const ReadingCodecError missing{Kind::MissingPhoneticComponent};
  const Case cases[] = {
      {encodeOptions(kComma, kReplace, kSkip, false), commaJoined, none},
      {encodeOptions(kComma, kReplace, kSkip, true), std::nullopt, missing},
      {encodeOptions(kComma, kReplace, kReject, false), commaJoined, none},
      {encodeOptions(kComma, kReplace, kReject, true), std::nullopt, missing},
      {encodeOptions(kComma, kUnique, kSkip, false), std::nullopt, {Kind::UnknownComponent, U' '}},
      {encodeOptions(kComma, kUnique, kSkip, true), std::nullopt, {Kind::UnknownComponent, U' '}},
      {encodeOptions(kComma, kUnique, kReject, false), commaJoined, none},
      {encodeOptions(kComma, kUnique, kReject, true), std::nullopt, missing},
      {encodeOptions(kWhitespace, kReplace, kSkip, false), spaceJoined, none},
      {encodeOptions(kWhitespace, kReplace, kSkip, true), std::nullopt, missing},
      {encodeOptions(kWhitespace, kReplace, kReject, false), spaceJoined, none},
      {encodeOptions(kWhitespace, kReplace, kReject, true), std::nullopt, missing},
      {encodeOptions(kWhitespace, kUnique, kSkip, false), std::nullopt, {Kind::UnknownComponent, U','}},
      {encodeOptions(kWhitespace, kUnique, kSkip, true), std::nullopt, {Kind::UnknownComponent, U','}},
      {encodeOptions(kWhitespace, kUnique, kReject, false), std::nullopt, {Kind::UnknownComponent, U','}},
      {encodeOptions(kWhitespace, kUnique, kReject, true), std::nullopt, {Kind::UnknownComponent, U','}},
  };
  for (const Case& c : cases) {
    // The enums are cast to int so the trace shows each option as a number, in the same order as
    // encodeOptions' arguments.
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.options.separator) << static_cast<int>(c.options.components)
                                    << static_cast<int>(c.options.empty) << c.options.requirePhonetic);
    const auto result = readingCodecEncode(reading, c.options);
    if (c.expected) {
      expectResult(result, *c.expected);
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), c.error);
    }
  }
}

// One query under all sixteen decode options: an odd length fails before any pair is
// read; with the odd byte ignored, the wrapping pair decides between an error and an
// empty syllable, and empty syllables show only through the separators.
TEST(ReadingCodec, DecodesUnderEveryOptionCombination) {
  // The query is 7 bytes. Under Reject the odd length fails at once. Under Ignore the pairs are
  // "00", "KP" and "}}", and "}}" is rejected as InvalidKey by Canonical but wraps to the empty
  // syllable under PrintableModulo, giving three syllables.
  const std::string_view qstring = "00KP}}<";
  // Bit 0 picks the separator, bit 1 the query policy, bit 2 the odd-tail policy and bit 3
  // omitLeadingEmpty, so 0 through 15 visit every combination once.
  for (unsigned bits = 0; bits < 16; ++bits) {
    const DecodeOptions options{(bits & 1) ? DecodeSeparator::Space : DecodeSeparator::Comma,
                                (bits & 2) ? QueryPolicy::Canonical : QueryPolicy::PrintableModulo,
                                (bits & 4) ? OddTailPolicy::Ignore : OddTailPolicy::Reject, (bits & 8) != 0};
    SCOPED_TRACE(bits);
    const auto result = readingCodecDecode(qstring, options);
    if (options.oddTail == OddTailPolicy::Reject) {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().kind, Kind::IncompleteKey);
    } else if (options.query == QueryPolicy::Canonical) {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().kind, Kind::InvalidKey);
    } else {
      // The leading empty syllable from "00" shows as a leading separator unless omitted, while
      // the trailing one from "}}" always leaves a trailing separator.
      const std::string_view reading = options.separator == DecodeSeparator::Comma
                                           ? (options.omitLeadingEmpty ? "ㄇㄚˇ," : ",ㄇㄚˇ,")
                                           : (options.omitLeadingEmpty ? "ㄇㄚˇ " : " ㄇㄚˇ ");
      expectResult(result, {qstring, reading, 3});
    }
  }
}

// Every syllable but the empty one, joined as one reading, encodes to the
// concatenated keys and decodes back to the same reading under each separator.
TEST(ReadingCodec, EveryValidSyllableRoundTrips) {
  // Pairs each encode separator with the decode separator that reproduces it and with the text
  // used to join readings.
  struct Separators {
    EncodeSeparator encode;
    DecodeSeparator decode;
    std::string_view joiner;
  };
  const Separators separators[] = {{EncodeSeparator::Comma, DecodeSeparator::Comma, ","},
                                   {EncodeSeparator::Whitespace, DecodeSeparator::Space, " "}};
  for (const Separators& s : separators) {
    std::string reading;
    std::string qstring;
    // Value 0 is the empty syllable and is skipped, since it has no Zhuyin to encode. Each
    // remaining syllable is encoded alone with the strictest component and empty policies, must
    // give exactly its own key, and must decode canonically back to the same Zhuyin.
    for (unsigned n = 1; n < BopomofoSyllable::kQueryValueCount; ++n) {
      const BopomofoSyllable syllable = *BopomofoSyllable::fromQueryValue(n);
      const std::string zhuyin = syllable.toZhuyin();
      const EncodeOptions single{s.encode, ComponentPolicy::UniqueKnown, EmptySyllablePolicy::Reject};
      const auto one = readingCodecEncode(zhuyin, single);
      ASSERT_TRUE(one) << n;
      ASSERT_EQ(one->qstring, syllable.toQueryKey()) << n;
      const DecodeOptions decodeOne{s.decode, QueryPolicy::Canonical};
      const auto back = readingCodecDecode(one->qstring, decodeOne);
      ASSERT_TRUE(back) << n;
      ASSERT_EQ(back->reading, zhuyin) << n;
      // The joiner goes before every syllable but the first, matching the separator a decode would
      // emit.
      if (n > 1) reading += s.joiner;
      reading += zhuyin;
      syllable.appendQueryKey(qstring);
    }
    // Every key is first checked valid under Canonical, so the joined query must decode the same
    // way under PrintableModulo as well.
    for (const DecodeOptions& options :
         {DecodeOptions{s.decode, QueryPolicy::Canonical}, DecodeOptions{s.decode, QueryPolicy::PrintableModulo}}) {
      // Only the separator is set, so the whole reading is encoded under the default ReplaceKnown
      // and Skip policies.
      const auto encoded = readingCodecEncode(reading, EncodeOptions{s.encode});
      ASSERT_TRUE(encoded);
      EXPECT_EQ(encoded->qstring, qstring);
      EXPECT_EQ(encoded->syllableCount, BopomofoSyllable::kQueryValueCount - 1);
      const auto decoded = readingCodecDecode(encoded->qstring, options);
      ASSERT_TRUE(decoded);
      EXPECT_EQ(decoded->reading, reading);
      EXPECT_EQ(decoded->syllableCount, BopomofoSyllable::kQueryValueCount - 1);
    }
  }
}

}  // namespace
}  // namespace quillmark

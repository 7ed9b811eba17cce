// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/messages/phrase_records.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "engine/json/json_reader.h"
#include "engine/json/json_value.h"
#include "engine/json/json_writer.h"
#include "tests/support/reader_table.h"

namespace quillmark {
namespace {

using testing::ReaderCase;
using testing::ReadPath;
using testing::TableReader;
using testing::tableReader;
using enum ReadPath;

// Each constant pairs the streaming list reader and the parsed-value list reader of one record
// type, under a label.
constexpr TableReader kUnigrams = tableReader<&Unigram::listFromJson, &Unigram::listFromJsonValue>("unigrams");
constexpr TableReader kBigrams = tableReader<&Bigram::listFromJson, &Bigram::listFromJsonValue>("bigrams");

TEST(PhraseRecords, ReadersFollowTheRecordForms) {
  const ReaderCase cases[] = {
      {kUnigrams, Both, "[]", "ok"},
      {kUnigrams, Both, " [ ] ", "ok"},
      {kUnigrams, Text, "null", "invalid type: null, expected a sequence at line 1 column 4"},
      {kUnigrams, Value, "null", "invalid type: null, expected a sequence"},
      {kUnigrams, Value, R"({"qstring":"a"})", "invalid type: map, expected a sequence"},
      {kUnigrams, Text, "[null]", "invalid type: null, expected struct Unigram at line 1 column 5"},
      {kUnigrams, Value, "[null]", "invalid type: null, expected struct Unigram"},
      {kUnigrams, Text, "[5]", "invalid type: integer `5`, expected struct Unigram at line 1 column 2"},
      {kUnigrams, Value, R"(["a"])", "invalid type: string \"a\", expected struct Unigram"},
      {kBigrams, Text, "[null]", "invalid type: null, expected struct Bigram at line 1 column 5"},
      {kBigrams, Value, "[true]", "invalid type: boolean `true`, expected struct Bigram"},
      // Object form, array form, keys in reverse order.
      {kUnigrams, Both, R"([{"qstring":"a","current":"b","probability":0,"backoff":-3}])", "ok"},
      {kUnigrams, Both, R"([["a","b",0,-3]])", "ok"},
      {kUnigrams, Both, R"([{"backoff":-3,"probability":0,"current":"b","qstring":"a"}])", "ok"},
      {kUnigrams, Both, R"([["a","b",1E-7,1e+2],["a","b",12,-0.5],["","",-0,18446744073709551616]])", "ok"},
      {kUnigrams, Both, R"([{"\u0071string":"a","current":"b","probability":0,"backoff":0}])", "ok"},
      {kBigrams, Both, R"([{"qstring":"a b","previous":"","current":"c","probability":-1.5}])", "ok"},
      {kBigrams, Both, R"([["a b","x","c",-1.5]])", "ok"},
      // Wrong kinds in fields; a double never takes a string or null.
      {kUnigrams, Text, R"([{"qstring":"a","current":"b","probability":"-3","backoff":0}])",
       "invalid type: string \"-3\", expected f64 at line 1 column 48"},
      {kUnigrams, Value, R"([{"qstring":"a","current":"b","probability":"-3","backoff":0}])",
       "invalid type: string \"-3\", expected f64"},
      {kUnigrams, Text, R"([["a","b",null,0]])", "invalid type: null, expected f64 at line 1 column 14"},
      {kUnigrams, Value, R"([["a","b",0,null]])", "invalid type: null, expected f64"},
      {kBigrams, Text, R"([[1,"","c",0]])", "invalid type: integer `1`, expected a string at line 1 column 3"},
      {kBigrams, Value, R"([["a",null,"c",0]])", "invalid type: null, expected a string"},
      // Unknown, duplicate and missing keys.
      {kUnigrams, Text, R"([{"qstring":"a","score":1}])",
       "unknown field `score`, expected one of `qstring`, `current`, `probability`, `backoff` at line 1 column 23"},
      {kUnigrams, Value, R"([{"score":1,"qstring":"a"}])",
       "unknown field `score`, expected one of `qstring`, `current`, `probability`, `backoff`"},
      {kBigrams, Value, R"([{"score":1}])",
       "unknown field `score`, expected one of `qstring`, `previous`, `current`, `probability`"},
      {kBigrams, Text, R"([{"QString":1}])",
       "unknown field `QString`, expected one of `qstring`, `previous`, `current`, `probability` at line 1 column 11"},
      {kUnigrams, Value, R"([{"QString":"a"}])",
       "unknown field `QString`, expected one of `qstring`, `current`, `probability`, `backoff`"},
      {kUnigrams, Text, R"([{"current":"b"}])", "missing field `qstring` at line 1 column 16"},
      {kUnigrams, Text, R"([{"qstring":"a","current":"b"}])", "missing field `probability` at line 1 column 30"},
      {kUnigrams, Value, R"([{"qstring":"a","current":"b"}])", "missing field `probability`"},
      {kBigrams, Value, R"([{"qstring":"a","current":"b"}])", "missing field `previous`"},
      {kUnigrams, Text, R"([{"qstring":"a","qstring":5}])", "duplicate field `qstring` at line 1 column 25"},
      {kUnigrams, Value, R"([{"qstring":"a","qstring":"a"}])", "duplicate field `qstring`"},
      // Array form of the wrong length.
      {kUnigrams, Text, R"([["a","b",0]])",
       "invalid length 3, expected struct Unigram with 4 elements at line 1 column 12"},
      {kUnigrams, Value, R"([["a","b",0]])", "invalid length 3, expected struct Unigram with 4 elements"},
      {kUnigrams, Text, "[[]]", "invalid length 0, expected struct Unigram with 4 elements at line 1 column 3"},
      {kBigrams, Value, "[[]]", "invalid length 0, expected struct Bigram with 4 elements"},
      {kUnigrams, Text, R"([["a","b",0,0,0]])", "trailing characters at line 1 column 15"},
      {kUnigrams, Text, R"([["a","b",0,0,]])", "trailing comma at line 1 column 15"},
      {kUnigrams, Value, R"([["a","b",0,0,0]])", "invalid length 5, expected 4 elements in sequence"},
      {kBigrams, Value, R"([["a","b","c",0,0]])", "invalid length 5, expected 4 elements in sequence"},
      {kUnigrams, Value, R"([["a","b","x",0,0]])", "invalid type: string \"x\", expected f64"},
      // Syntax faults of the JSON reader.
      {kUnigrams, Text, R"([["a","b",1e400,0]])", "number out of range at line 1 column 15"},
      {kUnigrams, Text, "[", "EOF while parsing a list at line 1 column 1"},
      {kUnigrams, Text, "[{\"qstring\":", "EOF while parsing a value at line 1 column 12"},
      {kUnigrams, Text, "", "EOF while parsing a value at line 1 column 0"},
  };
  // Runs every case on the path or paths it names.
  testing::runReaderCases(cases);
}

// The three forms differ only in layout and key order. Each must give the same single record on
// both paths.
TEST(PhraseRecords, ReadValuesAreTheGivenNumbers) {
  const std::string_view forms[] = {
      R"([{"qstring":"a","current":"b","probability":0,"backoff":-3}])",
      R"([["a","b",0,-3]])",
      R"([{"backoff":-3,"probability":0,"current":"b","qstring":"a"}])",
  };
  const std::vector<Unigram> expected = {{"a", "b", 0.0, -3.0}};
  for (std::string_view text : forms) {
    testing::expectReadOnBothPaths<&Unigram::listFromJson, &Unigram::listFromJsonValue>(text, expected);
  }
  // A literal -0 keeps its sign bit once read. signbit tells it apart from +0, which == would not.
  auto negativeZero = Unigram::listFromJsonValue(*parseJson(R"([["a","b",-0,12]])"));
  ASSERT_TRUE(negativeZero);
  EXPECT_TRUE(std::signbit((*negativeZero)[0].probability));
  EXPECT_EQ((*negativeZero)[0].backoff, 12.0);

  // In Bigram, previous is field 1, after qstring.
  auto keys = Bigram::fieldFromKey("previous");
  ASSERT_TRUE(keys);
  EXPECT_EQ(*keys, 1u);
  // In Unigram, backoff is field 3. The lookup is case sensitive, so "Backoff" fails with the list
  // of expected keys.
  EXPECT_EQ(Unigram::fieldFromKey("backoff").value(), 3u);
  EXPECT_EQ(Unigram::fieldFromKey("Backoff").error().toString(),
            "unknown field `Backoff`, expected one of `qstring`, `current`, `probability`, `backoff`");
}

// Writes one Unigram whose only varying field is the probability, so each expected text differs
// only in that number.
std::string unigramText(double probability) { return testing::writtenJson(Unigram{"a", "b", probability, 0.0}); }

// Each double is written in the shortest form that reads back to the same value. A whole number
// keeps ".0". NaN and both infinities become null. The cases place the switch to exponent form
// between 1.5e-5 and 1.5e-6 at the small end, and between 1.5e15 and 1.5e16 at the large end. A
// positive exponent carries a "+".
TEST(PhraseRecords, WritesNumbersInTheShortestForm) {
  struct Case {
    double value;
    std::string_view text;
  };
  const Case cases[] = {
      {-3.0, "-3.0"},
      {-0.5, "-0.5"},
      {1e-7, "1e-7"},
      {1.234567890123456789e19, "1.2345678901234567e+19"},
      {100.0, "100.0"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
      {1.5e-5, "0.000015"},
      {1.5e-6, "1.5e-6"},
      {1.5e15, "1500000000000000.0"},
      {1.5e16, "1.5e+16"},
      {0.1, "0.1"},
      {0.30000000000000004, "0.30000000000000004"},
      {-0.0, "-0.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unigramText(c.value), std::string(R"({"qstring":"a","current":"b","probability":)") +
                                        std::string(c.text) + R"(,"backoff":0.0})")
        << c.text;
  }
}

TEST(PhraseRecords, WritesListsCompactWithEscapedStrings) {
  std::string out;
  JsonWriter writer(out);
  writer.beginArray();
  Unigram{"ab", "中文\t", -2.5, 0.0}.toJson(writer);
  Unigram{"q\"\\", "\x01\x08\x0c/\x7f", 1e-7, -1.0}.toJson(writer);
  writer.endArray();
  EXPECT_EQ(out, R"([{"qstring":"ab","current":"中文\t","probability":-2.5,"backoff":0.0},)"
                 R"({"qstring":"q\"\\","current":"\u0001\b\f/)"
                 "\x7f"
                 R"(","probability":1e-7,"backoff":-1.0}])");

  out.clear();
  JsonWriter bigrams(out);
  bigrams.beginArray();
  Bigram{"a b", "", "c", -1.5}.toJson(bigrams);
  bigrams.endArray();
  // An empty string is written as "" and not left out. A space inside qstring is kept as it is.
  EXPECT_EQ(out, R"([{"qstring":"a b","previous":"","current":"c","probability":-1.5}])");

  // A score written as null cannot be read back.
  auto nan = Unigram::listFromJsonValue(*parseJson("[" + unigramText(std::nan("")) + "]"));
  // NaN is written as null, and the f64 field rejects null, so the read fails with a type error.
  ASSERT_FALSE(nan);
  EXPECT_EQ(nan.error().toString(), "invalid type: null, expected f64");
}

// Any finite double, the text of any string: writing a list and reading it
// back on either path gives the same records, numbers bit for bit.
TEST(PhraseRecords, WrittenListsReadBackBitForBit) {
  // A fixed seed makes every run draw the same records, so any failure repeats.
  std::mt19937_64 random(20240611);
  std::uint64_t draws = 0;
  auto randomDouble = [&] {
    // Every fourth draw is a subnormal (exponent bits all zero), which random
    // bit patterns would hardly ever give.
    const std::uint64_t mask = ++draws % 4 == 0 ? 0x800fffffffffffffu : ~std::uint64_t{0};
    // An unmasked pattern with an all-ones exponent is an infinity or NaN, which would be written
    // as null. The loop draws again until the value is finite.
    while (true) {
      const double x = std::bit_cast<double>(random() & mask);
      if (std::isfinite(x)) return x;
    }
  };
  // Each text has zero to five pieces. The pieces include characters that must be escaped, raw
  // \x7f and slash, and two-, three- and four-byte UTF-8, so both escaping and multi-byte reading
  // are exercised.
  auto randomText = [&] {
    static constexpr std::string_view kPieces[] = {"a",    "中", "\"",   "\\", "\t", "\x01",
                                                   "\x1f", "/",  "\x7f", " ",  "é",  "𝄞"};
    std::string text;
    for (std::uint64_t n = random() % 6; n > 0; --n) text += kPieces[random() % std::size(kPieces)];
    return text;
  };
  // These are edge doubles: both zeros, the smallest subnormal, the smallest normal and the
  // subnormal just below it, the two extremes, and a literal past 2^53 that rounds to a
  // neighbouring double. Pairs such as 1e15 and 1e16, and 1e-5 and the value just below it,
  // straddle the switches between plain and exponent notation.
  const double specials[] = {
      -0.0,
      0.0,
      std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::min(),
      std::nextafter(std::numeric_limits<double>::min(), 0.0),
      std::numeric_limits<double>::max(),
      std::numeric_limits<double>::lowest(),
      9007199254740993.0,
      1e15,
      1e16,
      1e-5,
      9.999999999999999e-6,
      123456789012345680000.0,
      0.1,
  };
  std::vector<Unigram> unigrams;
  std::vector<Bigram> bigrams;
  // Each special is used once as a probability. Its negation goes into backoff, so both signs are
  // written.
  for (double x : specials) {
    unigrams.push_back({randomText(), randomText(), x, -x});
    bigrams.push_back({randomText(), randomText(), randomText(), x});
  }
  // The random records follow the specials, so the lists keep a fixed order that the readers must
  // preserve.
  for (int i = 0; i < 2000; ++i) {
    unigrams.push_back({randomText(), randomText(), randomDouble(), randomDouble()});
    bigrams.push_back({randomText(), randomText(), randomText(), randomDouble()});
  }

  // Each list is written as one compact array, the same form the readers take.
  std::string unigramJson;
  JsonWriter uw(unigramJson);
  uw.beginArray();
  for (const Unigram& u : unigrams) u.toJson(uw);
  uw.endArray();
  std::string bigramJson;
  JsonWriter bw(bigramJson);
  bw.beginArray();
  for (const Bigram& b : bigrams) b.toJson(bw);
  bw.endArray();

  // Comparing bit patterns separates -0.0 from 0.0 and catches any change in the last digit, which
  // == on doubles could miss.
  auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  auto sameUnigrams = [&](const std::vector<Unigram>& read) {
    // This ASSERT returns only from the lambda. It stops the element loop when the sizes differ,
    // so indexing stays in range.
    ASSERT_EQ(read.size(), unigrams.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i].qstring, unigrams[i].qstring);
      EXPECT_EQ(read[i].current, unigrams[i].current);
      EXPECT_EQ(bits(read[i].probability), bits(unigrams[i].probability)) << unigrams[i].probability;
      EXPECT_EQ(bits(read[i].backoff), bits(unigrams[i].backoff)) << unigrams[i].backoff;
    }
  };
  auto sameBigrams = [&](const std::vector<Bigram>& read) {
    ASSERT_EQ(read.size(), bigrams.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i].qstring, bigrams[i].qstring);
      EXPECT_EQ(read[i].previous, bigrams[i].previous);
      EXPECT_EQ(read[i].current, bigrams[i].current);
      EXPECT_EQ(bits(read[i].probability), bits(bigrams[i].probability)) << bigrams[i].probability;
    }
  };

  // Each list is read by both readers, and each result goes through the same comparison.
  testing::checkReadOnBothPaths<&Unigram::listFromJson, &Unigram::listFromJsonValue>(unigramJson, sameUnigrams);
  testing::checkReadOnBothPaths<&Bigram::listFromJson, &Bigram::listFromJsonValue>(bigramJson, sameBigrams);
}

}  // namespace
}  // namespace quillmark

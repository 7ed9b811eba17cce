// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/composition/table_lookup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/composition/common_characters.h"
#include "shared/utf8.h"
#include "tests/support/model_test.h"

namespace quillmark {
namespace {

using Texts = std::vector<std::string>;

// Encodes one code point as a UTF-8 string.
std::string utf8(char32_t c) {
  std::string out;
  appendUtf8(out, c);
  return out;
}

// Compatibility ideographs, used to check that a value and its folded twin are not both listed in
// prefix mode.
const std::string kCompatCar = utf8(0xF902);  // folds to 車 (rank 242)
const std::string kCompatKi = utf8(0xF900);   // folds to 豈 (unranked)

// A filter whose answers come from a function, recording every text it is asked about.
struct RecordingFilter {
  // Accepts every text unless a test replaces it.
  std::function<bool(const std::string&)> keep = [](const std::string&) { return true; };
  Texts asked;
  // The callback context is this object's address, so a RecordingFilter must stay where it was
  // built; keep and asked are declared first so they are constructed before the filter.
  std::shared_ptr<const CandidateFilter> filter = CandidateFilter::fromCallback(answer, this);

  // Records the text by pointer and length, then answers 1 to keep it or 0 to drop it.
  static int answer(void* context, const char* text, std::size_t length) {
    auto* self = static_cast<RecordingFilter*>(context);
    self->asked.emplace_back(text, length);
    return self->keep(self->asked.back()) ? 1 : 0;
  }
};

// An absent wildcard in either slot turns that wildcard off.
TableLookupOptions withWildcards(std::optional<char32_t> one, std::optional<char32_t> many) {
  TableLookupOptions options;
  options.wildcards = TableWildcards{one, many};
  return options;
}

TableLookupOptions withPunctuation(PunctuationStyle style) {
  TableLookupOptions options;
  options.punctuation = style;
  return options;
}

TableLookupOptions withPrefix() {
  TableLookupOptions options;
  options.prefixCandidates = true;
  return options;
}

class TableLookup : public tinkle::test_support::ModelTest {};

// Lookups without prefix mode: candidates and exact candidates are the same list.
TEST_F(TableLookup, ExactWildcardAndPunctuationQueries) {
  // Adds rows to the test model: stored codes holding '[' and '*' check that those characters can
  // match literally.
  SqliteConnection& db = open(
      "INSERT INTO \"Generic-cj-cin\" VALUES ('a[b', '甲'), ('axb', '乙'), ('a*', '星');"
      "INSERT INTO \"Generic-simplex-cin\" VALUES ('a*', '星');");
  struct Case {
    const char* name;
    CinTable table;
    std::string code;
    TableLookupOptions options;
    Texts expected;
  };
  // Everything under a two-key Simplex code, in query order; "**" matches them all.
  const Texts allSimplex = {"1234567890", "日", "月", "弓", "口", "廿", "日", "曰", "月", "昌",
                            "晶",         "間", "明", "閒", "門", "問", "開", "朋", "星"};
  // A lone '*' is literal, so it finds nothing in the code table, yet with a punctuation style it
  // finds the punctuation value. Punctuation lookups apply only to table codes that match
  // punctuation rows: a letter code still reads the code table, and Bopomofo gets no punctuation.
  const Case cases[] = {
      {"exact", CinTable::Cangjie, "a", {}, {"日", "曰"}},
      {"unknown code", CinTable::Cangjie, "zzzz", {}, {}},
      {"many wildcard", CinTable::Cangjie, "an*", {}, {"門", "問", "間", "閒", "開"}},
      {"single wildcard", CinTable::Cangjie, "an?", {}, {"問", "間", "閒"}},
      {"literal bracket", CinTable::Cangjie, "a[*", {}, {"甲"}},
      {"lone many wildcard is literal", CinTable::Cangjie, "*", {}, {}},
      {"Simplex has no default wildcards", CinTable::Simplex, "a*", {}, {"星"}},
      {"Simplex with wildcards",
       CinTable::Simplex,
       "a?",
       withWildcards(U'?', U'*'),
       {"昌", "晶", "間", "明", "閒", "門", "問", "開", "星"}},
      {"custom wildcards make '*' literal", CinTable::Simplex, "a*", withWildcards(U'.', U'%'), {"星"}},
      {"custom many wildcard", CinTable::Simplex, "b%", withWildcards(U'.', U'%'), {"月", "朋"}},
      {"only the single wildcard",
       CinTable::Cangjie,
       "a?",
       withWildcards(U'?', std::nullopt),
       {"昌", "明", "門", "星"}},
      {"wildcards off", CinTable::Cangjie, "a*", withWildcards(std::nullopt, std::nullopt), {"星"}},
      {"every key", CinTable::Simplex, "**", withWildcards(U'?', U'*'), allSimplex},
      {"wildcards given for Bopomofo", CinTable::Bopomofo, "9?", withWildcards(U'?', U'*'), {"中", "忠", "鐘"}},
      {"Bopomofo default has none", CinTable::Bopomofo, "9>", {}, {"中", "忠", "鐘"}},
      {"punctuation mixed", CinTable::Cangjie, "[", withPunctuation(PunctuationStyle::Mixed), {"「", "『"}},
      {"punctuation half", CinTable::Simplex, ",", withPunctuation(PunctuationStyle::Half), {","}},
      {"punctuation original", CinTable::Cangjie, ",", {}, {}},
      {"lone wildcard asks punctuation", CinTable::Cangjie, "*", withPunctuation(PunctuationStyle::Mixed), {"＊"}},
      {"lone wildcard asks half-width punctuation",
       CinTable::Cangjie,
       "*",
       withPunctuation(PunctuationStyle::Half),
       {"*"}},
      {"no punctuation: code table", CinTable::Cangjie, "a", withPunctuation(PunctuationStyle::Half), {"日", "曰"}},
      {"wildcard before punctuation",
       CinTable::Cangjie,
       "??",
       withPunctuation(PunctuationStyle::Mixed),
       {"昌", "明", "門", "朋", "星"}},
      {"no punctuation for Bopomofo", CinTable::Bopomofo, ",", withPunctuation(PunctuationStyle::Mixed), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = lookupTableCodeUnfiltered(db, c.table, c.code, c.options);
    ASSERT_TRUE(result) << result.error().toString();
    // Without prefix mode both lists must be identical.
    EXPECT_EQ(result->candidates, c.expected);
    EXPECT_EQ(result->exactCandidates, c.expected);
  }
}

// Builds a glob pattern: the chosen single and many wildcards become '?' and '*', and any literal
// '*', '?' or '[' is wrapped in brackets, while ']' stays as it is.
TEST(WildcardCodeToGlob, TranslatesWildcardsAndBracketsLiterals) {
  struct Case {
    std::optional<char32_t> single;
    std::optional<char32_t> many;
    std::string code;
    std::string pattern;
  };
  // When both wildcards are the same character it becomes '?'; a non-ASCII single wildcard also
  // works; with both wildcards off, every glob character is bracketed.
  const Case cases[] = {
      {U'?', U'*', "a*", "a*"},
      {U'?', U'*', "a?b", "a?b"},
      {U'?', U'*', "a[*", "a[[]*"},
      {U'?', U'*', "]x]", "]x]"},
      {U'.', U'%', "a*?.%", "a[*][?]?*"},
      {U'x', U'x', "axb", "a?b"},  // the single wildcard wins
      {std::nullopt, std::nullopt, "*?[", "[*][?][[]"},
      {U'中', std::nullopt, "中a文", "?a文"},
      {U'?', U'*', "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(wildcardCodeToGlob(c.single, c.many, c.code), c.pattern) << c.code;
}

TEST_F(TableLookup, PrefixCandidatesFollowTheExactOnesByRank) {
  // A letter code in the mixed-width punctuation table: its values replace the code table's.
  SqliteConnection& db = open("INSERT INTO \"Punctuations-cj-mixedwidth-cin\" VALUES ('ab', '〔');");
  struct Case {
    std::string code;
    PunctuationStyle punctuation;
    Texts exact;
    Texts candidates;
  };
  // Exact matches come first in stored order; then longer codes sharing the prefix follow by
  // ascending rank, and unranked ones follow in query order. With the Mixed style, "ab" takes 〔
  // from the punctuation table in place of 明, but the prefix candidate 盟 still follows.
  const Case cases[] = {
      // 時 52, 問 139, 開 140, 間 162, 門 264, 明 392, 暗 1061; then the unranked in query order.
      {"a",
       PunctuationStyle::Original,
       {"日", "曰"},
       {"日", "曰", "時", "問", "開", "間", "門", "明", "暗", "昌", "晶", "閒", "盟", "晴"}},
      {"an", PunctuationStyle::Original, {"門"}, {"門", "問", "開", "間", "閒"}},
      {"ab", PunctuationStyle::Original, {"明"}, {"明", "盟"}},
      {"anmt", PunctuationStyle::Original, {"開"}, {"開"}},
      {"q", PunctuationStyle::Original, {}, {}},
      {"an", PunctuationStyle::Half, {"門"}, {"門", "問", "開", "間", "閒"}},
      {"ab", PunctuationStyle::Half, {"明"}, {"明", "盟"}},
      {"ab", PunctuationStyle::Mixed, {"〔"}, {"〔", "盟"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code + " " + std::string(jsonName(c.punctuation)));
    // Prefix mode is on for every case here; only the punctuation style varies.
    TableLookupOptions options = withPrefix();
    options.punctuation = c.punctuation;
    auto result = lookupTableCodeUnfiltered(db, CinTable::Cangjie, c.code, options);
    ASSERT_TRUE(result) << result.error().toString();
    EXPECT_EQ(result->exactCandidates, c.exact);
    EXPECT_EQ(result->candidates, c.candidates);
  }
}

TEST_F(TableLookup, PrefixModeFoldsDuplicatesAndSkipsSymbols) {
  SqliteConnection& db = open("INSERT INTO \"Generic-cj-cin\" VALUES ('zz', '" + kCompatCar +
                              "'), ('zz', '車'), ('zz', ''),"
                              "('zza', '車'), ('zzb', '" +
                              kCompatKi +
                              "'), ('zzc', '豈'), ('zzd', '，'), ('zze', ''), ('zzf', '+x'),"
                              "('zzg', '中文'), ('zzh', '的'), ('zzi', ' 中'),"
                              "('Zz', '" +
                              kCompatCar + "'), ('Zz', '車'), ('zzzzz', '" + kCompatCar +
                              "'), ('zzzzz', '車'),"
                              "('zz1', '" +
                              kCompatCar + "'), ('zz1', '車');");
  struct Case {
    const char* name;
    std::string code;
    bool prefix;
    Texts exact;
    Texts candidates;
    std::uint64_t statements;  // the prefix query is a second statement
  };
  // For "zz", 車 is dropped as the folded twin of the first spelling, and symbols and empty values
  // from longer codes are skipped. The empty exact value stays, though. 的 comes before the
  // unranked kCompatKi and 中文.
  const Case cases[] = {
      {"first spelling stays; folded twins and symbols never repeat",
       "zz",
       true,
       {kCompatCar, ""},
       {kCompatCar, "", "的", kCompatKi, "中文"},
       2},
      {"without prefix mode both spellings stay", "zz", false, {kCompatCar, "車", ""}, {kCompatCar, "車", ""}, 1},
      {"five letters: no prefix query", "zzzzz", true, {kCompatCar}, {kCompatCar}, 1},
      {"uppercase: no prefix mode", "Zz", true, {kCompatCar, "車"}, {kCompatCar, "車"}, 1},
      {"digit: no prefix mode", "zz1", true, {kCompatCar, "車"}, {kCompatCar, "車"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableLookupOptions options;
    options.prefixCandidates = c.prefix;
    // The statement delta shows whether the prefix query ran: codes of five letters, or with an
    // upper-case letter or a digit, run only the exact query.
    const std::uint64_t before = db.statementsExecuted();
    auto result = lookupTableCodeUnfiltered(db, CinTable::Cangjie, c.code, options);
    ASSERT_TRUE(result) << result.error().toString();
    EXPECT_EQ(result->exactCandidates, c.exact);
    EXPECT_EQ(result->candidates, c.candidates);
    EXPECT_EQ(db.statementsExecuted() - before, c.statements);
  }
  // Prefix candidates belong to Cangjie: Simplex and wildcard codes ignore the option.
  auto simplex = lookupTableCodeUnfiltered(db, CinTable::Simplex, "a", withPrefix());
  ASSERT_TRUE(simplex);
  EXPECT_EQ(simplex->candidates, (Texts{"日", "曰"}));
  // A wildcard code returns raw rows: duplicates, symbols and empty values all stay, in stored
  // order. GLOB is case-sensitive, so 'Zz' and the two-letter 'zz' rows do not match "zz?".
  auto wildcard = lookupTableCodeUnfiltered(db, CinTable::Cangjie, "zz?", withPrefix());
  ASSERT_TRUE(wildcard);
  EXPECT_EQ(wildcard->candidates,
            (Texts{"車", kCompatKi, "豈", "，", "", "+x", "中文", "的", " 中", kCompatCar, "車"}));
}

// Codes "q" + two letters holding the common characters of the given ranks, in that order.
std::string prefixRows(const std::vector<std::pair<std::string, std::string>>& rows) {
  // Joins the rows into one INSERT, each value placed between single quotes as given.
  std::string sql = "INSERT INTO \"Generic-cj-cin\" VALUES ";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i != 0) sql += ", ";
    sql += "('" + rows[i].first + "', '" + rows[i].second + "')";
  }
  return sql + ";";
}

// Steps the common-character list from rank 1 and returns the character at `rank`; rank 0 yields
// an empty string because the loop never runs.
std::string commonCharacter(CharacterRank rank) {
  Utf8Cursor cursor(commonCharacterList());
  std::string out;
  for (CharacterRank r = 1; r <= rank; ++r) {
    const char32_t c = cursor.next();
    if (r == rank) appendUtf8(out, c);
  }
  return out;
}

std::string code(std::size_t i) {
  // Two base-26 letters after "q": i = 0 gives "qaa" and i = 37 gives "qbl" (37 / 26 = 1, 37 % 26
  // = 11).
  return std::string("q") + static_cast<char>('a' + i / 26) + static_cast<char>('a' + i % 26);
}

TEST_F(TableLookup, PrefixListKeepsTheThirtySixBest) {
  // 36 ranked rows (ranks 100..135), then: an unranked row, a rank above the
  // last, and rank 5, which displaces rank 135.
  std::vector<std::pair<std::string, std::string>> rows;
  // Using rows.size() as the index gives each row a new consecutive code.
  for (CharacterRank r = 100; r < 136; ++r) rows.emplace_back(code(rows.size()), commonCharacter(r));
  rows.emplace_back(code(rows.size()), "晶");
  rows.emplace_back(code(rows.size()), commonCharacter(200));
  rows.emplace_back(code(rows.size()), commonCharacter(5));
  SqliteConnection& db = open(prefixRows(rows));

  RecordingFilter filter;
  auto result = lookupTableCode(db, CinTable::Cangjie, "q", withPrefix(), *filter.filter);
  ASSERT_TRUE(result) << result.error().toString();
  // Rank 5 leads; ranks 100 to 134 fill the other 35 places, and rank 135 falls off the end.
  Texts expected = {commonCharacter(5)};
  for (CharacterRank r = 100; r < 135; ++r) expected.push_back(commonCharacter(r));
  EXPECT_EQ(result->candidates, expected);
  // No row has the bare code "q", so only prefix candidates exist.
  EXPECT_TRUE(result->exactCandidates.empty());
  // The two rows that could not enter the full list were never offered to the filter.
  Texts asked;
  for (CharacterRank r = 100; r < 136; ++r) asked.push_back(commonCharacter(r));
  asked.push_back(commonCharacter(5));
  // Once the list is full, a row that ranks no better than its last entry is skipped before
  // filtering: the unranked 晶 and rank 200 are never asked about.
  EXPECT_EQ(filter.asked, asked);
}

TEST_F(TableLookup, FullListOfUnrankedTakesOnlyRankedRows) {
  // 36 unranked two-character values, then an unranked and a ranked row.
  std::vector<std::pair<std::string, std::string>> rows;
  // Each value is two characters and has no rank of its own; the second character differs so that
  // no two values are equal.
  for (std::size_t i = 0; i < 36; ++i) rows.emplace_back(code(i), "晶" + commonCharacter(i + 1));
  rows.emplace_back(code(36), "晴");
  rows.emplace_back(code(37), commonCharacter(1500));
  SqliteConnection& db = open(prefixRows(rows));
  RecordingFilter filter;
  auto result = lookupTableCode(db, CinTable::Cangjie, "q", withPrefix(), *filter.filter);
  ASSERT_TRUE(result);
  // 36 values fill the list, then 晴 is unranked and cannot displace any of them; rank 1500 can,
  // which makes 37 questions.
  ASSERT_EQ(filter.asked.size(), 37u);  // 晴 could not enter: never asked
  EXPECT_EQ(filter.asked.back(), commonCharacter(1500));
  ASSERT_EQ(result->candidates.size(), kMaxPrefixCandidates);
  // The ranked row goes to the front and pushes out the last unranked one, so the list now ends at
  // index 34's value.
  EXPECT_EQ(result->candidates.front(), commonCharacter(1500));
  EXPECT_EQ(result->candidates[1], "晶" + commonCharacter(1));
  EXPECT_EQ(result->candidates.back(), "晶" + commonCharacter(35));
}

TEST_F(TableLookup, FilterSeesEachNonEmptyValueOnce) {
  SqliteConnection& db =
      open("INSERT INTO \"Generic-cj-cin\" VALUES ('a', ''), ('ac', '" + kCompatKi + "'), ('ad', '豈');");
  struct Case {
    const char* name;
    std::string code;
    TableLookupOptions options;
    std::function<bool(const std::string&)> keep;
    Texts exact;
    Texts candidates;
    Texts asked;
  };
  // Rejects everything; the filter is never asked about an empty value.
  const auto none = [](const std::string&) { return false; };
  // In the third case, exact values are asked about first, then prefix rows in query order.
  // Rejecting kCompatKi leaves room for 豈, and 昌 is dropped while the empty exact value is kept
  // without being asked.
  const Case cases[] = {
      {"reject all: the empty value stays", "a", {}, none, {""}, {""}, {"日", "曰"}},
      {"reject all in prefix mode", "an", withPrefix(), none, {}, {}, {"門", "問", "間", "閒", "開"}},
      {"a rejected prefix value leaves room for its folded twin",
       "a",
       withPrefix(),
       [](const std::string& t) { return t != kCompatKi && t.size() <= 3 && t != "昌"; },
       {"日", "曰", ""},
       {"日", "曰", "", "時", "問", "開", "間", "門", "明", "暗", "晶", "閒", "盟", "晴", "豈"},
       {"日", "曰", "昌", "明", "晶", "門", "問", "間", "閒", "開", "盟", "時", "暗", "晴", kCompatKi, "豈"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingFilter filter;
    filter.keep = c.keep;
    auto result = lookupTableCode(db, CinTable::Cangjie, c.code, c.options, *filter.filter);
    ASSERT_TRUE(result) << result.error().toString();
    EXPECT_EQ(result->exactCandidates, c.exact);
    EXPECT_EQ(result->candidates, c.candidates);
    EXPECT_EQ(filter.asked, c.asked);
  }
}

// Each case builds its own model in a temporary directory, with the edit applied, so the broken
// rows do not leak into other cases.
TEST_F(TableLookup, QueryFailuresEndTheLookup) {
  struct Case {
    const char* name;
    std::string edit;
    std::string code;
    TableLookupOptions options;
    std::string error;
  };
  // A NUL in the code fails before any table, including the punctuation one, is read. A non-TEXT
  // or invalid UTF-8 value in an exact or prefix row fails the whole lookup rather than being
  // skipped.
  const Case cases[] = {
      {"NUL in an exact code", "", std::string("a\0", 2), {}, "invalid input: query key must not contain NUL"},
      {"NUL in a wildcard code", "", std::string("a*\0", 3), {}, "invalid input: query key must not contain NUL"},
      {"NUL before the punctuation table", "", std::string(",\0", 2), withPunctuation(PunctuationStyle::Mixed),
       "invalid input: query key must not contain NUL"},
      {"primary value not text", "INSERT INTO \"Generic-cj-cin\" VALUES ('zz', 7);", "zz", withPrefix(),
       "invalid model data: value must contain SQLite TEXT"},
      {"prefix value not text", "INSERT INTO \"Generic-cj-cin\" VALUES ('zzb', 7);", "zz", withPrefix(),
       "invalid model data: value must contain SQLite TEXT"},
      {"prefix value not UTF-8", "INSERT INTO \"Generic-cj-cin\" VALUES ('zzb', CAST(X'FF' AS TEXT));", "zz",
       withPrefix(), "invalid model data: value is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tinkle::test_support::TempDir dir;
    auto model = ModelDatabase::open(tinkle::test_support::buildTestModel(dir, c.edit));
    ASSERT_TRUE(model) << model.error().toString();
    auto result = lookupTableCodeUnfiltered(model->connection(), CinTable::Cangjie, c.code, c.options);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().toString(), c.error);
  }
}

TEST(ValidateTableOptions, ReportsTheFirstBrokenRule) {
  // The length must lie in 1 to 128 inclusive and is checked before the wildcards, so a case
  // breaking both rules reports the length.
  const std::string length = "maximum radical length must be between 1 and 128";
  // Accepted wildcards run from '!' to '~'; either may be absent, and both may be the same
  // character.
  const std::string wildcard = "wildcard symbols must be printable non-space ASCII";
  struct Case {
    const char* name;
    std::optional<std::uint64_t> maximum;
    std::optional<TableWildcards> wildcards;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {"defaults", std::nullopt, std::nullopt, ""},
      {"length 1", 1, std::nullopt, ""},
      {"length 128", 128, std::nullopt, ""},
      {"length 0", 0, std::nullopt, length},
      {"length 129", 129, std::nullopt, length},
      {"huge length", UINT64_MAX, std::nullopt, length},
      {"both wildcards absent", std::nullopt, TableWildcards{}, ""},
      {"same character twice", std::nullopt, TableWildcards{U'*', U'*'}, ""},
      {"edges of the range", std::nullopt, TableWildcards{U'!', U'~'}, ""},
      {"space", std::nullopt, TableWildcards{U' ', U'*'}, wildcard},
      {"control", std::nullopt, TableWildcards{U'?', U'\t'}, wildcard},
      {"delete", std::nullopt, TableWildcards{U'\x7f', std::nullopt}, wildcard},
      {"non-ASCII", std::nullopt, TableWildcards{std::nullopt, U'＊'}, wildcard},
      {"length reported first", 0, TableWildcards{U' ', U' '}, length},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableOptions options;
    options.maximumRadicalLength = c.maximum;
    options.wildcards = c.wildcards;
    auto checked = validateTableOptions(options);
    if (c.error.empty()) {
      EXPECT_TRUE(checked) << checked.error();
    } else {
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error(), c.error);
    }
  }
}

TEST(LearnedTableEntries, MatchMethodCodeAndCandidate) {
  // The method name, the code (case-sensitive, so "A" differs) and the candidate must all match.
  const std::vector<TableLearning> entries = {
      {"cangjie", "a", "曰", 3}, {"simplex", "a", "日", 9}, {"cangjie", "ab", "日", 9}, {"cangjie", "a", "日", 7},
      {"cangjie", "a", "昌", 9}, {"cangjie", "a", "日", 1}, {"cangjie", "A", "日", 9},  {"cangjie", "a", "曰", 7},
  };
  const Texts exact = {"日", "曰"};
  const std::unordered_set<std::string_view> candidates(exact.begin(), exact.end());

  // The cursor yields in stored order: entry 1 belongs to another method, 2 has another code, 4 is
  // not a candidate and 6 differs in case.
  LearnedTableCursor cursor(InputMethod::Cangjie, "a", entries, candidates);
  std::vector<std::size_t> yielded;
  while (const TableLearning* entry = nextLearnedTableEntry(cursor)) yielded.push_back(entry - entries.data());
  EXPECT_EQ(yielded, (std::vector<std::size_t>{0, 3, 5, 7}));
  EXPECT_EQ(nextLearnedTableEntry(cursor), nullptr);  // stays exhausted

  const std::unordered_set<std::string_view> empty;
  LearnedTableCursor nothing(InputMethod::Cangjie, "a", entries, empty);
  EXPECT_EQ(nextLearnedTableEntry(nothing), nullptr);

  LearnedTableCursor simplex(InputMethod::Simplex, "a", entries, candidates);
  EXPECT_EQ(nextLearnedTableEntry(simplex), &entries[1]);
  EXPECT_EQ(nextLearnedTableEntry(simplex), nullptr);

  // Sorted by the fourth field, highest first; ties keep stored order, so 3 comes before 7.
  const auto best = matchingLearnedTableEntries(InputMethod::Cangjie, "a", entries, exact);
  std::vector<std::size_t> order;
  for (const TableLearning* entry : best) order.push_back(entry - entries.data());
  EXPECT_EQ(order, (std::vector<std::size_t>{3, 7, 0, 5}));  // 7, 7 in stored order, then 3, 1
  // Smart has no entries here, and an empty candidate list matches nothing.
  EXPECT_TRUE(matchingLearnedTableEntries(InputMethod::Smart, "a", entries, exact).empty());
  EXPECT_TRUE(matchingLearnedTableEntries(InputMethod::Cangjie, "a", entries, {}).empty());
}

}  // namespace
}  // namespace quillmark

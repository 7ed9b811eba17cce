// SPDX-License-Identifier: LGPL-2.1-or-later
// punctuation.cpp — the punctuation tables.
#include "data/generator/punctuation.h"

#include <initializer_list>
#include <string>

namespace tinkle::data {
namespace {

struct Symbol {
  const char* key;
  std::initializer_list<const char*> values;
};

// Candidates in offered order; the first is what a single choice commits.
// clang-format off
const Symbol kMixedWidth[] = {
    {",", {"，", "、"}},   {".", {"。", "．", "…"}}, {";", {"；"}},          {":", {"："}},
    {"?", {"？"}},         {"!", {"！"}},             {"'", {"、", "‘", "’"}}, {"\"", {"「", "」", "『", "』"}},
    {"(", {"（"}},         {")", {"）"}},             {"[", {"「", "『", "【", "〔"}}, {"]", {"」", "』", "】", "〕"}},
    {"{", {"『", "｛"}},   {"}", {"』", "｝"}},       {"<", {"《", "〈", "＜"}}, {">", {"》", "〉", "＞"}},
    {"-", {"－", "—"}},    {"_", {"＿", "——"}},       {"=", {"＝"}},          {"+", {"＋"}},
    {"/", {"／", "÷"}},    {"\\", {"＼"}},            {"`", {"‵"}},           {"~", {"～"}},
    {"@", {"＠"}},         {"#", {"＃"}},             {"$", {"＄"}},          {"%", {"％"}},
    {"^", {"︿"}},         {"&", {"＆"}},             {"*", {"＊", "×"}},     {"|", {"｜"}},
};
// clang-format on

// One value each, so the phonetic method commits a symbol key at once. The shifted
// keys are what the Standard layout leaves free; the others serve layouts that do not
// use them for Bopomofo.
// clang-format off
const Symbol kPhonetic[] = {
    {"<", {"，"}}, {">", {"。"}}, {"?", {"？"}}, {":", {"："}}, {"\"", {"；"}}, {"'", {"、"}},
    {"[", {"「"}}, {"]", {"」"}}, {"{", {"『"}}, {"}", {"』"}}, {"!", {"！"}},  {"(", {"（"}},
    {")", {"）"}}, {"~", {"～"}}, {"_", {"——"}}, {"+", {"＋"}}, {"=", {"＝"}},  {"\\", {"＼"}},
    {"|", {"｜"}}, {"`", {"‵"}}, {"@", {"＠"}}, {"#", {"＃"}}, {"$", {"＄"}},  {"%", {"％"}},
    {"^", {"︿"}}, {"&", {"＆"}}, {"*", {"＊"}}, {",", {"，"}}, {".", {"。"}},  {"/", {"／"}},
    {";", {"；"}}, {"-", {"－"}},
};
// clang-format on

// Control with a key: the common marks without a shift.
// clang-format off
const Symbol kControl[] = {
    {",", {"，"}}, {".", {"。"}}, {"/", {"？"}}, {";", {"；"}}, {"'", {"、"}}, {"[", {"「"}}, {"]", {"」"}},
};
// clang-format on

const char* const kSymbolList[] = {"，", "、", "。", "．", "；", "：", "？", "！", "…",  "—",  "「", "」", "『", "』",
                                   "（", "）", "《", "》", "〈", "〉", "【", "】", "〔", "〕", "～", "‧",  "※",  "＊",
                                   "＃", "＆", "＠", "§",  "○",  "●",  "△",  "▲",  "☆",  "★",  "→",  "←",  "↑",  "↓"};

template <std::size_t N>
void append(std::vector<CinRow>& rows, const Symbol (&symbols)[N], const std::string& prefix) {
  for (const Symbol& symbol : symbols) {
    for (const char* value : symbol.values) rows.push_back({prefix + symbol.key, value});
  }
}

}  // namespace

std::vector<CinRow> halfWidthPunctuation() {
  std::vector<CinRow> rows;
  for (const Symbol& symbol : kMixedWidth) rows.push_back({symbol.key, symbol.key});
  return rows;
}

std::vector<CinRow> mixedWidthPunctuation() {
  std::vector<CinRow> rows;
  append(rows, kMixedWidth, "");
  return rows;
}

std::vector<CinRow> bopomofoPunctuation() {
  std::vector<CinRow> rows;
  append(rows, kPhonetic, "_punctuation_");
  append(rows, kControl, "_ctrl_");
  for (const char* value : kSymbolList) rows.push_back({"_punctuation_list", value});
  return rows;
}

}  // namespace tinkle::data

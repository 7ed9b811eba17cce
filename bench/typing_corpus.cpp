// SPDX-License-Identifier: LGPL-2.1-or-later
// typing_corpus.cpp — the sentences of the typing benchmarks and their keys.
#include "bench/typing_corpus.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "engine/composition/bopomofo.h"
#include "engine/composition/bopomofo_layout.h"
#include "shared/utf8.h"

namespace bench {
namespace {

// Everyday sentences of several lengths, without punctuation.
constexpr std::string_view kSentences[] = {
    "今天天氣很好",
    "我們一起去吃午飯吧",
    "請問火車站要怎麼走",
    "這本書我已經看完了",
    "明天早上八點開會",
    "他的中文說得非常流利",
    "你可以幫我打開窗戶嗎",
    "我想買一杯熱咖啡",
    "這個問題需要再討論一下",
    "週末我們去海邊散步",
    "電腦突然當機了真糟糕",
    "請把文件寄到我的信箱",
    "圖書館裡面很安靜",
    "我媽媽做的菜最好吃",
    "下雨了記得帶雨傘",
    "他每天騎腳踏車上班",
    "這家餐廳的服務很好",
    "我們的計畫進行得很順利",
    "小孩子在公園裡玩耍",
    "學習一種新的語言需要時間",
    "請在這裡簽名",
    "我昨天晚上睡得不好",
    "台灣的夜市很有名",
    "你最喜歡什麼顏色",
    "老師正在教室裡上課",
    "這件衣服的價格太貴了",
    "我們應該保護環境",
    "手機的電池快沒電了",
    "他在銀行工作了十年",
    "春天的花開得很漂亮",
    "請你說慢一點",
    "我對這個結果很滿意",
    "醫生建議我多運動",
    "這條路晚上車很多",
    "歡迎大家來參加活動",
    "我的朋友住在台北",
    "這部電影的故事很感人",
    "他們正在準備考試",
    "冰箱裡還有一些水果",
    "我們下個月要搬家",
    "請關掉電視早點休息",
    "公司的網站更新了",
    "這個軟體的使用方法很簡單",
    "她喜歡在早上喝茶",
    "我們需要更多的資料",
    "外面的風很大",
    "他把鑰匙忘在家裡了",
    "這次旅行非常愉快",
    "請大家注意安全",
    "我每天都會寫日記",
    "超市的東西比較便宜",
    "他的意見很有道理",
    "我們應該早一點出發",
    "這個城市的交通很方便",
    "請幫我查一下時間表",
    "孩子們都很喜歡這個遊戲",
    "她正在學習彈鋼琴",
    "我覺得這個想法不錯",
    "天氣冷了要多穿衣服",
    "謝謝你的幫忙",
};

constexpr std::size_t kLongestWord = 4;  // characters

using Database = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

// Every text of the model with the reading of its most probable row.
std::unordered_map<std::string, std::string> readingsByText(sqlite3* db) {
  // Makes one pass over the whole unigrams table and keeps, for each text, the reading of its row
  // with the highest probability. Rows whose text or reading is NULL are skipped, and a failed
  // prepare throws with SQLite's message.
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT current, qstring, probability FROM unigrams", -1, &raw, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sqlite3_errmsg(db));
  }
  // The statement is owned from here on, so it is finalized both on return and on any throw
  // further down.
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
  std::unordered_map<std::string, std::pair<std::string, double>> best;
  while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    const auto* reading = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1));
    if (text == nullptr || reading == nullptr) continue;
    const double probability = sqlite3_column_double(stmt.get(), 2);
    // try_emplace stores only the first row of a text; later rows replace it only when their
    // probability is strictly higher. With rows (T, a, -3.0), (T, b, -2.5) and (T, c, -2.5), T
    // keeps b, because c only ties.
    auto [it, added] = best.try_emplace(text, reading, probability);
    if (!added && probability > it->second.second) it->second = {reading, probability};
  }
  std::unordered_map<std::string, std::string> readings;
  // The probabilities are only needed for the comparison, so just the reading strings are moved
  // into the result.
  for (auto& [text, entry] : best) readings.emplace(text, std::move(entry.first));
  return readings;
}

// Splits the sentence into one string per UTF-8 character, so words of any length can be rebuilt
// by concatenating neighbours.
std::vector<std::string> characters(std::string_view sentence) {
  std::vector<std::string> out;
  quillmark::Utf8Cursor cursor(sentence);
  while (!cursor.atEnd()) {
    std::string character;
    quillmark::appendUtf8(character, cursor.next());
    out.push_back(std::move(character));
  }
  return out;
}

// The keys counted as an explicit tone; appendStandardKeys adds a space to any key sequence that
// ends with another key.
bool isToneKey(char key) { return key == '3' || key == '4' || key == '6' || key == '7'; }

// Appends the Standard-layout keys of every syllable of `reading`.
void spell(std::string_view reading, TypingCorpus& corpus) {
  // The reading is taken two bytes per syllable, and a trailing odd byte is ignored. A syllable is
  // added to corpus.readings only when it produced keys, which keeps readings in step with the
  // syllables actually typed.
  for (std::size_t i = 0; i + 2 <= reading.size(); i += 2) {
    const std::size_t before = corpus.keys.size();
    appendStandardKeys(reading.substr(i, 2), corpus.keys);
    if (corpus.keys.size() > before) corpus.readings.emplace_back(reading.substr(i, 2));
  }
}

}  // namespace

// Each two-byte query key that decodes and has a layout sequence is typed. Only its last key is
// marked as completing: for a sequence "xy" the keys are x, y and an appended space, and only the
// space completes.
void appendStandardKeys(std::string_view queryKeys, std::vector<Keystroke>& keys) {
  for (std::size_t i = 0; i + 2 <= queryKeys.size(); i += 2) {
    const auto syllable = quillmark::BopomofoSyllable::fromQueryKey(queryKeys.substr(i, 2));
    if (!syllable) continue;
    std::string typed = quillmark::layoutKeySequence(*syllable, quillmark::BopomofoLayout::Standard);
    if (typed.empty()) continue;
    if (!isToneKey(typed.back())) typed += ' ';  // the first tone is typed with the space bar
    for (std::size_t k = 0; k < typed.size(); ++k) keys.push_back(Keystroke{typed[k], k + 1 == typed.size()});
  }
}

// An empty TINKLE_BENCH_MODEL counts as unset. The error_code overload keeps filesystem errors
// from throwing, so they also give nullopt.
std::optional<std::string> realModelPath() {
  const char* given = getenv("TINKLE_BENCH_MODEL");
  const std::string path = given != nullptr && *given != '\0' ? given : TINKLE_BENCH_DEFAULT_MODEL;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

// The default path is joined by string-literal concatenation, so TINKLE_BENCH_DEFAULT_MODEL must
// expand to a string literal.
std::string missingModelMessage() {
  return "no real model: build the target tinkle_data (" TINKLE_BENCH_DEFAULT_MODEL
         ") or set TINKLE_BENCH_MODEL to a smart-mandarin.db";
}

TypingCorpus loadTypingCorpus(const std::string& modelPath) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(modelPath.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // The handle is wrapped before rc is checked because SQLite can return a handle even when the
  // open fails, and it still has to be closed.
  Database db(raw, sqlite3_close_v2);
  if (rc != SQLITE_OK) throw std::runtime_error("cannot open " + modelPath);
  const auto readings = readingsByText(db.get());

  TypingCorpus corpus;
  for (std::string_view sentence : kSentences) {
    const std::vector<std::string> chars = characters(sentence);
    const std::size_t before = corpus.keys.size();
    // Greedy longest match. At position i, lengths from min(4, remaining) down to 1 are tried, and
    // the first text the model knows wins. With 3 characters left, lengths 3, 2 and 1 are tried.
    // If none matches, taken stays 1 and the character is passed over without keys.
    for (std::size_t i = 0; i < chars.size();) {
      std::size_t taken = 1;
      const std::string* reading = nullptr;
      for (std::size_t length = std::min(kLongestWord, chars.size() - i); length >= 1 && reading == nullptr; --length) {
        std::string word;
        for (std::size_t k = i; k < i + length; ++k) word += chars[k];
        if (const auto it = readings.find(word); it != readings.end()) {
          reading = &it->second;
          taken = length;
        }
      }
      if (reading != nullptr) spell(*reading, corpus);
      i += taken;
    }
    // A sentence is counted only if at least one of its characters produced keys.
    if (corpus.keys.size() > before) ++corpus.sentences;
  }
  // An empty key list is refused here because runSteadyTyping uses corpus.keys.size() as a
  // modulus.
  if (corpus.keys.empty()) throw std::runtime_error("the model reads none of the sentences");
  return corpus;
}

// Three fixed UTF-8 texts; any candidate equal to one of them byte for byte is refused.
HashSetFilter::HashSetFilter() : refused_{"\xEF\xBF\xBD", "\xE3\x80\x80", "\xE2\x96\xA1"} {}

// The transparent Hash together with std::equal_to<> lets find take the string_view directly, with
// no std::string built per candidate.
bool HashSetFilter::accepts(const char* text, std::size_t length) const {
  return refused_.find(std::string_view(text, length)) == refused_.end();
}

// Returns 1 to accept and 0 to refuse. The context must point to a HashSetFilter, as EngineSession
// passes &filter_.
int HashSetFilter::callback(void* context, const char* text, std::size_t length) {
  return static_cast<const HashSetFilter*>(context)->accepts(text, length) ? 1 : 0;
}

}  // namespace bench

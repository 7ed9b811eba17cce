// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the option classes as Fcitx describes them to the configuration tool:
// every key, type, label, default, range and choice list, in order, for the flat
// set and the grouped view.
#include "frontend/config/tinkle_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace tinkle::frontend {
namespace {

// Returns the text at a path under one option's description, or an empty string when the path is
// absent, so a missing entry such as "IntMax" prints as nothing.
std::string entry(const fcitx::RawConfig& option, const std::string& name) {
  const std::string* value = option.valueByPath(name);
  return value ? *value : std::string();
}

// One line per described option: "type-node/Key: Type "label" = default", then its
// range, external program or choices when it has them.
std::vector<std::string> describe(const fcitx::Configuration& config) {
  // dumpDescription fills a tree whose top-level items are type nodes, the configuration's own
  // type and one per nested section type, each holding one item per option key.
  fcitx::RawConfig description;
  config.dumpDescription(description);
  std::vector<std::string> lines;
  // Type nodes and their keys are taken in the tree's stored order; the flat test compares that
  // order exactly, while the grouped test sorts everything after the top node.
  for (const std::string& node : description.subItems()) {
    const auto typeNode = description.get(node);
    for (const std::string& key : typeNode->subItems()) {
      const fcitx::RawConfig& option = *typeNode->get(key);
      const std::string type = entry(option, "Type");
      // Every line starts as node/key: Type "label", the same form Row::line builds, so expected
      // and described lines compare as plain strings.
      std::string line = node + "/" + key + ": " + type + " \"" + entry(option, "Description") + "\"";
      // External entries print no default, which is why their rows carry a null default; About
      // prints as TinkleConfig/About: External "…" -> tinkle-about.
      if (option.get("DefaultValue") && type != "External") line += " = " + entry(option, "DefaultValue");
      // Only IntMin decides whether a range is printed; an IntMin without IntMax would print as
      // "[n..]".
      if (option.get("IntMin")) line += " [" + entry(option, "IntMin") + ".." + entry(option, "IntMax") + "]";
      if (option.get("External")) line += " -> " + entry(option, "External");
      // Choices are read from Enum/0, Enum/1 and on until the first missing index, each paired
      // with the EnumI18n entry of the same index; a gap in the numbering ends the list there.
      if (entry(option, "IsEnum") == "True") {
        line += " {";
        for (std::size_t i = 0; option.get("Enum/" + std::to_string(i)); ++i) {
          const std::string index = std::to_string(i);
          // The separator is left out before index 0; two choices give "{0:Vertical/直式,
          // 1:Horizontal/橫式}", the form of kWindowStyles.
          line +=
              (i ? ", " : "") + index + ":" + entry(option, "Enum/" + index) + "/" + entry(option, "EnumI18n/" + index);
        }
        line += "}";
      }
      lines.push_back(line);
    }
  }
  // Lines come out grouped by type node, in description order.
  return lines;
}

// One expected description line, kept as fields so the tables stay readable and the grouped test
// can rewrite a flat row's node and type before printing it.
struct Row {
  std::string node;
  std::string key;
  std::string type;
  std::string label;
  const char* defaultValue;  // null: the option has none
  std::string extra;         // range, external program or choices

  // Builds the same string describe produces: the default follows " = " whenever the pointer is
  // non-null, so an empty default such as Simplex's MatchOneChar still prints " = ", and extra
  // follows a space only when it is non-empty.
  std::string line() const {
    std::string text = node + "/" + key + ": " + type + " \"" + label + "\"";
    if (defaultValue) text += std::string(" = ") + defaultValue;
    if (!extra.empty()) text += " " + extra;
    return text;
  }
};

// Choice lists shared by several rows, written exactly as describe prints them, value before the
// slash and label after it.
const std::string kWindowStyles = "{0:Vertical/直式, 1:Horizontal/橫式}";
const std::string kModes = "{0:Smart/雲梯注音, 1:Traditional/傳統注音}";
const std::string kLayouts = "{0:Standard/標準, 1:ETen/倚天, 2:ETen26/倚天 26 鍵, 3:Hsu/許氏, 4:HanyuPinyin/漢語拼音}";
// Each key set is its own label, so value and label repeat.
const std::string kKeySets =
    "{0:123456789/123456789, 1:12345678/12345678, 2:asdfghjk/asdfghjk, 3:asdfzxcv/asdfzxcv, 4:asdfjkl;/asdfjkl;}";
const std::string kPunctuation = "{0:original/原始標點, 1:mixed/中英混合標點, 2:half/半形標點}";

// The flat set and its sections. Simplex's PrefixCandidates is hidden from the tool.
const std::vector<Row> kFlatRows = {
    {"TinkleConfig", "About", "External", "關於翠鳥輸入法 — 版本 1.5.0", nullptr, "-> tinkle-about"},
    {"TinkleConfig", "UpdateNotification", "External", "檢查更新", nullptr, "-> tinkle-update-notify"},
    {"TinkleConfig", "DefaultChineseMode", "Boolean", "啟動時使用中文模式", "True", ""},
    {"TinkleConfig", "IgnoreCapsLockInChinese", "Boolean", "中文模式忽略 Caps Lock", "False", ""},
    {"TinkleConfig", "LiteralKeypad", "Boolean", "數字鍵盤直接輸入數字符號", "True", ""},
    {"TinkleConfig", "CandidateWindowStyle", "String", "候選字窗方向", "Vertical", kWindowStyles},
    {"TinkleConfig", "ToggleInputMethodWithControlBackslash", "Boolean", "使用 Ctrl+\\ 切換中英文", "True", ""},
    {"TinkleConfig", "ToggleInputModeWithShift", "Boolean", "單按 Shift 切換中英文", "True", ""},
    {"TinkleConfig", "PlaySoundOnTypingError", "Boolean", "輸入錯誤時播放提示音", "True", ""},
    {"TinkleConfig", "TraditionalToSimplified", "Boolean", "繁體轉簡體輸出", "False", ""},
    {"TinkleConfig", "BopomofoMode", "String", "注音模式", "Smart", kModes},
    {"TinkleConfig", "BopomofoLayout", "String", "注音鍵盤配置", "Standard", kLayouts},
    {"TinkleConfig", "UseAllUnicodeCharacters", "Boolean", "顯示 Big5 以外的候選字", "True", ""},
    {"TinkleConfig", "TraditionalSelectionKeys", "String", "傳統注音選字鍵", "123456789", kKeySets},
    {"TinkleConfig", "SmartMandarin", "SmartMandarin$SmartMandarinConfig", "雲梯注音進階設定", nullptr, ""},
    {"TinkleConfig", "Cangjie", "Cangjie$CangjieConfig", "倉頡", nullptr, ""},
    {"TinkleConfig", "Simplex", "Simplex$SimplexConfig", "簡易", nullptr, ""},
    {"TinkleConfig", "UseUserPhrases", "Boolean", "使用自訂詞庫", "True", ""},
    {"TinkleConfig", "UserPhrases", "External", "管理自訂詞與學習資料…", nullptr, "-> tinkle-user-phrases"},
    {"TinkleConfig", "AssociatedPhrases", "AssociatedPhrases$AssociatedPhraseConfig", "詞庫", nullptr, ""},
    {"SmartMandarin$SmartMandarinConfig", "ShowCandidateListWithSpace", "Boolean", "空白鍵開啟候選", "False", ""},
    {"SmartMandarin$SmartMandarinConfig", "CandidateCursorAtEndOfTargetBlock", "Boolean",
     "選字目標在游標前方（取消為後方）", "False", ""},
    {"SmartMandarin$SmartMandarinConfig", "CandidateSelectionKeys", "String", "選字鍵", "123456789", kKeySets},
    {"SmartMandarin$SmartMandarinConfig", "ComposingTextBufferSize", "Integer", "組字長度（音節）", "10", "[10..20]"},
    {"SmartMandarin$SmartMandarinConfig", "ClearComposingTextWithEsc", "Boolean",
     "Esc 清除整句（候選窗／未完成讀音優先取消）", "False", ""},
    {"SmartMandarin$SmartMandarinConfig", "SelectionReturnsToEnd", "Boolean", "選字後游標回到句尾", "False", ""},
    {"SmartMandarin$SmartMandarinConfig", "ShiftKeyAlwaysCommitUppercaseCharacters", "Boolean",
     "按住 Shift 輸入字母一律大寫", "False", ""},
    {"SmartMandarin$SmartMandarinConfig", "UseBigrams", "Boolean", "使用上下文組句", "True", ""},
    {"SmartMandarin$SmartMandarinConfig", "LearnCandidateOverrides", "Boolean", "記憶選字偏好", "True", ""},
    {"SmartMandarin$SmartMandarinConfig", "LearnBigrams", "Boolean", "學習相鄰詞", "True", ""},
    {"Cangjie$CangjieConfig", "ShouldCommitAtMaximumRadicalLength", "Boolean", "滿碼時查詢候選", "False", ""},
    {"Cangjie$CangjieConfig", "UseDynamicFrequency", "Boolean", "動態詞頻（記憶選字）", "False", ""},
    {"Cangjie$CangjieConfig", "ComposeWhileTyping", "Boolean", "即時候選", "False", ""},
    {"Cangjie$CangjieConfig", "PrefixCandidates", "Boolean", "未打完也能選字", "False", ""},
    {"Cangjie$CangjieConfig", "ClearOnError", "Boolean", "錯碼清除", "True", ""},
    {"Cangjie$CangjieConfig", "PunctuationStyle", "String", "標點符號", "original", kPunctuation},
    {"Cangjie$CangjieConfig", "CandidateSelectionKeys", "String", "選字鍵", "123456789", kKeySets},
    {"Cangjie$CangjieConfig", "MaximumRadicalLength", "Integer", "最長字根數", "5", "[1..5]"},
    {"Cangjie$CangjieConfig", "UseSpaceAsFirstCandidateSelectionKey", "Boolean", "以空白鍵作為第一個選字鍵", "False",
     ""},
    {"Cangjie$CangjieConfig", "SendFirstCandidateWithSpaceWithOnePageList", "Boolean", "只有一頁候選時以空白鍵送出首字",
     "True", ""},
    {"Cangjie$CangjieConfig", "MatchOneChar", "String", "單一字根通配字（空白為停用）", "?", ""},
    {"Cangjie$CangjieConfig", "MatchZeroOrMoreChar", "String", "多個字根通配字（空白為停用）", "*", ""},
    {"Cangjie$CangjieConfig", "Settings", "External", "開啟倉頡設定…", nullptr, "-> tinkle-cangjie-settings"},
    {"Simplex$SimplexConfig", "ComposeWhileTyping", "Boolean", "即時候選", "False", ""},
    {"Simplex$SimplexConfig", "ClearOnError", "Boolean", "錯碼清除", "False", ""},
    {"Simplex$SimplexConfig", "ShouldCommitAtMaximumRadicalLength", "Boolean", "滿碼時查詢候選", "True", ""},
    {"Simplex$SimplexConfig", "UseDynamicFrequency", "Boolean", "動態詞頻（記憶選字）", "False", ""},
    {"Simplex$SimplexConfig", "PunctuationStyle", "String", "標點符號", "original", kPunctuation},
    {"Simplex$SimplexConfig", "CandidateSelectionKeys", "String", "選字鍵", "123456789", kKeySets},
    {"Simplex$SimplexConfig", "MaximumRadicalLength", "Integer", "最長字根數", "2", "[1..2]"},
    {"Simplex$SimplexConfig", "UseSpaceAsFirstCandidateSelectionKey", "Boolean", "以空白鍵作為第一個選字鍵", "False",
     ""},
    {"Simplex$SimplexConfig", "SendFirstCandidateWithSpaceWithOnePageList", "Boolean", "只有一頁候選時以空白鍵送出首字",
     "False", ""},
    {"Simplex$SimplexConfig", "MatchOneChar", "String", "單一字根通配字（空白為停用）", "", ""},
    {"Simplex$SimplexConfig", "MatchZeroOrMoreChar", "String", "多個字根通配字（空白為停用）", "", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "Fernbridge", "Boolean", "蕨橋注音", "True", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "ai-data-science", "Boolean", "AI 資料科學", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "general", "Boolean", "一般生活", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "chinese", "Boolean", "中文文學", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "transport-logistics", "Boolean", "交通物流", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "people-history", "Boolean", "人名－歷史", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "people-contemporary", "Boolean", "人名－當代", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "people-oldnews", "Boolean", "人名－舊聞", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "government", "Boolean", "公務員公文", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "anime", "Boolean", "動漫", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "business", "Boolean", "商業", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "media-design", "Boolean", "媒體設計", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "industrial-engineering", "Boolean", "工業工程", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "civil-engineering", "Boolean", "建築土木", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "psychology-society", "Boolean", "心理社會", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "education", "Boolean", "教育", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "semiconductor", "Boolean", "晶片半導體", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "materials-chemistry", "Boolean", "材料化工", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "history", "Boolean", "歷史", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "law", "Boolean", "法律", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "energy-environment", "Boolean", "環境能源", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "biotech-pharma", "Boolean", "生技藥學", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "science", "Boolean", "科學", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "network-security", "Boolean", "網路資安", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "manufacturing", "Boolean", "製造機械", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "finance", "Boolean", "財會金融", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "software", "Boolean", "軟體科學", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "agriculture-food", "Boolean", "農業食品", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "medicine", "Boolean", "醫學", "False", ""},
    {"AssociatedPhrases$AssociatedPhraseConfig", "electronics", "Boolean", "電子電機", "False", ""},
};

// Maps rows to their lines, keeping order.
std::vector<std::string> lines(const std::vector<Row>& rows) {
  std::vector<std::string> out;
  for (const Row& row : rows) out.push_back(row.line());
  return out;
}

// Compares the whole ordered list, so any added, removed, reordered, relabelled or re-defaulted
// option in TinkleConfig fails here.
TEST(OptionDescription, FlatSetListsEveryOptionInOrder) { EXPECT_EQ(describe(TinkleConfig()), lines(kFlatRows)); }

// The view's groups describe the flat set's own rows under their group types; Fcitx
// names a section's type by its path, so SmartMandarin's gains the prefix "Phonetic$".
TEST(OptionDescription, GroupedViewSharesKeysLabelsAndDefaults) {
  // The eight lines expected first in SettingsConfig's description, in order: the two External
  // entries, then six section rows, one per group.
  const std::vector<Row> top = {
      {"SettingsConfig", "About", "External", "關於翠鳥輸入法 — 版本 1.5.0", nullptr, "-> tinkle-about"},
      {"SettingsConfig", "UpdateNotification", "External", "檢查更新", nullptr, "-> tinkle-update-notify"},
      {"SettingsConfig", "General", "General$GeneralConfig", "一般", nullptr, ""},
      {"SettingsConfig", "Phonetic", "Phonetic$PhoneticConfig", "注音", nullptr, ""},
      {"SettingsConfig", "Cangjie", "Cangjie$CangjieConfig", "倉頡", nullptr, ""},
      {"SettingsConfig", "Simplex", "Simplex$SimplexConfig", "簡易", nullptr, ""},
      {"SettingsConfig", "UserPhrases", "UserPhrases$UserPhrasesConfig", "自訂詞", nullptr, ""},
      {"SettingsConfig", "AssociatedPhrases", "AssociatedPhrases$AssociatedPhraseConfig", "詞庫", nullptr, ""},
  };
  // Moves each top-level flat option into its group's type node; the keys left out (About,
  // UpdateNotification, Cangjie, Simplex, AssociatedPhrases) are those that sit at the top of the
  // view as well, and their flat rows are dropped below.
  const std::map<std::string, std::string> groupOf = {
      {"DefaultChineseMode", "General$GeneralConfig"},
      {"IgnoreCapsLockInChinese", "General$GeneralConfig"},
      {"LiteralKeypad", "General$GeneralConfig"},
      {"CandidateWindowStyle", "General$GeneralConfig"},
      {"ToggleInputMethodWithControlBackslash", "General$GeneralConfig"},
      {"ToggleInputModeWithShift", "General$GeneralConfig"},
      {"PlaySoundOnTypingError", "General$GeneralConfig"},
      {"TraditionalToSimplified", "General$GeneralConfig"},
      {"BopomofoMode", "Phonetic$PhoneticConfig"},
      {"BopomofoLayout", "Phonetic$PhoneticConfig"},
      {"UseAllUnicodeCharacters", "Phonetic$PhoneticConfig"},
      {"TraditionalSelectionKeys", "Phonetic$PhoneticConfig"},
      {"SmartMandarin", "Phonetic$PhoneticConfig"},
      {"UseUserPhrases", "UserPhrases$UserPhrasesConfig"},
      {"UserPhrases", "UserPhrases$UserPhrasesConfig"},
  };
  // SmartMandarin's section sits inside Phonetic in the view, so both its own node and the type of
  // the row pointing at it gain the "Phonetic$" prefix.
  const std::string smartNode = "SmartMandarin$SmartMandarinConfig";
  std::vector<Row> rows;
  // Each row is copied so it can be rewritten without touching kFlatRows; rows of the Cangjie,
  // Simplex and AssociatedPhrases sections pass through unchanged.
  for (Row row : kFlatRows) {
    if (row.node == "TinkleConfig") {
      const auto group = groupOf.find(row.key);
      if (group == groupOf.end()) continue;  // at the top of the view too
      row.node = group->second;
    }
    // For example SmartMandarin$SmartMandarinConfig/UseBigrams becomes
    // Phonetic$SmartMandarin$SmartMandarinConfig/UseBigrams, and the next line gives the
    // SmartMandarin row the prefixed type the same way.
    if (row.node == smartNode) row.node = "Phonetic$" + smartNode;
    if (row.type == smartNode) row.type = "Phonetic$" + smartNode;
    rows.push_back(row);
  }

  std::vector<std::string> described = describe(SettingsConfig());
  // The slicing below needs at least top.size() lines, and the groups must add at least one more;
  // ASSERT stops the test before iterators could run past the end.
  ASSERT_GT(described.size(), top.size());
  // The top node must come first and in order.
  EXPECT_EQ(std::vector<std::string>(described.begin(), described.begin() + top.size()), lines(top));
  std::vector<std::string> groupLines(described.begin() + top.size(), described.end());
  std::vector<std::string> expected = lines(rows);
  // Group lines are compared after sorting, so the order of type nodes and of keys within them is
  // free, but each line must still appear as often as expected.
  std::sort(groupLines.begin(), groupLines.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(groupLines, expected);
}

}  // namespace
}  // namespace tinkle::frontend

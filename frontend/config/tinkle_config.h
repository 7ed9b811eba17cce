// SPDX-License-Identifier: LGPL-2.1-or-later
// tinkle_config.h — the addon's options: the flat set TinkleConfig, the only form
// that is stored, and the grouped view SettingsConfig shown to the configuration tool.
//
// Both are stacked from the same option parts, so a key, label and default is
// declared once; the group classes of the view hold the very parts the flat set
// holds at its top level.
#pragma once

#include <fcitx-config/configuration.h>

#include "frontend/config/associated_phrase_config.h"
#include "frontend/config/smart_mandarin_config.h"
#include "frontend/config/string_options.h"
#include "frontend/config/table_method_config.h"

namespace tinkle::frontend {

// Entries that open programs outside the addon; they store nothing.
template <typename Base>
struct AboutEntries : Base {
  fcitx::ExternalOption about{this, "About", "關於翠鳥輸入法 — 版本 1.5.0", "tinkle-about"};
  fcitx::ExternalOption updateNotification{this, "UpdateNotification", "檢查更新", "tinkle-update-notify"};
};

template <typename Base>
struct GeneralOptions : Base {
  fcitx::Option<bool> defaultChineseMode{this, "DefaultChineseMode", "啟動時使用中文模式", true};
  fcitx::Option<bool> ignoreCapsLockInChinese{this, "IgnoreCapsLockInChinese", "中文模式忽略 Caps Lock", false};
  fcitx::Option<bool> literalKeypad{this, "LiteralKeypad", "數字鍵盤直接輸入數字符號", true};
  CandidateWindowStyleOption candidateWindowStyle{this, "CandidateWindowStyle", "候選字窗方向", "Vertical"};
  fcitx::Option<bool> toggleInputMethodWithControlBackslash{this, "ToggleInputMethodWithControlBackslash",
                                                            "使用 Ctrl+\\ 切換中英文", true};
  fcitx::Option<bool> toggleInputModeWithShift{this, "ToggleInputModeWithShift", "單按 Shift 切換中英文", true};
  fcitx::Option<bool> playSoundOnTypingError{this, "PlaySoundOnTypingError", "輸入錯誤時播放提示音", true};
  fcitx::Option<bool> traditionalToSimplified{this, "TraditionalToSimplified", "繁體轉簡體輸出", false};
};

template <typename Base>
struct PhoneticOptions : Base {
  BopomofoModeOption bopomofoMode{this, "BopomofoMode", "注音模式", "Smart"};
  BopomofoLayoutOption bopomofoLayout{this, "BopomofoLayout", "注音鍵盤配置", "Standard"};
  fcitx::Option<bool> useAllUnicodeCharacters{this, "UseAllUnicodeCharacters", "顯示 Big5 以外的候選字", true};
  SelectionKeysOption traditionalSelectionKeys{this, "TraditionalSelectionKeys", "傳統注音選字鍵", "123456789"};
  fcitx::Option<SmartMandarinConfig> smartMandarin{this, "SmartMandarin", "雲梯注音進階設定"};
};

template <typename Base>
struct TableSections : Base {
  fcitx::Option<CangjieConfig> cangjie{this, "Cangjie", "倉頡"};
  fcitx::Option<SimplexConfig> simplex{this, "Simplex", "簡易"};
};

template <typename Base>
struct UserPhraseOptions : Base {
  fcitx::Option<bool> useUserPhrases{this, "UseUserPhrases", "使用自訂詞庫", true};
  fcitx::ExternalOption userPhrases{this, "UserPhrases", "管理自訂詞與學習資料…", "tinkle-user-phrases"};
};

template <typename Base>
struct CollectionSection : Base {
  fcitx::Option<AssociatedPhraseConfig> associatedPhrases{this, "AssociatedPhrases", "詞庫"};
};

// Stacks option parts on fcitx::Configuration; options register in the order listed.
template <typename Base, template <typename> class... Parts>
struct StackParts {
  using type = Base;
};
template <typename Base, template <typename> class First, template <typename> class... Rest>
struct StackParts<Base, First, Rest...> {
  using type = typename StackParts<First<Base>, Rest...>::type;
};
template <template <typename> class... Parts>
using OptionParts = typename StackParts<fcitx::Configuration, Parts...>::type;

using GeneralParts = OptionParts<GeneralOptions>;
using PhoneticParts = OptionParts<PhoneticOptions>;
using UserPhraseParts = OptionParts<UserPhraseOptions>;
FCITX_CONFIGURATION_EXTEND(GeneralConfig, GeneralParts, )
FCITX_CONFIGURATION_EXTEND(PhoneticConfig, PhoneticParts, )
FCITX_CONFIGURATION_EXTEND(UserPhrasesConfig, UserPhraseParts, )

// The grouped view's groups; their keys name the group nodes of the grouped tree.
template <typename Base>
struct GeneralAndPhoneticGroups : Base {
  fcitx::Option<GeneralConfig> general{this, "General", "一般"};
  fcitx::Option<PhoneticConfig> phonetic{this, "Phonetic", "注音"};
};

template <typename Base>
struct UserPhrasesGroup : Base {
  fcitx::Option<UserPhrasesConfig> userPhrases{this, "UserPhrases", "自訂詞"};
};

using TinkleParts =
    OptionParts<AboutEntries, GeneralOptions, PhoneticOptions, TableSections, UserPhraseOptions, CollectionSection>;
using SettingsParts =
    OptionParts<AboutEntries, GeneralAndPhoneticGroups, TableSections, UserPhrasesGroup, CollectionSection>;

// The flat option set; stored whole in the INI file, each sub-configuration as a
// section named by its key.
FCITX_CONFIGURATION_EXTEND(TinkleConfig, TinkleParts, )

// The grouped view; rebuilt from the flat set for every query of the tool.
FCITX_CONFIGURATION_EXTEND(SettingsConfig, SettingsParts, )

// The corrections made whenever options are applied, in Cangjie and then Simplex:
// realtime composition turns clear-on-error off, and an unknown punctuation style
// becomes "original". Defaults are not touched.
void correctOptions(TinkleConfig& options);

}  // namespace tinkle::frontend

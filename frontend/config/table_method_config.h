// SPDX-License-Identifier: LGPL-2.1-or-later
// table_method_config.h — the sections "Cangjie" and "Simplex": the same kinds of
// options in different orders, with different defaults and ranges.
#pragma once

#include <fcitx-config/configuration.h>

#include "frontend/config/string_options.h"

namespace tinkle::frontend {

// Labels the two sections share.
namespace table_labels {
// These labels are shared by the Cangjie and Simplex sections, so changing one relabels the same
// option in both.
inline constexpr char kQueryAtMaximum[] = "滿碼時查詢候選";
inline constexpr char kDynamicFrequency[] = "動態詞頻（記憶選字）";
inline constexpr char kComposeWhileTyping[] = "即時候選";
inline constexpr char kPrefixCandidates[] = "未打完也能選字";
inline constexpr char kClearOnError[] = "錯碼清除";
inline constexpr char kPunctuation[] = "標點符號";
inline constexpr char kSelectionKeys[] = "選字鍵";
// Only the label is shared here. The range differs by section: Cangjie allows 1 to 5 with a
// default of 5, and Simplex allows 1 to 2 with a default of 2. IntConstrain holds each value to
// its own section's bounds.
inline constexpr char kMaximumRadicalLength[] = "最長字根數";
inline constexpr char kSpaceAsFirstKey[] = "以空白鍵作為第一個選字鍵";
inline constexpr char kSpaceCommitsFirst[] = "只有一頁候選時以空白鍵送出首字";
// This label and the next one are used by the wildcard options. Cangjie defaults them to "?" and
// "*", and Simplex defaults both to the empty string.
inline constexpr char kMatchOneChar[] = "單一字根通配字（空白為停用）";
inline constexpr char kMatchZeroOrMoreChar[] = "多個字根通配字（空白為停用）";
}  // namespace table_labels

// The two sections use the same keys but differ in their defaults. Cangjie clears on error by
// default and does not commit at maximum length, while Simplex does the reverse. Cangjie also
// sends the first candidate with Space by default, and Simplex does not. Only Cangjie carries the
// external Settings entry. Simplex keeps prefixCandidates as a hidden option at the end. With each
// section's defaults, composeWhileTyping is off, so the correction that forces clearOnError off
// leaves the defaults unchanged.
FCITX_CONFIGURATION(
    CangjieConfig, fcitx::Option<bool> shouldCommitAtMaximumRadicalLength{this, "ShouldCommitAtMaximumRadicalLength",
                                                                          table_labels::kQueryAtMaximum, false};
    fcitx::Option<bool> useDynamicFrequency{this, "UseDynamicFrequency", table_labels::kDynamicFrequency, false};
    fcitx::Option<bool> composeWhileTyping{this, "ComposeWhileTyping", table_labels::kComposeWhileTyping, false};
    fcitx::Option<bool> prefixCandidates{this, "PrefixCandidates", table_labels::kPrefixCandidates, false};
    fcitx::Option<bool> clearOnError{this, "ClearOnError", table_labels::kClearOnError, true};
    PunctuationStyleOption punctuationStyle{this, "PunctuationStyle", table_labels::kPunctuation, "original"};
    SelectionKeysOption candidateSelectionKeys{this, "CandidateSelectionKeys", table_labels::kSelectionKeys,
                                               "123456789"};
    fcitx::Option<int, fcitx::IntConstrain> maximumRadicalLength{
        this, "MaximumRadicalLength", table_labels::kMaximumRadicalLength, 5, fcitx::IntConstrain(1, 5)};
    fcitx::Option<bool> useSpaceAsFirstCandidateSelectionKey{this, "UseSpaceAsFirstCandidateSelectionKey",
                                                             table_labels::kSpaceAsFirstKey, false};
    fcitx::Option<bool> sendFirstCandidateWithSpaceWithOnePageList{this, "SendFirstCandidateWithSpaceWithOnePageList",
                                                                   table_labels::kSpaceCommitsFirst, true};
    WildcardOption matchOneChar{this, "MatchOneChar", table_labels::kMatchOneChar, "?"};
    WildcardOption matchZeroOrMoreChar{this, "MatchZeroOrMoreChar", table_labels::kMatchZeroOrMoreChar, "*"};
    fcitx::ExternalOption settings{this, "Settings", "開啟倉頡設定…", "tinkle-cangjie-settings"};)

FCITX_CONFIGURATION(
    SimplexConfig,
    fcitx::Option<bool> composeWhileTyping{this, "ComposeWhileTyping", table_labels::kComposeWhileTyping, false};
    fcitx::Option<bool> clearOnError{this, "ClearOnError", table_labels::kClearOnError, false};
    fcitx::Option<bool> shouldCommitAtMaximumRadicalLength{this, "ShouldCommitAtMaximumRadicalLength",
                                                           table_labels::kQueryAtMaximum, true};
    fcitx::Option<bool> useDynamicFrequency{this, "UseDynamicFrequency", table_labels::kDynamicFrequency, false};
    PunctuationStyleOption punctuationStyle{this, "PunctuationStyle", table_labels::kPunctuation, "original"};
    SelectionKeysOption candidateSelectionKeys{this, "CandidateSelectionKeys", table_labels::kSelectionKeys,
                                               "123456789"};
    fcitx::Option<int, fcitx::IntConstrain> maximumRadicalLength{
        this, "MaximumRadicalLength", table_labels::kMaximumRadicalLength, 2, fcitx::IntConstrain(1, 2)};
    fcitx::Option<bool> useSpaceAsFirstCandidateSelectionKey{this, "UseSpaceAsFirstCandidateSelectionKey",
                                                             table_labels::kSpaceAsFirstKey, false};
    fcitx::Option<bool> sendFirstCandidateWithSpaceWithOnePageList{this, "SendFirstCandidateWithSpaceWithOnePageList",
                                                                   table_labels::kSpaceCommitsFirst, false};
    WildcardOption matchOneChar{this, "MatchOneChar", table_labels::kMatchOneChar, ""};
    WildcardOption matchZeroOrMoreChar{this, "MatchZeroOrMoreChar", table_labels::kMatchZeroOrMoreChar, ""};
    // Stored and passed along, but the engine never offers prefix candidates for Simplex.
    fcitx::HiddenOption<bool> prefixCandidates{this, "PrefixCandidates", table_labels::kPrefixCandidates, false};)

// The in-place corrections made whenever options are applied: realtime composition
// never clears on error, and an unknown punctuation style becomes "original".
void correctTableOptions(CangjieConfig& cangjie);
// Both overloads run one template over their section. It sets clearOnError false whenever
// composeWhileTyping is on. It also compares punctuationStyle byte for byte against the values in
// kPunctuationStyles, and replaces a value that matches none of them with "original".
void correctTableOptions(SimplexConfig& simplex);

}  // namespace tinkle::frontend

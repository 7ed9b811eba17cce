// SPDX-License-Identifier: LGPL-2.1-or-later
// smart_mandarin_config.h — the section "SmartMandarin": the options of the phonetic
// method's Smart mode, passed on to the engine unchanged.
#pragma once

#include <fcitx-config/configuration.h>

#include "frontend/config/string_options.h"

namespace tinkle::frontend {

// Each option pairs a stored key with the text the configuration tool shows and a default.
// ComposingTextBufferSize is held to 10 through 20 syllables by its IntConstrain, and
// CandidateSelectionKeys is a SelectionKeysOption, so a stored key set that fails
// SelectionKeysConstrain, such as "1231" with its repeated key, leaves "123456789". The three
// context and learning switches default to on; every other switch defaults to off.
// quillmarkConfigFromOptions copies each value into the session configuration, widening the buffer
// size to std::size_t.
FCITX_CONFIGURATION(SmartMandarinConfig,
                    fcitx::Option<bool> showCandidateListWithSpace{this, "ShowCandidateListWithSpace", "空白鍵開啟候選",
                                                                   false};
                    fcitx::Option<bool> candidateCursorAtEndOfTargetBlock{this, "CandidateCursorAtEndOfTargetBlock",
                                                                          "選字目標在游標前方（取消為後方）", false};
                    SelectionKeysOption candidateSelectionKeys{this, "CandidateSelectionKeys", "選字鍵", "123456789"};
                    fcitx::Option<int, fcitx::IntConstrain> composingTextBufferSize{
                        this, "ComposingTextBufferSize", "組字長度（音節）", 10, fcitx::IntConstrain(10, 20)};
                    fcitx::Option<bool> clearComposingTextWithEsc{this, "ClearComposingTextWithEsc",
                                                                  "Esc 清除整句（候選窗／未完成讀音優先取消）", false};
                    fcitx::Option<bool> selectionReturnsToEnd{this, "SelectionReturnsToEnd", "選字後游標回到句尾",
                                                              false};
                    fcitx::Option<bool> shiftKeyAlwaysCommitUppercaseCharacters{
                        this, "ShiftKeyAlwaysCommitUppercaseCharacters", "按住 Shift 輸入字母一律大寫", false};
                    fcitx::Option<bool> useBigrams{this, "UseBigrams", "使用上下文組句", true};
                    fcitx::Option<bool> learnCandidateOverrides{this, "LearnCandidateOverrides", "記憶選字偏好", true};
                    fcitx::Option<bool> learnBigrams{this, "LearnBigrams", "學習相鄰詞", true};)

}  // namespace tinkle::frontend

// SPDX-License-Identifier: LGPL-2.1-or-later
// associated_phrase_config.h — the section "AssociatedPhrases": one switch per phrase
// collection, keyed by the collection's source name.
#pragma once

#include <fcitx-config/configuration.h>

#include <array>
#include <string>
#include <vector>

namespace tinkle::frontend {

inline constexpr std::size_t kCollectionSwitchCount = 30;

// `switches` is in the order the file and the configuration tool show them; only
// "Fernbridge" is on by default.
FCITX_CONFIGURATION(AssociatedPhraseConfig, std::array<fcitx::Option<bool>, kCollectionSwitchCount> switches{{
                                                {this, "Fernbridge", "蕨橋注音", true},
                                                {this, "ai-data-science", "AI 資料科學", false},
                                                {this, "general", "一般生活", false},
                                                {this, "chinese", "中文文學", false},
                                                {this, "transport-logistics", "交通物流", false},
                                                {this, "people-history", "人名－歷史", false},
                                                {this, "people-contemporary", "人名－當代", false},
                                                {this, "people-oldnews", "人名－舊聞", false},
                                                {this, "government", "公務員公文", false},
                                                {this, "anime", "動漫", false},
                                                {this, "business", "商業", false},
                                                {this, "media-design", "媒體設計", false},
                                                {this, "industrial-engineering", "工業工程", false},
                                                {this, "civil-engineering", "建築土木", false},
                                                {this, "psychology-society", "心理社會", false},
                                                {this, "education", "教育", false},
                                                {this, "semiconductor", "晶片半導體", false},
                                                {this, "materials-chemistry", "材料化工", false},
                                                {this, "history", "歷史", false},
                                                {this, "law", "法律", false},
                                                {this, "energy-environment", "環境能源", false},
                                                {this, "biotech-pharma", "生技藥學", false},
                                                {this, "science", "科學", false},
                                                {this, "network-security", "網路資安", false},
                                                {this, "manufacturing", "製造機械", false},
                                                {this, "finance", "財會金融", false},
                                                {this, "software", "軟體科學", false},
                                                {this, "agriculture-food", "農業食品", false},
                                                {this, "medicine", "醫學", false},
                                                {this, "electronics", "電子電機", false},
                                            }};)

// The source names of the switches that are on, in ascending byte order, so
// "Fernbridge" leads whenever it is on. The phrase lookup follows this order.
std::vector<std::string> enabledCollections(const AssociatedPhraseConfig& config);

}  // namespace tinkle::frontend

// SPDX-License-Identifier: LGPL-2.1-or-later
// string_options.h — the text options that offer the configuration tool a list of
// choices, and the constraints that refuse unusable selection keys and wildcards.
#pragma once

#include <fcitx-config/option.h>
#include <fcitx-config/rawconfig.h>

#include <span>
#include <string>
#include <string_view>

namespace tinkle::frontend {

// One entry of an enumeration: the stored value and the text the tool shows.
struct Choice {
  std::string_view value;
  std::string_view display;
};

// Writes "IsEnum" "True" and, for each choice i, "Enum/i" and "EnumI18n/i".
void describeChoices(fcitx::RawConfig& config, std::span<const Choice> choices);

// An annotation that lists `Choices` (a constant array) in the option's description.
template <const auto& Choices>
struct ChoiceAnnotation {
  bool skipDescription() { return false; }
  bool skipSave() { return false; }
  void dumpDescription(fcitx::RawConfig& config) const { describeChoices(config, Choices); }
};

// The first three lists are in the order of their enumerators (option_choices.h).
inline constexpr Choice kCandidateWindowStyles[] = {{"Vertical", "直式"}, {"Horizontal", "橫式"}};
inline constexpr Choice kBopomofoModes[] = {{"Smart", "雲梯注音"}, {"Traditional", "傳統注音"}};
inline constexpr Choice kBopomofoLayouts[] = {
    {"Standard", "標準"}, {"ETen", "倚天"}, {"ETen26", "倚天 26 鍵"}, {"Hsu", "許氏"}, {"HanyuPinyin", "漢語拼音"}};
inline constexpr Choice kSelectionKeySets[] = {{"123456789", "123456789"},
                                               {"12345678", "12345678"},
                                               {"asdfghjk", "asdfghjk"},
                                               {"asdfzxcv", "asdfzxcv"},
                                               {"asdfjkl;", "asdfjkl;"}};
inline constexpr Choice kPunctuationStyles[] = {
    {"original", "原始標點"}, {"mixed", "中英混合標點"}, {"half", "半形標點"}};

using CandidateWindowStyleAnnotation = ChoiceAnnotation<kCandidateWindowStyles>;
using BopomofoModeAnnotation = ChoiceAnnotation<kBopomofoModes>;
using BopomofoLayoutAnnotation = ChoiceAnnotation<kBopomofoLayouts>;
using SelectionKeysAnnotation = ChoiceAnnotation<kSelectionKeySets>;
using PunctuationAnnotation = ChoiceAnnotation<kPunctuationStyles>;

// A usable key set: 1 to 32 distinct printable ASCII characters other than the
// space. Case matters ("a" and "A" are two keys).
struct SelectionKeysConstrain {
  bool check(const std::string& keys) const;
  void dumpDescription(fcitx::RawConfig&) const {}
};

// A wildcard: empty (no wildcard) or one printable ASCII character other than the space.
struct WildcardConstrain {
  bool check(const std::string& wildcard) const;
  void dumpDescription(fcitx::RawConfig&) const {}
};

// Texts outside an enumeration are kept as they are; their readers decide what they mean.
template <typename Annotation>
using ChoiceOption =
    fcitx::Option<std::string, fcitx::NoConstrain<std::string>, fcitx::DefaultMarshaller<std::string>, Annotation>;

using CandidateWindowStyleOption = ChoiceOption<CandidateWindowStyleAnnotation>;
using BopomofoModeOption = ChoiceOption<BopomofoModeAnnotation>;
using BopomofoLayoutOption = ChoiceOption<BopomofoLayoutAnnotation>;
using PunctuationStyleOption = ChoiceOption<PunctuationAnnotation>;
// A stored text that fails the constraint is refused and never becomes the value.
using SelectionKeysOption =
    fcitx::Option<std::string, SelectionKeysConstrain, fcitx::DefaultMarshaller<std::string>, SelectionKeysAnnotation>;
using WildcardOption = fcitx::Option<std::string, WildcardConstrain>;

}  // namespace tinkle::frontend

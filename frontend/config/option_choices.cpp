// SPDX-License-Identifier: LGPL-2.1-or-later
// option_choices.cpp — typed values of the enumerated text options.
#include "frontend/config/option_choices.h"

#include <cstddef>
#include <iterator>
#include <span>

#include "frontend/config/string_options.h"

namespace tinkle::frontend {
namespace {

static_assert(std::size(kCandidateWindowStyles) == static_cast<std::size_t>(CandidateWindowStyle::Horizontal) + 1);
static_assert(std::size(kBopomofoModes) == static_cast<std::size_t>(BopomofoMode::Traditional) + 1);
static_assert(std::size(kBopomofoLayouts) == static_cast<std::size_t>(linux_ime::BopomofoLayout::HanyuPinyin) + 1);

// The enumerator at the position of the choice whose value is exactly `text`; the first
// one when no choice matches.
template <typename Enum>
Enum choiceOf(std::span<const Choice> choices, std::string_view text) {
  for (std::size_t index = 0; index < choices.size(); ++index) {
    if (choices[index].value == text) return static_cast<Enum>(index);
  }
  return static_cast<Enum>(0);
}

}  // namespace

CandidateWindowStyle candidateWindowStyleOf(std::string_view text) {
  return choiceOf<CandidateWindowStyle>(kCandidateWindowStyles, text);
}

BopomofoMode bopomofoModeOf(std::string_view text) { return choiceOf<BopomofoMode>(kBopomofoModes, text); }

linux_ime::BopomofoLayout bopomofoLayoutOf(std::string_view text) {
  return choiceOf<linux_ime::BopomofoLayout>(kBopomofoLayouts, text);
}

}  // namespace tinkle::frontend

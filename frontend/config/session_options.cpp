// SPDX-License-Identifier: LGPL-2.1-or-later
// session_options.cpp — filling QuillmarkConfig from the option set.
#include "frontend/config/session_options.h"

#include <cstdint>

#include "frontend/config/option_choices.h"

namespace tinkle::frontend {
namespace {

using linux_ime::SessionMethod;

// Only the two exact table-method names are recognised; any other text, including
// kBopomofoInputMethod or an empty name, selects the phonetic method.
SessionMethod methodOf(std::string_view inputMethod) {
  if (inputMethod == kCangjieInputMethod) return SessionMethod::Cangjie;
  if (inputMethod == kSimplexInputMethod) return SessionMethod::Simplex;
  return SessionMethod::Phonetic;
}

// Widened with its sign, as the engine's sizes are; the options' ranges keep it positive.
std::size_t widened(int value) { return static_cast<std::size_t>(static_cast<std::int64_t>(value)); }

// One template serves both table sections because they share these member names; a section type
// must have every field read here.
template <typename Section>
linux_ime::TableMethodConfig tableMethodConfig(const Section& section) {
  linux_ime::TableMethodConfig table;
  table.realtime = *section.composeWhileTyping;
  table.prefix = *section.prefixCandidates;
  // With both options on the result is false, so clearing on error is never passed on while the
  // table composes during typing.
  table.clearOnError = *section.clearOnError && !*section.composeWhileTyping;
  table.queryAtMaximum = *section.shouldCommitAtMaximumRadicalLength;
  table.learnSelection = *section.useDynamicFrequency;
  table.selectionKeys = *section.candidateSelectionKeys;
  table.punctuation = *section.punctuationStyle;
  table.maximumRadicalLength = widened(*section.maximumRadicalLength);
  table.spaceAsFirstSelectionKey = *section.useSpaceAsFirstCandidateSelectionKey;
  table.spaceCommitsFirstOnSinglePage = *section.sendFirstCandidateWithSpaceWithOnePageList;
  table.wildcardOne = *section.matchOneChar;
  table.wildcardMany = *section.matchZeroOrMoreChar;
  return table;
}

}  // namespace

linux_ime::QuillmarkConfig quillmarkConfigFromOptions(const TinkleConfig& options, std::string_view inputMethod) {
  const SmartMandarinConfig& smart = *options.smartMandarin;
  linux_ime::QuillmarkConfig config;
  config.method = methodOf(inputMethod);
  // Smart mode applies only to the phonetic method, so a Cangjie session with mode "Smart" still
  // gets false; a mode text outside the list reads as Smart, the first choice.
  config.smart =
      config.method == SessionMethod::Phonetic && bopomofoModeOf(*options.bopomofoMode) == BopomofoMode::Smart;
  // The layout is filled for every method, not only the phonetic one.
  config.layout = bopomofoLayoutOf(*options.bopomofoLayout);
  config.spaceOpensCandidates = *smart.showCandidateListWithSpace;
  config.candidateCursorAtEnd = *smart.candidateCursorAtEndOfTargetBlock;
  config.clearComposingWithEscape = *smart.clearComposingTextWithEsc;
  // The option's constraint holds this to 10 through 20, so the widening keeps the number as it
  // is.
  config.maxCompletedSyllables = widened(*smart.composingTextBufferSize);
  config.candidateSelectionKeys = *smart.candidateSelectionKeys;
  config.selectionReturnsToEnd = *smart.selectionReturnsToEnd;
  config.shiftAlwaysUppercase = *smart.shiftKeyAlwaysCommitUppercaseCharacters;
  config.useBigrams = *smart.useBigrams;
  config.learnCandidateOverrides = *smart.learnCandidateOverrides;
  config.learnBigrams = *smart.learnBigrams;
  config.cangjie = tableMethodConfig(*options.cangjie);
  config.simplex = tableMethodConfig(*options.simplex);
  config.traditionalSelectionKeys = *options.traditionalSelectionKeys;
  config.ignoreCapsLockInChinese = *options.ignoreCapsLockInChinese;
  config.literalKeypad = *options.literalKeypad;
  config.learnUserPhrases = *options.useUserPhrases;
  // The sense is inverted: turning off "use all Unicode characters" sets big5HkscsOnly.
  config.big5HkscsOnly = !*options.useAllUnicodeCharacters;
  return config;
}

}  // namespace tinkle::frontend

// SPDX-License-Identifier: LGPL-2.1-or-later
// table_method_config.cpp — the corrections shared by the two table sections.
#include "frontend/config/table_method_config.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace tinkle::frontend {
namespace {

template <typename Section>
void correct(Section& section) {
  if (*section.composeWhileTyping) section.clearOnError.setValue(false);
  const std::string& style = *section.punctuationStyle;
  // Byte-wise: "Mixed" or " mixed" is not a style.
  const bool known = std::any_of(std::begin(kPunctuationStyles), std::end(kPunctuationStyles),
                                 [&](const Choice& choice) { return choice.value == style; });
  if (!known) section.punctuationStyle.setValue(std::string("original"));
}

}  // namespace

void correctTableOptions(CangjieConfig& cangjie) { correct(cangjie); }
void correctTableOptions(SimplexConfig& simplex) { correct(simplex); }

}  // namespace tinkle::frontend

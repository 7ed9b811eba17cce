// table_method_config.cpp — the corrections shared by the two table sections.
#include "frontend/config/table_method_config.h"

#include <algorithm>

namespace tinkle::frontend {
namespace {

template <typename Section>
void correct(Section& section) {
  if (*section.composeWhileTyping) section.clearOnError.setValue(false);
  const std::string& style = *section.punctuationStyle;
  const bool known = std::any_of(std::begin(kPunctuationStyles), std::end(kPunctuationStyles),
                                 [&](const Choice& choice) { return choice.value == style; });
  if (!known) section.punctuationStyle.setValue(std::string(kPunctuationStyles[0].value));
}

}  // namespace

void correctTableOptions(CangjieConfig& cangjie) { correct(cangjie); }
void correctTableOptions(SimplexConfig& simplex) { correct(simplex); }

}  // namespace tinkle::frontend

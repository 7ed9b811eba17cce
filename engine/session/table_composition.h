// SPDX-License-Identifier: LGPL-2.1-or-later
// table_composition.h — typing a code in the table methods (Cangjie, Simplex)
// and showing what a code table gives for it; also the Bopomofo table lookups
// the Traditional method shows as candidate lists (a syllable's characters,
// symbol and punctuation lists).
#pragma once

#include <string_view>

#include "engine/messages/operation_effects.h"
#include "engine/session/input_session.h"
#include "engine/session/operation_error.h"

namespace quillmark {

// One typed character of Cangjie or Simplex that was not a selection key: a
// radical (or wildcard) extends the code and may look it up; a key that is no
// radical of the method types itself when nothing is composed and beeps
// otherwise. Codes stop growing at the maximum radical length (configured, else
// 5 for Cangjie and 2 for Simplex, counted in bytes).
OperationResult<void> inputTableCharacter(InputSession& session, char32_t ch, OperationEffects& effects);

// Looks the current table code up and shows, commits or refuses the result.
// `explicitLookup` is true when the user asked for it (space, enter, an end key,
// the maximum length): then a single candidate is committed and no candidate
// beeps (and, without realtime but with clear_on_error, drops the code). A
// realtime lookup or the re-run after a user-data re-read passes false.
OperationResult<void> refreshTableCandidates(InputSession& session, bool explicitLookup, OperationEffects& effects);

// The Traditional method's lookup of `key` in the Bopomofo table: none beeps,
// one is committed, several are shown with the first as the composition text.
// `dropSyllable` discards the syllable being typed when a list is shown (symbol
// and punctuation lists); without it the syllable stays for Backspace to edit.
OperationResult<void> showCandidatesFor(InputSession& session, std::string_view key, bool dropSyllable,
                                        OperationEffects& effects);

// Commits the highlighted candidate as it is, without selection learning.
// Plain "candidate index is outside the list" when the highlight lies past it.
OperationResult<void> commitHighlighted(InputSession& session, OperationEffects& effects);

}  // namespace quillmark

// SPDX-License-Identifier: LGPL-2.1-or-later
// session_snapshot.cpp — the value of every snapshot field, read from the session.
#include "engine/session/session_snapshot.h"

#include <utility>

#include "shared/utf8.h"

namespace quillmark {

InputSnapshot buildSnapshot(const InputSessionState& session, OperationEffects effects) {
  const SessionConfig& config = session.config;
  // Only the Smart method reads composition, readings, segments and the cursor from the Smart
  // composer; every other method reports from visibleText.
  const bool smart = config.method == InputMethod::Smart;
  InputSnapshot s;
  s.method = config.method;
  s.profile = config.profile;
  s.layout = config.layout;
  s.english = session.english;
  s.fullWidth = session.fullWidth;
  s.behaviors = config.behaviors;
  s.composition = smart ? session.smart.walker().composedText() : session.visibleText;
  s.visibleText = session.visibleText;
  s.smartOptions = config.smart;
  s.learning = config.learning;
  const UserData& data = session.userData;
  // The summary carries counters and sizes, not contents: generation, revision and the lengths of
  // the four user-data collections.
  s.userData = UserDataSummary{data.generation,       data.revision,       data.phrases.size(),
                               data.overrides.size(), data.bigrams.size(), data.table.size()};
  if (smart) {
    s.readings = session.smart.readings();
    s.readingCursor = session.smart.cursor();
    s.segments = session.smart.segments();
    s.candidateSpans = session.smart.candidates();
    s.markedPhrase = session.smart.markedPhrase();
    s.reading = session.smart.composer().displayText();
    // In Smart, reading and phonetic are the same composer text. Elsewhere, reading is the visible
    // text and phonetic is the Traditional composer's display.
    s.phonetic = s.reading;
    s.cursor = session.smart.cursorTextOffset();
  } else {
    s.reading = session.visibleText;
    s.phonetic = session.traditionalComposer.displayText();
    // The cursor counts Unicode scalars, not bytes, so it sits after the last character of the
    // visible text.
    s.cursor = countScalars(session.visibleText);
  }
  // Traditional reports the current syllable's query key and leaves code unset for an empty
  // syllable; every other method, Smart included, reports tableCode.
  if (config.method == InputMethod::Traditional) {
    const BopomofoSyllable syllable = session.traditionalComposer.syllable();
    if (!syllable.empty()) s.code = syllable.toQueryKey();
  } else {
    s.code = session.tableCode;
  }
  s.setCandidates(session.candidates, session.page, session.pageSize, session.highlight);
  s.tableOptions = effectiveTableOptions(config);
  s.effects = std::move(effects);
  return s;
}

InputSnapshot snapshotWithoutOperation(const InputSessionState& session) {
  // Same as buildSnapshot with default-constructed effects, so nothing is flagged as handled.
  return buildSnapshot(session, OperationEffects{});
}

}  // namespace quillmark

// SPDX-License-Identifier: LGPL-2.1-or-later
// archive_import.h — checking a user-data archive and turning it into the changes that
// import it: phrases are only added; the Smart learning and the table learning are
// replaced as wholes, each only when the archive carries that part.
#pragma once

#include <vector>

#include "engine/json/result.h"
#include "engine/messages/user_archive.h"
#include "engine/storage/user_data_change.h"

namespace quillmark {

// Version 1 only, then the whole-data rules over the archive's records (counters 0,
// absent parts empty). Changes nothing.
Result<void> checkUserArchive(const UserArchive& archive);

// The resets the given parts call for (both: ResetLearning; smart only:
// ResetSmartLearning; table only: ResetMethodLearning for traditional, cangjie and
// simplex), then InsertPhrase per phrase, SetOverride and SetBigram per Smart entry
// and SetTableCount per table entry, each in archive order. A failing check gives
// no change at all.
Result<std::vector<UserDataChange>> archiveToChanges(const UserArchive& archive);

}  // namespace quillmark

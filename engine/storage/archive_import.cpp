// SPDX-License-Identifier: LGPL-2.1-or-later
// archive_import.cpp — the archive check and its change list.
#include "engine/storage/archive_import.h"

#include "engine/storage/user_data.h"

namespace quillmark {

// Builds a temporary UserData from the archive's records so that validateUserData applies the same
// rules as for stored data; counters keep their default values.
Result<void> checkUserArchive(const UserArchive& archive) {
  // The version is checked before any record, so an unknown version reports only that.
  if (archive.schemaVersion != 1) return invalidInputError("unsupported user archive schema version");
  UserData data;
  data.phrases = archive.phrases;
  if (archive.smart) {
    data.overrides = archive.smart->overrides;
    data.bigrams = archive.smart->bigrams;
  }
  if (archive.table) data.table = *archive.table;
  return validateUserData(data);
}

Result<std::vector<UserDataChange>> archiveToChanges(const UserArchive& archive) {
  if (auto checked = checkUserArchive(archive); !checked) return std::move(checked).error();
  using C = UserDataChange;
  std::vector<UserDataChange> changes;
  // Both parts give a single ResetLearning; table only gives one reset for each of the three
  // methods; with neither part there is no reset and phrases are only added.
  if (archive.smart && archive.table) {
    changes.push_back(C{C::ResetLearning{}});
  } else if (archive.smart) {
    changes.push_back(C{C::ResetSmartLearning{}});
  } else if (archive.table) {
    for (const char* method : {"traditional", "cangjie", "simplex"}) {
      changes.push_back(C{C::ResetMethodLearning{method}});
    }
  }
  // Resets come first, so the entries inserted after them are not wiped when the changes are
  // applied in order.
  for (const Unigram& phrase : archive.phrases) changes.push_back(C{C::InsertPhrase{phrase}});
  if (archive.smart) {
    for (const CandidateOverride& entry : archive.smart->overrides) {
      changes.push_back(C{C::SetOverride{entry.current, entry.qstring}});
    }
    for (const Bigram& bigram : archive.smart->bigrams) changes.push_back(C{C::SetBigram{bigram}});
  }
  if (archive.table) {
    for (const TableLearning& entry : *archive.table) changes.push_back(C{C::SetTableCount{entry}});
  }
  return changes;
}

}  // namespace quillmark

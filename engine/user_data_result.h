// user_data_result.h — the user-data export document:
// {"schema_version":1,"kind":"user_data","data":{"generation","revision",
// "phrases","overrides","bigrams","table"}}, written compact in this order.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/learning_records.h"
#include "engine/phrase_records.h"

namespace quillmark {

// What the export writes: a session's user data as stored, each list in
// storage order. Writing cannot fail (non-finite scores come out as null).
struct UserDataExport {
  std::int64_t generation = 0;
  std::int64_t revision = 0;
  std::span<const Unigram> phrases;
  std::span<const CandidateOverride> overrides;
  std::span<const Bigram> bigrams;
  std::span<const TableLearning> table;
};

std::string writeUserDataResult(const UserDataExport& data);

}  // namespace quillmark

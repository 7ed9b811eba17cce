// SPDX-License-Identifier: LGPL-2.1-or-later
// candidate_filter.cpp — the two forms of the candidate filter.
#include "engine/composition/candidate_filter.h"

namespace quillmark {

std::shared_ptr<const CandidateFilter> CandidateFilter::acceptAll() {
  static const std::shared_ptr<const CandidateFilter> keepAll(new CandidateFilter(nullptr, nullptr));
  return keepAll;
}

std::shared_ptr<const CandidateFilter> CandidateFilter::fromCallback(CandidateCallback callback, void* context) {
  if (callback == nullptr) return acceptAll();
  return std::shared_ptr<const CandidateFilter>(new CandidateFilter(callback, context));
}

}  // namespace quillmark

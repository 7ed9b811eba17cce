// SPDX-License-Identifier: LGPL-2.1-or-later
// walker.cpp — building and clearing a Smart walker, and the queue of learning
// changes the session takes over after each operation.
#include "engine/composition/walker.h"

#include <utility>

namespace quillmark {

SmartWalker::SmartWalker(std::shared_ptr<const CandidateFilter> filter)
    : userData_(std::make_shared<UserData>()), candidateFilter_(std::move(filter)) {}

SmartWalker SmartWalker::withFilter(std::shared_ptr<const CandidateFilter> filter) {
  if (!filter) filter = CandidateFilter::acceptAll();
  return SmartWalker(std::move(filter));
}

SmartWalker SmartWalker::withDefaultFilter() { return SmartWalker(CandidateFilter::acceptAll()); }

std::vector<UserDataChange> SmartWalker::takePendingChanges() { return std::exchange(pendingChanges_, {}); }

void SmartWalker::clear() {
  readings_.clear();
  nodes_.clear();
  bestPath_.clear();
}

UserData& SmartWalker::mutableUserData() {
  if (userData_.use_count() != 1) userData_ = std::make_shared<UserData>(*userData_);
  return *userData_;
}

}  // namespace quillmark

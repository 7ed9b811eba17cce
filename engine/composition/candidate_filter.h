// SPDX-License-Identifier: LGPL-2.1-or-later
// candidate_filter.h — the session's predicate on candidate text. Composition
// asks it about every candidate it would offer; the host answers through a C
// callback, or everything is kept. One filter is shared, immutable, by a
// session and its Smart walker.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace quillmark {

// The host callback: (context, text bytes without terminator, byte length);
// non-zero keeps the candidate.
using CandidateCallback = int (*)(void* context, const char* text, std::size_t length);

class CandidateFilter {
 public:
  // Keeps every text.
  static std::shared_ptr<const CandidateFilter> acceptAll();
  // Asks `callback` with `context` for every non-empty text. The context is
  // never read, copied or freed; it only travels back to the host.
  static std::shared_ptr<const CandidateFilter> fromCallback(CandidateCallback callback, void* context);

  // True for an empty text (the host is not asked), else the host's answer.
  bool accepts(std::string_view text) const {
    if (text.empty() || callback_ == nullptr) return true;
    return callback_(context_, text.data(), text.size()) != 0;
  }

 private:
  CandidateFilter(CandidateCallback callback, void* context) : callback_(callback), context_(context) {}

  CandidateCallback callback_;
  void* context_;
};

}  // namespace quillmark

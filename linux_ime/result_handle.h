// SPDX-License-Identifier: LGPL-2.1-or-later
// result_handle.h — owner of a result object handed back by the engine.
#pragma once

#include "engine/capi/quillmark.h"

namespace tinkle::linux_ime {

// Frees the result on every path; the engine's free call takes the handle's address.
class ResultHandle {
 public:
  ResultHandle() = default;
  ~ResultHandle() { quillmark_result_free(&result_); }
  ResultHandle(const ResultHandle&) = delete;
  ResultHandle& operator=(const ResultHandle&) = delete;
  quillmark_result** slot() noexcept { return &result_; }
  const quillmark_result* get() const noexcept { return result_; }

 private:
  quillmark_result* result_ = nullptr;
};

}  // namespace tinkle::linux_ime

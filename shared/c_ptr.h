// SPDX-License-Identifier: LGPL-2.1-or-later
// c_ptr.h — unique_ptr owners for handles of C libraries.
// CPtr<T, Free> frees a non-null handle with Free when the owner goes away.
#pragma once

#include <memory>

namespace quillmark {

template <auto Free>
struct CFree {
  template <typename T>
  void operator()(T* p) const noexcept {
    if (p) Free(p);
  }
};

template <typename T, auto Free>
using CPtr = std::unique_ptr<T, CFree<Free>>;

}  // namespace quillmark

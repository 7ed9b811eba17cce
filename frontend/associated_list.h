// SPDX-License-Identifier: LGPL-2.1-or-later
// associated_list.h — the associated phrases the front end offers after a commit:
// a list shown nine a page, with its page, highlight, navigation and selection.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "linux_ime/operation_requests.h"
#include "linux_ime/session_view.h"

namespace tinkle::frontend {

class AssociatedList {
 public:
  static constexpr std::size_t kPageSize = 9;

  // Replaces the list and shows its first page.
  void offer(std::vector<std::string> phrases);
  void clear();
  bool empty() const noexcept { return phrases_.empty(); }
  std::size_t page() const noexcept { return page_; }
  std::size_t cursor() const noexcept { return cursor_; }

  // The current page as a view that is neither handled nor valid; selection labels
  // "123456789", page size 9 and `associatedList` set while phrases are on offer.
  linux_ime::SessionView view(bool fullWidth) const;

  // The phrase at `index` of the current page, or nothing past the page's end.
  std::optional<std::string> phraseOnPage(std::size_t index) const;

  // Moves the highlight for a navigation key (space, the arrows, paging, Home, End),
  // wrapping over the pages. Returns false, changing nothing, for any other kind.
  bool navigate(linux_ime::KeyKind kind);

 private:
  void moveTo(std::size_t position);

  std::vector<std::string> phrases_;
  std::size_t page_ = 0;
  std::size_t cursor_ = 0;
};

}  // namespace tinkle::frontend

// SPDX-License-Identifier: LGPL-2.1-or-later
// associated_list.cpp — paging and selection in the associated-phrase list.
#include "frontend/associated_list.h"

#include <algorithm>

namespace tinkle::frontend {

using linux_ime::KeyKind;

void AssociatedList::offer(std::vector<std::string> phrases) {
  phrases_ = std::move(phrases);
  // Resetting both page and cursor keeps the highlight inside the new list, which may be shorter
  // than the old one.
  page_ = 0;
  cursor_ = 0;
}

void AssociatedList::clear() { offer({}); }

linux_ime::SessionView AssociatedList::view(bool fullWidth) const {
  linux_ime::SessionView view;
  view.fullWidth = fullWidth;
  view.selectionKeyLabels = "123456789";
  view.pageSize = kPageSize;
  view.associatedList = !phrases_.empty();
  view.page = page_;
  // Ceiling division: 10 phrases give (10 + 8) / 9 = 2 pages; an empty list gives 0.
  view.pageCount = (phrases_.size() + kPageSize - 1) / kPageSize;
  view.highlight = cursor_;
  // Both bounds are clamped to the list size, so an empty list yields an empty page instead of
  // iterators past the end.
  const std::size_t first = std::min(page_ * kPageSize, phrases_.size());
  const std::size_t last = std::min(first + kPageSize, phrases_.size());
  view.displayedCandidates.assign(phrases_.begin() + first, phrases_.begin() + last);
  return view;
}

std::optional<std::string> AssociatedList::phraseOnPage(std::size_t index) const {
  // On the second page of 10 phrases, index 1 gives position 10, which is past the end, so the
  // result is nothing.
  if (index >= kPageSize || page_ * kPageSize + index >= phrases_.size()) return std::nullopt;
  return phrases_[page_ * kPageSize + index];
}

bool AssociatedList::navigate(KeyKind kind) {
  const std::size_t n = phrases_.size();
  // Returning here also keeps the modulo operations below from dividing by zero.
  if (n == 0) return false;
  const std::size_t pages = (n + kPageSize - 1) / kPageSize;
  const std::size_t position = page_ * kPageSize + cursor_;
  switch (kind) {
    case KeyKind::Space:
    case KeyKind::Right:
    // Paging puts the highlight on the first phrase of the next page and wraps from the last page
    // to page 0.
    case KeyKind::PageDown: moveTo(((page_ + 1) % pages) * kPageSize); return true;
    case KeyKind::Left:
    case KeyKind::PageUp: moveTo(((page_ + pages - 1) % pages) * kPageSize); return true;
    // Adding n before subtracting keeps the unsigned arithmetic from going below zero: with 10
    // phrases, position 0 moves to 9.
    case KeyKind::Up: moveTo((position + n - 1) % n); return true;
    case KeyKind::Down: moveTo((position + 1) % n); return true;
    case KeyKind::Home: moveTo(0); return true;
    case KeyKind::End: moveTo(n - 1); return true;
    default: return false;
  }
}

void AssociatedList::moveTo(std::size_t position) {
  page_ = position / kPageSize;
  cursor_ = position % kPageSize;
}

}  // namespace tinkle::frontend

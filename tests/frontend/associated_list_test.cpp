// SPDX-License-Identifier: LGPL-2.1-or-later
// Paging and selection in the associated-phrase list.
#include "frontend/associated_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tinkle::frontend {
namespace {

using linux_ime::KeyKind;

// Builds n phrases named "p1" through "pn" in order; an n of zero or less gives an empty vector,
// which the tests use as a list with nothing to page.
std::vector<std::string> phrases(int n) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) out.push_back("p" + std::to_string(i));
  return out;
}

TEST(AssociatedList, NavigationWrapsOverPagesAndPhrases) {
  // Twenty phrases: pages of nine, nine and two. Each step starts where the last ended.
  struct Step {
    KeyKind key;
    std::size_t page;
    std::size_t cursor;
  };
  // Read from the table: Space, PageDown, Right, Left and PageUp move by whole pages and set the
  // cursor to 0, with Right wrapping from page 2 to page 0 and Left from page 0 to page 2. Up and
  // Down move by one phrase, so Up from p1 wraps to p20 at page 2, cursor 1. End and Home jump to
  // the last and first phrase.
  const Step steps[] = {
      {KeyKind::Space, 1, 0},  {KeyKind::PageDown, 2, 0}, {KeyKind::Right, 0, 0},
      {KeyKind::Up, 2, 1},     {KeyKind::Down, 0, 0},     {KeyKind::Left, 2, 0},
      {KeyKind::PageUp, 1, 0}, {KeyKind::End, 2, 1},      {KeyKind::Home, 0, 0},
  };
  AssociatedList list;
  list.offer(phrases(20));
  for (const Step& step : steps) {
    // The key's integer value goes into the failure message, so a failing step can be told apart
    // from the others.
    SCOPED_TRACE(static_cast<int>(step.key));
    EXPECT_TRUE(list.navigate(step.key));
    EXPECT_EQ(list.page(), step.page);
    EXPECT_EQ(list.cursor(), step.cursor);
  }
  // Tab is not a navigation key here, and a list that was never offered phrases handles no key at
  // all.
  EXPECT_FALSE(list.navigate(KeyKind::Tab));
  EXPECT_FALSE(AssociatedList().navigate(KeyKind::Space));
}

TEST(AssociatedList, ViewShowsTheCurrentPage) {
  AssociatedList list;
  list.offer(phrases(11));
  // Eleven phrases make pages of nine and two, so End lands on p11 at page 1, cursor 1, and the
  // view reports that cursor as highlight 1.
  list.navigate(KeyKind::End);
  const linux_ime::SessionView view = list.view(true);
  EXPECT_EQ(view.displayedCandidates, (std::vector<std::string>{"p10", "p11"}));
  EXPECT_EQ(view.page, 1u);
  EXPECT_EQ(view.pageCount, 2u);
  EXPECT_EQ(view.highlight, 1u);
  EXPECT_EQ(view.selectionKeyLabels, "123456789");
  EXPECT_TRUE(view.associatedList);
  EXPECT_TRUE(view.fullWidth);
  EXPECT_FALSE(view.handled || view.valid);

  // The index counts from 0 within the current page, so 1 gives p11. Index 2 is past the page's
  // two phrases and 9 is past any page, and both give nullopt.
  EXPECT_EQ(list.phraseOnPage(1), "p11");
  EXPECT_EQ(list.phraseOnPage(2), std::nullopt);
  EXPECT_EQ(list.phraseOnPage(9), std::nullopt);
  list.clear();
  EXPECT_TRUE(list.empty());
  // Once cleared, the view no longer marks itself as an associated list.
  EXPECT_FALSE(list.view(false).associatedList);
}

}  // namespace
}  // namespace tinkle::frontend

// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/composition/candidate_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmark {
namespace {

struct Recorder {
  int answer = 0;
  std::vector<std::string> seen;
};

int record(void* context, const char* text, std::size_t length) {
  auto* recorder = static_cast<Recorder*>(context);
  recorder->seen.emplace_back(text, length);
  return recorder->answer;
}

TEST(CandidateFilter, AcceptAllKeepsEverything) {
  auto filter = CandidateFilter::acceptAll();
  EXPECT_TRUE(filter->accepts(""));
  EXPECT_TRUE(filter->accepts("中"));
  // A null callback yields the very same shared accept-all filter, since EXPECT_EQ on shared
  // pointers compares the objects they point to by address.
  EXPECT_EQ(CandidateFilter::fromCallback(nullptr, nullptr), filter);
}

TEST(CandidateFilter, AsksTheHostAboutNonEmptyTextsOnly) {
  struct Case {
    int answer;
    bool kept;
  };
  // Only zero refuses a text; any nonzero answer keeps it, whether negative or large.
  const Case cases[] = {{0, false}, {1, true}, {-1, true}, {42, true}};
  for (const Case& c : cases) {
    Recorder recorder{c.answer, {}};
    auto filter = CandidateFilter::fromCallback(record, &recorder);
    EXPECT_TRUE(filter->accepts(""));
    const std::string text = "中文";
    // The view covers only the first three of the six bytes, so the callback must receive the
    // view's length and not read on to the end of the string.
    EXPECT_EQ(filter->accepts(std::string_view(text.data(), 3)), c.kept) << c.answer;
    ASSERT_EQ(recorder.seen.size(), 1u);  // never asked about the empty text
    EXPECT_EQ(recorder.seen[0], "中");    // exactly the bytes given, no terminator
  }
}

}  // namespace
}  // namespace quillmark

/*
 * Checks the JSON export written by writeUserDataResult. The default input gives zero counters and
 * four empty arrays. The filled input shows several things: keys come in a fixed order, a tab and
 * a double quote are escaped while 中 and 日 stay as raw UTF-8, and doubles print in short form but
 * keep a fractional part (-1.0, 0.0, 1e-7). A NaN backoff becomes null.
 */
#include "engine/user_data_result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quillmark {
namespace {

TEST(UserDataResult, WritesTheExportDocumentInKeyOrder) {
  EXPECT_EQ(writeUserDataResult({}),
            R"({"schema_version":1,"kind":"user_data","data":{"generation":0,"revision":0,)"
            R"("phrases":[],"overrides":[],"bigrams":[],"table":[]}})");

  // The NaN backoff in the second phrase is what produces the null in the expected text; JSON has
  // no literal for NaN.
  const std::vector<Unigram> phrases = {{"ab", "中\t", -1.0, 0.0}, {"cd", "x", 1e-7, std::nan("")}};
  const std::vector<CandidateOverride> overrides = {{"ab", "中"}};
  const std::vector<Bigram> bigrams = {{"ab cd", "中", "x", -0.5}};
  const std::vector<TableLearning> table = {{"cangjie", "a", "日", 3}, {"simplex", "b", "\"", 1}};
  // The revision is the largest signed 64-bit value, so it must be written digit for digit; a
  // double cannot hold it exactly.
  EXPECT_EQ(writeUserDataResult({.generation = 2,
                                 .revision = 9223372036854775807,
                                 .phrases = phrases,
                                 .overrides = overrides,
                                 .bigrams = bigrams,
                                 .table = table}),
            R"({"schema_version":1,"kind":"user_data","data":{"generation":2,"revision":9223372036854775807,)"
            R"("phrases":[{"qstring":"ab","current":"中\t","probability":-1.0,"backoff":0.0},)"
            R"({"qstring":"cd","current":"x","probability":1e-7,"backoff":null}],)"
            R"("overrides":[{"qstring":"ab","current":"中"}],)"
            R"("bigrams":[{"qstring":"ab cd","previous":"中","current":"x","probability":-0.5}],)"
            R"("table":[{"method":"cangjie","code":"a","current":"日","count":3},)"
            R"({"method":"simplex","code":"b","current":"\"","count":1}]}})");
}

}  // namespace
}  // namespace quillmark

// SPDX-License-Identifier: LGPL-2.1-or-later
// main.cpp — the data generator's command line. Every source is named explicitly; the
// build passes the paths of the Debian package files.
#include <iostream>
#include <map>
#include <string>

#include "data/generator/generate_data.h"
#include "data/generator/source_lines.h"

namespace {

// Printed for an unknown option, an option without a value or a missing option.
constexpr const char* kUsage =
    "usage: tinkle-data-generator --word-list FILE --lexicon FILE --cangjie FILE "
    "--to-simplified FILE --taiwan-variants FILE --taiwan-dictionary DIRECTORY --word-pair-index FILE "
    "--word-pairs FILE --output DIRECTORY\n";

}  // namespace

int main(int argc, char** argv) {
  using tinkle::data::SourcePaths;
  SourcePaths sources;
  std::string output;
  // Each option points at the field it fills. Iterating the map at the check below goes by option
  // name in alphabetical order, so that decides which missing option is reported.
  const std::map<std::string, std::string*> options{{"--word-list", &sources.wordList},
                                                    {"--lexicon", &sources.lexicon},
                                                    {"--cangjie", &sources.cangjie},
                                                    {"--to-simplified", &sources.toSimplified},
                                                    {"--taiwan-variants", &sources.taiwanVariants},
                                                    {"--taiwan-dictionary", &sources.taiwanDictionary},
                                                    {"--word-pair-index", &sources.wordPairIndex},
                                                    {"--word-pairs", &sources.wordPairs},
                                                    {"--output", &output}};
  // Arguments come as name and value pairs. A repeated option keeps its last value.
  for (int i = 1; i < argc; i += 2) {
    const auto option = options.find(argv[i]);
    // i + 1 >= argc catches a final option that has no value after it.
    if (option == options.end() || i + 1 >= argc) {
      std::cerr << kUsage;
      return 2;
    }
    *option->second = argv[i + 1];
  }
  for (const auto& [name, value] : options) {
    // An empty value counts as missing, even when it was given explicitly as "".
    if (value->empty()) {
      std::cerr << "missing " << name << "\n" << kUsage;
      return 2;
    }
  }
  // Exits with 0 on success, 1 when generation throws and 2 for a usage error.
  try {
    tinkle::data::printReport(std::cout, tinkle::data::generateData(sources, output));
  } catch (const std::exception& error) {
    std::cerr << "tinkle-data-generator: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

// SPDX-License-Identifier: LGPL-2.1-or-later
// typing_corpus.h — what the typing benchmarks feed both engines: sixty everyday
// sentences turned into the keys of the Standard Bopomofo layout, with the
// readings taken from the model under test; the real model's location; and the
// candidate filter a client installs (a hash-set look-up per candidate).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace bench {

// The model the typing benchmarks run on: $TINKLE_BENCH_MODEL when set, else the
// one the data build writes into the build tree. Nothing when the file is absent.
std::optional<std::string> realModelPath();
// Why the benchmarks on the real model were skipped.
std::string missingModelMessage();

// One key of the Standard layout: a Bopomofo key or ' ' for the space bar.
struct Keystroke {
  char key = ' ';
  bool completes = false;  // the tone key or space that ends a syllable
};

// Appends the Standard-layout keys of every syllable of `queryKeys` (two bytes
// a syllable); a syllable that has no keys is left out.
void appendStandardKeys(std::string_view queryKeys, std::vector<Keystroke>& keys);

struct TypingCorpus {
  std::vector<Keystroke> keys;        // every sentence, in order
  std::vector<std::string> readings;  // the query keys of every syllable, in order
  std::size_t sentences = 0;
};

// Splits every sentence into the longest words the model knows (single
// characters at worst), takes each word's most probable reading and spells it
// on the Standard layout. Characters without any reading are left out.
// Throws std::runtime_error when the model cannot be read.
TypingCorpus loadTypingCorpus(const std::string& modelPath);

// A client's candidate filter: texts in the set are refused, so every candidate
// costs a hash of its text and a look-up.
class HashSetFilter {
 public:
  HashSetFilter();
  bool accepts(const char* text, std::size_t length) const;
  // The engine's callback shape; the context is a HashSetFilter.
  static int callback(void* context, const char* text, std::size_t length);

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_set<std::string, Hash, std::equal_to<>> refused_;
};

}  // namespace bench

// SPDX-License-Identifier: LGPL-2.1-or-later
// taiwan_dictionary.cpp — reading the Taiwan phrase dictionary's reading tree.
#include "data/generator/taiwan_dictionary.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include "data/generator/source_lines.h"
#include "data/generator/variant_table.h"
#include "engine/composition/bopomofo.h"
#include "shared/utf8.h"

namespace tinkle::data {
namespace {

constexpr std::size_t kRecordBytes = 8;
// Query keys are two bytes per syllable.
constexpr std::size_t kKeyBytes = 2;

// Reads the whole file as bytes; failing to open and failing to read give different messages.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError("cannot open source file " + path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw DataError("cannot read source file " + path);
  return bytes;
}

struct Record {
  std::uint16_t syllable;
  std::uint32_t first;
  std::uint32_t second;
};

class Tree {
 public:
  // bytes_ is read from path_ because path_ is declared first; an empty file is rejected since
  // record 0 must exist as the root.
  explicit Tree(std::string path) : path_(std::move(path)), bytes_(readFile(path_)) {
    if (bytes_.empty() || bytes_.size() % kRecordBytes != 0) fail("its size is not a whole number of records");
  }

  std::size_t size() const { return bytes_.size() / kRecordBytes; }

  // No bounds check here: callers pass only the root or a child index already checked against
  // size().
  Record at(std::size_t index) const {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes_.data() + index * kRecordBytes);
    // Little-endian: bytes 01 02 give syllable 0x0201; each of the two numbers takes three bytes.
    return {static_cast<std::uint16_t>(b[0] | b[1] << 8), static_cast<std::uint32_t>(b[2] | b[3] << 8 | b[4] << 16),
            static_cast<std::uint32_t>(b[5] | b[6] << 8 | b[7] << 16)};
  }

  [[noreturn]] void fail(const std::string& what) const { throw DataError(path_ + ": " + what); }

 private:
  std::string path_;
  std::string bytes_;
};

// The query key of a stored syllable; nothing for one without a sound.
std::optional<std::string> syllableKey(std::uint16_t stored) {
  // Stored tones 0 to 4 are first, neutral, ˊ, ˇ, ˋ; the engine's field counts ˊˇˋ˙ from 1.
  constexpr unsigned kEngineTone[] = {0, 4, 1, 2, 3};
  // The low three bits are the tone; values 5 to 7 are not tones.
  const unsigned tone = stored & 7;
  if (tone > 4) return std::nullopt;
  const auto syllable =
      quillmark::BopomofoSyllable::fromFields(stored >> 9, (stored >> 7) & 3, (stored >> 3) & 15, kEngineTone[tone]);
  if (!syllable || !syllable->hasPhonetic()) return std::nullopt;
  return syllable->toQueryKey();
}

}  // namespace

TaiwanDictionary readTaiwanDictionary(const std::string& directory, const VariantTable& variants) {
  const std::string textPath = directory + "/dictionary.dat";
  const std::string texts = readFile(textPath);
  const Tree tree(directory + "/index_tree.dat");
  TaiwanDictionary dictionary;
  // Depth first, children in order. Every child lies after its parent, so the walk ends.
  struct Visit {
    std::size_t node;
    std::string key;
    bool sounded;  // every syllable on the way has a sound
  };
  std::vector<Visit> stack{{0, "", true}};
  while (!stack.empty()) {
    Visit visit = std::move(stack.back());
    stack.pop_back();
    const Record record = tree.at(visit.node);
    const bool hasChildren = record.first < record.second;
    // Checked before any child is read, so tree.at stays inside the buffer; since each child index
    // exceeds its parent's, indices only grow along a path and the walk cannot loop.
    if (record.first > record.second || record.second > tree.size() || (hasChildren && record.first <= visit.node)) {
      tree.fail("record " + std::to_string(visit.node) + " has children outside the tree");
    }
    std::vector<Visit> inner;
    for (std::size_t child = record.first; child < record.second; ++child) {
      const Record c = tree.at(child);
      if (c.syllable != 0) {
        const auto key = syllableKey(c.syllable);
        // A soundless syllable adds nothing to the key and clears sounded, so leaves under it are
        // counted as skipped rather than thrown.
        inner.push_back({child, visit.key + key.value_or(""), visit.sounded && key.has_value()});
        continue;
      }
      const std::size_t end = texts.find('\0', c.first);
      // find from an offset past the end returns npos, so both kinds of bad offset land here.
      if (c.first >= texts.size() || end == std::string::npos) {
        tree.fail("record " + std::to_string(child) + " points outside " + textPath);
      }
      const std::string_view raw(texts.data() + c.first, end - c.first);
      if (!quillmark::isValidUtf8(raw)) {
        throw DataError(textPath + ": the text at byte " + std::to_string(c.first) + " is not valid UTF-8");
      }
      std::string text = variants.convert(raw);
      // Each character needs one two-byte key: three characters need a six-byte key, and anything
      // else is skipped.
      if (!visit.sounded || text.empty() || characters(text).size() * kKeyBytes != visit.key.size()) {
        ++dictionary.skippedEntries;
        continue;
      }
      // For a leaf the second number is the frequency.
      dictionary.entries.push_back({std::move(text), visit.key, c.second});
    }
    // Children are pushed in reverse so the first child is popped first, keeping entries in tree
    // order.
    stack.insert(stack.end(), std::make_move_iterator(inner.rbegin()), std::make_move_iterator(inner.rend()));
  }
  return dictionary;
}

}  // namespace tinkle::data

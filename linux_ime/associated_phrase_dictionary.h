// associated_phrase_dictionary.h — the phrase collections offered after a commit: for a
// head character, the longer phrases that start with it, from the collections asked for.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tinkle::linux_ime {

struct CollectionInfo {
  std::string source;
  std::string displayName;
  std::uint64_t phraseCount = 0;  // over all heads
};

// Head (the UTF-8 bytes of one code point) to its phrases, most frequent first; every
// phrase includes its head. No list is empty.
using PhraseGroups = std::unordered_map<std::string, std::vector<std::string>>;

// Built once by load and never changed; share it as
// std::shared_ptr<const AssociatedPhraseDictionary>.
class AssociatedPhraseDictionary {
 public:
  // Reads `display-names.tsv`, `Fernbridge.occ` (always collection 0) and every
  // `phrase.<source>.tsv` of the directory in ascending path order; the phrases of the
  // `phrase.people-*.tsv` files are also removed from `Fernbridge`. Throws
  // std::runtime_error with a fixed text followed by the path or source at fault; a
  // failure to list the directory throws std::filesystem::filesystem_error.
  static AssociatedPhraseDictionary load(const std::string& directory);

  // The phrases for `head` from the listed sources in list order; a phrase already
  // returned by an earlier source is left out. Unknown sources are skipped; only a head
  // of exactly one code point can match.
  std::vector<std::string> lookup(std::string_view head, const std::vector<std::string>& sources) const;

  const std::vector<CollectionInfo>& collections() const noexcept { return collections_; }
  std::uint64_t phraseCount() const noexcept { return phraseCount_; }

 private:
  AssociatedPhraseDictionary() = default;

  // Appends one collection; an empty display name becomes the source.
  void loadCollection(const std::string& source, const std::string& displayName, const std::string& path,
                      const std::unordered_set<std::string>& exclusions);
  static PhraseGroups parseCollection(std::istream& in, const std::unordered_set<std::string>& exclusions);

  std::vector<PhraseGroups> groups_;
  std::vector<CollectionInfo> collections_;
  std::unordered_map<std::string, std::size_t> sourceIndex_;
  std::uint64_t phraseCount_ = 0;
};

}  // namespace tinkle::linux_ime

// SPDX-License-Identifier: LGPL-2.1-or-later
// associated_phrase_dictionary.h — the phrase collections offered after a commit: for a
// head character, the longer phrases that start with it, from the collections asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tinkle::linux_ime {

struct CollectionInfo {
  std::string source;
  std::string displayName;
};

// Built by load and never changed as seen from outside; share it as
// std::shared_ptr<const AssociatedPhraseDictionary>. A collection's file is parsed on
// the first lookup that asks for the collection, so start-up reads only the small files.
class AssociatedPhraseDictionary {
 public:
  // Checks the directory: `display-names.tsv` must hold a name, `Fernbridge.occ`
  // (always collection 0) and every `phrase.<source>.tsv` must be readable, and no
  // source may repeat; collections are in ascending path order. The phrases of the
  // `phrase.people-*.tsv` files are also removed from `Fernbridge`. Throws
  // std::runtime_error with a fixed text followed by the path or source at fault; a
  // failure to list the directory throws std::filesystem::filesystem_error.
  static AssociatedPhraseDictionary load(const std::string& directory);

  AssociatedPhraseDictionary(AssociatedPhraseDictionary&&) noexcept;
  ~AssociatedPhraseDictionary();

  // The phrases for `head` from the listed sources in list order; a phrase already
  // returned by an earlier source is left out. Unknown sources are skipped; only a head
  // of exactly one code point can match. A collection whose file can no longer be read,
  // or holds no usable phrase, gives nothing. Safe to call from several threads.
  std::vector<std::string> lookup(std::string_view head, const std::vector<std::string>& sources) const;

  const std::vector<CollectionInfo>& collections() const noexcept { return collections_; }
  // The number of phrases over all collections; parses those not parsed yet.
  std::uint64_t phraseCount() const;

 private:
  struct Collection;

  AssociatedPhraseDictionary();
  // Checks that the file can be opened; the source must be new.
  void addCollection(const std::string& source, const std::string& displayName, const std::string& path,
                     std::vector<std::string> exclusionPaths);
  const Collection& parsed(std::size_t index) const;

  std::vector<std::unique_ptr<Collection>> files_;  // parallel to collections_
  std::vector<CollectionInfo> collections_;
  std::unordered_map<std::string, std::size_t> sourceIndex_;
};

}  // namespace tinkle::linux_ime

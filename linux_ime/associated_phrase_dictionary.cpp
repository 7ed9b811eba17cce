// SPDX-License-Identifier: LGPL-2.1-or-later
// associated_phrase_dictionary.cpp — finding the phrase collections of the data
// directory, parsing each on first use, and looking phrases up across them.
#include "linux_ime/associated_phrase_dictionary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "linux_ime/phrase_collection.h"
#include "linux_ime/text_lines.h"

namespace tinkle::linux_ime {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFieldSpace = " \t\n\r";
constexpr std::string_view kCollectionPrefix = "phrase.";
constexpr std::string_view kCollectionExtension = ".tsv";
constexpr std::string_view kExclusionPrefix = "phrase.people-";
constexpr std::string_view kFernbridge = "Fernbridge";

// One line without its LF, one trailing CR and a leading byte-order mark.
bool readLine(std::istream& in, std::string& line) {
  // Only LF ends a line, so one trailing CR is removed here.
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // The byte-order mark is checked on every line but is only removed when a line starts with it.
  if (line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
  return true;
}

std::string_view trimField(std::string_view text) { return trimmed(text, kFieldSpace); }

// n TABs give n+1 fields, empty ones included.
std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) break;
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

[[noreturn]] void fail(std::string_view text, const std::string& subject) {
  throw std::runtime_error(std::string(text) + subject);
}

// A row whose first field is "source" is taken as the header and skipped. A later row for the same
// source overwrites an earlier one. A missing file, or one that yields no names, throws.
std::unordered_map<std::string, std::string> readDisplayNames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) fail("Cannot open associated-phrase display names: ", path);
  std::unordered_map<std::string, std::string> names;
  std::string line;
  while (readLine(in, line)) {
    const auto fields = splitTabs(line);
    if (fields.size() < 2) continue;
    const std::string_view source = trimField(fields[0]);
    const std::string_view name = trimField(fields[1]);
    if (source.empty() || source == "source" || name.empty()) continue;
    names[std::string(source)] = std::string(name);
  }
  if (names.empty()) fail("Associated-phrase display names are empty: ", path);
  return names;
}

void requireReadable(const std::string& path, std::string_view failure) {
  if (!std::ifstream(path, std::ios::binary).is_open()) fail(failure, path);
}

constexpr std::string_view kCannotOpenCollection = "Cannot open associated-phrase collection: ";
constexpr std::string_view kCannotOpenExclusions = "Cannot open associated-phrase exclusion source: ";

// The whole file, read at once.
std::string readWholeFile(const std::string& path, std::string_view failure) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) fail(failure, path);
  std::string text;
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) text.append(buffer, static_cast<std::size_t>(in.gcount()));
  return text;
}

void addExclusions(const std::string& path, ExclusionSet& exclusions) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) fail(kCannotOpenExclusions, path);
  std::string line;
  while (readLine(in, line)) {
    // Only the first field matters here. The header value "詞" and empty fields are skipped.
    const std::string_view phrase = trimField(splitTabs(line).front());
    if (!phrase.empty() && phrase != "詞") exclusions.emplace(phrase);
  }
}

// The category of the first row that names one, used when display-names.tsv has no
// row for the collection; empty when no row does.
std::string categoryOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) fail(kCannotOpenCollection, path);
  std::string line;
  while (readLine(in, line)) {
    const auto fields = splitTabs(line);
    if (fields.size() < 4) continue;
    // The fourth field holds the category; "分類" is the header's value and is skipped.
    const std::string_view category = trimField(fields[3]);
    if (!category.empty() && category != "分類") return std::string(category);
  }
  return {};
}

// Regular files (links to them included) named phrase.<source>.tsv, by ascending path.
// A name too short to hold a source after its prefix and extension is not one.
std::vector<std::string> collectionFiles(const fs::path& directory) {
  std::vector<std::string> paths;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    std::error_code ec;
    // An entry whose type cannot be read counts as not a regular file instead of throwing.
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    // Names under 11 bytes are skipped. "phrase.tsv" (10 bytes) matches both the prefix and the
    // extension only by overlapping them, and it would make the substr in load underflow.
    if (name.size() < kCollectionPrefix.size() + kCollectionExtension.size()) continue;
    if (name.compare(0, kCollectionPrefix.size(), kCollectionPrefix) != 0) continue;
    if (entry.path().extension().string() != kCollectionExtension) continue;
    paths.push_back(entry.path().string());
  }
  // directory_iterator yields entries in no set order. Sorting keeps the collection indexes the
  // same from one run to the next.
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace

// A collection's file and, once the first lookup has asked for it, its phrases.
struct AssociatedPhraseDictionary::Collection {
  // `once` and `groups` are mutable so that const lookups can parse a collection lazily.
  std::string path;
  std::vector<std::string> exclusionPaths;  // their phrases are left out of this one
  mutable std::once_flag once;
  mutable PhraseGroups groups;  // empty until parsed, and when the file turned out unusable
};

AssociatedPhraseDictionary::AssociatedPhraseDictionary() = default;
AssociatedPhraseDictionary::AssociatedPhraseDictionary(AssociatedPhraseDictionary&&) noexcept = default;
AssociatedPhraseDictionary::~AssociatedPhraseDictionary() = default;

// Collections are added in a fixed order: Fernbridge first at index 0, then the phrase files in
// sorted path order. Any unreadable file or duplicate source makes the whole load throw.
AssociatedPhraseDictionary AssociatedPhraseDictionary::load(const std::string& directory) {
  const fs::path dir(directory);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) fail("Associated-phrase data directory is missing: ", directory);

  const auto displayNames = readDisplayNames((dir / "display-names.tsv").string());
  const std::vector<std::string> paths = collectionFiles(dir);

  std::vector<std::string> exclusionPaths;
  for (const std::string& path : paths) {
    // Files named phrase.people-… become sources of excluded phrases for Fernbridge. They are
    // still collections of their own in the loop below.
    if (!fs::path(path).filename().string().starts_with(kExclusionPrefix)) continue;
    // Exclusion files are checked at load, so a missing one fails here and does not silently drop
    // Fernbridge's phrases at first use.
    requireReadable(path, kCannotOpenExclusions);
    exclusionPaths.push_back(path);
  }

  AssociatedPhraseDictionary dict;
  const std::string fernbridge(kFernbridge);
  const auto named = displayNames.find(fernbridge);
  dict.addCollection(fernbridge, named == displayNames.end() ? fernbridge : named->second,
                     (dir / "Fernbridge.occ").string(), std::move(exclusionPaths));

  for (const std::string& path : paths) {
    const std::string name = fs::path(path).filename().string();
    // The source is the name between prefix and extension; for example, "phrase.abc.tsv" (14
    // bytes) gives substr(7, 14 − 7 − 4 = 3), which is "abc".
    const std::string source =
        name.substr(kCollectionPrefix.size(), name.size() - kCollectionPrefix.size() - kCollectionExtension.size());
    const auto found = displayNames.find(source);
    // A collection missing from display-names.tsv is named by its category; when that is also
    // empty, addCollection falls back to the source.
    const std::string displayName = found != displayNames.end() ? found->second : categoryOf(path);
    dict.addCollection(source, displayName, path, {});
  }
  return dict;
}

void AssociatedPhraseDictionary::addCollection(const std::string& source, const std::string& displayName,
                                               const std::string& path, std::vector<std::string> exclusionPaths) {
  requireReadable(path, kCannotOpenCollection);
  // Two sources with the same name are refused, for example a file named phrase.Fernbridge.tsv.
  if (sourceIndex_.count(source) != 0) fail("Duplicate associated-phrase source: ", source);
  auto collection = std::make_unique<Collection>();
  collection->path = path;
  collection->exclusionPaths = std::move(exclusionPaths);
  // files_ and collections_ grow together, so one index serves both, and sourceIndex_ maps each
  // source to that index.
  files_.push_back(std::move(collection));
  collections_.push_back(CollectionInfo{source, displayName.empty() ? source : displayName});
  sourceIndex_.emplace(source, collections_.size() - 1);
}

const AssociatedPhraseDictionary::Collection& AssociatedPhraseDictionary::parsed(std::size_t index) const {
  const Collection& collection = *files_[index];
  // call_once parses each collection only once, even when lookups run concurrently. Because the
  // lambda catches every std::exception, the flag is always set.
  std::call_once(collection.once, [&collection] {
    try {
      ExclusionSet exclusions;
      for (const std::string& path : collection.exclusionPaths) addExclusions(path, exclusions);
      collection.groups = parsePhraseCollection(readWholeFile(collection.path, kCannotOpenCollection), exclusions);
    } catch (const std::exception&) {
      collection.groups = PhraseGroups{};  // checked readable at load; gone since
    }
  });
  return collection;
}

std::uint64_t AssociatedPhraseDictionary::phraseCount() const {
  std::uint64_t count = 0;
  // Counting forces every collection to be parsed.
  for (std::size_t i = 0; i < files_.size(); ++i) count += parsed(i).groups.phraseCount;
  return count;
}

std::vector<std::string> AssociatedPhraseDictionary::lookup(std::string_view head,
                                                            const std::vector<std::string>& sources) const {
  std::vector<std::string> result;
  std::unordered_set<std::string_view> returned;
  // The order of `sources` decides the order of the result. Unknown sources are skipped.
  for (const std::string& source : sources) {
    const auto index = sourceIndex_.find(source);
    if (index == sourceIndex_.end()) continue;
    for (std::string_view phrase : parsed(index->second).groups.phrases(head)) {
      // A phrase found in several collections is returned once, at its first occurrence.
      if (returned.insert(phrase).second) result.emplace_back(phrase);
    }
  }
  return result;
}

}  // namespace tinkle::linux_ime

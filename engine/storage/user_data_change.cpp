// SPDX-License-Identifier: LGPL-2.1-or-later
// user_data_change.cpp — checking changes and applying them to an in-memory UserData.
#include "engine/storage/user_data_change.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace quillmark {
namespace {

// Each counter or count is compared with this value before it is raised, so a raise never
// overflows.
constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();

// This lets std::visit choose the lambda whose parameter type matches the variant's alternative.
template <typename... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
// This deduction guide lets Overloaded{...} take its base types from the lambdas it is given.
template <typename... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

// The caches are in age order, oldest first, so the oldest entries are erased from the front. With
// 203 entries, the first 3 are erased and the newest 200 are kept.
template <typename List>
void keepNewest(List& cache) {
  if (cache.size() <= kLearningCacheCapacity) return;
  cache.erase(cache.begin(), cache.end() - static_cast<std::ptrdiff_t>(kLearningCacheCapacity));
}

// When generation is already at the maximum, this fails and leaves generation unchanged. The
// caller then discards the whole copy.
Result<void> addReset(UserData& data) {
  if (data.generation == kMaxInt64) return invalidDataError("learning generation overflow");
  ++data.generation;
  return {};
}

// Record keys joined by NUL, which no stored text holds.
std::string keyOf(std::string_view first, std::string_view second) {
  std::string key(first);
  key += '\0';
  key += second;
  return key;
}
std::string keyOf(std::string_view method, std::string_view code, std::string_view current) {
  return keyOf(keyOf(method, code), current);
}
std::string phraseKey(const Unigram& p) { return keyOf(p.qstring, p.current); }
// Override and bigram keys are the qstring alone, which matches the uniqueness rules in
// validateUserData.
std::string overrideKey(const CandidateOverride& o) { return o.qstring; }
std::string bigramKey(const Bigram& b) { return b.qstring; }
std::string tableKey(const TableLearning& e) { return keyOf(e.method, e.code, e.current); }

// One list of the user data in storage order, indexed by record key on first
// lookup, so that a long change list costs linear time instead of a search per
// change. Removed records leave holes until `finish` closes them, which keeps
// the order of the rest. Keys are unique among the live records.
template <typename Record>
class KeyedRecords {
 public:
  using KeyOf = std::string (*)(const Record&);

  // removed_ starts with one false flag per record and stays parallel to records_. The index is
  // built only on the first lookup.
  KeyedRecords(std::vector<Record>& records, KeyOf key) : records_(records), key_(key), removed_(records.size()) {}

  // The returned pointer points into records_. An append may reallocate the list, so the pointer
  // must be used before the next append.
  Record* find(const std::string& key) {
    buildIndex();
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : &records_[found->second];
  }

  // REQUIRES: no live record has the same key.
  void append(Record record) {
    // The new record's position is the size before push_back. When no index exists yet, buildIndex
    // picks the record up later. emplace never overwrites an existing key, which is why the key
    // must be unique.
    if (indexed_) index_.emplace(key_(record), records_.size());
    records_.push_back(std::move(record));
    removed_.push_back(false);
  }

  // Only marks the record as removed, leaving a hole. A key that is not present is ignored.
  void remove(const std::string& key) {
    buildIndex();
    if (const auto found = index_.find(key); found != index_.end()) {
      removed_[found->second] = true;
      index_.erase(found);
    }
  }

  // Scans every live record whether or not the index exists. An index entry is erased only when
  // the index has been built.
  template <typename Predicate>
  void removeIf(Predicate&& matches) {
    for (std::size_t i = 0; i < records_.size(); ++i) {
      if (removed_[i] || !matches(records_[i])) continue;
      removed_[i] = true;
      if (indexed_) index_.erase(key_(records_[i]));
    }
  }

  // Drops the live records and the holes together. An existing index becomes empty, which still
  // matches the list.
  void clear() {
    records_.clear();
    removed_.clear();
    index_.clear();
  }

  // Closes the holes; the list then holds the live records in order.
  void finish() {
    // Compacts in place and keeps order: records A, B, C, D with B removed become A, C, D. index_
    // keeps the old positions, so finish comes after every find, append and remove.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < records_.size(); ++i) {
      if (removed_[i]) continue;
      if (kept != i) records_[kept] = std::move(records_[i]);
      ++kept;
    }
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(kept), records_.end());
    removed_.assign(kept, false);
  }

 private:
  // Removed records are skipped, so a key freed by remove can be appended again.
  void buildIndex() {
    if (indexed_) return;
    index_.reserve(records_.size());
    for (std::size_t i = 0; i < records_.size(); ++i) {
      if (!removed_[i]) index_.emplace(key_(records_[i]), i);
    }
    indexed_ = true;
  }

  // A reference into the UserData being changed, which must outlive this object.
  std::vector<Record>& records_;
  KeyOf key_;
  std::vector<bool> removed_;
  std::unordered_map<std::string, std::size_t> index_;
  bool indexed_ = false;
};

// The user data being changed: its four lists behind their indexes, and the counters.
struct ChangingUserData {
  // Connects each list of the copy to its key function. The resets use data to reach the counters.
  explicit ChangingUserData(UserData& userData)
      : data(userData),
        phrases(userData.phrases, phraseKey),
        overrides(userData.overrides, overrideKey),
        bigrams(userData.bigrams, bigramKey),
        table(userData.table, tableKey) {}

  void finish() {
    phrases.finish();
    overrides.finish();
    bigrams.finish();
    table.finish();
  }

  UserData& data;
  KeyedRecords<Unigram> phrases;
  KeyedRecords<CandidateOverride> overrides;
  KeyedRecords<Bigram> bigrams;
  KeyedRecords<TableLearning> table;
};

Result<void> applyOne(ChangingUserData& next, const UserDataChange& change) {
  using C = UserDataChange;
  return std::visit(Overloaded{
                        [&](const C::UpsertPhrase& c) -> Result<void> {
                          // A replaced phrase keeps its place in the list; a new phrase goes to
                          // the end.
                          if (Unigram* found = next.phrases.find(phraseKey(c.phrase))) {
                            *found = c.phrase;
                          } else {
                            next.phrases.append(c.phrase);
                          }
                          return {};
                        },
                        [&](const C::InsertPhrase& c) -> Result<void> {
                          // An existing phrase keeps both its scores and its position.
                          if (!next.phrases.find(phraseKey(c.phrase))) next.phrases.append(c.phrase);
                          return {};
                        },
                        [&](const C::RemovePhrase& c) -> Result<void> {
                          next.phrases.remove(keyOf(c.qstring, c.current));
                          return {};
                        },
                        [&](const C::SetOverride& c) -> Result<void> {
                          // Removing and then appending moves the entry to the newest place: [a,
                          // b, c] with b set becomes [a, c, b]. Without a current, the override is
                          // only removed.
                          next.overrides.remove(c.qstring);
                          if (c.current) next.overrides.append(CandidateOverride{c.qstring, *c.current});
                          return {};
                        },
                        [&](const C::SetBigram& c) -> Result<void> {
                          // Even an unchanged bigram is appended again, which makes it the newest
                          // and protects it from keepNewest.
                          next.bigrams.remove(c.bigram.qstring);
                          next.bigrams.append(c.bigram);
                          return {};
                        },
                        [&](const C::IncrementTableCount& c) -> Result<void> {
                          // A missing entry is added with count 1; an entry with count 5 becomes
                          // 6.
                          TableLearning* found = next.table.find(keyOf(c.method, c.code, c.current));
                          if (!found) {
                            next.table.append(TableLearning{c.method, c.code, c.current, 1});
                            return {};
                          }
                          // This fails before the count is raised, and the whole apply then
                          // returns the error.
                          if (found->count == kMaxInt64) return invalidDataError("table frequency overflow");
                          ++found->count;
                          return {};
                        },
                        [&](const C::SetTableCount& c) -> Result<void> {
                          if (TableLearning* found = next.table.find(tableKey(c.entry))) {
                            *found = c.entry;
                          } else {
                            next.table.append(c.entry);
                          }
                          return {};
                        },
                        [&](const C::ResetLearning&) -> Result<void> {
                          next.overrides.clear();
                          next.bigrams.clear();
                          next.table.clear();
                          return addReset(next.data);
                        },
                        [&](const C::ResetSmartLearning&) -> Result<void> {
                          next.overrides.clear();
                          next.bigrams.clear();
                          return addReset(next.data);
                        },
                        [&](const C::ResetMethodLearning& c) -> Result<void> {
                          // Only the entries of this method are removed. The other methods'
                          // entries keep their order.
                          next.table.removeIf([&](const TableLearning& e) { return e.method == c.method; });
                          return addReset(next.data);
                        },
                    },
                    change.value);
}

}  // namespace

// Checks the same record rules that the user data obeys, choosing the rule by the change's kind.
Result<void> validateUserDataChange(const UserDataChange& change) {
  using C = UserDataChange;
  return std::visit(Overloaded{
                        [](const C::UpsertPhrase& c) { return validateUnigram(c.phrase); },
                        [](const C::InsertPhrase& c) { return validateUnigram(c.phrase); },
                        [](const C::RemovePhrase& c) -> Result<void> {
                          if (auto query = requireNonemptyText(c.qstring, "phrase query"); !query) return query;
                          return requireNonemptyText(c.current, "phrase text");
                        },
                        [](const C::SetOverride& c) -> Result<void> {
                          if (auto query = requireNonemptyText(c.qstring, "override query"); !query) return query;
                          // A missing current passes, because it means the override is forgotten.
                          if (c.current) return requireNonemptyText(*c.current, "override text");
                          return {};
                        },
                        [](const C::SetBigram& c) { return validateBigram(c.bigram); },
                        [](const C::IncrementTableCount& c) {
                          // The count 1 is only there to pass the positive-count rule, so only the
                          // method and the texts are checked.
                          return validateTableLearning(TableLearning{c.method, c.code, c.current, 1});
                        },
                        [](const C::SetTableCount& c) { return validateTableLearning(c.entry); },
                        [](const C::ResetLearning&) { return Result<void>{}; },
                        [](const C::ResetSmartLearning&) { return Result<void>{}; },
                        [](const C::ResetMethodLearning& c) { return validateTableLearningMethod(c.method); },
                    },
                    change.value);
}

bool isLearningCacheUpdate(const UserDataChange& change) {
  // The switch lists every kind. The final return covers a value outside the enum.
  switch (change.kind()) {
    case UserDataChangeKind::SetOverride:
    case UserDataChangeKind::SetBigram:
    case UserDataChangeKind::IncrementTableCount: return true;
    case UserDataChangeKind::UpsertPhrase:
    case UserDataChangeKind::InsertPhrase:
    case UserDataChangeKind::RemovePhrase:
    case UserDataChangeKind::SetTableCount:
    case UserDataChangeKind::ResetLearning:
    case UserDataChangeKind::ResetSmartLearning:
    case UserDataChangeKind::ResetMethodLearning: return false;
  }
  return false;
}

// An empty list gives true.
bool allLearningCacheUpdates(const std::vector<UserDataChange>& changes) {
  return std::all_of(changes.begin(), changes.end(), isLearningCacheUpdate);
}

// The input is checked before it is copied, so an invalid input fails with nothing applied. Each
// change is checked and then applied in turn; the first failure returns, and the partly changed
// copy is discarded.
Result<UserData> applyUserDataChanges(const UserData& data, const std::vector<UserDataChange>& changes) {
  if (auto valid = validateUserData(data); !valid) return std::move(valid).error();
  UserData next = data;
  ChangingUserData changing(next);
  for (const UserDataChange& change : changes) {
    if (auto valid = validateUserDataChange(change); !valid) return std::move(valid).error();
    if (auto applied = applyOne(changing, change); !applied) return std::move(applied).error();
  }
  // finish must run before keepNewest, because the holes would otherwise count toward the size.
  // Caches are trimmed only here, so they may exceed 200 while the changes are applied.
  changing.finish();
  keepNewest(next.overrides);
  keepNewest(next.bigrams);
  // The revision rises once per non-empty list, however many changes it holds: revision 7 with
  // three changes becomes 8.
  if (!changes.empty()) {
    if (next.revision == kMaxInt64) return invalidDataError("user revision overflow");
    ++next.revision;
  }
  // The final check catches any whole-data rule that the changes broke.
  if (auto valid = validateUserData(next); !valid) return std::move(valid).error();
  return next;
}

void appendSetOverrideChanges(std::vector<UserDataChange>& changes, std::vector<CandidateOverride>&& overrides) {
  changes.reserve(changes.size() + overrides.size());
  for (CandidateOverride& entry : overrides) {
    // The aggregate follows the field order, current before qstring. Each change is built with its
    // current present.
    changes.push_back(UserDataChange{UserDataChange::SetOverride{std::move(entry.current), std::move(entry.qstring)}});
  }
  // The moved-from entries are dropped, so the caller gets back an empty list.
  overrides.clear();
}

void appendChanges(std::vector<UserDataChange>& changes, std::vector<UserDataChange>&& tail) {
  changes.reserve(changes.size() + tail.size());
  // The space is reserved once, so the loop never reallocates. tail is left empty.
  for (UserDataChange& change : tail) changes.push_back(std::move(change));
  tail.clear();
}

}  // namespace quillmark

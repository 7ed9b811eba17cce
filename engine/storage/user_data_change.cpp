// user_data_change.cpp — checking changes and applying them to an in-memory UserData.
#include "engine/storage/user_data_change.h"

#include <algorithm>
#include <limits>

namespace quillmark {
namespace {

constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();

template <typename... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
template <typename... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

template <typename List>
void keepNewest(List& cache) {
  if (cache.size() <= kLearningCacheCapacity) return;
  cache.erase(cache.begin(), cache.end() - static_cast<std::ptrdiff_t>(kLearningCacheCapacity));
}

Result<void> addReset(UserData& data) {
  if (data.generation == kMaxInt64) return invalidDataError("learning generation overflow");
  ++data.generation;
  return {};
}

bool sameEntry(const TableLearning& entry, std::string_view method, std::string_view code, std::string_view current) {
  return entry.method == method && entry.code == code && entry.current == current;
}

Result<void> applyOne(UserData& data, const UserDataChange& change) {
  using C = UserDataChange;
  return std::visit(
      Overloaded{
          [&](const C::UpsertPhrase& c) -> Result<void> {
            auto found = std::find_if(data.phrases.begin(), data.phrases.end(), [&](const Unigram& p) {
              return p.qstring == c.phrase.qstring && p.current == c.phrase.current;
            });
            if (found != data.phrases.end()) {
              *found = c.phrase;
            } else {
              data.phrases.push_back(c.phrase);
            }
            return {};
          },
          [&](const C::InsertPhrase& c) -> Result<void> {
            const bool exists = std::any_of(data.phrases.begin(), data.phrases.end(), [&](const Unigram& p) {
              return p.qstring == c.phrase.qstring && p.current == c.phrase.current;
            });
            if (!exists) data.phrases.push_back(c.phrase);
            return {};
          },
          [&](const C::RemovePhrase& c) -> Result<void> {
            std::erase_if(data.phrases,
                          [&](const Unigram& p) { return p.qstring == c.qstring && p.current == c.current; });
            return {};
          },
          [&](const C::SetOverride& c) -> Result<void> {
            std::erase_if(data.overrides, [&](const CandidateOverride& o) { return o.qstring == c.qstring; });
            if (c.current) data.overrides.push_back(CandidateOverride{c.qstring, *c.current});
            return {};
          },
          [&](const C::SetBigram& c) -> Result<void> {
            std::erase_if(data.bigrams, [&](const Bigram& b) { return b.qstring == c.bigram.qstring; });
            data.bigrams.push_back(c.bigram);
            return {};
          },
          [&](const C::IncrementTableCount& c) -> Result<void> {
            auto found = std::find_if(data.table.begin(), data.table.end(), [&](const TableLearning& e) {
              return sameEntry(e, c.method, c.code, c.current);
            });
            if (found == data.table.end()) {
              data.table.push_back(TableLearning{c.method, c.code, c.current, 1});
              return {};
            }
            if (found->count == kMaxInt64) return invalidDataError("table frequency overflow");
            ++found->count;
            return {};
          },
          [&](const C::SetTableCount& c) -> Result<void> {
            auto found = std::find_if(data.table.begin(), data.table.end(), [&](const TableLearning& e) {
              return sameEntry(e, c.entry.method, c.entry.code, c.entry.current);
            });
            if (found != data.table.end()) {
              *found = c.entry;
            } else {
              data.table.push_back(c.entry);
            }
            return {};
          },
          [&](const C::ResetLearning&) -> Result<void> {
            data.overrides.clear();
            data.bigrams.clear();
            data.table.clear();
            return addReset(data);
          },
          [&](const C::ResetSmartLearning&) -> Result<void> {
            data.overrides.clear();
            data.bigrams.clear();
            return addReset(data);
          },
          [&](const C::ResetMethodLearning& c) -> Result<void> {
            std::erase_if(data.table, [&](const TableLearning& e) { return e.method == c.method; });
            return addReset(data);
          },
      },
      change.value);
}

}  // namespace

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
                          if (c.current) return requireNonemptyText(*c.current, "override text");
                          return {};
                        },
                        [](const C::SetBigram& c) { return validateBigram(c.bigram); },
                        [](const C::IncrementTableCount& c) {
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

bool allLearningCacheUpdates(const std::vector<UserDataChange>& changes) {
  return std::all_of(changes.begin(), changes.end(), isLearningCacheUpdate);
}

Result<UserData> applyUserDataChanges(const UserData& data, const std::vector<UserDataChange>& changes) {
  if (auto valid = validateUserData(data); !valid) return std::move(valid).error();
  UserData next = data;
  for (const UserDataChange& change : changes) {
    if (auto valid = validateUserDataChange(change); !valid) return std::move(valid).error();
    if (auto applied = applyOne(next, change); !applied) return std::move(applied).error();
  }
  keepNewest(next.overrides);
  keepNewest(next.bigrams);
  if (!changes.empty()) {
    if (next.revision == kMaxInt64) return invalidDataError("user revision overflow");
    ++next.revision;
  }
  if (auto valid = validateUserData(next); !valid) return std::move(valid).error();
  return next;
}

void appendSetOverrideChanges(std::vector<UserDataChange>& changes, std::vector<CandidateOverride>&& overrides) {
  changes.reserve(changes.size() + overrides.size());
  for (CandidateOverride& entry : overrides) {
    changes.push_back(UserDataChange{UserDataChange::SetOverride{std::move(entry.current), std::move(entry.qstring)}});
  }
  overrides.clear();
}

void appendChanges(std::vector<UserDataChange>& changes, std::vector<UserDataChange>&& tail) {
  changes.reserve(changes.size() + tail.size());
  for (UserDataChange& change : tail) changes.push_back(std::move(change));
  tail.clear();
}

}  // namespace quillmark

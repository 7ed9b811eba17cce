// SPDX-License-Identifier: LGPL-2.1-or-later
// lattice_cache.h — the bounded cache of the Smart walker: one list per key, the
// least recently used key evicted first. A list depends only on its key and the
// walker's learning state (which empties the cache when it changes), so which
// keys are held never changes a result, only how many queries are made.
//
// Copies of a cache share one store, and an insert made through one is seen by
// all: the session's rollback copy of a walker then costs a pointer, however
// much the cache holds, and a list fetched by an operation that failed stays
// valid. clear() leaves the shared store to the other copies and starts afresh.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillmark {

template <typename T>
class LatticeCache {
 public:
  // Room for the keys of a full 80-reading lattice (about 16 per reading) and
  // then some, so a rebuild finds its whole lattice.
  static constexpr std::size_t kCapacity = 2048;
  using List = std::vector<T>;
  using SharedList = std::shared_ptr<const List>;

  // The stored list, or null when the key is absent. A hit makes the key the
  // most recently used.
  SharedList find(std::string_view key) const {
    if (!store_) return nullptr;
    const auto it = store_->entries.find(key);
    if (it == store_->entries.end()) return nullptr;
    store_->order.splice(store_->order.end(), store_->order, it->second.position);
    return it->second.list;
  }

  // Stores `list` under `key` unless the key is present, in which case nothing
  // changes. A new key past the capacity evicts the least recently used first.
  void insertIfAbsent(std::string_view key, SharedList list) {
    if (!store_) store_ = std::make_shared<Store>();
    if (store_->entries.find(key) != store_->entries.end()) return;
    if (store_->order.size() >= kCapacity) {
      store_->entries.erase(store_->order.front());
      store_->order.pop_front();
    }
    store_->order.emplace_back(key);
    store_->entries.emplace(store_->order.back(), Entry{std::move(list), std::prev(store_->order.end())});
  }

  void clear() { store_.reset(); }

  std::size_t size() const noexcept { return store_ ? store_->order.size() : 0; }
  // Keys from the least to the most recently used.
  std::deque<std::string> keys() const {
    return store_ ? std::deque<std::string>(store_->order.begin(), store_->order.end()) : std::deque<std::string>();
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  struct Entry {
    SharedList list;
    std::list<std::string>::iterator position;  // in `order`
  };
  // A walker is used under its session's lock, so the store needs no lock of its own.
  struct Store {
    std::list<std::string> order;  // least recently used first
    std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries;
  };

  std::shared_ptr<Store> store_;
};

}  // namespace quillmark

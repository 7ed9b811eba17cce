// lattice_cache.h — the bounded cache of the Smart walker: one list per key, at
// most 200 keys, the key inserted first evicted first. Stored lists are immutable
// and shared, so copying a cache (the session's rollback copy) copies pointers.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillmark {

template <typename T>
class LatticeCache {
 public:
  static constexpr std::size_t kCapacity = 200;
  using List = std::vector<T>;
  using SharedList = std::shared_ptr<const List>;

  // The stored list, or null when the key is absent. Look-ups never change the
  // eviction order.
  SharedList find(std::string_view key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
  }

  // Stores `list` under `key` unless the key is present, in which case nothing
  // changes. A new key past the capacity evicts the oldest inserted key first.
  void insertIfAbsent(std::string_view key, SharedList list) {
    if (entries_.find(key) != entries_.end()) return;
    if (order_.size() >= kCapacity) {
      entries_.erase(order_.front());
      order_.pop_front();
    }
    order_.emplace_back(key);
    entries_.emplace(order_.back(), std::move(list));
  }

  void clear() {
    order_.clear();
    entries_.clear();
  }

  std::size_t size() const noexcept { return order_.size(); }
  // Keys in insertion order, oldest first.
  const std::deque<std::string>& keys() const noexcept { return order_; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };

  std::deque<std::string> order_;
  std::unordered_map<std::string, SharedList, Hash, std::equal_to<>> entries_;
};

}  // namespace quillmark

// lattice_cache.h — the bounded cache of the Smart walker: one list per key, at
// most 200 keys, the key inserted first evicted first. Copies share the stored
// data until one of them inserts or clears, so the session's rollback copy of a
// walker costs a pointer while the caches stay warm.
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
    if (!data_) return nullptr;
    const auto it = data_->entries.find(key);
    return it == data_->entries.end() ? nullptr : it->second;
  }

  // Stores `list` under `key` unless the key is present, in which case nothing
  // changes. A new key past the capacity evicts the oldest inserted key first.
  void insertIfAbsent(std::string_view key, SharedList list) {
    if (find(key) != nullptr) return;
    Data& data = mutableData();
    if (data.order.size() >= kCapacity) {
      data.entries.erase(data.order.front());
      data.order.pop_front();
    }
    data.order.emplace_back(key);
    data.entries.emplace(data.order.back(), std::move(list));
  }

  void clear() { data_.reset(); }

  std::size_t size() const noexcept { return data_ ? data_->order.size() : 0; }
  // Keys in insertion order, oldest first.
  std::deque<std::string> keys() const { return data_ ? data_->order : std::deque<std::string>(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  struct Data {
    std::deque<std::string> order;
    std::unordered_map<std::string, SharedList, Hash, std::equal_to<>> entries;
  };

  // The data to change, copied first while another cache shares it. A cache
  // belongs to one session, used under its lock, so the count is stable here.
  Data& mutableData() {
    if (!data_) {
      data_ = std::make_shared<Data>();
    } else if (data_.use_count() != 1) {
      data_ = std::make_shared<Data>(*data_);
    }
    return *data_;
  }

  std::shared_ptr<Data> data_;
};

}  // namespace quillmark

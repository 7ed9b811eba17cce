// SPDX-License-Identifier: LGPL-2.1-or-later
// session_validation.cpp — the configuration checks run before a session opens.
#include "engine/session/session_validation.h"

#include <array>
#include <string_view>

#include "engine/composition/table_lookup.h"

namespace quillmark {
namespace {

constexpr std::size_t kMaxSelectionKeys = 32;

bool isKeyByte(unsigned char b) { return b >= 0x21 && b <= 0x7E; }

// Tests bytes in order; a key that is out of range or seen before fails.
bool uniquePrintableKeys(std::string_view keys) {
  std::array<bool, 128> seen{};
  for (const char c : keys) {
    const auto b = static_cast<unsigned char>(c);
    if (!isKeyByte(b) || seen[b]) return false;
    seen[b] = true;
  }
  return true;
}

// The Traditional and table key sets: the range of every byte is tested
// before any repetition, so a text with both faults reports the range.
Result<void, std::string> checkSelectionKeys(std::string_view keys) {
  bool inRange = !keys.empty() && keys.size() <= kMaxSelectionKeys;
  for (const char c : keys) inRange = inRange && isKeyByte(static_cast<unsigned char>(c));
  if (!inRange) return std::string("selection keys must contain 1..32 printable ASCII keys");
  if (!uniquePrintableKeys(keys)) return std::string("selection keys must be unique");
  return {};
}

}  // namespace

Result<void, std::string> validateSmartOptions(const SmartOptions& options) {
  if (options.maxCompletedSyllables < 10 || options.maxCompletedSyllables > 20) {
    return std::string("smart composition limit must be within 10..20 completed readings");
  }
  if (const auto& keys = options.candidateSelectionKeys) {
    if (keys->empty() || keys->size() > kMaxSelectionKeys || !uniquePrintableKeys(*keys)) {
      return std::string("smart candidate keys must be 1..32 unique printable ASCII keys");
    }
  }
  return {};
}

Result<void, std::string> validateSessionConfig(const SessionConfig& config) {
  if (auto smart = validateSmartOptions(config.smart); !smart) return smart;
  if (config.cangjie) {
    if (auto checked = validateTableOptions(*config.cangjie); !checked) return checked;
  }
  if (config.simplex) {
    if (auto checked = validateTableOptions(*config.simplex); !checked) return checked;
  }
  if (config.traditionalSelectionKeys) {
    if (auto checked = checkSelectionKeys(*config.traditionalSelectionKeys); !checked) return checked;
  }
  if (config.tableSelectionKeys) {
    if (auto checked = checkSelectionKeys(*config.tableSelectionKeys); !checked) return checked;
  }
  return {};
}

}  // namespace quillmark

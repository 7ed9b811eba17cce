// SPDX-License-Identifier: LGPL-2.1-or-later
// session_driver.cpp — key scripts and JSON operations applied to a test session.
#include "tests/support/session_driver.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/messages/input_operation.h"
#include "tests/support/script_tokens.h"

namespace tinkle::test_support {
namespace {

// Only a quote or a backslash gets a backslash in front; every other byte, UTF-8 included, is
// copied as it is.
void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

// "S-C-" style prefixes as a modifiers object; consumes them from `token`.
std::string takeModifiers(std::string_view& token) {
  // Members are written in the order the letters appear in the token, so "C-S-x" gives
  // {"control":true,"shift":true}; a repeated letter writes its member twice.
  static const std::pair<char, std::string_view> kNames[] = {{'S', "shift"},   {'C', "control"}, {'A', "alt"},
                                                             {'M', "command"}, {'K', "keypad"},  {'L', "caps_lock"},
                                                             {'R', "release"}};
  std::string members;
  // Requiring more than two characters keeps at least one character after the prefix: "S-" stays
  // the characters S and -, while "S--" is shift with "-".
  while (token.size() > 2 && token[1] == '-') {
    bool known = false;
    for (const auto& [letter, name] : kNames) {
      if (token[0] != letter) continue;
      if (!members.empty()) members += ',';
      members += '"';
      members += name;
      members += "\":true";
      known = true;
    }
    // An unknown letter ends the prefixes, so "X-y" is left whole and becomes three characters.
    if (!known) break;
    token.remove_prefix(2);
  }
  // Callers test for an empty string to leave the modifiers member out.
  return members.empty() ? std::string() : "{" + members + "}";
}

}  // namespace

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) {
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out;
}

std::string flagsOf(const quillmark::OperationEffects& effects) {
  const std::pair<bool, std::string_view> flags[] = {{effects.handled, "handled"},
                                                     {effects.beep, "beep"},
                                                     {effects.deleteBackward, "delete_backward"},
                                                     {effects.sendReturn, "send_return"},
                                                     {effects.discardComposition, "discard_composition"}};
  std::string out;
  for (const auto& [set, name] : flags) {
    if (!set) continue;
    if (!out.empty()) out += ' ';
    out += name;
  }
  return out;
}

std::string characterOperation(std::string_view text, std::string_view modifiers) {
  std::string op = R"({"type":"character","text":)";
  appendJsonString(op, text);
  if (!modifiers.empty()) {
    op += R"(,"modifiers":)";
    op += modifiers;
  }
  op += '}';
  return op;
}

// The comma is added only when there are other members, so an empty `configMembers` gives
// {"user_database":"$USER_DB"}; the marker is replaced when the session is created.
quillmark::InputSession& SessionDriverTest::start(std::string_view configMembers, std::string_view modelEdit) {
  std::string config = "{";
  config += configMembers;
  if (!configMembers.empty()) config += ',';
  config += R"("user_database":"$USER_DB"})";
  return openSession(config, modelEdit);
}

// Only a successful step adds to `committed_` and replaces `lastEffects_`; a failed step leaves
// both as they were.
quillmark::OperationResult<quillmark::InputSnapshot> SessionDriverTest::apply(std::string_view operation) {
  auto op = quillmark::InputOperation::fromJson(operation);
  if (!op) throw std::runtime_error("operation " + std::string(operation) + ": " + op.error().toString());
  auto snapshot = quillmark::applyOperation(*session_, *op);
  if (snapshot) {
    committed_ += snapshot->effects.commit;
    lastEffects_ = snapshot->effects;
  }
  return snapshot;
}

// Text that does not read as an operation still throws from apply; only a failure of the operation
// itself comes back as text.
std::string SessionDriverTest::failureOf(std::string_view operation) {
  auto snapshot = apply(operation);
  return snapshot ? std::string() : snapshot.error().toString();
}

quillmark::InputSnapshot SessionDriverTest::run(std::string_view script) {
  std::optional<quillmark::InputSnapshot> last;
  for (std::string_view token : tinkle::test_support::scriptTokens(script)) {
    std::vector<std::string> operations;
    // scriptTokens never yields an empty token, so front() is safe; a JSON token is used whole and
    // gets no modifier prefixes.
    if (token.front() == '{') {
      operations.emplace_back(token);
    } else {
      const std::string modifiers = takeModifiers(token);
      // The key name is inserted without escaping. Needing more than two characters makes "<>" two
      // character operations, '<' and '>'.
      if (token.size() > 2 && token.front() == '<' && token.back() == '>') {
        std::string op = R"({"type":"key","key":")";
        op += token.substr(1, token.size() - 2);
        op += '"';
        if (!modifiers.empty()) op += R"(,"modifiers":)" + modifiers;
        op += '}';
        operations.push_back(std::move(op));
      } else {
        // One operation per UTF-8 character; modifiers go with each.
        for (std::size_t i = 0; i < token.size();) {
          std::size_t length = 1;
          const auto lead = static_cast<unsigned char>(token[i]);
          // The length comes from the UTF-8 lead byte: "中" starts with 0xE4, so 3 bytes go into
          // one operation. A stray continuation byte counts as 1, and substr clamps a cut-off
          // sequence at the token's end.
          if (lead >= 0xF0) {
            length = 4;
          } else if (lead >= 0xE0) {
            length = 3;
          } else if (lead >= 0xC0) {
            length = 2;
          }
          operations.push_back(characterOperation(token.substr(i, length), modifiers));
          i += length;
        }
      }
    }
    for (const std::string& op : operations) {
      auto snapshot = apply(op);
      if (!snapshot) throw std::runtime_error("step " + op + ": " + snapshot.error().toString());
      last = std::move(*snapshot);
    }
  }
  // A script that is empty or only blanks applies nothing, so there is no snapshot to return.
  if (!last) throw std::runtime_error("empty script");
  return std::move(*last);
}

}  // namespace tinkle::test_support

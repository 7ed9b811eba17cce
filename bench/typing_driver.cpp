// SPDX-License-Identifier: LGPL-2.1-or-later
// typing_driver.cpp — steady typing over the corpus, and the engine session it drives.
#include "bench/typing_driver.h"

#include <chrono>
#include <stdexcept>

#include "engine/storage/sqlite.h"

namespace bench {
namespace {

// Asks for the size first with a null buffer. The size includes the terminating NUL, which is
// removed after the second call. An empty string is returned when there is no message or the read
// fails.
std::string lastError() {
  std::size_t required = 0;
  quillmark_last_error(nullptr, 0, &required);
  std::string text(required, '\0');
  if (required == 0 || quillmark_last_error(text.data(), text.size(), &required) != QUILLMARK_OK) return "";
  text.pop_back();  // the NUL
  return text;
}

// Reads the result's text through the size-query protocol and frees it.
std::string takeText(quillmark_result*& result) {
  // The same two-call size protocol. The result is freed on both the success path and the failure
  // path, so the caller never frees it.
  std::size_t required = 0;
  quillmark_result_text(result, nullptr, 0, &required);
  std::string text(required, '\0');
  if (quillmark_result_text(result, text.data(), text.size(), &required) != QUILLMARK_OK) {
    quillmark_result_free(&result);
    throw std::runtime_error("cannot read a result");
  }
  quillmark_result_free(&result);
  text.pop_back();
  return text;
}

// The space bar becomes a named key operation, and any other key becomes a character operation
// with '"' and '\\' escaped for JSON. For example, the key '"' gives
// {"type":"character","text":"\""}.
std::string keyOperation(char key) {
  if (key == ' ') return R"({"type":"key","key":"space"})";
  std::string op = R"({"type":"character","text":")";
  if (key == '"' || key == '\\') op += '\\';
  op += key;
  return op + "\"}";
}

}  // namespace

void runSteadyTyping(benchmark::State& state, TypingTarget& target, const TypingCorpus& corpus, KeyKind kind,
                     std::size_t readingsBefore) {
  // next lives across benchmark iterations, so each iteration resumes typing where the last
  // stopped and wraps around the corpus.
  std::size_t next = 0;
  std::uint64_t statements = 0;
  std::uint64_t misses = 0;  // keys passed over since the last timed one
  // Below the composition limit the buffer is committed once it grows past the
  // length measured, so every cycle passes that length again; at the limit the
  // engine commits by itself and the buffer stays full.
  auto commitIfPast = [&] {
    // With readingsBefore 5, the timed key brings the buffer to 6 readings, and Enter then empties
    // it so the next cycle passes 5 again.
    if (readingsBefore < static_cast<std::size_t>(kCompositionLimit) && target.readings() > readingsBefore) {
      target.commit();
    }
  };
  for (auto _ : state) {
    while (true) {
      const Keystroke& stroke = corpus.keys[next];
      next = (next + 1) % corpus.keys.size();
      // A key is timed only when its kind matches and the buffer holds exactly readingsBefore
      // readings. Every other key is still pressed, so the buffer follows the corpus text.
      const bool wanted = stroke.completes == (kind == KeyKind::Completing) && target.readings() == readingsBefore;
      if (!wanted) {
        target.press(stroke.key);
        commitIfPast();
        // Four whole passes without a timed key means this length is never reached. Skipping ends
        // the benchmark instead of looping forever.
        if (++misses > 4 * corpus.keys.size()) {
          state.SkipWithError("the corpus never reaches this buffer length");
          return;
        }
        continue;
      }
      misses = 0;
      // statements() is a process-wide counter, so only the difference around the timed press is
      // added.
      const std::uint64_t before = target.statements();
      const auto start = std::chrono::steady_clock::now();
      target.press(stroke.key);
      const auto stop = std::chrono::steady_clock::now();
      statements += target.statements() - before;
      state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
      commitIfPast();
      break;
    }
  }
  if (statements != 0) {
    // kAvgIterations divides the total by the iteration count, which reports statements per timed
    // key.
    state.counters["sql"] = benchmark::Counter(static_cast<double>(statements), benchmark::Counter::kAvgIterations);
  }
}

// Members without braces. With bigramLearning false the result is
// "method":"smart","layout":"standard","smart":{"max_completed_syllables":20}.
std::string smartConfigMembers(bool bigramLearning) {
  std::string members = R"("method":"smart","layout":"standard","smart":{"max_completed_syllables":)" +
                        std::to_string(kCompositionLimit) + "}";
  if (bigramLearning) members += R"(,"learning":{"bigrams":true})";
  return members;
}

EngineSession::EngineSession(const std::string& modelPath, std::string_view configMembers, std::string userDatabase) {
  // dir_ is the first member, so the scratch directory exists before this default path is built
  // inside it.
  const std::string userDb = userDatabase.empty() ? (dir_.path() / "quillmark-user.db").string() : userDatabase;
  std::string config = "{";
  config += configMembers;
  config += R"(,"user_database":")" + userDb + "\"}";
  // &filter_ is stored as the callback context. Copying is deleted and no move is declared, so
  // that address stays the filter's for the session's lifetime.
  if (quillmark_session_open_filtered(modelPath.data(), modelPath.size(), config.data(), config.size(),
                                      &HashSetFilter::callback, &filter_, &session_) != QUILLMARK_OK) {
    throw std::runtime_error("cannot open a session: " + lastError());
  }
}

EngineSession::~EngineSession() { quillmark_session_free(&session_); }

const std::string& EngineSession::apply(std::string_view operation) {
  quillmark_result* result = nullptr;
  if (quillmark_session_apply(session_, operation.data(), operation.size(), &result) != QUILLMARK_OK) {
    throw std::runtime_error("operation failed: " + lastError());
  }
  // Every operation replaces the snapshot and recounts its readings, so readings() always
  // describes the latest operation.
  snapshot_ = takeText(result);
  readings_ = countSnapshotReadings(snapshot_);
  return snapshot_;
}

void EngineSession::press(char key) { apply(keyOperation(key)); }

void EngineSession::commit() { apply(R"({"type":"key","key":"enter"})"); }

std::uint64_t EngineSession::statements() const { return quillmark::sqliteStatementsExecutedInProcess(); }

// Finds the first "readings":[ and counts the strings that open before the first ']' outside a
// string. A backslash skips the next character, so "readings":["a","b\"c"] gives 2. Non-string
// entries are not counted, and the result is 0 when the member is absent.
std::size_t countSnapshotReadings(std::string_view snapshot) {
  constexpr std::string_view kMember = "\"readings\":[";
  const std::size_t at = snapshot.find(kMember);
  if (at == std::string_view::npos) return 0;
  std::size_t count = 0;
  bool inString = false;
  for (std::size_t i = at + kMember.size(); i < snapshot.size(); ++i) {
    const char c = snapshot[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
      ++count;
    } else if (c == ']') {
      break;
    }
  }
  return count;
}

}  // namespace bench

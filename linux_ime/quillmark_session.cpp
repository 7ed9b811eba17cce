// SPDX-License-Identifier: LGPL-2.1-or-later
// quillmark_session.cpp — QuillmarkSession: opening, the engine round trip, result
// reading through the size query, failure capture and retirement.
#include "linux_ime/quillmark_session.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/capi/quillmark.h"
#include "linux_ime/big5_filter.h"
#include "linux_ime/font_coverage_filter.h"
#include "linux_ime/result_handle.h"

namespace tinkle::linux_ime {
namespace {

namespace fs = std::filesystem;

// The fallback message used whenever the engine's own error text cannot be fetched.
constexpr char kEngineFailed[] = "Quillmark operation failed";
constexpr char kRetired[] = "Quillmark session has been retired";

// The user-data export may be larger than every other result: data stored before
// the engine bounded its size must still be listed, trimmed and backed up.
constexpr std::size_t kMaxUserDataExportBytes = std::size_t{1} << 30;

// The size query passes no buffer and must answer BUFFER_TOO_SMALL with a required size that
// counts the terminating NUL. A status of OK, a size of 0, or a size above `limit` is refused.
// Example: required 12 with the default limit passes; required 0 fails.
bool sizeAcceptable(quillmark_status status, std::size_t required, std::size_t limit = kMaxEngineTextBytes) {
  return status == QUILLMARK_ERROR_BUFFER_TOO_SMALL && required >= 1 && required <= limit;
}

// The engine's message for this thread, or the generic text when it cannot be read.
std::string engineLastError() {
  std::size_t required = 0;
  const quillmark_status status = quillmark_last_error(nullptr, 0, &required);
  // Reading the error never throws on engine failure; it degrades to the generic text instead, so
  // checkEngineStatus always has a message to throw.
  if (!sizeAcceptable(status, required)) return kEngineFailed;
  std::vector<char> buffer(required, '\0');
  std::size_t written = 0;
  if (quillmark_last_error(buffer.data(), buffer.size(), &written) != QUILLMARK_OK) return kEngineFailed;
  // Up to the first NUL, never past the buffer even if the engine wrote none.
  return std::string(buffer.data(), std::find(buffer.begin(), buffer.end(), '\0') - buffer.begin());
}

void checkEngineStatus(quillmark_status status) {
  if (status != QUILLMARK_OK) throw std::runtime_error(engineLastError());
}

// Uses the same two-call size protocol as engineLastError. The second call's reported size must be
// nonzero, fit the buffer and end in NUL. The returned text drops that NUL: a size of 6 for
// "hello\0" yields the 5 bytes "hello".
std::string readResultText(const ResultHandle& result, std::size_t limit = kMaxEngineTextBytes) {
  std::size_t required = 0;
  const quillmark_status status = quillmark_result_text(result.get(), nullptr, 0, &required);
  if (!sizeAcceptable(status, required, limit)) {
    throw std::runtime_error("Cannot read Quillmark result size");
  }
  std::vector<char> buffer(required, '\0');
  std::size_t size = 0;
  checkEngineStatus(quillmark_result_text(result.get(), buffer.data(), buffer.size(), &size));
  if (size == 0 || size > buffer.size() || buffer[size - 1] != '\0') {
    throw std::runtime_error("Invalid Quillmark result buffer");
  }
  return std::string(buffer.data(), size - 1);
}

// fs::equivalent reports an error when either path does not exist yet, as with a database still to
// be created. It then falls back to comparing weakly canonical paths, which resolve even for
// missing files.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec) && !ec) return true;
  std::error_code ecA;
  std::error_code ecB;
  const fs::path canonicalA = fs::weakly_canonical(a, ecA);
  const fs::path canonicalB = fs::weakly_canonical(b, ecB);
  return !ecA && !ecB && canonicalA == canonicalB;
}

// A bare file name has an empty parent and is left alone. Permissions are replaced with owner-only
// access only on the immediate parent, and only when something was created or that parent is named
// "marigold-tinkle"; other existing directories keep their mode.
void prepareUserDirectory(const std::string& userDatabase) {
  const fs::path parent = fs::path(userDatabase).parent_path();
  if (parent.empty()) return;
  std::error_code ec;
  const bool created = fs::create_directories(parent, ec);
  if (ec) throw std::runtime_error("Cannot create Quillmark user directory: " + ec.message());
  if (created || parent.filename() == "marigold-tinkle") {
    fs::permissions(parent, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) throw std::runtime_error("Cannot secure Quillmark user directory");
  }
}

// SQLite opens a write-protected file read-only without a word, and the engine
// refuses such a connection; an existing database is therefore made private and
// writable before it is opened. A missing file is created private by the engine,
// and anything but a regular file is left for the engine to refuse.
void secureExistingUserDatabase(const std::string& userDatabase) {
  std::error_code ec;
  // is_regular_file is false on error as well, so a missing file is skipped silently here.
  if (!fs::is_regular_file(userDatabase, ec)) return;
  fs::permissions(userDatabase, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
  if (ec) throw std::runtime_error("Cannot secure Quillmark user database");
}

// Marks a failed operation: the host gets the unchanged stored view as handled, with a beep.
SessionView withFlags(SessionView view, bool valid) {
  view.handled = true;
  view.valid = valid;
  view.beep = true;
  return view;
}

}  // namespace

class QuillmarkSession::Impl {
 public:
  Impl(const std::string& modelPath, const std::string& userDatabase, QuillmarkConfig configuration,
       CandidatePredicate predicate)
      : config(std::move(configuration)), candidateFilter(std::move(predicate)) {
    // The ABI check comes before any other engine call.
    if (quillmark_abi_version() != 1) throw std::runtime_error("Unsupported Quillmark ABI");
    if (userDatabase.empty()) throw std::runtime_error("Quillmark requires a private user database path");
    if (!modelPath.empty() && sameFile(userDatabase, modelPath)) {
      throw std::runtime_error("Quillmark user database must differ from the model");
    }
    prepareUserDirectory(userDatabase);
    secureExistingUserDatabase(userDatabase);
    // Without a host predicate, the font coverage filter is owned by this Impl. The lambda holds
    // its raw pointer, so it must not outlive fontFilter.
    if (!candidateFilter) {
      fontFilter = std::make_unique<FontCoverageFilter>();
      candidateFilter = [filter = fontFilter.get()](std::string_view text) { return filter->accepts(text); };
    }
    const std::string configText = jsonToText(sessionConfigJson(config, userDatabase).get());
    // The callback receives `this` as its context, which is why Impl cannot be copied or moved
    // once the session is open.
    checkEngineStatus(quillmark_session_open_filtered(modelPath.data(), modelPath.size(), configText.data(),
                                                      configText.size(), &filterCandidateCallback, this,
                                                      &engineSession));
    // A constructor that throws runs no destructor, so after a successful open any failure must
    // free the engine session here before rethrowing.
    try {
      std::error_code ec;
      // Applied again now that the file exists, which also covers a database the engine has just
      // created.
      fs::permissions(userDatabase, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
      if (ec) throw std::runtime_error("Cannot secure Quillmark user database");
      ResultHandle result;
      checkEngineStatus(quillmark_session_snapshot(engineSession, result.slot()));
      parseSnapshot(readResultText(result));
    } catch (...) {
      quillmark_session_free(&engineSession);
      throw;
    }
  }

  ~Impl() { quillmark_session_free(&engineSession); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Called from the engine through C, so no exception may escape. Any throw becomes 0, which
  // rejects the candidate.
  static int filterCandidateCallback(void* context, const char* text, std::size_t length) {
    try {
      return static_cast<const Impl*>(context)->accepts(std::string(text, length)) ? 1 : 0;
    } catch (...) {
      return 0;
    }
  }

  bool accepts(const std::string& text) const {
    try {
      // The Big5-HKSCS restriction applies only to the phonetic method; table methods go straight
      // to the predicate.
      if (config.method == SessionMethod::Phonetic && config.big5HkscsOnly && !isBig5HkscsEncodable(text)) {
        return false;
      }
      return candidateFilter ? candidateFilter(text) : false;
    } catch (...) {
      return false;
    }
  }

  // Adopts a snapshot that passes every check; throws and changes nothing otherwise.
  SessionView parseSnapshot(std::string text) {
    // Parsing comes first and every member is assigned after it, so a parse that throws leaves
    // view, idle, lastResult and lastError as they were. The stored copy has its one-shot fields
    // cleared, while the caller receives the full view.
    ParsedSnapshot parsed = parseSessionSnapshot(text, config);
    SessionView stored = parsed.view;
    clearOneShotFields(stored);
    idle = parsed.idle;
    lastResult = std::move(text);
    view = std::move(stored);
    lastError.clear();
    return std::move(parsed.view);
  }

  // Applies the request and adopts the snapshot (its raw text becomes lastResult);
  // returns the snapshot's full view.
  SessionView runOperation(const std::string& requestText) {
    if (!engineSession) throw std::runtime_error(kRetired);
    ResultHandle result;
    // On engine failure, lastError is recorded before throwing. send then overwrites it with the
    // same text; request leaves it as set here.
    if (quillmark_session_apply(engineSession, requestText.data(), requestText.size(), result.slot()) != QUILLMARK_OK) {
      lastError = engineLastError();
      throw std::runtime_error(lastError);
    }
    return parseSnapshot(readResultText(result));
  }

  // Never lets a std::exception escape. On any failure it returns the previous view via withFlags,
  // with lastError set; on success, parseSnapshot has cleared lastError.
  SessionView send(const JsonObject& requestObject) {
    try {
      return runOperation(jsonToText(requestObject.get()));
    } catch (const std::exception& e) {
      lastError = e.what();
      return withFlags(view, true);
    }
  }

  QuillmarkConfig config;
  CandidatePredicate candidateFilter;
  std::unique_ptr<FontCoverageFilter> fontFilter;
  quillmark_input_session* engineSession = nullptr;
  SessionView view;
  // The raw JSON of the last adopted snapshot. candidateIndexAt reads it, and request returns it.
  std::string lastResult;
  std::string lastError;
  bool idle = true;
};

QuillmarkSession::QuillmarkSession(const std::string& modelPath, const std::string& userDatabase,
                                   QuillmarkConfig config, CandidatePredicate predicate)
    : impl_(std::make_unique<Impl>(modelPath, userDatabase, std::move(config), std::move(predicate))) {}

QuillmarkSession::~QuillmarkSession() = default;

SessionView QuillmarkSession::view() const { return impl_->view; }
bool QuillmarkSession::idle() const { return impl_->idle; }
bool QuillmarkSession::hasEngineSession() const { return impl_->engineSession != nullptr; }
bool QuillmarkSession::acceptsCandidate(std::string_view text) const { return impl_->accepts(std::string(text)); }
const std::string& QuillmarkSession::lastError() const { return impl_->lastError; }
const QuillmarkConfig& QuillmarkSession::config() const { return impl_->config; }

SessionView QuillmarkSession::processKey(const KeyInput& key) { return impl_->send(keyRequest(key)); }

// An out-of-range index is answered without an engine round trip: the stored view comes back
// handled and with a beep, but `valid` is left as stored, unlike withFlags.
SessionView QuillmarkSession::selectCandidate(std::size_t index) {
  if (index >= impl_->view.displayedCandidates.size()) {
    SessionView answer = impl_->view;
    answer.handled = true;
    answer.beep = true;
    return answer;
  }
  return impl_->send(selectRequest(index));
}

SessionView QuillmarkSession::openCandidatesAt(std::size_t cursor) {
  // Outside Smart phonetic mode, the stored view is returned unchanged, not marked handled.
  if (!impl_->config.smartPhonetic()) return impl_->view;
  try {
    // Errors from candidateIndexAt are recorded here; errors from send are handled inside send. A
    // missing index or any error ends in the beep answer below.
    const std::optional<std::size_t> index = candidateIndexAt(impl_->lastResult, cursor);
    if (index) return impl_->send(openCandidatesRequest(*index));
  } catch (const std::exception& e) {
    impl_->lastError = e.what();
  }
  SessionView answer = impl_->view;
  answer.handled = true;
  answer.beep = true;
  return answer;
}

SessionView QuillmarkSession::finishComposition() { return impl_->send(finishCompositionRequest()); }

// A failed reset retires the session. The engine session is freed, the view is emptied except for
// fullWidth, and lastError keeps the failure. Later operations then fail with kRetired inside
// runOperation.
SessionView QuillmarkSession::reset() {
  SessionView answer = impl_->send(resetRequest());
  if (impl_->lastError.empty()) return answer;
  quillmark_session_free(&impl_->engineSession);
  SessionView empty;
  empty.fullWidth = impl_->view.fullWidth;
  impl_->view = empty;
  impl_->lastResult.clear();
  impl_->idle = true;
  return withFlags(std::move(empty), true);
}

SessionView QuillmarkSession::setFullWidth(bool enabled) { return impl_->send(setFullWidthRequest(enabled)); }

// Unlike the typed operations, this throws on failure instead of answering with a beep.
std::string QuillmarkSession::request(const std::string& operationJson) {
  impl_->runOperation(operationJson);
  return impl_->lastResult;
}

// Checks retirement itself, since it bypasses runOperation, and allows the larger export limit.
std::string QuillmarkSession::exportUserData() {
  if (!impl_->engineSession) throw std::runtime_error(kRetired);
  ResultHandle result;
  checkEngineStatus(quillmark_session_export_user_data(impl_->engineSession, result.slot()));
  return readResultText(result, kMaxUserDataExportBytes);
}

// Uses no session state, so an archive can be checked even after the session is retired.
void QuillmarkSession::validateUserData(const std::string& archiveJson) {
  checkEngineStatus(quillmark_validate_user_archive(archiveJson.data(), archiveJson.size()));
}

std::string QuillmarkSession::defaultUserDatabasePath() { return linux_ime::defaultUserDatabasePath(); }

}  // namespace tinkle::linux_ime

// SPDX-License-Identifier: LGPL-2.1-or-later
// input_session.cpp — the session state and the shared session operations:
// clearing and committing, selection keys and table options in effect, the
// display refresh, paging, candidate choice and the user-phrase helpers.
#include "engine/session/input_session.h"

#include <algorithm>
#include <utility>

#include "engine/composition/table_lookup.h"
#include "engine/storage/learning_writer.h"
#include "engine/storage/model_queries.h"
#include "shared/full_width.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

// Used when a table has no stored selkey property, or stores an empty one. Nine keys give nine
// rows per page.
constexpr std::string_view kDefaultSelectionKeys = "123456789";
// Counted in bytes. acceptableTableKeys already rejects every byte above 0x7E, so bytes and
// characters coincide here.
constexpr std::size_t kMaxSelectionKeyBytes = 32;

// The method name recorded by IncrementTableCount. Every method other than Simplex maps to
// "cangjie", so only table methods should reach it; selectCandidate guarantees that.
std::string_view tableMethodName(InputMethod method) { return method == InputMethod::Simplex ? "simplex" : "cangjie"; }

// The phonetic methods also land on the Cangjie options here. Callers therefore check the method
// first: effectiveTableOptions tests isTableMethod, and tableSelectionKeys returns early for
// phonetic methods.
const std::optional<TableOptions>& configuredTableOptions(const SessionConfig& config) {
  return config.method == InputMethod::Simplex ? config.simplex : config.cangjie;
}

// The layout-bound defaults shared by the two phonetic methods; only the
// fallback differs (nine digits for Traditional, eight for Smart).
std::string phoneticKeysOrDefault(const std::optional<std::string>& keys, BopomofoLayout layout,
                                  std::string_view fallback) {
  // Configured keys are returned as they are. Only the Hsu and Eten26 layouts replace the digit
  // fallback with eight letter keys.
  if (keys) return *keys;
  switch (layout) {
    case BopomofoLayout::Hsu: return "asdfzxcv";
    case BopomofoLayout::Eten26: return "asdfjkl;";
    case BopomofoLayout::Standard:
    case BopomofoLayout::Eten:
    case BopomofoLayout::HanyuPinyin: break;
  }
  return std::string(fallback);
}

// At most 32 bytes of ASCII without control characters (a blank is fine).
bool acceptableTableKeys(std::string_view keys) {
  // Accepts bytes 0x20 through 0x7E only. For example, "asdf;" passes, while a tab (0x09) or any
  // UTF-8 byte of 0x80 or above fails.
  if (keys.size() > kMaxSelectionKeyBytes) return false;
  return std::all_of(keys.begin(), keys.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x20 && b < 0x7F;
  });
}

// The first value stored under `key` in the method's code table, if any.
Result<std::optional<std::string>> firstCinValue(InputSession& session, CinTable table, std::string_view key) {
  // Only the first stored row is used; an empty result becomes an empty optional rather than an
  // error.
  auto values = queryCinValues(session.modelConnection(), table, key);
  if (!values) return std::move(values).error();
  if (values->empty()) return std::optional<std::string>();
  return std::optional<std::string>(std::move(values->front()));
}

// `value` modulo `modulus`, in 0 .. modulus - 1. REQUIRES: modulus > 0.
std::int64_t floorMod(std::int64_t value, std::int64_t modulus) {
  // C++ % truncates toward zero, so -1 % 3 gives -1. Adding the modulus then gives 2.
  const std::int64_t r = value % modulus;
  return r < 0 ? r + modulus : r;
}

std::size_t pageCount(std::size_t candidates, std::size_t pageSize) {
  // Ceiling division without computing candidates + pageSize - 1. For example, 10 candidates with
  // a page size of 9 give 1 + 1 = 2 pages, and 0 candidates give 0. The page size must be nonzero.
  return candidates / pageSize + (candidates % pageSize != 0 ? 1 : 0);
}

}  // namespace

// smart and traditionalComposer read config.layout after config has been moved in. This works only
// because config is declared before them in the struct.
InputSessionState::InputSessionState(SessionConfig sessionConfig, std::shared_ptr<const CandidateFilter> filter)
    : config(std::move(sessionConfig)), smart(std::move(filter), config.layout), traditionalComposer(config.layout) {}

// ---- Composition ----

bool isCompositionEmpty(const InputSession& session) {
  // For Smart, only its own readings and syllable count. session.candidates and displayOverride
  // are not consulted.
  if (session.config.method == InputMethod::Smart) {
    return session.smart.readings().empty() && session.smart.composer().empty();
  }
  return session.traditionalComposer.empty() && session.tableCode.empty() && session.candidates.empty() &&
         !session.displayOverride.has_value();
}

void flagIfComposing(const InputSession& session, OperationEffects& effects) {
  const bool composing = !isCompositionEmpty(session);
  effects.handled = composing;
  effects.beep = composing;
}

// learnableTexts is cleared together with the list, so a later selection cannot count a text that
// belonged to an earlier list.
void resetCandidates(InputSessionState& session) {
  session.learnableTexts.clear();
  session.smart.closeCandidates();
  session.candidates.clear();
  session.displayOverride.reset();
  session.page = 0;
  session.highlight = 0;
}

// The Smart composition is cleared first, and resetCandidates then closes its list too.
// visibleText is emptied so that no old text remains until refreshDisplay recomputes it.
void clearComposition(InputSessionState& session) {
  session.smart.clear();
  resetCandidates(session);
  session.traditionalComposer.clear();
  session.tableCode.clear();
  session.visibleText.clear();
}

void commitText(InputSessionState& session, std::string_view text, OperationEffects& effects) {
  // Converted before clearing: `text` may point into the session.
  effects.commit += toFullWidthText(session.fullWidth, text);
  clearComposition(session);
}

void commitVisibleText(InputSessionState& session, OperationEffects& effects) {
  // Smart appends its own visible text directly, without going through commitText or the
  // full-width conversion.
  if (session.config.method == InputMethod::Smart) {
    effects.commit += session.smart.visibleText();
    clearComposition(session);
    return;
  }
  const std::string text = session.visibleText;
  commitText(session, text, effects);
}

std::string toFullWidthText(bool enabled, std::string_view text) {
  return enabled ? toFullWidth(text) : std::string(text);
}

// ---- Selection keys and table options ----

std::string smartSelectionKeysOrDefault(const std::optional<std::string>& keys, BopomofoLayout layout) {
  // Smart's fallback has eight digit keys, one fewer than Traditional's.
  return phoneticKeysOrDefault(keys, layout, "12345678");
}

// The phonetic methods return before validation and the space rule. A table method takes the
// configured keys, or else the table's first __property_selkey value, falling back to "123456789"
// when that is missing or empty. The keys are then checked and may get a leading space. For
// example, a stored "1234567890" with spaceAsFirstSelectionKey becomes " 1234567890", giving
// eleven keys.
OperationResult<std::string> tableSelectionKeys(InputSession& session) {
  const SessionConfig& config = session.config;
  switch (config.method) {
    case InputMethod::Traditional:
      return phoneticKeysOrDefault(config.traditionalSelectionKeys, config.layout, kDefaultSelectionKeys);
    case InputMethod::Smart: return smartSelectionKeysOrDefault(config.smart.candidateSelectionKeys, config.layout);
    case InputMethod::Cangjie:
    case InputMethod::Simplex: break;
  }
  std::string keys;
  if (config.tableSelectionKeys) {
    keys = *config.tableSelectionKeys;
  } else {
    auto stored = firstCinValue(session, cinTableOf(config.method), "__property_selkey");
    if (!stored) return OperationError(std::move(stored).error());
    keys = (*stored && !(*stored)->empty()) ? std::move(**stored) : std::string(kDefaultSelectionKeys);
  }
  if (!acceptableTableKeys(keys)) return OperationError::plain("invalid dictionary selection keys");
  const auto& options = configuredTableOptions(config);
  // The empty check protects front(), and keys that already start with a blank are left as they
  // are, so the space is never doubled.
  if (options && options->spaceAsFirstSelectionKey && (keys.empty() || keys.front() != ' '))
    keys.insert(keys.begin(), ' ');
  return keys;
}

// Configured options are adjusted before use: realtime turns off clearOnError, and Simplex never
// uses prefix. Without configured options, Simplex keeps its code after an error, learns no
// selections and queries at the maximum length. Cangjie on the Touch profile gets realtime prefix
// lookups without clearing, and Cangjie on the desktop keeps the TableOptions defaults.
TableOptions effectiveTableOptions(const SessionConfig& config) {
  if (!isTableMethod(config.method)) return TableOptions{};
  if (const auto& configured = configuredTableOptions(config)) {
    TableOptions options = *configured;
    if (options.realtime) options.clearOnError = false;
    if (config.method == InputMethod::Simplex) options.prefix = false;
    return options;
  }
  TableOptions options;
  if (config.method == InputMethod::Simplex) {
    options.clearOnError = false;
    options.learnSelection = false;
    options.queryAtMaximum = true;
  } else if (config.profile == BehaviorProfile::Touch) {
    options.realtime = true;
    options.prefix = true;
    options.clearOnError = false;
  }
  return options;
}

// ---- Display and paging ----

OperationResult<void> refreshDisplay(InputSession& session) {
  // For Smart, the candidate texts are rebuilt only when they differ from the composition's list.
  // A refresh that leaves the list unchanged therefore keeps page and highlight. pageSize is then
  // set to the number of selection keys, for example 8 for "12345678".
  if (session.config.method == InputMethod::Smart) {
    session.visibleText = session.smart.visibleText();
    const auto& smartList = session.smart.candidates();
    const bool same = smartList.size() == session.candidates.size() &&
                      std::equal(smartList.begin(), smartList.end(), session.candidates.begin(),
                                 [](const SmartCandidate& c, const std::string& text) { return c.text == text; });
    if (!same) {
      session.candidates.clear();
      session.candidates.reserve(smartList.size());
      for (const SmartCandidate& c : smartList) session.candidates.push_back(c.text);
      session.page = 0;
      session.highlight = 0;
    }
    auto keys = tableSelectionKeys(session);
    if (!keys) return OperationError(std::move(keys).error());
    session.pageSize = keys->size();
    return {};
  }
  // Any non-Smart override takes precedence over both the syllable and the table code.
  if (session.displayOverride) {
    session.visibleText = *session.displayOverride;
    return {};
  }
  if (session.config.method == InputMethod::Traditional) {
    session.visibleText = session.traditionalComposer.displayText();
    return {};
  }
  // For a table method, each UTF-8 scalar of tableCode is looked up as __property_keyname-<key>. A
  // key with a name shows its name, and a key without one shows as typed. For example, a code "ab"
  // where only "a" has a name X displays as "Xb".
  const CinTable table = cinTableOf(session.config.method);
  std::string shown;
  std::string key = "__property_keyname-";
  const std::size_t prefixLength = key.size();
  for (Utf8Cursor cursor(session.tableCode); !cursor.atEnd();) {
    const std::size_t start = cursor.offset();
    cursor.next();
    const std::string_view typed = std::string_view(session.tableCode).substr(start, cursor.offset() - start);
    // Trims the buffer back to the prefix so each lookup reuses one string.
    key.resize(prefixLength);
    key += typed;
    auto name = firstCinValue(session, table, key);
    if (!name) return OperationError(std::move(name).error());
    if (*name) {
      shown += **name;
    } else {
      shown += typed;
    }
  }
  session.visibleText = std::move(shown);
  return {};
}

void movePage(InputSessionState& session, std::int32_t delta, OperationEffects& effects) {
  // With no list there is nothing to move, and this path does not beep.
  const std::size_t pages = pageCount(session.candidates.size(), session.pageSize);
  if (pages == 0) return;
  const auto p = static_cast<std::int64_t>(pages);
  // Taking page % pages first brings a stale page back into range before delta is added. The
  // result wraps: on 3 pages, page 0 with delta -1 gives floorMod(-1, 3) = 2.
  session.page = static_cast<std::size_t>(floorMod(static_cast<std::int64_t>(session.page % pages) + delta, p));
  session.highlight = 0;
  // On a single page the page stays 0, but a real move is reported with a beep.
  if (pages == 1 && delta != 0) effects.beep = true;
}

void moveHighlight(InputSessionState& session, std::int32_t delta, OperationEffects& effects) {
  const std::size_t n = session.candidates.size();
  if (n == 0) return;
  const auto count = static_cast<std::int64_t>(n);
  // The absolute index of the highlight; for example, page size 9, page 1 and highlight 2 give 11.
  const std::int64_t current = static_cast<std::int64_t>(session.page) * static_cast<std::int64_t>(session.pageSize) +
                               static_cast<std::int64_t>(session.highlight);
  std::int64_t target = current + delta;
  // A single page clamps the index and beeps at either end. Several pages wrap over the candidate
  // count rather than over whole pages. For example, with 20 candidates, index 19 plus 1 gives 0,
  // and index 0 minus 1 gives 19 on the last, partial page.
  if (pageCount(n, session.pageSize) == 1) {
    if (target < 0 || target >= count) {
      effects.beep = true;
      target = std::clamp<std::int64_t>(target, 0, count - 1);
    }
  } else {
    target = floorMod(target, count);
  }
  const auto index = static_cast<std::size_t>(target);
  session.page = index / session.pageSize;
  session.highlight = index % session.pageSize;
}

// ---- Candidate choice ----

OperationResult<void> selectCandidate(InputSession& session, std::uint64_t index, OperationEffects& effects) {
  // Smart hands the choice to its composition with the Smart settings and only closes the list;
  // nothing is committed here.
  if (session.config.method == InputMethod::Smart) {
    if (auto chosen = fromPlain(session.smart.selectCandidate(index, session.config.smart)); !chosen) return chosen;
    resetCandidates(session);
    return {};
  }
  // The index is checked against the whole list, not against the shown page.
  if (index >= session.candidates.size()) return OperationError::plain("candidate index is outside the list");
  const std::string text = session.candidates[index];
  const InputMethod method = session.config.method;
  // Choosing the first candidate teaches nothing: it already comes first.
  if (isTableMethod(method) && session.config.learning.tableLearning && effectiveTableOptions(session).learnSelection &&
      index != 0 && session.learnableTexts.count(text) != 0) {
    session.pendingChanges.push_back(UserDataChange{
        UserDataChange::IncrementTableCount{std::string(tableMethodName(method)), session.tableCode, text}});
  }
  commitText(session, text, effects);
  return {};
}

// ---- User phrases ----

OperationResult<bool> phraseExists(InputSession& session, std::string_view qstring, std::string_view text) {
  // The session's user phrases are checked first; the model is queried only when none of them
  // matches.
  for (const Unigram& phrase : session.userData.phrases) {
    if (phrase.qstring == qstring && phrase.current == text) return true;
  }
  auto words = queryUnigrams(session.modelConnection(), qstring);
  if (!words) return OperationError(std::move(words).error());
  // The model query is already keyed by qstring, so only the text needs to match.
  return std::any_of(words->begin(), words->end(), [&](const Unigram& word) { return word.current == text; });
}

OperationResult<Unigram> newUserPhrase(InputSession& session, std::string_view qstring, std::string_view text) {
  // The probability is the model's maximum. The backoff comes from the "*" unigram with the
  // highest probability, and the strict > keeps the first of any tie. For example, probabilities
  // 0.2, 0.5 and 0.5 take the backoff of the second entry.
  auto top = queryMaxUnigramProbability(session.modelConnection());
  if (!top) return OperationError(std::move(top).error());
  auto wildcard = queryUnigrams(session.modelConnection(), "*");
  if (!wildcard) return OperationError(std::move(wildcard).error());
  double backoff = 0.0;
  // The first of the most probable, as a stable sort by probability would rank them.
  const Unigram* best = nullptr;
  for (const Unigram& u : *wildcard) {
    if (best == nullptr || u.probability > best->probability) best = &u;
  }
  // When there are no "*" unigrams, the backoff stays 0.
  if (best != nullptr) backoff = best->backoff;
  return Unigram{std::string(qstring), std::string(text), *top, backoff};
}

// ---- Candidate views ----

CandidateView captureCandidateView(const InputSessionState& session) {
  // The view holds copies, so it can be compared against the session after the session changes.
  return CandidateView{session.candidates, session.smart.candidates(), session.smart.markedPhrase(),
                       session.page,       session.highlight,          session.pageSize};
}

bool smartViewsEqual(const CandidateView& a, const CandidateView& b) {
  // All six fields must match, including the full Smart candidate records and the marked phrase,
  // not only the texts.
  return a.candidates == b.candidates && a.smartCandidates == b.smartCandidates && a.markedPhrase == b.markedPhrase &&
         a.page == b.page && a.highlight == b.highlight && a.pageSize == b.pageSize;
}

// Reads the database itself rather than session.userData, so the result reflects what is stored
// right now.
Result<UserData> readUserDataForExport(InputSession& session) { return readUserDataSnapshot(session.userDatabase); }

}  // namespace quillmark

// SPDX-License-Identifier: LGPL-2.1-or-later
// legacy_import.cpp — reading an import source and turning it into changes.
#include "engine/storage/legacy_import.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/storage/model_database.h"
#include "engine/storage/user_files.h"
#include "shared/utf8.h"

namespace quillmark {
namespace {

// Only ASCII digits count, whatever the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// `lower` must already be lower case; only A–Z in `text` are folded. Example: "InF" matches "inf",
// and texts of different lengths never match.
bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// The shape of a decimal number the text must have as a whole.
struct DecimalShape {
  // Set for the words; the word texts never reach the digit scan.
  bool word = false;     // inf, infinity or nan
  // Only meaningful for a numeric shape; decides overflow against underflow on a range error.
  bool scaleUp = false;  // the leading digit stands above the units place
};

// An optional sign, then digits with at most one point and at least one digit,
// then optionally e or E, an optional sign and digits; or one of the words inf,
// infinity and nan in any case after an optional sign. No blanks anywhere.
std::optional<DecimalShape> decimalShape(std::string_view text) {
  // An optional sign is skipped once. A second sign, as in "+-1", is then no digit, so the text is
  // rejected.
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::string_view unsigned_ = text.substr(i);
  // The word must be the whole rest of the text, so "info" and "nan1" fall through to the digit
  // scan and fail there.
  if (equalsIgnoringAsciiCase(unsigned_, "inf") || equalsIgnoringAsciiCase(unsigned_, "infinity") ||
      equalsIgnoringAsciiCase(unsigned_, "nan")) {
    return DecimalShape{true, false};
  }
  std::size_t digits = 0;
  std::size_t integerDigits = 0;
  std::optional<std::size_t> firstNonzero;
  bool point = false;
  // A second point stops the scan at it, and the end check below then rejects the text. Example:
  // "1.2.3".
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (isDigit(c)) {
      // firstNonzero counts the digits before the first nonzero one, ignoring the point. Example:
      // "0.00123" gives firstNonzero 3 and integerDigits 1.
      if (c != '0' && !firstNonzero) firstNonzero = digits;
      ++digits;
      if (!point) ++integerDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::size_t exponentDigits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++exponentDigits) {
      // Once the exponent reaches a billion, further digits are ignored; this keeps long long from
      // overflowing.
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0');  // saturates far past any double
    }
    // "1e" and "1e+" have no exponent digits and are rejected.
    if (exponentDigits == 0) return std::nullopt;
    if (negative) exponent = -exponent;
  }
  // Any trailing character, such as a blank or a letter, rejects the whole text.
  if (i != text.size()) return std::nullopt;
  // Place of the leading nonzero digit: decides between overflow and underflow
  // when the value is out of range.
  const long long place =
      firstNonzero ? static_cast<long long>(integerDigits) - 1 - static_cast<long long>(*firstNonzero) + exponent : 0;
  return DecimalShape{false, place > 0};
}

// Checks run in this order: valid UTF-8, then the whole-text shape, then from_chars on the text
// without a leading plus. Words parsed as infinity or NaN fail the finiteness check.
Result<double> parseLegacyProbabilityText(std::string_view text) {
  if (!isValidUtf8(text)) return invalidDataError("legacy probability text is not valid UTF-8");
  const auto shape = decimalShape(text);
  if (!shape) return invalidDataError("legacy probability text must be a complete number");
  // from_chars is locale-independent but takes no leading plus.
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double value = 0.0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A range error counts as overflow only when the leading digit stands above the units place.
  // Otherwise it becomes a zero with the text's sign. Example: "1e400" fails, "-1e-400" gives
  // -0.0.
  if (error == std::errc::result_out_of_range) {
    // front() is safe here because the shape required at least one digit.
    const bool negative = text.front() == '-';
    if (shape->scaleUp) return invalidDataError("legacy probability must be finite");
    value = negative ? -0.0 : 0.0;  // below the smallest double
  } else if (error != std::errc{} || end != digits.data() + digits.size()) {
    return invalidDataError("legacy probability text must be a complete number");
  }
  if (!std::isfinite(value)) return invalidDataError("legacy probability must be finite");
  return value;
}

// Reads one optional legacy table when it exists, after checking its columns.
template <typename List, typename Reader>
Result<bool> readOptionalTable(SqliteConnection& source, std::string_view table,
                               std::initializer_list<std::string_view> columns, List& into, Reader&& reader) {
  auto exists = tableExists(source, table);
  if (!exists) return std::move(exists).error();
  if (!*exists) return false;
  if (auto checked = checkTableColumns(source, table, columns); !checked) return std::move(checked).error();
  auto rows = reader();
  if (!rows) return std::move(rows).error();
  into = std::move(*rows);
  return true;
}

// A present but empty table counts toward `any`. Only a file with none of the four tables gets the
// invalidSchema error.
Result<UserData> readLegacyTables(SqliteConnection& source, std::optional<std::string_view> method) {
  UserData data;
  bool any = false;
  auto phrases = readOptionalTable(source, "user_unigrams", {"qstring", "current", "probability", "backoff"},
                                   data.phrases, [&] { return readUserUnigramRows(source); });
  if (!phrases) return std::move(phrases).error();
  any = any || *phrases;
  auto overrides = readOptionalTable(source, "user_candidate_override_cache", {"qstring", "current"}, data.overrides,
                                     [&] { return readOverrideRows(source); });
  if (!overrides) return std::move(overrides).error();
  any = any || *overrides;
  auto bigrams = readOptionalTable(source, "user_bigram_cache", {"qstring", "previous", "current", "probability"},
                                   data.bigrams, [&] { return readBigramCacheRows(source); });
  if (!bigrams) return std::move(bigrams).error();
  any = any || *bigrams;

  auto frequencies = tableExists(source, "user_frequency");
  if (!frequencies) return std::move(frequencies).error();
  if (*frequencies) {
    // The method is required only when table frequencies exist, so a file without them imports
    // with no method.
    if (!method) return legacyFrequencyMethodError();
    if (auto checked = checkTableColumns(source, "user_frequency", {"key", "value", "count"}); !checked) {
      return std::move(checked).error();
    }
    auto table = readLegacyFrequencies(source, *method);
    if (!table) return std::move(table).error();
    data.table = std::move(*table);
    any = true;
  }
  if (!any) return EngineError::invalidSchema("no supported legacy user tables");
  return data;
}

// What the import reads from the source inside its one read transaction.
struct SourceContents {
  UserData data;
  // True when the application id equals kUserApplicationId; the import then resets all learning.
  bool currentFormat = false;
  // True when either cache table exists; the bigram table is looked up only when the override
  // table is absent.
  bool hasCacheTable = false;
  // Drives the ResetMethodLearning change for a legacy source.
  bool hasFrequencyTable = false;
};

Result<SourceContents> readSource(SqliteConnection& source, std::optional<std::string_view> method) {
  SourceContents contents;
  auto data = readLegacyUserData(source, method);
  if (!data) return std::move(data).error();
  contents.data = std::move(*data);
  auto applicationId = readApplicationId(source);
  if (!applicationId) return queryErrorFromSqlite(std::move(applicationId).error());
  contents.currentFormat = *applicationId == kUserApplicationId;
  auto overrides = tableExists(source, "user_candidate_override_cache");
  if (!overrides) return std::move(overrides).error();
  contents.hasCacheTable = *overrides;
  if (!contents.hasCacheTable) {
    auto bigrams = tableExists(source, "user_bigram_cache");
    if (!bigrams) return std::move(bigrams).error();
    contents.hasCacheTable = *bigrams;
  }
  auto frequencies = tableExists(source, "user_frequency");
  if (!frequencies) return std::move(frequencies).error();
  contents.hasFrequencyTable = *frequencies;
  return contents;
}

}  // namespace

EngineError legacyFrequencyMethodError() { return invalidInputError("legacy table frequency import requires method"); }

EngineError legacyImportMethodError() { return invalidInputError("legacy table import requires method"); }

// The current-format id is tested first, and its path ignores `method`. Only id 0 reads legacy
// tables; any other id is refused.
Result<UserData> readLegacyUserData(SqliteConnection& source, std::optional<std::string_view> method) {
  auto applicationId = readApplicationId(source);
  if (!applicationId) return queryErrorFromSqlite(std::move(applicationId).error());
  if (*applicationId == kUserApplicationId) {
    if (auto verified = verifyUserSchema(source); !verified) return std::move(verified).error();
    return loadUserData(source);
  }
  if (*applicationId == 0) return readLegacyTables(source, method);
  return EngineError::invalidSchema("unsupported legacy application id");
}

// Only a TEXT value in a column inside the row is parsed as text. Every other case, including
// columns outside the row, goes to readUserReal.
Result<double> readLegacyProbability(const SqliteStatement& row, int column) {
  if (column >= 0 && column < row.dataCount() && row.columnType(column) == SQLITE_TEXT) {
    return parseLegacyProbabilityText(row.columnText(column));
  }
  return readUserReal(row, column);
}

Result<std::vector<Unigram>> readUserUnigramRows(SqliteConnection& source) {
  return readUnigramRows(source, readLegacyProbability);
}

Result<std::vector<Bigram>> readBigramCacheRows(SqliteConnection& source) {
  return readBigramRows(source, readLegacyProbability);
}

// key becomes code and value becomes current, filed under the caller's method. A row that fails
// validation fails the whole read.
Result<std::vector<TableLearning>> readLegacyFrequencies(SqliteConnection& source, std::string_view method) {
  return readUserRows<TableLearning>(
      source, "SELECT key,value,count FROM user_frequency ORDER BY rowid",
      [&](const SqliteStatement& row) -> Result<TableLearning> {
        auto code = readUserText(row, 0);
        if (!code) return std::move(code).error();
        auto current = readUserText(row, 1);
        if (!current) return std::move(current).error();
        auto count = readUserInteger(row, 2);
        if (!count) return std::move(count).error();
        TableLearning entry{std::string(method), std::move(*code), std::move(*current), *count};
        if (auto valid = validateTableLearning(entry); !valid) {
          return std::move(valid).error();
        }
        return entry;
      });
}

Result<std::vector<UserDataChange>> legacyImportChanges(const UserDatabase& destination,
                                                        std::string_view sourcePathText,
                                                        std::optional<InputMethod> method) {
  // Traditional and Smart are refused before any file is opened.
  std::optional<std::string_view> methodName;
  if (method) {
    switch (*method) {
      case InputMethod::Cangjie: methodName = "cangjie"; break;
      case InputMethod::Simplex: methodName = "simplex"; break;
      case InputMethod::Traditional:
      case InputMethod::Smart: return invalidInputError("legacy table import requires Cangjie or Simplex");
    }
  }
  auto sourcePath = databasePathFromText(sourcePathText);
  if (!sourcePath) return std::move(sourcePath).error();
  // The distinct-file checks run only for the paths the destination has.
  if (destination.userPath) {
    if (auto distinct =
            requireDistinctFiles(*sourcePath, *destination.userPath, "import source must differ from destination");
        !distinct) {
      return std::move(distinct).error();
    }
  }
  if (destination.modelPath) {
    if (auto distinct =
            requireDistinctFiles(*sourcePath, *destination.modelPath, "cannot import the shared model as user data");
        !distinct) {
      return std::move(distinct).error();
    }
  }
  auto source = openImportSource(*sourcePath);
  if (!source) return std::move(source).error();
  if (auto refused = rejectModelDatabase(*source); !refused) return std::move(refused).error();

  // The same begin, commit and rollback pattern as the snapshot read. The rollback closes the
  // transaction after a failed read or a failed COMMIT, before any error is returned.
  if (auto begin = source->execute("BEGIN"); !begin) return queryErrorFromSqlite(std::move(begin).error());
  auto contents = readSource(*source, methodName);
  if (contents) {
    if (auto commit = source->execute("COMMIT"); !commit) contents = queryErrorFromSqlite(std::move(commit).error());
  }
  rollbackIfInTransaction(*source);
  if (!contents) return std::move(contents).error();

  std::vector<UserDataChange> changes;
  using C = UserDataChange;
  // The resets come first in the list, so imported cache and table rows replace the cleared ones.
  // Phrases survive every reset, and InsertPhrase keeps a phrase already stored.
  if (contents->currentFormat) {
    changes.push_back(C{C::ResetLearning{}});
  } else {
    if (contents->hasCacheTable) changes.push_back(C{C::ResetSmartLearning{}});
    if (contents->hasFrequencyTable) {
      if (!methodName) return legacyImportMethodError();
      changes.push_back(C{C::ResetMethodLearning{std::string(*methodName)}});
    }
  }
  UserData& data = contents->data;
  for (Unigram& phrase : data.phrases) changes.push_back(C{C::InsertPhrase{std::move(phrase)}});
  appendSetOverrideChanges(changes, std::move(data.overrides));
  for (Bigram& bigram : data.bigrams) changes.push_back(C{C::SetBigram{std::move(bigram)}});
  for (TableLearning& entry : data.table) changes.push_back(C{C::SetTableCount{std::move(entry)}});
  // Every change is checked here before the list is returned, so an invalid entry fails the import
  // before anything is written.
  for (const UserDataChange& change : changes) {
    if (auto valid = validateUserDataChange(change); !valid) return std::move(valid).error();
  }
  return changes;
}

}  // namespace quillmark

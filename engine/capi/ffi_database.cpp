// SPDX-License-Identifier: LGPL-2.1-or-later
// ffi_database.cpp — the read-only model-database handle and its queries: code-table
// values, unigrams, bigrams, associated phrases and the collection list, each
// answered as a rows document whose count is its number of rows.
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>

#include "engine/capi/ffi_frame.h"
#include "engine/messages/associated_requests.h"
#include "engine/messages/query_results.h"
#include "engine/storage/associated_phrases.h"
#include "engine/storage/model_database.h"
#include "engine/storage/model_queries.h"

// All queries on one handle are serialized by the mutex. HandleLock sets invalid when an exception
// leaves a call while the lock is held, and from then on every query on that handle fails with the
// internal status.
struct quillmark_database {
  std::mutex lock;
  bool invalid = false;
  quillmark::ModelDatabase model;
};

namespace quillmark {
namespace {

constexpr std::string_view kDatabaseInvalidated = "database handle was invalidated by an internal panic";

// The output slot is nulled before anything else, so the caller's variable is null after any
// failure. The handle is allocated only after the model opened, and it is released through
// quillmark_database_close.
AbiResult<void> openDatabase(const char* path, std::size_t length, quillmark_database** out) {
  if (auto slot = takeOutputSlot(out, kDatabaseSlotNull); !slot) return slot;
  auto text = readTextArgument(path, length, "database path");
  if (!text) return std::move(text).error();
  // The emptiness check comes after readTextArgument, so a zero length with any pointer reaches
  // this message rather than a null-pointer one.
  if (text->empty()) return AbiError::invalidInput("database path is empty");
  auto model = ModelDatabase::open(*text);
  if (!model) return abiErrorFromEngineError(model.error());
  *out = new quillmark_database{{}, false, std::move(*model)};
  return {};
}

// Writes the rows of a query, or reports its EngineError by kind.
template <typename Rows, typename Write>
AbiResult<RowsResult> rowsOrError(Result<Rows> rows, Write write) {
  // A failed query is mapped to a status by its error kind. Only a successful one reaches the
  // writer, which gives the text and the row count.
  if (!rows) return abiErrorFromEngineError(rows.error());
  return write(*rows);
}

// The rows document of one query kind; status 1 for a kind outside 1 to 5.
AbiResult<RowsResult> runQuery(SqliteConnection& model, std::uint32_t kind, std::string_view key) {
  // The lambda shares the body of the three code-table kinds, which differ only in their table and
  // the kind name written into the result.
  const auto values = [&](CinTable table, std::string_view resultKind) {
    return rowsOrError(queryCinValues(model, table, key),
                       [&](const auto& rows) { return writeTextRowsResult(resultKind, key, rows); });
  };
  switch (kind) {
    case QUILLMARK_QUERY_TRADITIONAL: return values(CinTable::Bopomofo, "traditional");
    case QUILLMARK_QUERY_CANGJIE: return values(CinTable::Cangjie, "cangjie");
    case QUILLMARK_QUERY_SIMPLEX: return values(CinTable::Simplex, "simplex");
    case QUILLMARK_QUERY_UNIGRAMS:
      return rowsOrError(queryUnigrams(model, key),
                         [&](const auto& rows) { return writeUnigramRowsResult(key, rows); });
    case QUILLMARK_QUERY_BIGRAMS:
      return rowsOrError(queryBigrams(model, key), [&](const auto& rows) { return writeBigramRowsResult(key, rows); });
    // An unknown kind is reported only after the lock is taken and the handle's validity is
    // checked, so an invalidated handle reports that first.
    default: return AbiError::invalidInput("unknown query kind");
  }
}

AbiResult<void> queryDatabase(quillmark_database* database, std::uint32_t kind, const char* key, std::size_t length,
                              quillmark_result** out) {
  // The checks run in the same order on every entry: output slot, then handle, then the text
  // argument, and only then the lock.
  if (auto slot = takeOutputSlot(out, kResultSlotNull); !slot) return slot;
  if (database == nullptr) return AbiError::invalidInput(std::string(kDatabaseHandleNull));
  auto text = readTextArgument(key, length, "query key");
  if (!text) return std::move(text).error();
  RowsResult rows;
  {
    // The lock covers only the query and its serialization. The result object is created after the
    // lock is released.
    HandleLock lock(*database);
    if (lock.invalidated()) return AbiError::internal(std::string(kDatabaseInvalidated));
    auto written = runQuery(database->model.connection(), kind, *text);  // the kind is checked under the lock
    if (!written) return std::move(written).error();
    rows = std::move(*written);
  }
  // The count stored with the text is the number of rows the writer reported.
  return storeResult(out, std::move(rows.text), rows.count);
}

AbiResult<void> associatedPhrases(quillmark_database* database, const char* request, std::size_t length,
                                  quillmark_result** out) {
  if (auto slot = takeOutputSlot(out, kResultSlotNull); !slot) return slot;
  if (database == nullptr) return AbiError::invalidInput(std::string(kDatabaseHandleNull));
  auto text = readTextArgument(request, length, "associated phrase request");
  if (!text) return std::move(text).error();
  // The request is decoded before the lock, so a malformed request never waits for a busy handle.
  auto decoded = AssociatedPhraseRequest::fromJson(*text);
  if (!decoded) return requestDecodeError("invalid associated phrase request: ", decoded.error());
  RowsResult rows;
  {
    HandleLock lock(*database);
    if (lock.invalidated()) return AbiError::internal(std::string(kDatabaseInvalidated));
    // The head, the chosen collections and the flag for empty suffixes all come from the decoded
    // request.
    auto phrases = queryAssociatedPhrases(database->model.connection(), decoded->head, decoded->collections,
                                          decoded->omitEmptySuffixes);
    if (!phrases) return abiErrorFromEngineError(phrases.error());
    rows = writeTextRowsResult("associated_phrases", decoded->head, *phrases);
  }
  return storeResult(out, std::move(rows.text), rows.count);
}

AbiResult<void> associatedCollections(quillmark_database* database, const char* request, std::size_t length,
                                      quillmark_result** out) {
  if (auto slot = takeOutputSlot(out, kResultSlotNull); !slot) return slot;
  if (database == nullptr) return AbiError::invalidInput(std::string(kDatabaseHandleNull));
  auto text = readTextArgument(request, length, "associated collection request");
  if (!text) return std::move(text).error();
  auto decoded = AssociatedCollectionsRequest::fromJson(*text);
  if (!decoded) return requestDecodeError("invalid associated collection request: ", decoded.error());
  RowsResult rows;
  {
    HandleLock lock(*database);
    if (lock.invalidated()) return AbiError::internal(std::string(kDatabaseInvalidated));
    // The request's order picks the secondary sort key of the collection list.
    auto collections = queryAssociatedCollections(database->model.connection(), decoded->order);
    if (!collections) return abiErrorFromEngineError(collections.error());
    rows = writeAssociatedCollectionsResult(*collections);
  }
  return storeResult(out, std::move(rows.text), rows.count);
}

}  // namespace
}  // namespace quillmark

using namespace quillmark;

extern "C" {

// Every exported entry runs inside guarded. No exception crosses the C boundary, and the thread's
// last error is set exactly once per call.
quillmark_status quillmark_database_open(const char* model_path, size_t model_path_length, quillmark_database** out) {
  return guarded([&] { return openDatabase(model_path, model_path_length, out); });
}

quillmark_status quillmark_database_close(quillmark_database** database) {
  // The slot is nulled and the handle deleted without taking its lock. A null handle inside the
  // slot is accepted, because deleting null does nothing.
  return guarded([&] { return releaseHandle(database, "database handle slot is null"); });
}

quillmark_status quillmark_database_query(quillmark_database* database, uint32_t kind, const char* key,
                                          size_t key_length, quillmark_result** out) {
  return guarded([&] { return queryDatabase(database, kind, key, key_length, out); });
}

quillmark_status quillmark_associated_phrases(quillmark_database* database, const char* request, size_t request_length,
                                              quillmark_result** out) {
  return guarded([&] { return associatedPhrases(database, request, request_length, out); });
}

quillmark_status quillmark_associated_collections(quillmark_database* database, const char* request,
                                                  size_t request_length, quillmark_result** out) {
  return guarded([&] { return associatedCollections(database, request, request_length, out); });
}

}  // extern "C"

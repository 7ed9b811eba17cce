// SPDX-License-Identifier: LGPL-2.1-or-later
/* quillmark.h — the engine's flat C interface: sessions, model-database queries, the
 * reading codec and archive checks. Texts go in as pointer and byte length (UTF-8, no
 * NUL, borrowed for the call) and come out through the size-query protocol.
 * Every function but quillmark_abi_version returns a quillmark_status and leaves the
 * calling thread's last error empty on success or set to the failure's message. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Status of every call (a signed 32-bit value). */
typedef int32_t quillmark_status;

enum quillmark_status_code {
  QUILLMARK_OK = 0,                     /* success; the last error is now empty */
  QUILLMARK_ERROR_INVALID_INPUT = 1,    /* bad argument or request, or an "invalid input" engine error */
  QUILLMARK_ERROR_INVALID_UTF8 = 2,     /* a text argument is not valid UTF-8 */
  QUILLMARK_ERROR_DATABASE = 3,         /* a database failed to open, answer or write; a result failed to serialize */
  QUILLMARK_ERROR_INVALID_DATA = 4,     /* invalid model schema or data */
  QUILLMARK_ERROR_BUFFER_TOO_SMALL = 5, /* the required size (text plus NUL) has been stored */
  QUILLMARK_ERROR_INTERNAL = 6          /* an internal fault was stopped, or the handle was disabled by one */
};

/* The interface version quillmark_abi_version reports. */
#define QUILLMARK_ABI_VERSION 1u

/* Query kinds of quillmark_database_query. */
enum quillmark_query_kind {
  QUILLMARK_QUERY_TRADITIONAL = 1, /* values of the phonetic code table */
  QUILLMARK_QUERY_CANGJIE = 2,     /* values of the Cangjie code table */
  QUILLMARK_QUERY_SIMPLEX = 3,     /* values of the Simplex code table */
  QUILLMARK_QUERY_UNIGRAMS = 4,    /* unigram records of a query key */
  QUILLMARK_QUERY_BIGRAMS = 5      /* bigram records of a query key */
};

/* Opaque handles, created and released only by the engine. */
typedef struct quillmark_input_session quillmark_input_session;
typedef struct quillmark_database quillmark_database;
typedef struct quillmark_result quillmark_result;

/* Candidate filter: called with the context given at opening and a candidate's
 * bytes (not NUL-terminated, valid only during the call); non-zero keeps it. Runs
 * on the calling thread while the session is locked: it must not call back into
 * the same session. */
typedef int (*quillmark_candidate_filter)(void* context, const char* text, size_t length);

uint32_t quillmark_abi_version(void);

/* Copies the calling thread's last error out; never changes it. A size query is a
 * call with capacity 0: it returns QUILLMARK_ERROR_BUFFER_TOO_SMALL and stores the
 * text's length plus one in *required. */
quillmark_status quillmark_last_error(char* buffer, size_t capacity, size_t* required);

/* Result objects: a JSON text and a count (rows or syllables; no meaning for session
 * results). The text is read through the size-query protocol. */
quillmark_status quillmark_result_text(const quillmark_result* result, char* buffer, size_t capacity, size_t* required);
quillmark_status quillmark_result_count(const quillmark_result* result, uint64_t* count);
/* Releases the result and stores null in *result; a null *result is success. */
quillmark_status quillmark_result_free(quillmark_result** result);

/* Sessions. On every failure the output slot holds null. */
quillmark_status quillmark_session_open(const char* model_path, size_t model_path_length, const char* config,
                                        size_t config_length, quillmark_input_session** out);
/* As quillmark_session_open; a non-null filter is asked about every candidate. The
 * context must outlive the session. */
quillmark_status quillmark_session_open_filtered(const char* model_path, size_t model_path_length, const char* config,
                                                 size_t config_length, quillmark_candidate_filter filter,
                                                 void* filter_context, quillmark_input_session** out);
/* The session's state as a snapshot document, with empty effects. */
quillmark_status quillmark_session_snapshot(quillmark_input_session* session, quillmark_result** out);
/* Runs one operation (a JSON request) as a whole or not at all; the result is the
 * snapshot after it, with its effects. */
quillmark_status quillmark_session_apply(quillmark_input_session* session, const char* operation,
                                         size_t operation_length, quillmark_result** out);
/* The user data as stored in the session's user database. */
quillmark_status quillmark_session_export_user_data(quillmark_input_session* session, quillmark_result** out);
/* Releases the session and stores null in *session. Must not race a call on it. */
quillmark_status quillmark_session_free(quillmark_input_session** session);

/* Checks a backup archive without opening anything. */
quillmark_status quillmark_validate_user_archive(const char* archive, size_t archive_length);

/* Runs one reading-codec request (encode or decode); the count is the syllable count. */
quillmark_status quillmark_reading_codec(const char* request, size_t request_length, quillmark_result** out);

/* Read-only model-database handles and their queries; a result's count is its row count. */
quillmark_status quillmark_database_open(const char* model_path, size_t model_path_length, quillmark_database** out);
quillmark_status quillmark_database_close(quillmark_database** database);
quillmark_status quillmark_database_query(quillmark_database* database, uint32_t kind, const char* key,
                                          size_t key_length, quillmark_result** out);
quillmark_status quillmark_associated_phrases(quillmark_database* database, const char* request, size_t request_length,
                                              quillmark_result** out);
quillmark_status quillmark_associated_collections(quillmark_database* database, const char* request,
                                                  size_t request_length, quillmark_result** out);

#ifdef __cplusplus
} /* extern "C" */
#endif

// SPDX-License-Identifier: LGPL-2.1-or-later
// reading_codec_call.h — the body of quillmark_reading_codec: one reading-codec
// request text in, one result object (document and syllable count) out.
#pragma once

#include <cstddef>

#include "engine/capi/ffi_frame.h"

namespace quillmark {

// Nulls the checked slot, reads the request as the text argument "reading codec
// request", decodes it ("invalid reading codec request: " + the reader's
// description), fills absent options with the defaults, runs the codec (its errors
// are reported by their own text with status 1) and stores the result. Takes no
// lock and touches no shared state.
AbiResult<void> runReadingCodecRequest(quillmark_result** out, const char* request, std::size_t length);

}  // namespace quillmark

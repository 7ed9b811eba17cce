// SPDX-License-Identifier: LGPL-2.1-or-later
// reading_codec_call.cpp — the reading-codec entry: decode the request, convert,
// and write the result document.
#include "engine/capi/reading_codec_call.h"

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/composition/reading_codec.h"
#include "engine/session/reading_codec_request.h"

namespace quillmark {
namespace {

// Picks the codec by the alternative the request variant holds: Encode converts its reading, and
// every other alternative is handled as Decode of its qstring. Absent options become
// default-constructed option objects.
Result<ReadingCodecResult, ReadingCodecError> runCodec(const ReadingCodecOperation& operation) {
  return std::visit(
      [](const auto& request) -> Result<ReadingCodecResult, ReadingCodecError> {
        using Request = std::decay_t<decltype(request)>;
        if constexpr (std::is_same_v<Request, ReadingCodecOperation::Encode>) {
          return readingCodecEncode(request.reading, request.options.value_or(EncodeOptions()));
        } else {
          return readingCodecDecode(request.qstring, request.options.value_or(DecodeOptions()));
        }
      },
      operation.request);
}

}  // namespace

AbiResult<void> runReadingCodecRequest(quillmark_result** out, const char* request, std::size_t length) {
  // The output slot is checked and nulled before the request is read, so each later failure leaves
  // null in *out.
  if (auto slot = takeOutputSlot(out, kResultSlotNull); !slot) return slot;
  auto text = readTextArgument(request, length, "reading codec request");
  if (!text) return std::move(text).error();
  auto operation = ReadingCodecOperation::fromJson(*text);
  if (!operation) return requestDecodeError("invalid reading codec request: ", operation.error());
  auto converted = runCodec(*operation);
  // Codec failures are reported with status 1 and the codec's own description, not the
  // request-decoding prefix.
  if (!converted) return AbiError::invalidInput(describeReadingCodecError(converted.error()));
  // Writing into memory cannot fail, so there is no "could not serialize" path here.
  std::string document = readingCodecResultToJson(*converted);
  // The result's count is the syllable count the codec reports.
  return storeResult(out, std::move(document), converted->syllableCount);
}

}  // namespace quillmark

extern "C" quillmark_status quillmark_reading_codec(const char* request, size_t request_length,
                                                    quillmark_result** out) {
  // The body runs inside quillmark::guarded, which turns its AbiResult into the quillmark_status
  // handed back to C.
  return quillmark::guarded([&] { return quillmark::runReadingCodecRequest(out, request, request_length); });
}

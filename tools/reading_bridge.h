// SPDX-License-Identifier: LGPL-2.1-or-later
// reading_bridge.h — converts between Bopomofo readings and query keys through the
// engine's reading codec. The tool shows and accepts readings; the engine and the
// databases work with keys.
#pragma once

#include <string>
#include <string_view>

namespace tinkle::tools {

// Sends one codec request and returns the string `outputKey` of the result document;
// empty on any failure of the engine or of its answer (nothing is thrown for those).
std::string callReadingCodec(const char* operation, const char* inputKey, std::string_view input,
                             const char* optionsText, const char* outputKey);

// Syllables split at any white space, each of known components, one per class, with
// at least one that is not a tone; empty when the reading does not encode.
std::string encodeReading(std::string_view reading);

// The reading of a canonical, even-length key, syllables joined by one blank; empty
// when the key does not decode.
std::string decodeQstring(std::string_view qstring);

// As encodeReading; an empty key throws "無效注音讀音".
std::string encodeReadingOrThrow(std::string_view reading);

}  // namespace tinkle::tools

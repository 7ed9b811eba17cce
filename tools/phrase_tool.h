// SPDX-License-Identifier: LGPL-2.1-or-later
// phrase_tool.h — the quillmark-phrases program: one command per run over the
// user's private data (list, readings, add, remove, update, reset-learning, export,
// import), with its messages on standard output and standard error.
#pragma once

#include <string_view>

namespace tinkle::tools {

// Runs the command of argv and returns the exit status: 0 on success, 1 after any
// failure, whose message has been written to standard error.
int quillmarkPhrases(int argc, char** argv);

// The tool's candidate predicate: it keeps every candidate, so no font filter is built.
bool acceptAllCandidates(std::string_view text);

}  // namespace tinkle::tools

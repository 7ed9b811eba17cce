// SPDX-License-Identifier: LGPL-2.1-or-later
// quillmark_phrases_main.cpp — entry of the quillmark-phrases program.
#include "tools/phrase_tool.h"

int main(int argc, char** argv) { return tinkle::tools::quillmarkPhrases(argc, argv); }

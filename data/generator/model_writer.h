// SPDX-License-Identifier: LGPL-2.1-or-later
// model_writer.h — writes the model database file with every table the engine reads
// and an index on each looked-up key column.
#pragma once

#include <string>

#include "data/generator/model_rows.h"

namespace tinkle::data {

// Writes `content` to `path` through a temporary file that is renamed into place only
// after the last row is committed; on failure nothing is left behind and DataError is
// thrown. The bigrams table is created empty.
void writeModelDatabase(const std::string& path, const ModelContent& content);

}  // namespace tinkle::data

// SPDX-License-Identifier: LGPL-2.1-or-later
// berkeley_dump.h — the records of a Berkeley DB database as `db_dump -p` prints
// them, so the generator reads such databases without linking the library.
#pragma once

#include <string>
#include <vector>

namespace tinkle::data {

struct DumpRecord {
  std::string key;    // raw bytes
  std::string value;  // raw bytes
};

// Reads a dump in the printable format: header lines up to "HEADER=END", then one
// line per key and one per value, each starting with a blank, where a backslash
// starts either a second backslash or two hexadecimal digits, up to "DATA=END".
// Throws DataError "<path>:<line>: <what>" for any other form, for a dump of several
// databases, and for a missing end.
std::vector<DumpRecord> readBerkeleyDump(const std::string& path);

}  // namespace tinkle::data

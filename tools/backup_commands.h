// SPDX-License-Identifier: LGPL-2.1-or-later
// backup_commands.h — export of the user data to a private backup file that replaces
// its destination only once it is complete on disk, and import of such a file.
#pragma once

#include <string>

#include "tools/tool_json.h"

namespace tinkle::linux_ime {
class QuillmarkSession;
}

namespace tinkle::tools {

// Writes the session's user data as a backup archive to `destination` through a
// temporary file in the same directory (owner-only, synchronised, then renamed over
// the destination, whose directory is then synchronised). The destination is guarded
// before and after writing. On a failure before the rename no temporary file remains
// and the destination is unchanged; when only the directory's synchronisation fails,
// the backup has already replaced the destination and stays.
void exportBackupCommand(linux_ime::QuillmarkSession& session, const std::string& modelPath,
                         const std::string& destination);

// Reads a backup of at most 64 MiB whole, lets the engine check it and replaces the
// user data with it in one operation. `request` is the run's empty request object.
void importBackupCommand(linux_ime::QuillmarkSession& session, json_object* request, const std::string& source);

}  // namespace tinkle::tools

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
// the destination). The destination is guarded before and after writing. On failure
// no temporary file remains and the destination is unchanged.
void exportBackupCommand(linux_ime::QuillmarkSession& session, const std::string& modelPath,
                         const std::string& destination);

// Reads a backup of at most 64 MiB whole, lets the engine check it and replaces the
// user data with it in one operation. `request` is the run's empty request object.
void importBackupCommand(linux_ime::QuillmarkSession& session, json_object* request, const std::string& source);

// The backup file's bytes for an archive text: the text and one LF. Throws
// "備份檔超過 64 MiB" when the file would be too large to import again.
std::string backupFileContent(const std::string& archiveText);

}  // namespace tinkle::tools

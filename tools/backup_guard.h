// SPDX-License-Identifier: LGPL-2.1-or-later
// backup_guard.h — keeps a backup export from overwriting the databases: the model,
// the user database, their SQLite side files, or any alias of them.
#pragma once

#include <string>
#include <vector>

namespace tinkle::tools {

class BackupDirectory;

// The model of this run, the run's user database, the default model, and the user
// databases under XDG_DATA_HOME (only when absolute) and HOME; empty entries left
// out. Side-file suffixes are not included.
std::vector<std::string> protectedDatabasePaths(const std::string& modelPath);

// Throws "備份目的地不可為空或符號連結" for an empty destination or a symbolic link,
// "備份不可覆蓋模型、使用者資料庫或其別名" when it names a protected path or its
// "-wal", "-shm" or "-journal" file under any alias, "備份目的地必須是一般檔案" when
// it exists and is not a regular file, and the file-system error when its status
// cannot be read. A destination that does not exist may pass.
void guardBackupDestination(const std::string& destination, const std::string& modelPath);

// The same refusals for the destination's entry in its opened directory, by device
// and inode rather than by path: the directory is compared with the directories of
// the protected files (and their side files) and the entry's name with theirs, so
// that a second path to the database's directory (a bind mount, a link swapped in
// after the path was checked) is refused too.
void guardBackupEntry(const BackupDirectory& directory, const std::string& modelPath);

}  // namespace tinkle::tools

// SPDX-License-Identifier: LGPL-2.1-or-later
// backup_commands.cpp — the export and import commands.
#include "tools/backup_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <stdexcept>
#include <utility>

#include "linux_ime/quillmark_session.h"
#include "tools/backup_directory.h"
#include "tools/backup_guard.h"
#include "tools/user_data_document.h"

namespace tinkle::tools {
namespace {

namespace fs = std::filesystem;

constexpr char kOversizedBackup[] = "備份檔超過 64 MiB";
constexpr char kUnreadableBackup[] = "備份讀取失敗或讀取期間有變更";

// A private file in the destination's opened directory under a fresh random name;
// closed and removed unless it was renamed.
class TemporaryBackup {
 public:
  explicit TemporaryBackup(const BackupDirectory& directory) : directory_(directory) {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      name_ = randomName(random);
      fd_ = ::openat(directory_.fd(), name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) throw std::runtime_error("無法建立私有備份暫存檔");
    // The umask may have taken owner bits; the entry must be the file just made.
    struct stat opened {};
    struct stat entry {};
    if (::fchmod(fd_, S_IRUSR | S_IWUSR) != 0 || ::fstat(fd_, &opened) != 0 ||
        ::fstatat(directory_.fd(), name_.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || opened.st_dev != entry.st_dev ||
        opened.st_ino != entry.st_ino) {
      ::close(fd_);
      fd_ = -1;
      ::unlinkat(directory_.fd(), name_.c_str(), 0);
      throw std::runtime_error("無法建立私有備份暫存檔");
    }
  }
  ~TemporaryBackup() {
    if (fd_ >= 0) ::close(fd_);
    if (!renamed_) ::unlinkat(directory_.fd(), name_.c_str(), 0);
  }
  TemporaryBackup(const TemporaryBackup&) = delete;
  TemporaryBackup& operator=(const TemporaryBackup&) = delete;

  void write(const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t written = ::write(fd_, content.data() + done, content.size() - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) throw std::runtime_error("備份寫入失敗");
      done += static_cast<std::size_t>(written);
    }
  }

  void syncAndClose() {
    if (::fsync(fd_) != 0) throw std::runtime_error("備份同步失敗");
    const int closed = ::close(fd_);
    fd_ = -1;  // closed whatever close answered
    if (closed != 0) throw std::runtime_error("備份關閉失敗");
  }

  // Replaces the destination's entry in the same opened directory.
  void renameOverDestination() {
    if (::renameat(directory_.fd(), name_.c_str(), directory_.fd(), directory_.name().c_str()) != 0) {
      const std::error_code error(errno, std::generic_category());
      throw fs::filesystem_error("cannot rename the backup", name_, directory_.destination(), error);
    }
    renamed_ = true;
  }

 private:
  static std::string randomName(std::random_device& random) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = ".tinkle-backup-";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int i = 0; i < 10; ++i) name += kLetters[pick(random)];
    return name;
  }

  const BackupDirectory& directory_;
  int fd_ = -1;
  std::string name_;
  bool renamed_ = false;
};

// The backup object shares the document's arrays instead of copying them.
JsonObject backupArchive(const UserDataDocument& userData) {
  json_object* phrases = userPhrasesOf(userData);
  json_object* overrides = requireJsonField(userData.data, "overrides", json_type_array);
  json_object* bigrams = requireJsonField(userData.data, "bigrams", json_type_array);
  json_object* table = requireJsonField(userData.data, "table", json_type_array);
  auto share = [](json_object* value) { return JsonObject(json_object_get(value)); };
  JsonObject archive = linux_ime::newJsonObject();
  linux_ime::addString(archive.get(), "format", "quillmark_user_data");
  linux_ime::addSize(archive.get(), "schema_version", 1);
  linux_ime::addObject(archive.get(), "phrases", share(phrases));
  JsonObject smart = linux_ime::newJsonObject();
  linux_ime::addObject(smart.get(), "overrides", share(overrides));
  linux_ime::addObject(smart.get(), "bigrams", share(bigrams));
  linux_ime::addObject(archive.get(), "smart", std::move(smart));
  linux_ime::addObject(archive.get(), "table", share(table));
  return archive;
}

std::string prettyText(json_object* object) {
  const char* text = json_object_to_json_string_ext(object, JSON_C_TO_STRING_PRETTY);
  if (!text) throw std::bad_alloc();
  return text;
}

std::string readWholeBackup(const std::string& source) {
  const std::uintmax_t size = fs::file_size(source);
  if (size > kMaxDocumentBytes) throw std::runtime_error(kOversizedBackup);
  std::ifstream in(source, std::ios::binary);
  if (!in) throw std::runtime_error("無法讀取備份");
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size())) ||
      in.peek() != std::ifstream::traits_type::eof()) {
    throw std::runtime_error(kUnreadableBackup);  // short, or the file grew since its size was taken
  }
  return text;
}

}  // namespace

void exportBackupCommand(linux_ime::QuillmarkSession& session, const std::string& modelPath,
                         const std::string& destination) {
  const UserDataDocument userData = fetchUserData(session);
  const std::string archiveText = prettyText(backupArchive(userData).get());
  linux_ime::QuillmarkSession::validateUserData(archiveText);
  // Not bounded: data stored before the engine limited its size is backed up
  // whole, even where the file is then too large to import again in one piece.
  const std::string content = archiveText + "\n";
  guardBackupDestination(destination, modelPath);
  // From here on only the opened directory counts: its path may change meanwhile.
  const BackupDirectory directory(destination);
  guardBackupEntry(directory, modelPath);
  TemporaryBackup temporary(directory);
  temporary.write(content);
  temporary.syncAndClose();
  guardBackupDestination(destination, modelPath);
  guardBackupEntry(directory, modelPath);  // the entry may have been replaced meanwhile
  temporary.renameOverDestination();
  // Until the directory is on disk, a power loss may bring back the old entry and the
  // temporary one. A failure from here on keeps the backup where it now is.
  directory.sync();
}

void importBackupCommand(linux_ime::QuillmarkSession& session, json_object* request, const std::string& source) {
  const std::string text = readWholeBackup(source);
  linux_ime::QuillmarkSession::validateUserData(text);
  JsonObject archive = parseJsonText(text);
  linux_ime::addString(request, "type", "import_user_data");
  linux_ime::addObject(request, "archive", std::move(archive));
  session.request(linux_ime::jsonToText(request));
}

}  // namespace tinkle::tools

// backup_commands.cpp — the export and import commands.
#include "tools/backup_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "linux_ime/quillmark_session.h"
#include "tools/backup_guard.h"
#include "tools/user_data_document.h"

namespace tinkle::tools {
namespace {

namespace fs = std::filesystem;

constexpr char kOversizedBackup[] = "備份檔超過 64 MiB";
constexpr char kUnreadableBackup[] = "備份讀取失敗或讀取期間有變更";

// A private file beside the destination; closed and removed unless it was renamed.
class TemporaryBackup {
 public:
  explicit TemporaryBackup(const std::string& destination) {
    fs::path directory = fs::path(destination).parent_path();
    if (directory.empty()) directory = ".";
    const std::string pattern = (directory / ".tinkle-backup-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkstemp(name.data());
    if (fd_ < 0) throw std::runtime_error("無法建立私有備份暫存檔");
    path_ = name.data();
  }
  ~TemporaryBackup() {
    if (fd_ >= 0) ::close(fd_);
    if (!renamed_) ::unlink(path_.c_str());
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

  void renameTo(const std::string& destination) {
    fs::rename(path_, destination);
    renamed_ = true;
  }

 private:
  int fd_ = -1;
  std::string path_;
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

std::string backupFileContent(const std::string& archiveText) {
  if (archiveText.size() >= kMaxDocumentBytes) throw std::runtime_error(kOversizedBackup);
  return archiveText + "\n";
}

void exportBackupCommand(linux_ime::QuillmarkSession& session, const std::string& modelPath,
                         const std::string& destination) {
  const UserDataDocument userData = fetchUserData(session);
  const std::string archiveText = prettyText(backupArchive(userData).get());
  linux_ime::QuillmarkSession::validateUserData(archiveText);
  const std::string content = backupFileContent(archiveText);
  guardBackupDestination(destination, modelPath);
  TemporaryBackup temporary(destination);
  temporary.write(content);
  temporary.syncAndClose();
  guardBackupDestination(destination, modelPath);  // the destination may have changed meanwhile
  temporary.renameTo(destination);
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

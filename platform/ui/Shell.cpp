/*
 * Hands files to the mail program through the current user seam and words the message for a file
 * or address that would not open. SendMail first copies the attachment into a temporary folder
 * that lasts until the program ends, then passes the copy's path on, so the caller may change or
 * delete its own file afterwards.
 */
#include "platform/ui/Shell.h"

#include "platform/ui/QtBridge.h"
#include "platform/ui/UserSeam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

namespace {

// The folder of kept attachments; removed with its files when the program ends.
QTemporaryDir* AttachmentFolder() {
  static std::unique_ptr<QTemporaryDir> folder;
  if (!folder) {
    folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/kelmvev2er-mail-XXXXXX");
    // Dropping the invalid folder lets the next call try again.
    if (!folder->isValid()) {
      folder.reset();
      return nullptr;
    }
  }
  return folder.get();
}

}  // namespace

std::string Shell::KeepAttachment(const std::string& FileName) {
  const QFileInfo source(UiBridge::ToQ(FileName));
  if (!source.isFile() || !source.isReadable()) return {};
  QTemporaryDir* folder = AttachmentFolder();
  if (!folder) return {};
  // A numbered sub-folder per message keeps the file's own name, which the
  // mail program shows, and never overwrites an attachment still in use.
  static int serial = 0;
  QDir dir(folder->path());
  // Two messages with report.pdf get 1/report.pdf and 2/report.pdf. A failed copy still uses up
  // its number.
  const QString sub = QString::number(++serial);
  if (!dir.mkpath(sub)) return {};
  const QString target = dir.filePath(sub + "/" + source.fileName());
  if (!QFile::copy(source.absoluteFilePath(), target)) return {};
  return UiBridge::FromQ(target);
}

bool Shell::MailAvailable() { return UserSeam::Current().MailAvailable(); }

// Returns 0 when the seam accepted the message, 1 when the attachment could not be copied (the
// seam is then not asked), 2 when the seam declined.
int Shell::SendMail(const std::string& FileName, const std::string& Subject) {
  const std::string kept = KeepAttachment(FileName);
  if (kept.empty()) return 1;
  return UserSeam::Current().SendMail(kept, Subject) ? 0 : 2;
}

std::string Shell::OpenFailure(const std::string& Target) {
  if (Target.find("://") != std::string::npos) return "No program could open the address " + Target + ".";
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(Target, ec);
  // If the absolute path cannot be formed, the target is used as given.
  const std::filesystem::path path = ec ? std::filesystem::path(Target) : full.lexically_normal();
  const std::string ext = path.extension().string();
  return "No program could open \"" + path.filename().string() + "\": install or choose a program for " +
         (ext.size() > 1 ? ext + " files" : std::string("such files")) + ", or open it by hand. The file is in " +
         path.parent_path().string() + ".";
}

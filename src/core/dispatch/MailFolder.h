#pragma once

#include <QByteArray>
#include <QString>

namespace kalmora {

// The folder into which a send command without a server writes its mails, one file each.
class MailFolder {
 public:
  // Makes the folder when it does not exist; FileError naming it when it cannot be made or is
  // not writable.
  explicit MailFolder(const QString& path);

  // The folder as the user reads it: absolute, with the platform's separators.
  QString shownPath() const;
  // Writes the file of that name, replacing one that exists; FileError when that fails. A
  // failed write leaves the file that was there before.
  void write(const QString& name, const QByteArray& bytes) const;

 private:
  QString path_;
};

}  // namespace kalmora

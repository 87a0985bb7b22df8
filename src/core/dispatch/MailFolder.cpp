/*
 * Stands for one output folder. The constructor makes the path absolute, creates the folder and
 * checks that it is a writable folder, throwing FileError otherwise. After that, each write only
 * opens one file in it through QSaveFile and commits it.
 */
#include "core/dispatch/MailFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

MailFolder::MailFolder(const QString& path) : path_(QFileInfo(path).absoluteFilePath()) {
  // An empty path is refused before mkpath is tried. mkpath also reports success when the folder
  // already exists.
  const bool made = !path.isEmpty() && QDir().mkpath(path_);
  const QFileInfo info(path_);  // asked after the folder was made
  if (!made || !info.isDir() || !info.isWritable()) {
    throw FileError(u"In den Ordner %1 können keine Mails geschrieben werden."_s.arg(shownPath()));
  }
}

QString MailFolder::shownPath() const { return QDir::toNativeSeparators(path_); }

void MailFolder::write(const QString& name, const QByteArray& bytes) const {
  QSaveFile file(path_ + u'/' + name);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw FileError(u"Die Datei %1 konnte nicht geschrieben werden: %2"_s.arg(QDir::toNativeSeparators(file.fileName()),
                                                                              file.errorString()));
  }
}

}  // namespace kalmora

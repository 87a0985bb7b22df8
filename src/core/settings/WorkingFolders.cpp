/*
 * Builds the program's folder paths from the program and temporary folders. Each path gets forward
 * slashes and a single trailing slash, and the file paths are built from these folders.
 */
#include "core/settings/WorkingFolders.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

// Example: "C:\Prog\\" becomes "C:/Prog/"; "/" stays "/" because the loop keeps one character, and
// an empty folder becomes "/".
QString withSeparator(const QString& folder) {
  QString path = QDir::fromNativeSeparators(folder);
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  // After the loop, only a lone "/" still ends with a separator.
  return path.endsWith(u'/') ? path : path + u'/';
}

WorkingFolders WorkingFolders::forProgram(const QString& programDir, const QString& tempDir) {
  WorkingFolders folders;
  folders.programDir = withSeparator(programDir);
  folders.messageDir = folders.programDir + u"Nachrichten/"_s;
  folders.groupDir = folders.programDir + u"Empfänger/"_s;
  folders.tempDir = withSeparator(tempDir);
  return folders;
}

WorkingFolders WorkingFolders::current() {
  return forProgram(QCoreApplication::applicationDirPath(), QDir::tempPath());
}

QString WorkingFolders::settingsFile() const { return programDir + u"Kalmora.ini"_s; }

QString WorkingFolders::textBlockTable() const { return programDir + u"Texte.dat"_s; }

QString WorkingFolders::handOverFile() const { return tempDir + u"VDprm.tmp"_s; }

}  // namespace kalmora

#pragma once

#include <QString>

namespace kalmora {

// The program's folders, each ending with a separator. Message and group folders come with
// the installation; the program never creates them.
struct WorkingFolders {
  QString programDir;  // ProgramDir: folder of the program file
  QString messageDir;  // MessageDir: ProgramDir + "Nachrichten/"
  QString groupDir;    // GroupDir:   ProgramDir + "Empfänger/"
  QString tempDir;     // TempDir:    the system's folder for temporary files

  // The folders for a program in programDir and the given temporary folder.
  static WorkingFolders forProgram(const QString& programDir, const QString& tempDir);
  // The folders of the running program (QCoreApplication must exist).
  static WorkingFolders current();

  QString settingsFile() const;    // ProgramDir + "Kalmora.ini"
  QString textBlockTable() const;  // ProgramDir + "Texte.dat"
  QString handOverFile() const;    // TempDir + "VDprm.tmp"
};

// A folder path that ends with exactly one separator.
QString withSeparator(const QString& folder);

}  // namespace kalmora

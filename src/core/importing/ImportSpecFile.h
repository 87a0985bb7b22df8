#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/importing/ImportSpec.h"

namespace kalmora::importing {

// The saved import specifications: the INI file "Import.def" in the program folder, a section
// per specification named by it (names compare without regard to case). Every change reads the
// file, changes the one specification and writes the file whole through a temporary file.
//
//   [Kunden aus Excel]
//   Format=Text                 Text, vCard, XML, HTML, Excel, OpenDocument, Excel 97, dBase, Gruppe
//   Trennzeichen=;              one character, "Tab" for the tab
//   Textbegrenzer="             empty: none
//   Zeichensatz=Windows-1252
//   Zeilen überspringen=0
//   Erste Zeile Feldnamen=1
//   Spaltengrenzen=10,25,40
//   Tabellenblatt=1             1-based, as the user counts
//   HTML-Tabelle=1              1-based
//   XML-Datensatz=Kontakt
//   Modus=Anfügen               or Aktualisieren (by the field Name)
//   Zuordnung1=Name=Nachname    target=source, numbered from 1
class ImportSpecFile {
 public:
  // The file of the program folder.
  explicit ImportSpecFile(const QString& programDir);
  const QString& path() const { return path_; }

  // In the order of the file.
  QStringList names() const;
  // nullopt when the file has no specification of that name. A value the program cannot read
  // raises a FormatError naming the file and the specification.
  std::optional<ImportSpec> load(const QString& name) const;
  // Adds the specification, or replaces one of the same name in its place. A name that is empty
  // or holds "[", "]" or a line break raises ValueError.
  void save(const ImportSpec& spec);
  // False when there was none of that name.
  bool remove(const QString& name);

 private:
  QList<ImportSpec> loadAll() const;
  void saveAll(const QList<ImportSpec>& specs) const;

  QString path_;
};

}  // namespace kalmora::importing

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/importers/RowSource.h"
#include "core/importing/ImportSpec.h"

namespace kalmora {

// What the wizard imports: a file read as the spec says, or the clipboard's text.
struct WizardSource {
  QString path;
  bool clipboard = false;
  QByteArray clipboardText;  // UTF-8
  importing::ImportSpec spec;

  // The reader: the clipboard as tab-separated text, the way a spreadsheet copies cells; fixed
  // width text, workbooks and dBase files through their readers; any other file through
  // openSource. Throws the readers' FormatError or FileError.
  std::unique_ptr<importers::RowSource> open() const;
};

// The name the clipboard has in error messages.
QString clipboardSourceName();

// The first lines of a text file decoded in the encoding, for the column ruler of fixed width
// text; bytes the encoding cannot read come out as replacement characters.
QStringList firstTextLines(const QString& path, importers::Encoding encoding, int maxLines);

}  // namespace kalmora

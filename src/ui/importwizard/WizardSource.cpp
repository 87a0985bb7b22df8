/*
 * Turns the wizard's source into a row reader and reads raw text lines for the fixed-width
 * preview. open chooses between an in-memory reader over the clipboard text and openSource for
 * files. firstTextLines decodes the start of a file in the given encoding.
 */
#include "ui/importwizard/WizardSource.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>

#include "core/platform/Cp1252.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

using importers::Encoding;

QString clipboardSourceName() { return u"Zwischenablage"_s; }

std::unique_ptr<importers::RowSource> WizardSource::open() const {
  if (clipboard) {
    // Clipboard text is always read as tab-separated UTF-8; only the header and row-skip settings
    // come from the spec. The buffer is moved into the reader, which owns it from then on.
    importers::DelimitedOptions options;
    options.delimiter = u'\t';
    options.encoding = Encoding::Utf8;
    options.firstRowHasNames = spec.firstRowHasNames;
    options.rowsToSkip = spec.text.rowsToSkip;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(clipboardText);
    buffer->open(QIODevice::ReadOnly);
    return std::make_unique<importers::DelimitedReader>(std::move(buffer), clipboardSourceName(), options);
  }
  return importing::openSource(path, spec);
}

QStringList firstTextLines(const QString& path, Encoding encoding, int maxLines) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Only the first 64 KiB are read, so later lines are missing and the last line may be cut off.
  QByteArray bytes = file.read(64 * 1024);
  // The byte order mark is dropped before decoding, so it does not show up as a character in the
  // first line.
  bytes.remove(0, importers::byteOrderMarkLength(bytes, encoding));
  QString text;
  switch (encoding) {
    case Encoding::Windows1252:
      text = cp1252::decode(bytes);
      break;
    case Encoding::Iso885915:
      text = QStringDecoder("ISO-8859-15").decode(bytes);
      break;
    case Encoding::Utf16Le:
      text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
      break;
    case Encoding::Utf16Be:
      text = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes);
      break;
    case Encoding::Utf8:
      text = QString::fromUtf8(bytes);
      break;
  }
  // CRLF is replaced first, then any lone CR, so each ending gives one break: "a\r\nb\rc" becomes
  // three lines.
  text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
  QStringList lines = text.split(u'\n');
  if (lines.size() > maxLines) lines.resize(maxLines);
  // Tabs would not line up with the columns the reader counts.
  for (QString& line : lines) line.replace(u'\t', u' ');
  return lines;
}

}  // namespace kalmora

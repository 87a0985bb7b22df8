/*
 * Parses an XML entry of a zip while it is unpacked. readNext asks QXmlStreamReader for a token;
 * when the parser runs out of data, it adds the next 64 KiB chunk from the Stream and tries again.
 * The other readers are built on readNext, so they pull chunks as needed. Any other parse error,
 * or the entry ending while the parser still needs data, goes to throwError.
 */
#include "core/importers/ZipXmlReader.h"

#include "core/importers/RowSource.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

constexpr qint64 kChunkSize = 64 * 1024;

}  // namespace

ZipXmlReader::ZipXmlReader(const ZipArchive& archive, const QString& entry)
    : archive_(archive), entry_(entry), stream_(archive, entry) {}

void ZipXmlReader::throwError() const {
  // Once setRow has given a positive row, errors name that row; before then they name the XML
  // line.
  const qint64 row = row_ > 0 ? row_ : xml_.lineNumber();
  if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
    throw rowError(archive_.path(), row,
                   u"Der Teil \"%1\" endet vorzeitig; die Datei ist abgeschnitten oder beschädigt."_s.arg(entry_));
  }
  throw rowError(archive_.path(), row,
                 u"Der Teil \"%1\" ist kein wohlgeformtes XML (%2)."_s.arg(entry_, xml_.errorString()));
}

QXmlStreamReader::TokenType ZipXmlReader::readNext() {
  for (;;) {
    const QXmlStreamReader::TokenType token = xml_.readNext();
    if (token != QXmlStreamReader::Invalid) return token;
    // Only "needs more data" is answered with a chunk; every other error is raised at once.
    if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError) throwError();
    const QByteArray chunk = stream_.read(kChunkSize);
    // No more bytes while the parser still wants some means the entry ends inside the document.
    if (chunk.isEmpty()) throwError();
    xml_.addData(chunk);
  }
}

bool ZipXmlReader::readNextStartElement() {
  for (;;) {
    const QXmlStreamReader::TokenType token = readNext();
    if (token == QXmlStreamReader::StartElement) return true;
    // An end tag here belongs to the current element, so false means its content is exhausted;
    // other tokens, such as text and comments, are passed over.
    if (token == QXmlStreamReader::EndElement || token == QXmlStreamReader::EndDocument) return false;
  }
}

void ZipXmlReader::skipCurrentElement() {
  // depth 1 stands for the element the reader is on; its end tag brings depth to 0 and is
  // consumed, even for an empty element.
  for (int depth = 1; depth > 0;) {
    const QXmlStreamReader::TokenType token = readNext();
    if (token == QXmlStreamReader::StartElement) ++depth;
    if (token == QXmlStreamReader::EndElement) --depth;
    if (token == QXmlStreamReader::EndDocument) return;
  }
}

QString ZipXmlReader::readElementText() {
  QString text;
  for (int depth = 1; depth > 0;) {
    const QXmlStreamReader::TokenType token = readNext();
    if (token == QXmlStreamReader::StartElement) ++depth;
    if (token == QXmlStreamReader::EndElement) --depth;
    // Text is gathered at every depth, so text inside nested children is included; EntityReference
    // tokens add their text too.
    if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference) text += xml_.text();
    if (token == QXmlStreamReader::EndDocument) break;
  }
  return text;
}

}  // namespace kalmora::importers

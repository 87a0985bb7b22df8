#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include "ImportTestSupport.h"
#include "core/importers/DelimitedReader.h"
#include "core/importers/HtmlTableReader.h"
#include "core/importers/VCardReader.h"
#include "core/importers/XmlRecordReader.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

using test::readAll;
using test::sample;

// Every sample cut off at many places and read to its end: a reader either reads the rest or
// reports the program's error; it neither crashes, nor hangs, nor throws anything else, and
// no row is longer than the column names.
TEST(CutFiles, EveryReaderEndsCleanly) {
  using Open = std::function<std::unique_ptr<RowSource>(const QString& path)>;
  struct Reader {
    QString folder;
    Open open;
  };
  const Reader readers[] = {
      {u"csv"_s, [](const QString& p) { return std::make_unique<DelimitedReader>(p, guessDelimitedOptions(p)); }},
      {u"vcf"_s, [](const QString& p) { return std::make_unique<VCardReader>(p); }},
      {u"xml"_s, [](const QString& p) { return std::make_unique<XmlRecordReader>(p, u"Row"_s); }},
      {u"html"_s, [](const QString& p) { return std::make_unique<HtmlTableReader>(p, 0); }},
  };
  kalmora::test::TempFolder folder;
  const QString cut = folder.path(u"cut"_s);
  for (const Reader& reader : readers) {
    for (const QString& file : QDir(sample(reader.folder)).entryList(QDir::Files)) {
      const QByteArray bytes = kalmora::test::readFile(sample(reader.folder + u'/' + file));
      const qsizetype step = std::max<qsizetype>(1, bytes.size() / 37);
      for (qsizetype size = 0; size < bytes.size(); size += step) {
        SCOPED_TRACE(u"%1 cut after %2 bytes"_s.arg(file).arg(size).toStdString());
        kalmora::test::writeFile(cut, bytes.first(size));
        try {
          auto source = reader.open(cut);
          for (const QStringList& row : readAll(*source)) ASSERT_LE(row.size(), source->columnNames().size());
        } catch (const kalmora::Error&) {
        }
      }
    }
  }
}

}  // namespace
}  // namespace kalmora::importers

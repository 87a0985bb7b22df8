/*
 * Checks the mail preview: PreviewSession steps through the open group's records, shows a status
 * line, and for the current record merges the body and subject. It keeps two files in the folder
 * it is given, the rich-text source present after start and the merged result written by render,
 * and finish removes both. The fixture builds groups with test::makeGroup and shares one
 * MergeEngine with a fixed clock and default settings. writeHtmlPreview is checked on its own for
 * HTML escaping.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

#include "Groups.h"
#include "TestFiles.h"
#include "core/merge/MergeEngine.h"
#include "core/preview/HtmlPreview.h"
#include "core/preview/PreviewSession.h"
#include "core/rtf/RtfReader.h"
#include "core/settings/Settings.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// Each test opens its own group into table; body is the plain template for tests that do not build
// a formatted document.
class PreviewSessionTest : public ::testing::Test {
 protected:
  // A group of `count` recipients named "Empfänger 1", … in LfdNr order.
  void openGroup(int count) {
    QList<QVariantMap> records;
    for (int i = 1; i <= count; ++i) {
      records.append({{u"Name"_s, u"Empfänger %1"_s.arg(i)}, {u"EMail Adresse"_s, u"e%1@example.com"_s.arg(i)}});
    }
    // The group name carries the count, so each case of a loop gets a new file in the same folder.
    table.setTableName(test::makeGroup(folder.dir(), u"G%1"_s.arg(count), {}, records));
    table.open();
  }

  test::TempFolder folder;
  tablestore::Table table;
  test::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7))};
  Settings settings;
  MergeEngine engine{clock, settings};
  QTextDocument body{u"Hallo [Name]"_s};
};

// Each step: the command, whether it moved, and the status line after it.
TEST_F(PreviewSessionTest, NavigationStopsAtItsBounds) {
  // With no records the status still reads "1 von 0" and no step moves. With three, n at the last
  // record and p at the first return false and leave the status as it was, as in steps 3 and the
  // unchanged "3 von 3".
  const struct {
    int count;
    QString steps;     // f first, p prior, n next, l last
    QString moved;     // 1 or 0 per step
    QString statuses;  // after each step, "|" between
  } cases[] = {
      {0, u"fpnl"_s, u"0000"_s, u"1 von 0|1 von 0|1 von 0|1 von 0"_s},
      {1, u"fpnl"_s, u"0000"_s, u"1 von 1|1 von 1|1 von 1|1 von 1"_s},
      {3, u"nnnpflpf"_s, u"11011111"_s, u"2 von 3|3 von 3|3 von 3|2 von 3|1 von 3|3 von 3|2 von 3|1 von 3"_s},
  };
  for (const auto& c : cases) {
    openGroup(c.count);
    PreviewSession session(table, engine, folder.dir());
    session.start(body, u"Für [Name]"_s);
    // The session starts on the first record before any step.
    EXPECT_EQ(session.statusText(), u"1 von %1"_s.arg(c.count));
    QString moved;
    QStringList statuses;
    for (const QChar step : c.steps) {
      const bool did = step == u'f'   ? session.first()
                       : step == u'p' ? session.prior()
                       : step == u'n' ? session.next()
                                      : session.last();
      moved += did ? u'1' : u'0';
      statuses << session.statusText();
      if (c.count > 0) {
        // The session's position follows the table's record number, so a move in the session moves
        // the table.
        EXPECT_EQ(table.recordNumber(), session.position());
      }
    }
    EXPECT_EQ(moved, c.moved) << c.count;
    EXPECT_EQ(statuses.join(u'|'), c.statuses) << c.count;
    // The table is closed before the next case opens another group.
    table.close();
  }
}

// The merge runs on the rich-text source: a field split by formatting stays, a value with the
// source's special characters or beyond ASCII reads back as it is, and the two files come and go.
TEST_F(PreviewSessionTest, RenderMergesTheRichTextSourceSafely) {
  QList<QVariantMap> records{{{u"Name"_s, u"Jörg {\\par} Łukasz"_s}, {u"EMail Adresse"_s, u"j@example.com"_s}}};
  table.setTableName(test::makeGroup(folder.dir(), u"Sonder"_s, {}, records));
  table.open();
  QTextDocument text;
  QTextCursor cursor(&text);
  cursor.insertText(u"Hallo [Name], und [Na"_s);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  // Only "me]" is bold, so this second field is split across two formatting runs; the expected
  // text shows it stays as "[Name]".
  cursor.insertText(u"me]"_s, bold);
  cursor.insertText(u"!"_s, QTextCharFormat());

  PreviewSession session(table, engine, folder.dir());
  session.start(text, u"Angebot für [Name]"_s);
  EXPECT_TRUE(QFile::exists(session.sourcePath()));
  const PreviewSession::Page page = session.render();
  EXPECT_EQ(page.subject, u"Angebot für Jörg {\\par} Łukasz"_s);
  EXPECT_EQ(test::readFile(session.mergedPath()), page.rtf);
  const auto shown = RtfReader::read(page.rtf);
  // Reading the merged RTF back to plain text shows the first field replaced and the split one
  // kept.
  EXPECT_EQ(shown->toPlainText(), u"Hallo Jörg {\\par} Łukasz, und [Name]!"_s);
  session.finish();
  EXPECT_FALSE(QFile::exists(session.sourcePath()));
  EXPECT_FALSE(QFile::exists(session.mergedPath()));
}

TEST_F(PreviewSessionTest, HtmlPreviewShowsTheCurrentRecordEscaped) {
  QList<QVariantMap> records{{{u"Name"_s, u"Erste"_s}, {u"EMail Adresse"_s, u"a@example.com"_s}},
                             {{u"Name"_s, u"<b>Zweite</b> & Co"_s}, {u"EMail Adresse"_s, u"b@example.com"_s}}};
  table.setTableName(test::makeGroup(folder.dir(), u"Html"_s, {}, records));
  table.open();
  // The view moves to the second record, so the page must show it and not the first.
  table.last();
  const QString path = writeHtmlPreview(body, table, engine, folder.dir());
  EXPECT_EQ(path, folder.path(u"preview.htm"_s));
  const QByteArray page = test::readFile(path);
  // The field value is escaped: <, > and & each become their HTML entity.
  EXPECT_TRUE(page.contains("Hallo &lt;b&gt;Zweite&lt;/b&gt; &amp; Co")) << page.constData();
  EXPECT_FALSE(page.contains("Erste"));
}

}  // namespace
}  // namespace kalmora

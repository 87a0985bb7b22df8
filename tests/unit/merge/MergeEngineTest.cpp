#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "TestFiles.h"
#include "core/merge/MergeEngine.h"
#include "core/merge/MergePasses.h"
#include "core/merge/MergeTemplate.h"
#include "core/merge/RecordSource.h"
#include "core/settings/Settings.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

FieldList record(std::initializer_list<std::pair<QString, QString>> fields) {
  FieldList list;
  for (const auto& [name, value] : fields) list.add(name, value);
  return list;
}

class MergeEngineTest : public ::testing::Test {
 protected:
  QString subject(const QString& text, const RecordSource& fields) {
    QString result;
    engine.mergeSubject(result, text, fields);
    return result;
  }

  test::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7))};
  Settings settings;
  MergeEngine engine{clock, settings};
};

TEST_F(MergeEngineTest, ReplacesFieldsAndPlaceholders) {
  const FieldList fields = record({{u"Selektiert"_s, u"Wahr"_s},
                                   {u"LfdNr"_s, u"17"_s},
                                   {u"Titel"_s, QString()},
                                   {u"Name"_s, u"Müller"_s},
                                   {u"Vorname"_s, u"Anna"_s},
                                   {u"EMail Adresse"_s, u"anna@example.de"_s},
                                   {u"Notiz"_s, u"am [Aktuelles Datum]"_s}});
  struct Case {
    QString text;
    QString merged;
  };
  const Case cases[] = {
      {u"Hallo [Titel] [Name],"_s, u"Hallo Müller,"_s},
      {u"([Titel])"_s, u"()"_s},
      {u"[Titel]"_s, QString()},
      {u"Liebe [Vorname] [Titel]"_s, u"Liebe Anna"_s},
      {u"[Titel]  und mehr"_s, u" und mehr"_s},
      {u"Nr. [LfdNr] ([Selektiert]) an [EMail Adresse]"_s, u"Nr. 17 (Wahr) an anna@example.de"_s},
      {u"[Firma] [name] [ Name ] [] [siehe oben]"_s, u"[Firma] [name] [ Name ] [] [siehe oben]"_s},
      {u"[Aktuelles Datum] [Aktuelle Zeit] [Zeitstempel]"_s, u"12.12.2026 09:05:07 12.12.2026 09:05:07"_s},
      {u"Notiz: [Notiz]"_s, u"Notiz: am 12.12.2026"_s},
      {u"[Name][Name]"_s, u"MüllerMüller"_s},
      {u"ohne Platzhalter"_s, u"ohne Platzhalter"_s},
  };
  for (const Case& c : cases) EXPECT_EQ(subject(c.text, fields), c.merged) << c.text.toStdString();
}

TEST_F(MergeEngineTest, LaterFieldsReplaceWhatEarlierValuesInserted) {
  // Vorname comes after Gruss in the field order, so its placeholder inside Gruss's value is merged.
  const FieldList fields = record({{u"Gruss"_s, u"Liebe [Vorname]"_s}, {u"Vorname"_s, u"Anna"_s}});
  EXPECT_EQ(subject(u"[Gruss],"_s, fields), u"Liebe Anna,"_s);
  // The other way round it stays.
  const FieldList reversed = record({{u"Vorname"_s, u"Anna"_s}, {u"Gruss"_s, u"Liebe [Vorname]"_s}});
  EXPECT_EQ(subject(u"[Gruss],"_s, reversed), u"Liebe [Vorname],"_s);
}

TEST_F(MergeEngineTest, AFieldNamedLikeAClockPlaceholderWins) {
  EXPECT_EQ(subject(u"[Zeitstempel]!"_s, record({{u"Zeitstempel"_s, u"gestern"_s}})), u"gestern!"_s);
  EXPECT_EQ(subject(u"a [Zeitstempel]!"_s, record({{u"Zeitstempel"_s, QString()}})), u"a!"_s);
}

// A clock that moves on by one second each time it is read.
class TickingClock final : public Clock {
 public:
  explicit TickingClock(QDateTime start) : next_(std::move(start)) {}
  QDateTime now() const override {
    const QDateTime now = next_;
    next_ = next_.addSecs(1);
    return now;
  }
  QChar dateSeparator() const override { return u'.'; }
  QChar timeSeparator() const override { return u':'; }
  QString shortDateFormat() const override { return u"dd.MM.yyyy"_s; }
  QString longTimeFormat() const override { return u"HH:mm:ss"_s; }

 private:
  mutable QDateTime next_;
};

TEST_F(MergeEngineTest, TheClockIsReadInTheOrderOfTheReplacementSteps) {
  // Date first, then time, then timestamp, whatever their order in the text: a merge across
  // midnight must give what the passes give.
  const QString text = u"[Zeitstempel] [Aktuelle Zeit] [Aktuelles Datum]"_s;
  const QDateTime start(QDate(2026, 12, 31), QTime(23, 59, 59));
  TickingClock passClock(start);
  const QString expected = mergeByPasses(text, FieldList(), passClock);
  EXPECT_EQ(expected, u"01.01.2027 00:00:01 00:00:00 31.12.2026"_s);
  TickingClock templateClock(start);
  QString merged;
  MergeTemplate(text, {}).merge({}, templateClock, merged);
  EXPECT_EQ(merged, expected);
}

TEST_F(MergeEngineTest, TheTimestampLeavesOutMidnight) {
  clock.set(QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
  EXPECT_EQ(subject(u"[Zeitstempel]"_s, FieldList()), u"02.01.2026"_s);
  clock.set(QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1)));
  EXPECT_EQ(subject(u"[Zeitstempel]"_s, FieldList()), u"02.01.2026 00:00:01"_s);
}

TEST_F(MergeEngineTest, MailsAreSplitIntoLinesWithTheFooterWhileItIsOn) {
  const FieldList fields = record({{u"Name"_s, u"Müller"_s}});
  QStringList lines{u"alter Inhalt"_s};
  settings.setFlag(Key::AppendFooter, false);
  engine.mergeMail(lines, u"Hallo [Name],\r\n\r\nZeile\rdrei\nvier\r\n"_s, fields);
  EXPECT_EQ(lines, (QStringList{u"Hallo Müller,"_s, QString(), u"Zeile"_s, u"drei"_s, u"vier"_s}));

  settings.setFlag(Key::AppendFooter, true);
  engine.mergeMail(lines, u"Hallo [Name],\r\n"_s, fields);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines.mid(1), MergeEngine::footerLines());
  EXPECT_EQ(lines[1], QString());
  EXPECT_EQ(lines[2], u"Diese E-Mail wurde erstellt mit Kalmora 2.7 von morvane:it."_s);
  EXPECT_TRUE(lines[3].startsWith(u"Kalmora: Serien-E-Mails, Homepage: "_s));
  EXPECT_EQ(subject(u"[Name]"_s, fields), u"Müller"_s) << "the subject never gets the footer";
}

// Into HTML a value reads as the text it is: its markup characters become entities, also when the
// value merges by passes (a bracket in it) and when it brings a placeholder with it. The page's
// own markup, entities and clock placeholders are merged as they are, and plain text and the
// subject take the value unchanged.
TEST_F(MergeEngineTest, ValuesMergedIntoHtmlAreEscaped) {
  struct Case {
    QString value;
    QString plain;  // in plain text and in the subject
    QString html;
  };
  const Case cases[] = {
      {u"Éditions (Paris) <Zola>"_s, u"Éditions (Paris) <Zola>"_s, u"Éditions (Paris) &lt;Zola&gt;"_s},
      {u"Müller & Söhne"_s, u"Müller & Söhne"_s, u"Müller &amp; Söhne"_s},
      {u"Gasthof \"Zum Hirsch\""_s, u"Gasthof \"Zum Hirsch\""_s, u"Gasthof &quot;Zum Hirsch&quot;"_s},
      {u"<b onclick='x'>"_s, u"<b onclick='x'>"_s, u"&lt;b onclick='x'&gt;"_s},
      {u"&amp; &nbsp;"_s, u"&amp; &nbsp;"_s, u"&amp;amp; &amp;nbsp;"_s},
      {u"<[Ort]>"_s, u"<Köln & Bonn>"_s, u"&lt;Köln &amp; Bonn&gt;"_s},
      {u"[Aktuelles Datum] <heute>"_s, u"12.12.2026 <heute>"_s, u"12.12.2026 &lt;heute&gt;"_s},
  };
  settings.setFlag(Key::AppendFooter, false);
  const QString page = u"<P ALIGN=CENTER>[Firma]&nbsp;am [Aktuelles Datum]</P>"_s;
  const auto merged = [](const QString& value) { return u"<P ALIGN=CENTER>"_s + value + u"&nbsp;am 12.12.2026</P>"_s; };
  for (const Case& c : cases) {
    // Ort comes after Firma, so a placeholder of it inside Firma's value is merged too.
    const FieldList fields = record({{u"Firma"_s, c.value}, {u"Ort"_s, u"Köln & Bonn"_s}});
    QStringList lines;
    engine.mergeMail(lines, page, fields, TextForm::Html);
    EXPECT_EQ(lines, QStringList{merged(c.html)}) << c.value.toStdString();
    EXPECT_EQ(mergeByPasses(page, fields, clock, TextForm::Html), merged(c.html)) << c.value.toStdString();
    engine.mergeMail(lines, page, fields, TextForm::Plain);
    EXPECT_EQ(lines, QStringList{merged(c.plain)}) << c.value.toStdString();
    EXPECT_EQ(subject(u"[Firma]"_s, fields), c.plain) << c.value.toStdString();
  }
}

// In an HTML page the footer stands at the end of the body, one "<BR>" per line, before the
// page's last body end whatever its letter case and whatever stands before it on its line; a
// value cannot move it. Plain text gets the footer after its last line, even when it looks like
// HTML.
TEST_F(MergeEngineTest, TheFooterOfAnHtmlPageStandsBeforeTheEndOfItsBody) {
  const QStringList footer{u"<BR>"_s, u"Diese E-Mail wurde erstellt mit Kalmora 2.7 von morvane:it.<BR>"_s,
                           u"Kalmora: Serien-E-Mails, Homepage: https://www.kalmora.de<BR>"_s};
  const QStringList plainFooter = MergeEngine::footerLines();
  struct Case {
    const char* name;
    TextForm form;
    QString page;
    QStringList lines;
  };
  const Case cases[] = {
      {"page of the converter", TextForm::Html,
       u"<HTML>\r\n<HEAD>\r\n</HEAD>\r\n<BODY><FONT SIZE=2>Hallo [Name]<BR>\r\n</FONT>\r\n</BODY>\r\n</HTML>"_s,
       QStringList{u"<HTML>"_s, u"<HEAD>"_s, u"</HEAD>"_s, u"<BODY><FONT SIZE=2>Hallo Müller<BR>"_s, u"</FONT>"_s} +
           footer + QStringList{u"</BODY>"_s, u"</HTML>"_s}},
      {"body end after text, lower case", TextForm::Html, u"<html><body>Hallo [Name]</body></html>"_s,
       QStringList{u"<html><body>Hallo Müller"_s} + footer + QStringList{u"</body></html>"_s}},
      {"the last of two body ends", TextForm::Html, u"<BODY>a</BODY> b\r\n</BODY>\r\n</HTML>"_s,
       QStringList{u"<BODY>a</BODY> b"_s} + footer + QStringList{u"</BODY>"_s, u"</HTML>"_s}},
      {"a value with a body end", TextForm::Html, u"<BODY>[Notiz]\r\n</BODY>"_s,
       QStringList{u"<BODY>&lt;/BODY&gt;"_s} + footer + QStringList{u"</BODY>"_s}},
      {"no body end", TextForm::Html, u"<HTML>Hallo\r\n</HTML>"_s,
       QStringList{u"<HTML>Hallo"_s} + footer + QStringList{u"</HTML>"_s}},
      {"neither body nor page end", TextForm::Html, u"Hallo [Name]"_s, QStringList{u"Hallo Müller"_s} + footer},
      {"plain text", TextForm::Plain, u"<BODY>[Notiz]\r\n</BODY>"_s,
       QStringList{u"<BODY></BODY>"_s, u"</BODY>"_s} + plainFooter},
  };
  const FieldList fields = record({{u"Name"_s, u"Müller"_s}, {u"Notiz"_s, u"</BODY>"_s}});
  settings.setFlag(Key::AppendFooter, true);
  for (const Case& c : cases) {
    QStringList lines{u"alter Inhalt"_s};
    engine.mergeMail(lines, c.page, fields, c.form);
    EXPECT_EQ(lines, c.lines) << c.name;
  }
  settings.setFlag(Key::AppendFooter, false);
  QStringList lines;
  engine.mergeMail(lines, u"<BODY>Hallo [Name]</BODY>"_s, fields, TextForm::Html);
  EXPECT_EQ(lines, QStringList{u"<BODY>Hallo Müller</BODY>"_s}) << "no footer, no line of its own for the body end";
}

// The template merge must give exactly the text of the pass-by-pass merge. Texts and values are
// drawn from a small alphabet rich in brackets, blanks and field names, so that neighbouring
// placeholders, empty values, nested brackets and values with placeholders all occur often.
TEST_F(MergeEngineTest, TheTemplateMergeGivesTheTextOfThePassByPassMerge) {
  const QStringList names{u"A"_s, u"Bb"_s, u"C c"_s, u"Zeitstempel"_s};
  const QStringList atoms{u"[A]"_s,
                          u"[Bb]"_s,
                          u"[C c]"_s,
                          u"[Zeitstempel]"_s,
                          u"[Aktuelle Zeit]"_s,
                          u" "_s,
                          u"  "_s,
                          u"x"_s,
                          u"["_s,
                          u"]"_s,
                          u"[a]"_s,
                          u"\r\n"_s,
                          u"A"_s,
                          u"[]"_s};
  const QStringList plainValues{QString(), QString(), u" "_s, u"v"_s, u"w w"_s, u" v "_s};
  const QStringList bracketValues{u"[A]"_s, u"]"_s, u"[Aktuelles Datum]"_s};
  QRandomGenerator random(20261212);
  const auto pick = [&random](const QStringList& list) { return list[random.bounded(int(list.size()))]; };
  int templateMerges = 0;
  for (int round = 0; round < 20000; ++round) {
    QString text;
    const int length = random.bounded(1, 12);
    for (int i = 0; i < length; ++i) text += pick(atoms);
    FieldList fields;
    QStringList values;
    for (const QString& name : names) {
      values.append(random.bounded(8) == 0 ? pick(bracketValues) : pick(plainValues));
      fields.add(name, values.back());
    }
    const QString expected = mergeByPasses(text, fields, clock);
    EXPECT_EQ(subject(text, fields), expected) << text.toStdString();

    const MergeTemplate parsed(text, names);
    const bool anyBracket = std::any_of(values.begin(), values.end(), MergeTemplate::hasBracket);
    if (!parsed.usable() || anyBracket) continue;
    QString merged = u"vorher"_s;
    parsed.merge(values, clock, merged);
    EXPECT_EQ(merged, expected) << text.toStdString();
    ++templateMerges;
  }
  EXPECT_GT(templateMerges, 5000) << "the cases must exercise the template merge";
}

}  // namespace
}  // namespace kalmora

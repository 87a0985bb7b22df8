// The table engine's contract: location, definitions, the view and its cursor, editing, events,
// fields, sort, indexes and errors.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Groups.h"
#include "TestFiles.h"
#include "core/platform/errors.h"
#include "core/tablestore/Table.h"
#include "core/tablestore/TableErrors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {
namespace {

// Four records with LfdNr 1 to 4 in this order; names mix case and an umlaut for the sort and
// compare checks, and anton has no Selektiert value, so it stays null.
QList<QVariantMap> people() {
  return {
      {{u"Name"_s, u"Zander"_s}, {u"EMail Adresse"_s, u"z@example.com"_s}, {u"Selektiert"_s, true}},
      {{u"Name"_s, u"Ärger"_s}, {u"EMail Adresse"_s, u"ae@example.com"_s}, {u"Selektiert"_s, false}},
      {{u"Name"_s, u"anton"_s}, {u"EMail Adresse"_s, u"a@example.com"_s}},
      {{u"Name"_s, u"Berta"_s}, {u"EMail Adresse"_s, u"b@example.com"_s}, {u"Selektiert"_s, true}},
  };
}

// Each test gets a fresh group Kunden with the extra fields Ort and Homepage Link; the table is
// named by its full path but not opened.
class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = test::makeGroup(folder.dir(), u"Kunden"_s, {u"Ort"_s, u"Homepage Link"_s}, people());
    table.setTableName(path);
  }
  // Walks the whole view from first; it leaves the cursor at eof on the last record, which the
  // cursor checks depend on.
  QStringList column(const QString& field) {
    QStringList values;
    for (table.first(); !table.eof(); table.next()) values.append(table.field(field).asString());
    return values;
  }
  // Returns the code of a TableError thrown by the action, or 0 if none; other exceptions pass
  // through.
  int throwsCode(const std::function<void()>& action) {
    try {
      action();
    } catch (const TableError& e) {
      return e.code();
    }
    return 0;
  }

  test::TempFolder folder;
  QString path;
  Table table;
};

// A name with a folder in it replaces the folder set before; .dat is added unless the name already
// ends in it in any case, and a dot inside a name such as "Kunden 2.0" is not taken as an
// extension.
TEST(TableLocation, NameWithOrWithoutDatIsTheSameTable) {
  test::TempFolder folder;
  const struct {
    QString folder;
    QString name;
    QString expectedFolder;
    QString expectedFile;
  } cases[] = {
      {u"/g"_s, u"Kunden"_s, u"/g"_s, u"/g/Kunden.dat"_s},
      {u"/g"_s, u"Kunden.dat"_s, u"/g"_s, u"/g/Kunden.dat"_s},
      {u"/g"_s, u"Kunden.DAT"_s, u"/g"_s, u"/g/Kunden.DAT"_s},
      {u"/g"_s, u"/h/Alt/Kunden"_s, u"/h/Alt"_s, u"/h/Alt/Kunden.dat"_s},
      {u"/g"_s, u"/h/Kunden 2.0"_s, u"/h"_s, u"/h/Kunden 2.0.dat"_s},
  };
  for (const auto& c : cases) {
    Table table;
    table.setFolder(c.folder);
    table.setTableName(c.name);
    EXPECT_EQ(table.folder(), c.expectedFolder) << c.name.toStdString();
    EXPECT_EQ(table.filePath(), c.expectedFile) << c.name.toStdString();
  }
  // A file of exactly the name given, with an extension of its own, is used as it is.
  const QString scratch = folder.path(u"KR$abc.tmp"_s);
  test::writeFile(scratch, "");
  EXPECT_EQ(tableFilePath(folder.dir(), u"KR$abc.tmp"_s), scratch);
}

TEST_F(TableTest, CreateKeepsDefinitionsAndDescriptionInTheFile) {
  EXPECT_TRUE(table.exists());
  EXPECT_EQ(table.description(), QString());
  table.open();
  const QList<FieldInfo> fields = table.fields();
  // Selektiert and LfdNr come first, then the fields every group has, then the extra fields in the
  // order given to makeGroup.
  ASSERT_EQ(fields.size(), 6);
  const struct {
    QString name;
    FieldType type;
    int size;
  } expected[] = {{u"Selektiert"_s, FieldType::Boolean, 0}, {u"LfdNr"_s, FieldType::AutoInc, 0},
                  {u"Name"_s, FieldType::String, 50},       {u"EMail Adresse"_s, FieldType::String, 60},
                  {u"Ort"_s, FieldType::String, 50},        {u"Homepage Link"_s, FieldType::String, 215}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(fields[i].name, expected[i].name);
    EXPECT_EQ(fields[i].type, expected[i].type);
    EXPECT_EQ(fields[i].size, expected[i].size);
    EXPECT_TRUE(fields[i].visible);
    EXPECT_TRUE(fields[i].dataField);
  }
  const QList<IndexDef> indexes = table.indexes();
  ASSERT_EQ(indexes.size(), 3);
  // The primary index has no name and sorts by LfdNr; only it has the flag set.
  EXPECT_EQ(indexes[0], (IndexDef{QString(), u"LfdNr"_s, true}));
  EXPECT_EQ(indexes[1], (IndexDef{u"ByName"_s, u"Name"_s, false}));
  // The index keeps the field name as it was given, in a case that differs from the field itself.
  EXPECT_EQ(indexes[2], (IndexDef{u"Adresse"_s, u"Email Adresse"_s, false}));

  Table other;
  other.setFolder(folder.dir());
  other.setTableName(u"Vendra-Kunden"_s);
  other.fieldDefs() = {{u"Name"_s, FieldType::String, 40}, {u"Notiz"_s, FieldType::Memo, 0}};
  other.createTable(u"Vendra Adressen"_s);
  EXPECT_EQ(other.description(), u"Vendra Adressen"_s);
  EXPECT_EQ(other.indexes(), QList<IndexDef>());
  // A second createTable on the same name is refused with kTableExists.
  EXPECT_EQ(throwsCode([&] { other.createTable(); }), kTableExists);
  other.fieldDefs() = {{u"A"_s, FieldType::String, 10}, {u"a"_s, FieldType::String, 10}};
  other.setTableName(u"Doppelt"_s);
  // Field names that differ only in case count as duplicates; the refused table leaves no file.
  EXPECT_EQ(throwsCode([&] { other.createTable(); }), kBadDefinition);
  EXPECT_FALSE(other.exists());
  other.fieldDefs() = {{u"A"_s, FieldType::String, 10}};
  // A description of 256 characters is refused as a bad definition.
  EXPECT_EQ(throwsCode([&] { other.createTable(QString(256, u'x')); }), kBadDefinition);
}

TEST_F(TableTest, CursorWalksTheViewInItsOrder) {
  table.open();
  EXPECT_EQ(table.state(), TableState::Browse);
  EXPECT_EQ(table.recordCount(), 4);
  // Record numbers count from 1, and right after open the cursor is on the first record with bof
  // set.
  EXPECT_EQ(table.recordNumber(), 1);
  EXPECT_TRUE(table.bof());
  EXPECT_FALSE(table.eof());
  EXPECT_EQ(column(u"lfdnr"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
  EXPECT_TRUE(table.eof());
  // next past the last record sets eof but leaves the cursor on record 4; last sets eof as well.
  EXPECT_EQ(table.recordNumber(), 4);
  table.prior();
  EXPECT_EQ(table.recordNumber(), 3);
  EXPECT_FALSE(table.eof());
  table.last();
  EXPECT_TRUE(table.eof());
  EXPECT_EQ(table.field(u"Name"_s).asString(), u"Berta"_s);
  table.setRecordNumber(2);
  EXPECT_EQ(table.field(u"NAME"_s).asString(), u"Ärger"_s);
  table.first();
  table.prior();
  EXPECT_TRUE(table.bof());
  // prior on the first record stays on 1 and sets bof.
  EXPECT_EQ(table.recordNumber(), 1);
  table.close();
  EXPECT_EQ(throwsCode([&] { table.recordCount(); }), kNotActive);
}

TEST_F(TableTest, SortsByIndexNameOrFieldList) {
  table.open();
  table.setIndexName(u"ByName"_s);
  EXPECT_EQ(table.indexFieldNames(), u"Name"_s);
  // The ByName order ignores case and sorts Ä with A: anton, Ärger, Berta, Zander.
  EXPECT_EQ(column(u"Name"_s), (QStringList{u"anton"_s, u"Ärger"_s, u"Berta"_s, u"Zander"_s}));
  table.setIndexFieldNames(u"Selektiert;Name"_s);
  // Sorting by Selektiert first puts null before false before true: anton (null), Ärger (false),
  // then Berta and Zander (true) by Name, which is the same list again.
  EXPECT_EQ(column(u"Name"_s), (QStringList{u"anton"_s, u"Ärger"_s, u"Berta"_s, u"Zander"_s}));
  table.setIndexFieldNames(u"Email Adresse"_s);
  // The addresses a@, ae@, b@ and z@ happen to give the same order once more.
  EXPECT_EQ(column(u"Name"_s), (QStringList{u"anton"_s, u"Ärger"_s, u"Berta"_s, u"Zander"_s}));
  table.setIndexName(QString());
  // An empty index name means the primary order by LfdNr.
  EXPECT_EQ(table.indexFieldNames(), u"LfdNr"_s);
  EXPECT_EQ(column(u"Name"_s), (QStringList{u"Zander"_s, u"Ärger"_s, u"anton"_s, u"Berta"_s}));
  // The cursor stays on its record when the order changes.
  table.setRecordNumber(2);
  // Ärger is at position 2 in both orders, so the unchanged number also shows the cursor kept its
  // record.
  table.setIndexName(u"ByName"_s);
  EXPECT_EQ(table.recordNumber(), 2);
  EXPECT_EQ(table.field(u"Name"_s).asString(), u"Ärger"_s);
  // The primary order asked for while the view has it (as a group is opened) reads nothing anew:
  // an attached view hears no reset and the cursor stays.
  table.setIndexName(QString());
  table.setRecordNumber(3);
  int resets = 0;
  const int view =
      table.attachView([&](const ViewChange& change) { resets += change.kind == ViewChange::Kind::Reset; });
  // With the view already in primary order nothing is read again, so no Reset reaches the attached
  // view; switching to ByName then sends exactly one.
  table.setIndexName(QString());
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(table.recordNumber(), 3);
  EXPECT_EQ(column(u"Name"_s), (QStringList{u"Zander"_s, u"Ärger"_s, u"anton"_s, u"Berta"_s}));
  table.setIndexName(u"ByName"_s);
  EXPECT_EQ(resets, 1);
  table.detachView(view);
  table.setIndexFieldNames(u"Ort"_s);
  EXPECT_EQ(throwsCode([&] { table.setIndexName(u"Gibtsnicht"_s); }), kIndexNotFound);
  EXPECT_EQ(throwsCode([&] { table.setIndexFieldNames(u"Name;Gibtsnicht"_s); }), kFieldNotFound);
  // Both refused calls leave the order set before them in place.
  EXPECT_EQ(table.indexFieldNames(), u"Ort"_s);
}

TEST_F(TableTest, FilterShowsExactlyTheMatchingRecords) {
  table.open();
  table.setFilter(u"Selektiert = 'true'"_s);
  // setFilter only stores the expression; setFiltered(true) applies it.
  EXPECT_EQ(table.recordCount(), 4) << "the filter is not switched on yet";
  table.setFiltered(true);
  EXPECT_EQ(column(u"Name"_s), (QStringList{u"Zander"_s, u"Berta"_s}));
  table.setFilter(u"Selektiert = 'Falsch' OR Name LIKE 'A*'"_s);
  // Boolean literals may be German or English; LIKE uses * as its wildcard and ignores case, so
  // anton matches A*, and Ärger is in the result as well.
  EXPECT_EQ(column(u"Name"_s), (QStringList{u"Ärger"_s, u"anton"_s}));
  table.setFilter(u"Selektiert IS NULL"_s);
  EXPECT_EQ(column(u"Name"_s), (QStringList{u"anton"_s}));
  table.setFilter(u"[EMail Adresse] = 'B@EXAMPLE.COM'"_s);
  // Square brackets quote a field name with a space, and the string compare ignores case.
  EXPECT_EQ(column(u"Name"_s), (QStringList{u"Berta"_s}));
  table.setFilter(u"name >= 'b' AND NOT name = 'zander'"_s);
  // anton and Ärger sort below b and Zander is excluded, which leaves only Berta.
  EXPECT_EQ(column(u"Name"_s), (QStringList{u"Berta"_s}));

  // A malformed filter is refused; filter and view stay.
  for (const QString& bad : {u"Name = "_s, u"Gibtsnicht = 'x'"_s, u"Selektiert = 'vielleicht'"_s}) {
    EXPECT_EQ(throwsCode([&] { table.setFilter(bad); }), kBadFilter) << bad.toStdString();
    EXPECT_EQ(table.filter(), u"name >= 'b' AND NOT name = 'zander'"_s);
    EXPECT_EQ(table.recordCount(), 1);
  }
  table.setFiltered(false);
  EXPECT_EQ(table.recordCount(), 4);
}

TEST_F(TableTest, LocateFindsTheFirstRecordOfTheView) {
  table.open();
  // locate moves to the first match and returns true; a failed locate leaves the cursor where it
  // was.
  EXPECT_TRUE(table.locate(u"LfdNr"_s, 3));
  EXPECT_EQ(table.recordNumber(), 3);
  EXPECT_FALSE(table.locate(u"LfdNr"_s, 99));
  EXPECT_EQ(table.recordNumber(), 3);
  table.setIndexName(u"ByName"_s);
  EXPECT_TRUE(table.locate(u"lfdnr"_s, 1));
  // In ByName order Zander, LfdNr 1, is fourth; the field name matches whatever its case.
  EXPECT_EQ(table.recordNumber(), 4);
  EXPECT_TRUE(table.locate(u"Name"_s, u"BERTA"_s));
  EXPECT_EQ(table.field(u"LfdNr"_s).asInteger(), 4);
  EXPECT_EQ(throwsCode([&] { table.locate(u"Gibtsnicht"_s, 1); }), kFieldNotFound);
}

TEST_F(TableTest, EditPostCancelAndDelete) {
  table.open();
  table.setRecordNumber(2);
  // Writing a field outside Edit or Insert raises kNotEditing.
  EXPECT_EQ(throwsCode([&] { table.field(u"Name"_s).setAsString(u"x"_s); }), kNotEditing);
  table.edit();
  EXPECT_EQ(table.state(), TableState::Edit);
  table.field(u"Name"_s).setAsString(u"Ärgerlich"_s);
  table.field(u"Selektiert"_s).setAsString(u"Wahr"_s);
  EXPECT_TRUE(table.modified());
  // LfdNr is AutoInc and cannot be written, even while editing.
  EXPECT_EQ(throwsCode([&] { table.field(u"LfdNr"_s).setAsInteger(7); }), kReadOnlyField);
  table.post();
  EXPECT_EQ(table.state(), TableState::Browse);

  table.edit();
  table.field(u"Name"_s).setAsString(u"verworfen"_s);
  table.cancel();
  EXPECT_EQ(table.field(u"Name"_s).asString(), u"Ärgerlich"_s);

  // Moving while editing posts the change.
  table.edit();
  table.field(u"Ort"_s).setAsString(u"Köln"_s);
  // Moving the cursor posts the pending edit, so Köln is there when the cursor comes back.
  table.next();
  table.setRecordNumber(2);
  EXPECT_EQ(table.field(u"Ort"_s).asString(), u"Köln"_s);
  EXPECT_EQ(table.field(u"Selektiert"_s).asString(), u"Wahr"_s);
  EXPECT_TRUE(table.field(u"Selektiert"_s).asBoolean());

  // Append gives the next running number; insert puts the record before the current one.
  table.append();
  EXPECT_EQ(table.state(), TableState::Insert);
  table.field(u"Name"_s).setAsString(u"Neu"_s);
  table.post();
  // Append takes the next number, 5, and lands last in the view.
  EXPECT_EQ(table.field(u"LfdNr"_s).asInteger(), 5);
  EXPECT_EQ(table.recordNumber(), 5);
  table.setRecordNumber(2);
  table.insert();
  table.field(u"Name"_s).setAsString(u"Davor"_s);
  table.post();
  // The inserted record shows at position 2, where it was inserted, although its LfdNr 6 would
  // sort last in primary order.
  EXPECT_EQ(table.recordNumber(), 2);
  EXPECT_EQ(table.field(u"LfdNr"_s).asInteger(), 6);
  EXPECT_EQ(column(u"Name"_s),
            (QStringList{u"Zander"_s, u"Davor"_s, u"Ärgerlich"_s, u"anton"_s, u"Berta"_s, u"Neu"_s}));

  // An untouched new record is dropped when the cursor moves.
  table.append();
  // An appended record with no value set is dropped on the move, so the count stays 6.
  table.first();
  EXPECT_EQ(table.recordCount(), 6);

  table.setRecordNumber(2);
  table.remove();
  EXPECT_EQ(table.recordCount(), 5);
  // After a delete the cursor is on the following record, and a refresh, which reads the view in
  // LfdNr order again, keeps it on Ärgerlich at position 2.
  EXPECT_EQ(table.field(u"Name"_s).asString(), u"Ärgerlich"_s);
  table.refresh();
  EXPECT_EQ(table.recordCount(), 5);
  EXPECT_EQ(table.field(u"Name"_s).asString(), u"Ärgerlich"_s);

  // Numbers are never given twice, also after a delete of the last record.
  table.last();
  table.remove();
  table.append();
  table.field(u"Name"_s).setAsString(u"Danach"_s);
  table.post();
  // The highest number ever given was 6 (Davor), so after deleting Neu with 5 the next is 7,
  // neither 5 nor 6.
  EXPECT_EQ(table.field(u"LfdNr"_s).asInteger(), 7);
}

TEST_F(TableTest, ValueLongerThanItsFieldIsRefusedOnPost) {
  table.open();
  table.edit();
  table.field(u"Name"_s).setAsString(QString(51, u'x'));
  try {
    table.post();
    FAIL() << "post took a value too long";
  } catch (const TableError& e) {
    EXPECT_EQ(e.code(), kFieldTooLong);
    // The length is counted in characters: Name holds 50, so 51 is refused with this message, and
    // the record stays in Edit for a correction.
    EXPECT_EQ(e.message(), u"Der Wert im Feld \"Name\" ist 51 Zeichen lang; das Feld fasst höchstens 50 Zeichen."_s);
  }
  EXPECT_EQ(table.state(), TableState::Edit);
  // 50 ü are 100 bytes in UTF-8 but only 50 characters, so they fit; Homepage Link takes exactly
  // its 215.
  table.field(u"Name"_s).setAsString(QString(50, u'ü'));
  table.field(u"Homepage Link"_s).setAsString(QString(215, u'l'));
  table.post();
  table.refresh();
  EXPECT_EQ(table.field(u"Name"_s).asString(), QString(50, u'ü'));
}

TEST_F(TableTest, FieldsReadAndWriteAsTextIntegerAndBoolean) {
  table.open();
  table.edit();
  Field selected = table.field(u"selektiert"_s);
  const struct {
    QString text;
    QString read;
  } booleans[] = {{u"Wahr"_s, u"Wahr"_s},
                  {u"falsch"_s, u"Falsch"_s},
                  {u"TRUE"_s, u"Wahr"_s},
                  {u"false"_s, u"Falsch"_s},
                  {u""_s, u""_s}};
  for (const auto& c : booleans) {
    selected.setAsString(c.text);
    EXPECT_EQ(selected.asString(), c.read) << c.text.toStdString();
  }
  EXPECT_TRUE(selected.isNull());
  // A null boolean reads as false.
  EXPECT_FALSE(selected.asBoolean());
  EXPECT_EQ(throwsCode([&] { selected.setAsString(u"ja"_s); }), kBadValue);
  selected.setAsBoolean(true);
  // true reads as the integer 1.
  EXPECT_EQ(selected.asInteger(), 1);
  Field ort = table.field(u"Ort"_s);
  ort.setAsInteger(42);
  // A string field takes an integer as its text.
  EXPECT_EQ(ort.asString(), u"42"_s);
  EXPECT_EQ(ort.asInteger(), 42);
  ort.setAsString(QString());
  EXPECT_TRUE(ort.isNull());
  EXPECT_FALSE(table.findField(u"Gibtsnicht"_s).has_value());
  // findField returns an empty optional for an unknown name and matches names whatever their case,
  // where field throws kFieldNotFound.
  EXPECT_TRUE(table.findField(u"email adresse"_s).has_value());
  EXPECT_EQ(throwsCode([&] { table.field(u"Gibtsnicht"_s); }), kFieldNotFound);
  table.cancel();
}

TEST_F(TableTest, EventsFireAndCancelSilently) {
  QStringList events;
  table.afterOpen = [&](Table&) { events.append(u"afterOpen"_s); };
  table.afterScroll = [&](Table& t) { events.append(u"afterScroll %1"_s.arg(t.recordNumber())); };
  table.beforeInsert = [&](Table&) { events.append(u"beforeInsert"_s); };
  table.onNewRecord = [&](Table& t) {
    events.append(u"onNewRecord"_s);
    t.field(u"Selektiert"_s).setAsBoolean(true);
  };
  table.beforePost = [&](Table& t) {
    events.append(u"beforePost"_s);
    if (t.field(u"Name"_s).asString() == u"Nein"_s) throw SilentAbort();
  };
  // Open fires afterOpen and an afterScroll for record 1, next fires one for record 2, and append
  // fires beforeInsert and then onNewRecord, whose default Wahr is already set when the hook
  // returns.
  table.open();
  table.next();
  table.append();
  EXPECT_EQ(table.field(u"Selektiert"_s).asString(), u"Wahr"_s);
  table.field(u"Name"_s).setAsString(u"Nein"_s);
  // SilentAbort from beforePost leaves post and keeps the record in Insert; the second post calls
  // beforePost again, so it is listed twice.
  EXPECT_THROW(table.post(), SilentAbort);
  EXPECT_EQ(table.state(), TableState::Insert) << "a cancelled post keeps the record in editing";
  table.field(u"Name"_s).setAsString(u"Ja"_s);
  table.post();
  EXPECT_EQ(events, (QStringList{u"afterOpen"_s, u"afterScroll 1"_s, u"afterScroll 2"_s, u"beforeInsert"_s,
                                 u"onNewRecord"_s, u"beforePost"_s, u"beforePost"_s}));

  // A before-insert hook that refuses leaves the table in browse state.
  table.beforeInsert = [](Table&) { throw SilentAbort(); };
  EXPECT_THROW(table.insert(), SilentAbort);
  EXPECT_THROW(table.append(), SilentAbort);
  EXPECT_EQ(table.state(), TableState::Browse);
  // 5 records: the four made with the group and Ja; both refused inserts added nothing.
  EXPECT_EQ(table.recordCount(), 5);
  // Detached hooks fire no more.
  table.beforeInsert = nullptr;
  table.beforePost = nullptr;
  table.append();
  table.field(u"Name"_s).setAsString(u"Nein"_s);
  table.post();
  EXPECT_EQ(table.recordCount(), 6);
}

TEST_F(TableTest, AttachedViewsHearChangesUnlessSuspended) {
  QStringList heard;
  const int id = table.attachView([&](const ViewChange& change) {
    // The names are read by the int value of ViewChange::Kind, so their order must follow the
    // enum.
    static const char* kNames[] = {"Reset", "CurrentMoved", "RowChanged", "RowInserted", "RowRemoved"};
    heard.append(u"%1 %2"_s.arg(QString::fromLatin1(kNames[int(change.kind)])).arg(change.row));
  });
  table.open();
  table.next();
  table.edit();
  table.field(u"Name"_s).setAsString(u"x"_s);
  table.post();
  table.append();
  table.field(u"Name"_s).setAsString(u"y"_s);
  table.post();
  table.remove();
  // Rows count from 0: next to record 2 reports row 1, the edit reports RowChanged twice for row
  // 1, and the record appended as the fifth row is row 4, which remove then reports.
  EXPECT_EQ(heard, (QStringList{u"Reset -1"_s, u"CurrentMoved 1"_s, u"RowChanged 1"_s, u"RowChanged 1"_s,
                                u"RowInserted 4"_s, u"RowRemoved 4"_s}));
  heard.clear();
  table.disableControls();
  table.disableControls();
  // disableControls nests: after two calls the first enableControls still keeps the views quiet.
  EXPECT_TRUE(table.controlsDisabled());
  table.first();
  table.next();
  table.enableControls();
  EXPECT_TRUE(heard.isEmpty());
  table.enableControls();
  // The moves made while disabled are not replayed; the last enableControls sends a single Reset.
  EXPECT_EQ(heard, QStringList{u"Reset -1"_s});
  table.detachView(id);
  table.first();
  EXPECT_EQ(heard.size(), 1);
}

TEST_F(TableTest, RowValuesReadWithoutMovingTheCursor) {
  table.open();
  // rowValues takes a zero-based row and returns the values in field order: row 3 is Berta, [1] is
  // LfdNr 4 and [4] is Ort, which is null.
  const QList<QVariant> row = table.rowValues(3);
  ASSERT_EQ(row.size(), 6);
  EXPECT_EQ(row[1].toLongLong(), 4);
  EXPECT_EQ(row[2].toString(), u"Berta"_s);
  EXPECT_TRUE(row[4].isNull());
  EXPECT_EQ(table.recordNumber(), 1);
  // A row past the end gives an empty list.
  EXPECT_TRUE(table.rowValues(4).isEmpty());
  // The view holds one qint64 per row, 4 * 8 = 32 bytes for the four rows.
  EXPECT_EQ(table.viewMemoryBytes(), 4 * sizeof(qint64));
}

TEST_F(TableTest, TwoTablesOpenAtOnceSeeEachOthersPosts) {
  const QString second = test::makeGroup(folder.dir(), u"Quelle"_s, {}, {{{u"Name"_s, u"Q"_s}}});
  Table source;
  source.setTableName(second);
  table.open();
  source.open();
  EXPECT_EQ(source.recordCount(), 1);
  EXPECT_EQ(table.recordCount(), 4);
  Table same;
  same.setTableName(path);
  // A second Table on the same file sees a post from the first after its own refresh.
  same.open();
  table.append();
  table.field(u"Name"_s).setAsString(source.field(u"Name"_s).asString());
  table.post();
  same.refresh();
  EXPECT_EQ(same.recordCount(), 5);
  same.last();
  EXPECT_EQ(same.field(u"Name"_s).asString(), u"Q"_s);
}

TEST_F(TableTest, AnEditOfARecordDeletedMeanwhileIsRefusedAndKept) {
  table.open();
  Table other;
  other.setTableName(path);
  other.open();
  table.first();
  table.edit();
  table.field(u"Name"_s).setAsString(u"Neu"_s);
  other.first();
  other.remove();
  // The other connection deleted the record under the edit, so post raises kRecordGone, and the
  // record stays in Edit with its new value.
  EXPECT_EQ(throwsCode([&] { table.post(); }), kRecordGone);
  EXPECT_EQ(table.state(), TableState::Edit);
  EXPECT_EQ(table.field(u"Name"_s).asString(), u"Neu"_s);
  table.cancel();
  table.refresh();
  // After cancel and refresh the view holds the 3 remaining records.
  EXPECT_EQ(table.recordCount(), 3);
}

TEST(TableErrors, MissingAndForeignFilesRaiseCodes) {
  test::TempFolder folder;
  Table table;
  table.setFolder(folder.dir());
  table.setTableName(u"Fehlt"_s);
  EXPECT_FALSE(table.exists());
  try {
    table.open();
    FAIL();
  } catch (const TableError& e) {
    // A missing table is not a repair code, since there is nothing to rebuild.
    EXPECT_EQ(e.code(), kNoSuchTable);
    EXPECT_FALSE(isRepairCode(e.code()));
  }
  test::writeFile(folder.path(u"Text.dat"_s), QByteArray(4096, 'x'));
  table.setTableName(u"Text"_s);
  try {
    table.open();
    FAIL();
  } catch (const TableError& e) {
    // 4096 bytes of text have no valid header, which is a repair code, and the table stays
    // inactive.
    EXPECT_EQ(e.code(), kHeaderCorrupt);
    EXPECT_TRUE(isRepairCode(e.code()));
  }
  EXPECT_FALSE(table.active());
}

}  // namespace
}  // namespace kalmora::tablestore

namespace kalmora::tablestore {
namespace {

// Views in record order are read in chunks; they behave as views read whole.
TEST(LargeTable, ViewsReadInChunksBehaveAsViewsReadWhole) {
  test::TempFolder folder;
  constexpr int kCount = 10000;
  QList<QVariantMap> records;
  // Name runs downwards as LfdNr goes up, zero-padded to five digits: record 1 is N09999 and
  // record 10000 is N00000, so ByName reverses the primary order.
  for (int i = 1; i <= kCount; ++i) records.append({{u"Name"_s, u"N%1"_s.arg(kCount - i, 5, 10, QChar(u'0'))}});
  const QString path = test::makeGroup(folder.dir(), u"Gross"_s, {}, records);
  Table table;
  table.setTableName(path);
  table.open();
  EXPECT_EQ(table.recordCount(), kCount);
  // Less than 8 bytes per row at open shows that only a first chunk of the view was read.
  EXPECT_LT(table.viewMemoryBytes(), kCount * sizeof(qint64)) << "only the first rows are read at open";
  EXPECT_EQ(table.rowValues(kCount - 1).value(1).toLongLong(), kCount);
  table.setRecordNumber(7000);
  EXPECT_EQ(table.field(u"LfdNr"_s).asInteger(), 7000);
  EXPECT_TRUE(table.locate(u"LfdNr"_s, 9999));
  EXPECT_EQ(table.recordNumber(), 9999);
  table.last();
  EXPECT_EQ(table.field(u"LfdNr"_s).asInteger(), kCount);
  // After reading to the end the view still holds at most 16 bytes per row.
  EXPECT_LE(table.viewMemoryBytes(), 2 * kCount * sizeof(qint64));

  // A refresh stays on the record, also deep in a view that is read again in chunks.
  table.setRecordNumber(8000);
  table.refresh();
  EXPECT_EQ(table.recordNumber(), 8000);
  EXPECT_EQ(table.field(u"LfdNr"_s).asInteger(), 8000);
  table.remove();
  EXPECT_EQ(table.recordCount(), kCount - 1);
  // The removed 8000 leaves the cursor on the next record, LfdNr 8001, at the same position.
  EXPECT_EQ(table.field(u"LfdNr"_s).asInteger(), 8001);
  table.refresh();
  table.append();
  table.field(u"Name"_s).setAsString(u"Neu"_s);
  table.post();
  // 9999 records plus the new one put it at position 10000 with LfdNr 10001.
  EXPECT_EQ(table.recordNumber(), kCount);
  EXPECT_EQ(table.field(u"LfdNr"_s).asInteger(), kCount + 1);
  int walked = 0;
  qint64 previous = 0;
  for (table.first(); !table.eof(); table.next()) {
    const qint64 number = table.field(u"LfdNr"_s).asInteger();
    EXPECT_GT(number, previous);
    previous = number;
    ++walked;
  }
  // A strictly rising LfdNr over 10000 steps shows the chunks join without a gap or a repeat.
  EXPECT_EQ(walked, kCount);
  table.setIndexName(u"ByName"_s);
  table.first();
  EXPECT_EQ(table.field(u"Name"_s).asString(), u"N00000"_s);
  EXPECT_TRUE(table.locate(u"LfdNr"_s, 1));
  // In ByName order Neu sorts after every N0 name, so N09999, LfdNr 1, is at position 9999.
  EXPECT_EQ(table.recordNumber(), kCount - 1);
}

}  // namespace
}  // namespace kalmora::tablestore

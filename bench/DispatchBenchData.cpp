/*
 * Prepares the recipient group, the message body and the send settings for the send command's
 * benchmarks. makeDispatchGroup creates a group file with six user fields and fills n selected
 * records in one transaction. dispatchBodyText builds a body of about 2 KB whose bracketed merge
 * fields name those fields. configureSend points SMTP at a loopback port with pauses, dialling,
 * MAPI and footer off and the send log on.
 */
#include "DispatchBenchData.h"

#include "core/recipients/GroupSchema.h"
#include "core/settings/Settings.h"
#include "core/tablestore/Table.h"
#include "core/tablestore/Transaction.h"

using namespace Qt::Literals::StringLiterals;
using namespace kalmora;

namespace bench {

QString makeDispatchGroup(const QString& dir, int n) {
  const QStringList userFields = {u"Vorname"_s, u"Strasse"_s, u"PLZ"_s, u"Ort"_s, u"Kundennummer"_s, u"Berater"_s};
  const QString path = recipients::createGroup(dir, u"Bench"_s, userFields);
  tablestore::Table table;
  table.setTableName(path);
  table.open();
  // A single transaction covers all n appends and is committed once after the loop.
  tablestore::Transaction transaction(table);
  for (int i = 1; i <= n; ++i) {
    table.append();
    table.field(u"Selektiert"_s).setAsBoolean(true);
    table.field(u"Name"_s).setAsString(u"Kunde Nummer %1"_s.arg(i));
    table.field(u"EMail Adresse"_s).setAsString(u"kunde%1@example.org"_s.arg(i));
    table.field(u"Vorname"_s).setAsString(u"Vorname%1"_s.arg(i));
    // i % 200 + 1 gives street numbers 1 to 200, so values repeat across records.
    table.field(u"Strasse"_s).setAsString(u"Hauptstrasse %1"_s.arg(i % 200 + 1));
    // i % 89999 keeps the postcode between 10000 and 99998; for example i = 1 gives 10001.
    table.field(u"PLZ"_s).setAsString(QString::number(10000 + i % 89999));
    table.field(u"Ort"_s).setAsString(u"Musterstadt"_s);
    // The number is zero-padded to seven digits, so i = 42 gives K-0000042.
    table.field(u"Kundennummer"_s).setAsString(u"K-%1"_s.arg(i, 7, 10, QChar(u'0')));
    table.field(u"Berater"_s).setAsString(u"Frau Beispiel"_s);
    table.post();
  }
  transaction.commit();
  return path;
}

QString dispatchBodyText() {
  QString text = u"Sehr geehrte(r) [Vorname] [Name],\nIhre Kundennummer: [Kundennummer], [Strasse], [PLZ] [Ort].\n"_s;
  const QString line = u"hier kommt unser Angebot fuer Sie, zusammengestellt von [Berater] fuer Sie persoenlich.\n"_s;
  while (text.size() < 2048) text += line;
  return text;
}

void configureSend(Settings& settings, const QString& logFolder, int port) {
  settings.setText(Key::SmtpServer, u"127.0.0.1"_s);
  settings.setText(Key::SmtpPort, QString::number(port));
  settings.setText(Key::HeloName, u"bench.local"_s);
  settings.setText(Key::SenderName, u"Kalmora Bench"_s);
  settings.setText(Key::SenderAddress, u"bench@example.org"_s);
  settings.setText(Key::PauseSeconds, u"0"_s);
  settings.setFlag(Key::UseSmtp, true);
  settings.setFlag(Key::UseMapi, false);
  settings.setFlag(Key::DialBeforeSending, false);
  settings.setFlag(Key::AppendFooter, false);
  settings.setFlag(Key::WriteSendLog, true);
  settings.setText(Key::SendLogFolder, logFolder);
}

}  // namespace bench

/*
 * Reads and writes a message as two files: a line-based message file with the subject, the
 * attachment count, the attachment paths and an INI section of attributes, and a separate body
 * file with the rich-text bytes. Both load and save check the name with checkName before touching
 * any file, then record the path as the message's file. Load empties attachments and body before
 * that check, so a refused or missing file leaves them empty. Save refuses a subject or path with
 * a line break, because each must fill exactly one line for the count to match on load.
 */
#include "core/message/MessageFile.h"

#include <QFile>
#include <QFileInfo>

#include "core/platform/IniFile.h"
#include "core/platform/TextFile.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

constexpr QStringView kSection = u"Main";

// Used only by save.
bool hasLineBreak(const QString& text) { return text.contains(u'\r') || text.contains(u'\n'); }

void readAttributes(const IniFile& ini, MessageAttributes& attributes) {
  // These defaults equal those of MessageAttributes, so a missing key reads as a fresh message's
  // value.
  attributes.priority = ini.readInteger(kSection, u"Dringlichkeit", 1);
  attributes.sensitivity = ini.readInteger(kSection, u"Vertraulichkeit", 0);
  attributes.headerName = ini.readString(kSection, u"Header1", QString());
  attributes.headerValue = ini.readString(kSection, u"Header2", QString());
  attributes.readReceipt = ini.readBool(kSection, u"Empfang", false);
}

IniFile attributeSection(const MessageAttributes& attributes) {
  IniFile ini;
  // Written on every save; readAttributes does not read it back.
  ini.writeString(kSection, u"Dateiversion", u"1.0"_s);
  ini.writeInteger(kSection, u"Dringlichkeit", attributes.priority);
  ini.writeInteger(kSection, u"Vertraulichkeit", attributes.sensitivity);
  ini.writeString(kSection, u"Header1", attributes.headerName);
  ini.writeString(kSection, u"Header2", attributes.headerValue);
  ini.writeBool(kSection, u"Empfang", attributes.readReceipt);
  return ini;
}

}  // namespace

QString MessageFile::bodyPath(const QString& messagePath) {
  QString path = messagePath;
  // Example: Angebot.kbr becomes Angebot.kxr; a path shorter than two characters comes back
  // unchanged.
  if (path.size() >= 2) path[path.size() - 2] = u'x';
  return path;
}

QString MessageFile::nameProblem(const QString& messagePath) {
  const QString name = QFileInfo(messagePath).fileName();
  // With a one-character name, the character bodyPath replaces is the separator before it: /post/a
  // would become /postxa.
  if (name.size() < 2) {
    return u"\"%1\" ist kein gültiger Name für eine Nachrichten-Datei: er muss mindestens zwei Zeichen haben."_s.arg(
        messagePath);
  }
  // Compared without case: A.kXr would give A.kxr, the same file where the file system ignores
  // case.
  if (name[name.size() - 2].toLower() == u'x') {
    return u"\"%1\" ist kein gültiger Name für eine Nachrichten-Datei: das vorletzte Zeichen darf kein \"x\" sein, "
           "weil der Nachrichtentext sonst die Nachrichten-Datei überschreiben würde."_s.arg(messagePath);
  }
  return {};
}

void MessageFile::checkName(const QString& messagePath) {
  if (const QString problem = nameProblem(messagePath); !problem.isEmpty()) throw ValueError(problem);
}

MessageFile::LoadResult MessageFile::load(const QString& path, Message& message) {
  message.attachments.clear();
  message.bodyRtf.clear();
  checkName(path);
  message.currentFile = path;
  const QString body = bodyPath(path);
  QFile file(path);
  // The message has already taken the new path and lost its attachments and body, but keeps its
  // subject and attributes.
  if (!file.open(QIODevice::ReadOnly) || !QFileInfo(body).isFile()) return LoadResult::NotFound;
  const QStringList lines = textfile::splitLines(textfile::decode(file.readAll()));

  message.subject = lines.value(0);
  const QString countLine = lines.value(1);
  const auto count = parseDecimal(countLine);
  if (!count || *count < 0) {
    throw FormatError(u"Die Anzahl der Anhänge in Zeile 2 von \"%1\" ist keine Zahl: \"%2\""_s.arg(path, countLine));
  }
  // Example: lines Betreff, 3, a, b give 3 > 4 - 2, and the message names the 3rd attachment
  // (lines.size() - 1) as the one missing.
  if (*count > lines.size() - 2) {
    throw FormatError(
        u"Die Nachrichten-Datei \"%1\" endet vor ihrem %2. Anhang."_s.arg(path, QString::number(lines.size() - 1)));
  }
  const qsizetype attachmentCount = *count;
  // A count of 0 gives an empty list.
  message.attachments = lines.mid(2, attachmentCount);
  // Only the lines after the attachments are INI text, so a subject that looks like a section
  // line cannot disturb the attributes.
  readAttributes(IniFile(lines.mid(2 + attachmentCount)), message.attributes);
  message.bodyRtf = textfile::readBytes(body);
  message.clearModified();
  return LoadResult::Loaded;
}

void MessageFile::save(const QString& path, Message& message) {
  checkName(path);
  message.currentFile = path;
  QStringList lines{message.subject, QString::number(message.attachments.size())};
  lines += message.attachments;
  for (const QString& line : std::as_const(lines)) {
    if (hasLineBreak(line)) {
      throw ValueError(u"Betreff und Anhänge dürfen keinen Zeilenumbruch enthalten: \"%1\""_s.arg(line));
    }
  }
  lines += attributeSection(message.attributes).lines();
  textfile::writeLines(path, lines);
  textfile::writeAtomically(bodyPath(path), message.bodyRtf);
  // If either write throws, this is skipped and the flags stay set.
  message.clearModified();
}

}  // namespace kalmora

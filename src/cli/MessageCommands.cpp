/*
 * The show and copy subcommands both load a message file through loadOrFail, so a missing source
 * ends in a FileError. Show prints the subject, each attachment and the attributes one per line.
 * Copy saves the loaded message under the target path.
 */
#include "Commands.h"
#include "core/message/MessageFile.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::cli {
namespace {

Message loadOrFail(const QString& path) {
  Message message;
  // Only NotFound counts as failure; any other load result goes on with whatever the message
  // holds.
  if (MessageFile::load(path, message) == MessageFile::LoadResult::NotFound) {
    throw FileError(u"Vorgabe-Nachrichten-Datei wurde nicht gefunden!"_s);
  }
  return message;
}

void show(const Message& message, const Io& io) {
  io.line(u"Betreff: "_s + message.subject);
  for (const QString& path : message.attachments) io.line(u"Anhang: "_s + path);
  const MessageAttributes& a = message.attributes;
  io.line(u"Dringlichkeit: "_s + QString::number(a.priority));
  io.line(u"Vertraulichkeit: "_s + QString::number(a.sensitivity));
  io.line(u"Header1: "_s + a.headerName);
  io.line(u"Header2: "_s + a.headerValue);
  io.line(u"Empfang: "_s + (a.readReceipt ? u"1"_s : u"0"_s));
}

}  // namespace

// message show SRC.kbr | message copy SRC.kbr DST.kbr
int message(const Args& args, const Io& io) {
  // The argument count must fit the subcommand: show takes one path, copy two.
  const bool isShow = args.size() == 2 && args[0] == u"show"_s;
  const bool isCopy = args.size() == 3 && args[0] == u"copy"_s;
  if (!isShow && !isCopy) {
    throw UsageError{u"kalmora-cli message show QUELLE.kbr  |  kalmora-cli message copy QUELLE.kbr ZIEL.kbr"_s};
  }
  Message loaded = loadOrFail(args[1]);
  if (isShow) {
    show(loaded, io);
  } else {
    MessageFile::save(args[2], loaded);
  }
  return kOk;
}

}  // namespace kalmora::cli

#include <QDir>
#include <QFileInfo>

#include "Commands.h"
#include "StreamPrompter.h"
#include "core/dispatch/ClosingMessages.h"
#include "core/dispatch/Dispatcher.h"
#include "core/dispatch/SendWindow.h"
#include "core/message/MessageFile.h"
#include "core/platform/errors.h"
#include "core/platform/ports.h"
#include "core/recipients/OpenGroup.h"
#include "core/recipients/RecipientHooks.h"
#include "core/rtf/RtfReader.h"
#include "core/settings/Settings.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::cli {
namespace {

const QString kUsage =
    u"kalmora-cli send PROGRAMMORDNER --message DATEI.kbr --group DATEI.dat [--filter TEXT] [--yes] "
    "[--to-folder ORDNER]"_s;

// The status window's two lines on standard error, each when it changes to a text.
class StreamStatus final : public StatusSink {
 public:
  explicit StreamStatus(const Io& io) : io_(io) {}
  void show() override {}
  void close() override {}
  void setUpperLine(const QString& text) override {
    if (!text.isEmpty()) io_.errorLine(text);
  }
  void setLowerLine(const QString& text) override {
    if (!text.isEmpty()) io_.errorLine(u"  "_s + text);
  }
  void setProgress(int, int) override {}

 private:
  const Io& io_;
};

struct SendOptions {
  QString programDir, message, group, filter;
  QString toFolder;  // not empty: the mails go into this folder instead of the server
  bool filtered = false;
  bool yes = false;
};

SendOptions parse(const Args& args) {
  SendOptions o;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == u"--yes"_s) {
      o.yes = true;
    } else if (a == u"--message"_s && hasValue) {
      o.message = args[++i];
    } else if (a == u"--group"_s && hasValue) {
      o.group = args[++i];
    } else if (a == u"--to-folder"_s && hasValue) {
      o.toFolder = args[++i];
      if (o.toFolder.isEmpty()) throw UsageError{kUsage};
    } else if (a == u"--filter"_s && hasValue) {
      o.filter = args[++i];
      o.filtered = true;
    } else if (!a.startsWith(u"--"_s) && o.programDir.isEmpty()) {
      o.programDir = a;
    } else {
      throw UsageError{kUsage};
    }
  }
  if (o.programDir.isEmpty() || o.message.isEmpty() || o.group.isEmpty()) throw UsageError{kUsage};
  return o;
}

}  // namespace

// A whole send command without the window: the settings of the program folder with SMTP
// dispatch forced, the message file with its body, the group opened and filtered. With
// --to-folder the mails are written into the folder as files instead.
int send(const Args& args, const Io& io) {
  const SendOptions o = parse(args);
  // The run's closing message is its result.
  StreamPrompter prompter(io, o.yes, closing::isClosingMessage);
  try {
    const QString programDir = QDir(o.programDir).absolutePath() + u'/';
    Settings settings;
    for (const QString& refused : settings.load(programDir + u"Kalmora.ini"_s)) prompter.error(refused);
    // No desktop mail client can be reached here, so dispatch goes through the SMTP server.
    settings.setFlag(Key::UseSmtp, true);

    MessageSendWindow window;
    if (MessageFile::load(o.message, window.message) == MessageFile::LoadResult::NotFound) {
      throw FileError(
          u"Die Nachricht %1 oder ihre Textdatei wurde nicht gefunden."_s.arg(QDir::toNativeSeparators(o.message)));
    }
    RtfReader::read(window.message.bodyRtf, window.document);

    tablestore::Table table;
    recipients::RecipientHooks hooks(table, prompter);
    hooks.attach();
    recipients::openGroupTable(table, hooks, o.group);
    if (o.filtered) {
      table.setFilter(o.filter);
      table.setFiltered(true);
    }
    window.field = hooks.emailField();

    StreamStatus status(io);
    SystemClock clock;
    LinuxRasApi ras;
    NoMapiBridge mapi;
    Dispatcher dispatcher({settings, prompter, status, clock, window, table, programDir, ras, mapi});
    if (o.toFolder.isEmpty()) {
      dispatcher.send();
    } else {
      dispatcher.sendToFolder(o.toFolder);
    }
    switch (dispatcher.lastOutcome) {
      case RunOutcome::Sent:
        return kOk;
      case RunOutcome::SentWithErrors:
        return kInvalid;
      case RunOutcome::NotRun:
      case RunOutcome::Cancelled:
        break;
    }
  } catch (const Error& e) {
    prompter.error(e.message());
  } catch (const SilentAbort&) {
    // Its message has been shown.
  }
  return kFailed;
}

}  // namespace kalmora::cli

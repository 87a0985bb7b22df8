// kalmora-cli: the program's core without windows, for scripts. Output is UTF-8; errors go to
// standard error as German text with exit status 2.
#include <QCoreApplication>
#include <functional>
#include <iostream>
#include <map>

#include "Commands.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;
using namespace kalmora::cli;

namespace {

const std::map<QString, std::function<int(const Args&, const Io&)>>& commands() {
  static const std::map<QString, std::function<int(const Args&, const Io&)>> kCommands = {
      {u"validate"_s, validate},   {u"scramble"_s, scramble},
      {u"unscramble"_s, scramble}, {u"settings"_s, settings},
      {u"message"_s, message},     {u"merge"_s, merge},
      {u"rtf2html"_s, rtf2html},   {u"rtf-rewrite"_s, rtfRewrite},
      {u"group"_s, group},         {u"smtp-send"_s, smtpSend},
      {u"send"_s, send},           {u"import"_s, importFile},
  };
  return kCommands;
}

QString overview() {
  QString text = u"Aufruf: kalmora-cli BEFEHL ...\nBefehle:"_s;
  for (const auto& [name, run] : commands()) text += u' ' + name;
  return text;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Without windows, Qt's own Unix event dispatcher does: GLib's costs more system calls for
  // every round of the event loop, which the mail sessions run while they wait.
  if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  QCoreApplication app(argc, argv);
  const Io io{std::cout, std::cerr};
  QStringList args = QCoreApplication::arguments().mid(1);
  const auto command = args.isEmpty() ? commands().end() : commands().find(args.front());
  if (command == commands().end()) {
    io.errorLine(overview());
    return kFailed;
  }
  args.removeFirst();
  try {
    return command->second(args, io);
  } catch (const UsageError& e) {
    io.errorLine(u"Aufruf: "_s + e.usage);
  } catch (const kalmora::Error& e) {
    io.errorLine(e.message());
  } catch (const std::exception& e) {
    io.errorLine(u"Unerwarteter Fehler: "_s + QString::fromLocal8Bit(e.what()));
  }
  return kFailed;
}

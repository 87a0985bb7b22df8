#include "Commands.h"
#include "core/settings/Settings.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::cli {
namespace {

// Section.Key=value for every key in table order, as the program holds them after loading.
void show(const Settings& settings, const Io& io) {
  for (const KeyInfo& info : allKeys()) {
    const QString value = info.type == KeyType::Password ? settings.text(info.key) : settings.storedValue(info.key);
    io.line(info.section.toString() + u'.' + info.name.toString() + u'=' + value);
  }
}

}  // namespace

// settings show FILE | settings resave FILE
int settings(const Args& args, const Io& io) {
  if (args.size() != 2 || (args[0] != u"show"_s && args[0] != u"resave"_s)) {
    throw UsageError{u"kalmora-cli settings show DATEI  |  kalmora-cli settings resave DATEI"_s};
  }
  const QString& path = args[1];
  Settings settings;
  const QStringList refused = settings.load(path);
  if (args[0] == u"show"_s) {
    show(settings, io);
  } else {
    settings.save(path);
  }
  for (const QString& text : refused) io.errorLine(text);
  return refused.isEmpty() ? kOk : kFailed;
}

}  // namespace kalmora::cli

#include "ui/platform/DesktopShell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace kalmora {

namespace {

// A path that exists is a local file; anything else is taken as an address ("https://…").
QUrl toUrl(const QString& pathOrUrl) {
  if (QFileInfo::exists(pathOrUrl)) return QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath());
  return QUrl::fromUserInput(pathOrUrl);
}

}  // namespace

bool DesktopShell::openDocument(const QString& pathOrUrl) { return QDesktopServices::openUrl(toUrl(pathOrUrl)); }

bool DesktopShell::openTextFile(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool DesktopShell::startMail(const QString& mailtoUrl) { return QDesktopServices::openUrl(QUrl(mailtoUrl)); }

}  // namespace kalmora

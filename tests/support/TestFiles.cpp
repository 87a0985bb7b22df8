/*
 * The test file helpers each throw std::runtime_error when the temporary folder cannot be made, or
 * a read or write fails, so a test stops there rather than going on with empty data.
 */
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace kalmora::test {

TempFolder::TempFolder() {
  if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
}

QString TempFolder::path(const QString& name) const { return dir_.filePath(name); }

QByteArray readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return file.readAll();
}

void writeFile(const QString& path, QByteArrayView bytes) {
  QFile file(path);
  // Opening with WriteOnly empties an existing file, and a write that comes out short counts as a
  // failure too.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), bytes.size()) != bytes.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

QString testData(const QString& relativePath) {
  // Resolves the path against the folder that the build passes in as KALMORA_TEST_DATA.
  return QDir(QString::fromUtf8(KALMORA_TEST_DATA)).filePath(relativePath);
}

}  // namespace kalmora::test

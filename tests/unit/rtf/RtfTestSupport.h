#pragma once

#include <QDirIterator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <ostream>
#include <vector>

#include "RtfDescribe.h"
#include "TestFiles.h"
#include "core/rtf/RtfReader.h"

// Failures show RTF as text, not as a list of bytes.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << '"' << bytes.toStdString() << '"'; }

namespace kalmora::test {

// Every sample written by other programs, with its path relative to the samples folder.
inline QStringList sampleFiles() {
  QStringList files;
  const QString root = testData(QStringLiteral("rtf/samples"));
  QDirIterator it(root, {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next().mid(root.size() + 1);
  files.sort();
  return files;
}

inline QByteArray sample(const QString& name) { return readFile(testData(QStringLiteral("rtf/samples/") + name)); }

}  // namespace kalmora::test

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace kalmora::importers::test {

using ZipEntries = QList<std::pair<QString, QByteArray>>;

// The entries of a zip in directory order, each unpacked whole.
ZipEntries readZip(const QString& path);

// A zip with the entries, deflated, in the given order.
void writeZip(const QString& path, const ZipEntries& entries);

}  // namespace kalmora::importers::test

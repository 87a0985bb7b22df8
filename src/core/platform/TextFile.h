#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kalmora {

// The program's text files are Windows-1252 with CR LF line ends. Text that Windows-1252
// cannot hold is written as UTF-8 with a byte-order mark instead, so nothing is lost.
namespace textfile {

// Bytes with a UTF-8 byte-order mark are UTF-8, all others Windows-1252. There is no guessing:
// Windows-1252 text may form valid UTF-8 by chance (a scrambled password does so easily).
QString decode(QByteArrayView bytes);

// Windows-1252 when every character fits, otherwise UTF-8 with a byte-order mark.
QByteArray encode(QStringView text);

// Lines split at CR LF, LF or CR; a final line end does not start another line.
QStringList splitLines(QStringView text);

// Every line followed by CR LF.
QString joinLines(const QStringList& lines);

// The whole file; a FileError names the path when it cannot be read.
QByteArray readBytes(const QString& path);
QStringList readLines(const QString& path);

// Writes to a temporary file beside the target, flushes it and renames it over the target,
// so a crash leaves the old file or the new one, never a truncated one.
void writeAtomically(const QString& path, QByteArrayView bytes);
void writeLines(const QString& path, const QStringList& lines);

}  // namespace textfile
}  // namespace kalmora

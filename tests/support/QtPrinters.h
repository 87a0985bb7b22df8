#pragma once

// Readable GoogleTest output for byte arrays (QString's printer is in TestFiles.h).
#include <QByteArray>
#include <ostream>

inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << '"' << bytes.toStdString() << '"'; }

/*
 * Tests a byte queue that keeps the first 65,536 unread bytes in memory and spills the rest to a
 * temporary file, reading everything back in arrival order. Each test drives one queue through
 * write, read and search; search looks ahead for a pattern without consuming bytes, and clear
 * deletes the spill file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

#include <QFileInfo>
#include "core/net/ReceiveQueue.h"
#include "core/platform/errors.h"

using namespace kalmora;

namespace {

// The seeded generator gives the same lowercase letters on every run, so a failing case repeats.
QByteArray randomBytes(qsizetype n, quint32 seed) {
  QByteArray bytes(n, Qt::Uninitialized);
  QRandomGenerator rng(seed);
  for (char& c : bytes) c = char('a' + rng.bounded(26));
  return bytes;
}

// Reads in pieces of the given size until read returns 0, which it does once nothing is left.
QByteArray readAll(ReceiveQueue& q, qint64 piece) {
  QByteArray all;
  QByteArray buf(piece, Qt::Uninitialized);
  while (qint64 n = q.read(buf.data(), piece)) all += buf.left(n);
  return all;
}

}  // namespace

TEST(ReceiveQueue, SpillsBeyondMemoryAndReadsBackInArrivalOrder) {
  ReceiveQueue q;
  const QByteArray data = randomBytes(70'000, 1);
  q.write(data.constData(), data.size());
  // The 70,000 bytes split as 65,536 in memory and 70,000 - 65,536 = 4,464 in the spill file.
  EXPECT_EQ(q.memoryCount(), 65536);
  EXPECT_EQ(q.spillCount(), 4464);
  const QString spill = q.spillFileName();
  EXPECT_TRUE(QFileInfo(spill).fileName().startsWith(QStringLiteral("Buf")));
  EXPECT_EQ(readAll(q, 1000), data);
  EXPECT_EQ(q.totalCount(), 0);
  q.clear();
  EXPECT_FALSE(QFile::exists(spill));
}

// Writes keep arriving while the reader drains: several spill cycles, order must hold.
TEST(ReceiveQueue, InterleavedWritesAndReadsKeepOrder) {
  ReceiveQueue q;
  const QByteArray data = randomBytes(400'000, 2);
  QByteArray got;
  QByteArray buf(30'000, Qt::Uninitialized);
  qsizetype written = 0;
  // Each pass writes up to 50,000 bytes and reads 30,000, so the queue grows by 20,000 a pass and
  // spills repeatedly; once all is written, passes write 0 bytes and only drain until the queue is
  // empty.
  while (written < data.size() || q.totalCount() > 0) {
    const qsizetype chunk = qMin<qsizetype>(50'000, data.size() - written);
    q.write(data.constData() + written, chunk);
    written += chunk;
    const qint64 n = q.read(buf.data(), buf.size());
    got += buf.left(n);
  }
  EXPECT_EQ(got, data);
}

TEST(ReceiveQueue, SearchFindsLinesInMemoryAcrossTheBoundaryAndInTheSpillFile) {
  ReceiveQueue q;
  // Search gives the byte count up to the end of the pattern, 0 when the pattern is not found and
  // -1 when it is longer than the unread bytes.
  EXPECT_EQ(q.search("\n"), 0);  // empty
  q.write("ab", 2);
  EXPECT_EQ(q.search("abc"), -1);  // longer than the unread bytes
  EXPECT_EQ(q.search("\n"), 0);
  q.clear();

  QByteArray data = randomBytes(65535, 3) + "\r\n" + randomBytes(100, 4) + "X\n";
  q.write(data.constData(), data.size());
  // The pattern starts at offset 65,535, so the count up to its end is 65,537.
  EXPECT_EQ(q.search("\r\n"), 65537);  // CR in memory, LF in the spill file
  EXPECT_EQ(q.search("X\n"), data.size());
  EXPECT_EQ(q.search("ZZZZ"), 0);
  QByteArray line(65537, Qt::Uninitialized);
  EXPECT_EQ(q.read(line.data(), line.size()), 65537);
  EXPECT_TRUE(line.endsWith("\r\n"));
  // After 65,537 bytes are read, 100 letters and "X\n" remain, giving 102.
  EXPECT_EQ(q.search("X\n"), 102);  // after the refill
}

TEST(ReceiveQueue, RefusesNullBlocks) {
  ReceiveQueue q;
  EXPECT_THROW(q.write(nullptr, 3), kalmora::Error);
  q.write("abc", 3);
  // The refused read leaves the three queued bytes untouched.
  EXPECT_THROW(q.read(nullptr, 3), kalmora::Error);
  EXPECT_EQ(q.totalCount(), 3);
}

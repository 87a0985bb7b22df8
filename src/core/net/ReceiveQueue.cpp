/*
 * Keeps received bytes in arrival order. write fills the 64 KiB memory block first and appends the
 * rest to a spill file made on demand. read drains memory, then the file, and when memory runs
 * empty refill moves the next block back from the file, so memory always holds the oldest bytes.
 * total_ counts unread bytes across both parts, and each part resets its positions to 0 once it is
 * empty. search looks in memory, then across the boundary into the file.
 */
#include "core/net/ReceiveQueue.h"

#include <QDir>
#include <cstring>

#include "core/platform/Helpers.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

// The extra byte holds the zero kept behind memWrite_.
ReceiveQueue::ReceiveQueue() : memory_(kMemorySize + 1, 0) {}

ReceiveQueue::~ReceiveQueue() { closeSpillFile(); }

void ReceiveQueue::createSpillFile() {
  QString name;
  try {
    name = makeTempFileName(QDir::tempPath(), u"Buf"_s);
  } catch (const FileError&) {
    throw Error(u"Can't create a temporary file"_s);
  }
  auto file = std::make_unique<QFile>(name);
  // A file that cannot be opened or resized is removed again, so no stray file remains.
  if (!file->open(QIODevice::ReadWrite) || !file->resize(1024)) {
    QFile::remove(name);
    throw Error(u"Can't create a temporary file"_s);
  }
  spill_ = std::move(file);
  spillWrite_ = spillRead_ = spillCount_ = 0;
}

void ReceiveQueue::closeSpillFile() {
  if (!spill_) return;
  spill_->close();
  spill_->remove();
  spill_.reset();
  spillWrite_ = spillRead_ = spillCount_ = 0;
}

void ReceiveQueue::write(const char* block, qint64 n) {
  if (n <= 0) return;
  if (block == nullptr) throw Error(u"Can't read the source buffer"_s);
  // With memWrite_ at 65000 and n 1000, 536 bytes go to memory and 464 to the file. Once memWrite_
  // reaches kMemorySize, every byte goes to the file until read empties memory.
  const qint64 inMemory = qMin(n, kMemorySize - memWrite_);
  if (inMemory > 0) {
    std::memcpy(memory_.data() + memWrite_, block, inMemory);
    memWrite_ += inMemory;
    memCount_ += inMemory;
    total_ += inMemory;
    memory_[memWrite_] = 0;
  }
  const qint64 rest = n - inMemory;
  if (rest <= 0) return;
  if (!spill_) createSpillFile();
  if (!spill_->seek(spillWrite_) || spill_->write(block + inMemory, rest) != rest) {
    throw Error(u"Can't create a temporary file"_s);
  }
  spillWrite_ += rest;
  spillCount_ += rest;
  total_ += rest;
}

qint64 ReceiveQueue::read(char* destination, qint64 n) {
  if (n <= 0 || total_ == 0) return 0;
  if (destination == nullptr) throw Error(u"Can't write to the destination buffer"_s);
  qint64 taken = qMin(n, memCount_);
  std::memcpy(destination, memory_.data() + memRead_, taken);
  memRead_ += taken;
  memCount_ -= taken;
  if (taken < n && spill_ && spillCount_ > 0) {
    const qint64 more = qMin(n - taken, spillCount_);
    if (!spill_->seek(spillRead_) || spill_->read(destination + taken, more) != more) {
      throw Error(u"Can't write to the destination buffer"_s);
    }
    spillRead_ += more;
    spillCount_ -= more;
    // An emptied file is reused from its start.
    if (spillCount_ == 0) spillRead_ = spillWrite_ = 0;
    taken += more;
  }
  total_ -= taken;
  if (memCount_ == 0) {
    memRead_ = memWrite_ = 0;
    memory_[0] = 0;
    // Refilling here keeps the oldest bytes in memory while the file still has some.
    if (spillCount_ > 0) refill();
  }
  return taken;
}

void ReceiveQueue::refill() {
  // With 100000 bytes in the file, 65536 come back and 34464 stay, starting at spillRead_ + 65536.
  const qint64 piece = qMin(spillCount_, kMemorySize);
  qint64 got = 0;
  if (spill_->seek(spillRead_)) got = qMax<qint64>(0, spill_->read(memory_.data(), piece));
  memWrite_ = got;
  memRead_ = 0;
  memCount_ = got;
  memory_[got] = 0;
  spillCount_ -= piece;
  total_ -= piece - got;  // bytes the file failed to return are lost, not counted twice
  if (spillCount_ == 0) {
    spillRead_ = spillWrite_ = 0;
  } else {
    spillRead_ += piece;
  }
}

qint64 ReceiveQueue::search(QByteArrayView text) {
  // An empty memory part returns 0 before the length check.
  if (memCount_ == 0) return 0;
  if (total_ < text.size() || text.size() > 65534) return -1;
  const QByteArrayView inMemory(memory_.data() + memRead_, memCount_);
  const qsizetype at = inMemory.indexOf(text);
  if (at >= 0) return at + text.size();
  if (!spill_ || spillCount_ == 0) return 0;
  // Across the boundary or in the file: the memory part's last bytes followed by the spill data.
  const qint64 keep = qMin<qint64>(memCount_, text.size() - 1);
  QByteArray joined(inMemory.last(keep).toByteArray());
  if (!spill_->seek(spillRead_)) return 0;
  // The whole unread file is read into memory for the search.
  joined += spill_->read(spillCount_);
  const qsizetype found = joined.indexOf(text);
  if (found < 0) return 0;
  return memCount_ - keep + found + text.size();
}

void ReceiveQueue::clear() {
  closeSpillFile();
  memRead_ = memWrite_ = memCount_ = total_ = 0;
  memory_[0] = 0;
}

qint64 ReceiveQueue::totalCount() { return total_; }

QString ReceiveQueue::spillFileName() const { return spill_ ? spill_->fileName() : QString(); }

}  // namespace kalmora

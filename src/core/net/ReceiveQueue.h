#pragma once

#include <QByteArray>
#include <QFile>
#include <memory>
#include <vector>

namespace kalmora {

// The bytes a socket session has received and not yet taken, in arrival order: 64 KiB in
// memory, and beyond that a spill file ("Buf..." in the temporary folder). Reading the memory
// part empty moves the next 64 KiB from the spill file back into memory, on the owner's thread:
// one file read, which the next operation would have to wait for anyway.
//
// The memory part is no ring: once it is full, every further byte goes to the spill file until
// the memory part has been read empty.
class ReceiveQueue {
 public:
  static constexpr qint64 kMemorySize = 65536;

  ReceiveQueue();
  ~ReceiveQueue();
  ReceiveQueue(const ReceiveQueue&) = delete;
  ReceiveQueue& operator=(const ReceiveQueue&) = delete;

  // Appends n bytes. Raises "Can't read the source buffer" for a null block and "Can't create a
  // temporary file" when a spill file is needed and none can be made.
  void write(const char* block, qint64 n);
  // Takes up to n bytes into destination and returns how many were taken.
  qint64 read(char* destination, qint64 n);
  // Bytes from the read position up to and including the first occurrence of text; 0 when the
  // text does not occur (or nothing is in memory); -1 when text is longer than the unread bytes
  // or longer than 65,534 bytes.
  qint64 search(QByteArrayView text);
  // Forgets everything and deletes the spill file.
  void clear();

  qint64 totalCount();
  // For tests: the spill file's path, empty when there is none, and its unread bytes.
  QString spillFileName() const;
  qint64 spillCount() const { return spillCount_; }
  qint64 memoryCount() const { return memCount_; }

 private:
  void createSpillFile();
  void closeSpillFile();
  void refill();

  std::vector<char> memory_;  // kMemorySize + 1, a zero behind the write position
  qint64 memWrite_ = 0;
  qint64 memRead_ = 0;
  qint64 memCount_ = 0;
  std::unique_ptr<QFile> spill_;
  qint64 spillWrite_ = 0;
  qint64 spillRead_ = 0;
  qint64 spillCount_ = 0;
  qint64 total_ = 0;
};

}  // namespace kalmora

#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>
#include <optional>

namespace kalmora::importers {

// The encodings of the text files the import reads.
enum class Encoding {
  Utf8,     // with or without byte-order mark
  Utf16Le,  // with or without byte-order mark
  Utf16Be,
  Windows1252,  // the program's own code page (core/platform/Cp1252.h)
  Iso885915,    // Latin-9: Latin-1 with the euro sign and seven other letters
};

// The name the wizard shows: "UTF-8", "UTF-16 LE", "UTF-16 BE", "Windows-1252", "ISO-8859-15".
QString encodingName(Encoding encoding);
// The encoding of a name as a file states it (CHARSET=, <meta charset>), ignoring case;
// ISO-8859-1 and US-ASCII read as Windows-1252, which holds them. Empty for an unknown name.
std::optional<Encoding> encodingForName(QStringView name);

// The offset of the first byte that is not part of valid UTF-8, or -1. With `complete` false
// a sequence cut off by the end of the bytes counts as valid (the rest may follow).
qsizetype firstInvalidUtf8(QByteArrayView bytes, bool complete);

// The encoding of a file from its first bytes: a byte-order mark decides; otherwise UTF-16
// when every other byte is zero, UTF-8 when the bytes are valid UTF-8 and Windows-1252 when
// they are not. `complete` says the bytes are the whole file.
Encoding guessEncoding(QByteArrayView head, bool complete);

// The length of the byte-order mark of the encoding at the start of the bytes, 0 without one.
qsizetype byteOrderMarkLength(QByteArrayView head, Encoding encoding);

// Bytes decoded whole; nullopt when they are not valid in the encoding.
std::optional<QString> decodeStrict(QByteArrayView bytes, Encoding encoding);

// The characters of a device read in blocks, decoded in the chosen encoding, with the 1-based
// line of the character last read (CR LF, LF and a bare CR each end one line). A byte-order
// mark at the start is skipped. Bytes invalid in the encoding throw a FormatError naming the
// file and their line when reading reaches them, never earlier and never silently.
class CharReader {
 public:
  CharReader(QIODevice& device, QString fileName, Encoding encoding);
  ~CharReader();

  // The next character; false at the end of the file. Inline: the readers call it per character.
  bool next(char16_t& ch) {
    if (pos_ >= buffer_.size() && !fill()) return false;
    ch = buffer_.at(pos_++).unicode();
    if (lineEndPending_ && !(ch == u'\n' && previousWasCr_)) {
      ++line_;
      lineEndPending_ = false;
    }
    if (ch == u'\r' || ch == u'\n') lineEndPending_ = true;
    previousWasCr_ = ch == u'\r';
    return true;
  }
  // Looks at the next character without reading it; false at the end.
  bool peek(char16_t& ch) {
    if (pos_ >= buffer_.size() && !fill()) return false;
    ch = buffer_.at(pos_).unicode();
    return true;
  }
  // The characters next() would return from the block in hand, without reading them; empty at
  // the end of the file. With takePlain() a reader takes a run of them at once.
  QStringView ahead() {
    if (pos_ >= buffer_.size() && !fill()) return {};
    return QStringView(buffer_).sliced(pos_);
  }
  // Reads `count` characters of ahead() that hold no line end (CR or LF).
  void takePlain(qsizetype count) {
    if (count == 0) return;
    if (lineEndPending_) {
      ++line_;
      lineEndPending_ = false;
    }
    previousWasCr_ = false;
    pos_ += count;
  }
  qint64 line() const { return line_; }
  const QString& fileName() const { return fileName_; }

 private:
  bool fill();
  void decodeBlock(QByteArray bytes, bool atEnd);

  QIODevice& device_;
  QString fileName_;
  Encoding encoding_;
  QByteArray pendingBytes_;  // a character cut off by a block's end
  QString buffer_;
  qsizetype pos_ = 0;
  bool started_ = false;
  bool invalidAfterBuffer_ = false;  // the bytes after buffer_ are invalid
  qint64 line_ = 1;
  bool lineEndPending_ = false;
  bool previousWasCr_ = false;
};

// Opens a file for reading; a FileError names it when it cannot be opened.
std::unique_ptr<QIODevice> openFile(const QString& path);

}  // namespace kalmora::importers

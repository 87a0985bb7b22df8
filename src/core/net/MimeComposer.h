#pragma once

#include <QBuffer>
#include <QByteArray>
#include <functional>

#include "core/net/HeaderList.h"
#include "core/net/MailCharset.h"
#include "core/net/MailRecord.h"
#include "core/net/StreamEncoder.h"

namespace kalmora {

// Turns a MailRecord into the two things an SMTP session transmits after DATA: the header list
// finalHeader and the body bodyStream (in memory). Nothing here touches the network; the session
// sends every finalHeader line with CR LF, one more CR LF, then the bytes of bodyStream.
//
// Single part without attachments; with attachments multipart/mixed with the constant boundary
// kBoundary, the text part first, then one part per attachment (Base64 or quoted-printable by
// file type, changeable in onAttachmentStartEncode). Body lines are dot-stuffed for SMTP. An HTML
// body with a plain alternative goes out as multipart/alternative (kAlternativeBoundary), the
// plain text first, in place of the single text part.
//
// The text goes out in the charset charset names when it holds every character of the mail,
// else in the nearest that does (MailCharset). A text part with 8-bit bytes is sent as 8bit when
// the server takes it (eightBitTransport; the session then announces BODY=8BITMIME), otherwise,
// and whenever a line would be longer than 998 bytes, quoted-printable. Header words longer than
// an encoded word may be are split into several and folded (RFC 2047 2).
class MimeComposer {
 public:
  static constexpr QStringView kBoundary = u"====================54535====";
  static constexpr QStringView kAlternativeBoundary = u"====================54536====";

  MimeComposer();

  MailRecord mailRecord;
  HeaderList finalHeader;
  SubType subType = SubType::Plain;
  QString charset = QStringLiteral("us-ascii");
  QBuffer bodyStream;              // left at position 0 by buildMessage
  bool eightBitTransport = false;  // the server takes 8-bit text (RFC 6152)

  // Composition events. None has a sender; Filename is the attachment entry as given.
  // SubAttachments is always null.
  std::function<void(const QString& filename, const QString& fileType, QString& attachType, QString& encodeType,
                     QStringList* subAttachments)>
      onAttachmentStartEncode;
  std::function<void(const QString& filename)> onEncodeStart;
  std::function<void(const QString& filename)> onEncodeEnd;
  std::function<void(const QString& filename)> onAttachmentNotFound;

  // Rebuilds finalHeader and bodyStream from MailRecord, SubType and Charset. An attachment that
  // cannot be opened fires onAttachmentNotFound and leaves its part empty; other errors propagate.
  void buildMessage();
  // The text unchanged when every character lies between 32 and "z", else encoded words
  // "=?charset?Q?...?=" of at most 75 characters, folded onto continuation lines.
  QString encodeHeaderWord(const QString& text) const;
  // A display name and address as a header writes them: the name as it is, quoted where it holds
  // special characters, encoded where it holds others than ASCII; a blank before "<".
  QString mailbox(const QString& name, const QString& address) const;
  // A recipient or reply entry as it goes into a header: a name before "<address>" is written
  // as mailbox writes it; any other entry stays as it is.
  QString addressEntry(const QString& entry) const;
  // Whether the text of the last buildMessage went out as 8bit.
  bool eightBitBody() const { return eightBitBody_; }
  // A recipient entry that ends in LF loses its last two characters (CR LF).
  static QString trimmedEntry(const QString& entry);
  // The bytes bodyStream holds.
  const QByteArray& body() const { return bodyStream.buffer(); }
  // The body as the server stores it: every line's dot-stuffing undone.
  QByteArray unstuffedBody() const;

 private:
  // Appends the part of the attachment with the 1-based index to bodyStream.
  void encodeAttachment(int index);
  // The text-part line for a subtype, without the charset.
  static QString textContentType(SubType type);
  void writeBody(QByteArrayView bytes);
  void writeContent(const QString& partHeader);
  void writeText(const QString& partHeader, const QStringList& lines, SubType type);
  qsizetype composeTextLines(const QStringList& lines, SubType type, bool& eightBit);
  QByteArray quotedPrintableText() const;
  QString declaringCharset(const QString& entry, SubType type) const;
  QString encodeWords(const QString& text, WordPlace place) const;
  QString joinedEntries(const QStringList& entries) const;

  QByteArray lines_;
  MailCharset mailCharset_{QStringLiteral("us-ascii")};
  bool eightBitBody_ = false;
};

}  // namespace kalmora

#pragma once

#include <QBuffer>
#include <QByteArray>
#include <functional>

#include "core/net/HeaderList.h"
#include "core/net/MailRecord.h"

namespace kalmora {

// Turns a MailRecord into the two things an SMTP session transmits after DATA: the header list
// finalHeader and the body bodyStream (in memory). Nothing here touches the network; the session
// sends every finalHeader line with CR LF, one more CR LF, then the bytes of bodyStream.
//
// Single part without attachments; with attachments multipart/mixed with the constant boundary
// kBoundary, the text part first, then one part per attachment (Base64 or quoted-printable by
// file type, changeable in onAttachmentStartEncode). Body lines are dot-stuffed for SMTP.
class MimeComposer {
 public:
  static constexpr QStringView kBoundary = u"====================54535====";

  MimeComposer();

  MailRecord mailRecord;
  HeaderList finalHeader;
  SubType subType = SubType::Plain;
  QString charset = QStringLiteral("us-ascii");
  QBuffer bodyStream;  // left at position 0 by buildMessage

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
  // The text unchanged when every byte lies between 32 and "z", else one unbroken encoded word
  // "=?Charset?Q?...?=".
  QString encodeHeaderWord(const QString& text) const;
  // A recipient entry that ends in LF loses its last two characters (CR LF).
  static QString trimmedEntry(const QString& entry);
  // The bytes bodyStream holds.
  const QByteArray& body() const { return bodyStream.buffer(); }

 private:
  // Appends the part of the attachment with the 1-based index to bodyStream.
  void encodeAttachment(int index);
  // The text-part line for SubType, without the charset.
  QString textContentType() const;
  void writeBody(QByteArrayView bytes);
  void writeBodyLines();

  QByteArray lines_;
};

}  // namespace kalmora

#pragma once

#include <QBuffer>
#include <QByteArray>
#include <functional>

#include "core/net/HeaderList.h"
#include "core/net/MailRecord.h"

namespace kalmora {

// Turns a MailRecord into the two things an SMTP session transmits after DATA: the header list
// FinalHeader and the body BodyStream (in memory). Nothing here touches the network; the session
// sends every FinalHeader line with CR LF, one more CR LF, then the bytes of BodyStream.
//
// Single part without attachments; with attachments multipart/mixed with the constant boundary
// kBoundary, the text part first, then one part per attachment (Base64 or quoted-printable by
// file type, changeable in OnAttachmentStartEncode). Body lines are dot-stuffed for SMTP.
class MimeComposer {
 public:
  static constexpr QStringView kBoundary = u"====================54535====";

  MimeComposer();

  MailRecord mailRecord;
  HeaderList FinalHeader;
  SubType subType = SubType::stPlain;
  QString Charset = QStringLiteral("us-ascii");
  QBuffer BodyStream;  // left at position 0 by BuildMessage

  // Composition events. None has a sender; Filename is the attachment entry as given.
  // SubAttachments is always null.
  std::function<void(const QString& filename, const QString& fileType, QString& attachType, QString& encodeType,
                     QStringList* subAttachments)>
      OnAttachmentStartEncode;
  std::function<void(const QString& filename)> OnEncodeStart;
  std::function<void(const QString& filename)> OnEncodeEnd;
  std::function<void(const QString& filename)> OnAttachmentNotFound;

  // Rebuilds FinalHeader and BodyStream from MailRecord, SubType and Charset. An attachment that
  // cannot be opened fires OnAttachmentNotFound and leaves its part empty; other errors propagate.
  void BuildMessage();
  // The text unchanged when every byte lies between 32 and "z", else one unbroken encoded word
  // "=?Charset?Q?...?=".
  QString EncodeHeaderWord(const QString& text) const;
  // A recipient entry that ends in LF loses its last two characters (CR LF).
  static QString TrimmedEntry(const QString& entry);
  // The bytes BodyStream holds.
  const QByteArray& Body() const { return BodyStream.buffer(); }

 private:
  // Appends the part of the attachment with the 1-based index to BodyStream.
  void EncodeAttachment(int index);
  // The text-part line for SubType, without the charset.
  QString TextContentType() const;
  void writeBody(QByteArrayView bytes);
  void writeBodyLines();

  QByteArray lines_;
};

}  // namespace kalmora

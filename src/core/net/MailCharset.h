#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <QStringView>
#include <memory>

namespace kalmora {

// The charset a mail's text goes out in, and its encoder. The label the user chose is kept when
// it holds every character of the mail; ISO-8859-1 becomes windows-1252 when the text has
// characters only that code page holds (the euro sign, typographic quotes); anything else the
// label cannot hold goes out in UTF-8. Every charset here writes ASCII as ASCII.
class MailCharset {
 public:
  // The charset the label names (letter case ignored); an unknown label counts as
  // windows-1252, the program's own text encoding.
  explicit MailCharset(const QString& label);

  // The charset for a mail whose texts are given: the labelled one, or the nearest that holds them.
  static MailCharset forTexts(const QString& label, const QList<QStringView>& texts);

  // The name for the MIME label: the user's own spelling where the label is kept.
  const QString& name() const { return name_; }
  bool canEncode(QStringView text) const;
  QByteArray encode(QStringView text) const;

 private:
  enum class Kind { Ascii, Latin1, Windows1252, Utf8, Other };
  MailCharset(Kind kind, QString name);

  Kind kind_;
  QString name_;
  std::shared_ptr<QStringEncoder> other_;  // for a label Qt knows beyond the four
};

}  // namespace kalmora

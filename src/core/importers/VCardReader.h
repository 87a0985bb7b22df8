#pragma once

#include <QIODevice>
#include <memory>

#include "core/importers/RowSource.h"

namespace kalmora::importers {

class VCardLines;

// vCard files (.vcf) of versions 2.1, 3.0 and 4.0, one row per card, several cards per file.
// Folded lines are joined (RFC 6350 3.2), so are the soft line breaks of 2.1's
// QUOTED-PRINTABLE values; a CHARSET parameter names the value's encoding, and a value without
// one is UTF-8 when its bytes are valid UTF-8, Windows-1252 otherwise. Backslash escapes are
// undone. The columns, always these in this order:
//   Anrede, Vorname, Name (family name), Anzeigename (FN), Firma, Abteilung, Position (TITLE),
//   E-Mail, E-Mail 2 … (as many as the card with the most addresses has), Telefon, Mobil, Fax,
//   Straße, PLZ, Ort, Region, Land, Webseite, Geburtstag, Notiz.
// "E-Mail" holds the preferred address (PREF, TYPE=pref, the lowest PREF=n), the others follow
// in file order. Of several numbers, addresses and web pages the preferred one is taken, else
// the first. The source row of a card is the line of its BEGIN:VCARD; a card without END:VCARD
// is an error naming that line. The file is read twice (the first time only to count the
// addresses per card), never held whole.
class VCardReader final : public RowSource {
 public:
  explicit VCardReader(const QString& path);
  VCardReader(std::unique_ptr<QIODevice> device, const QString& name);
  ~VCardReader() override;

  QStringList columnNames() const override { return columnNames_; }
  bool next(QStringList& row) override;
  qint64 sourceRow() const override { return sourceRow_; }

 private:
  void start();

  std::unique_ptr<QIODevice> device_;
  QString name_;
  std::unique_ptr<VCardLines> lines_;
  QStringList columnNames_;
  int emailColumns_ = 1;
  qint64 sourceRow_ = 0;
};

}  // namespace kalmora::importers

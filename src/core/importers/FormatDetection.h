#pragma once

#include <QByteArrayView>
#include <QString>

namespace kalmora::importers {

// The kinds of files the import wizard tells apart.
enum class ImportFormat {
  Unknown,
  DelimitedText,  // .csv, .txt, .tsv
  VCard,          // .vcf
  Xml,
  Html,
  Xlsx,            // Excel 2007 and later (a zip)
  Ods,             // OpenDocument spreadsheet (a zip)
  Xls,             // Excel 97 to 2003 (a compound document)
  Dbf,             // dBase
  FixedWidthText,  // text in columns at fixed positions: never detected, the user chooses it
  Group,           // the program's own recipient group (an SQLite database, .dat)
};

// The format the name's extension stands for, ignoring case; Unknown for any other.
ImportFormat formatByExtension(const QString& path);

// The format the bytes show: a zip with "xl/" entries is Xlsx, one with "content.xml" Ods (the
// entry names are looked for in the first bytes and in the last ones, where the zip's directory
// stands); a compound document is Xls; text (after a byte-order mark and white space) that
// begins with "BEGIN:VCARD" is VCard, with "<?xml" Xml (Html when an <html> tag follows),
// with "<html", "<!doctype html", "<head", "<meta", "<body" or "<table" Html. Unknown when the
// bytes say nothing for sure.
ImportFormat formatByContent(QByteArrayView head, QByteArrayView tail);

// The file's format: by its content where that is clear, otherwise by its extension (a .dbf only
// when its header is plausible, see dbfHeaderProblem(); a .dat never, a group shows by its
// content), otherwise DelimitedText for a file
// that reads as text. A FileError names a file that cannot be opened.
ImportFormat detectFormat(const QString& path);

}  // namespace kalmora::importers

#pragma once

#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <memory>

#include "core/importers/RowSource.h"

namespace kalmora::importers {

// The record elements offered for an XML file, from its first 10,000 elements: the usual names
// "RECORDS", "RECORD" and "ROW" (ignoring case) where the file has them, then every element that
// occurs at least twice and has child elements or attributes but no text of its own, in the
// order the file first has them. Names as the file spells them (with their prefix). An unreadable start gives no names.
QStringList xmlRecordCandidates(const QString& path);
QStringList xmlRecordCandidates(QIODevice& device);

// XML with repeated record elements, one row per record element (its name compared ignoring
// case; a record inside a record is part of the outer one). The columns are the record's
// attributes and child elements, in the order the file first has them; a child element that
// repeats within a record gives the columns "Name", "Name 2", …; a child's value is all the
// text inside it. The source row is the line of the record's start tag; XML that is not well
// formed is an error naming the line where the parser stopped. The file is read twice (the
// first time for the column names), never held whole.
class XmlRecordReader final : public RowSource {
 public:
  XmlRecordReader(const QString& path, const QString& recordElement);
  XmlRecordReader(std::unique_ptr<QIODevice> device, const QString& name, const QString& recordElement);
  ~XmlRecordReader() override;

  QStringList columnNames() const override { return columnNames_; }
  bool next(QStringList& row) override;
  qint64 sourceRow() const override { return sourceRow_; }

 private:
  void start();
  // Reads the record whose start tag the reader stands on; calls `cell` with each column key
  // and value ("@name" for an attribute, "name#n" for the n-th child of that name).
  template <typename Cell>
  void readRecord(QXmlStreamReader& xml, Cell&& cell);
  bool isRecord(const QXmlStreamReader& xml) const;
  [[noreturn]] void throwXmlError(const QXmlStreamReader& xml) const;

  std::unique_ptr<QIODevice> device_;
  QString name_;
  QString recordElement_;
  QStringList keys_;  // the column keys, in column order
  QHash<QString, qsizetype> keyColumns_;
  QStringList columnNames_;
  std::unique_ptr<QXmlStreamReader> xml_;
  qint64 sourceRow_ = 0;
};

}  // namespace kalmora::importers

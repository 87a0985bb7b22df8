#pragma once

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <vector>

namespace kalmora::test {

// A document as one text that shows what the body keeps: per paragraph its alignment, list
// style and runs, each run with its effective font, size, styles and colour. Comparing two of
// these compares exactly what a round trip must keep.
inline QString describeFormat(const QTextCharFormat& f, const QFont& base) {
  using namespace Qt::Literals::StringLiterals;
  const QStringList families = f.fontFamilies().toStringList();
  QString d = u"["_s + (families.isEmpty() ? base.family() : families.front());
  d += u' ' + QString::number(f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : base.pointSizeF());
  if (f.fontWeight() > QFont::Medium) d += u" b"_s;
  if (f.fontItalic()) d += u" i"_s;
  if (f.fontUnderline()) d += u" u"_s;
  if (f.fontStrikeOut()) d += u" s"_s;
  if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) d += u" sup"_s;
  if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) d += u" sub"_s;
  if (f.hasProperty(QTextFormat::ForegroundBrush)) d += u' ' + f.foreground().color().name();
  return d + u']';
}

inline QString describe(const QTextDocument& document) {
  using namespace Qt::Literals::StringLiterals;
  QString d;
  std::vector<const QTextList*> lists;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const Qt::Alignment a = block.blockFormat().alignment();
    d += (a & Qt::AlignHCenter) ? u"C"_s : (a & Qt::AlignJustify) ? u"J"_s : (a & Qt::AlignRight) ? u"R"_s : u"L"_s;
    if (const QTextList* list = block.textList()) {
      // which list (first, second, ...) and its style: -1 disc, -4 decimal
      auto found = std::find(lists.begin(), lists.end(), list);
      if (found == lists.end()) found = lists.insert(lists.end(), list);
      d += u" list"_s + QString::number(found - lists.begin() + 1) + u"/"_s +
           QString::number(int(list->format().style()));
    }
    d += u':';
    QString previous;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QString format = describeFormat(it.fragment().charFormat(), document.defaultFont());
      if (format != previous) d += format;
      previous = format;
      d += it.fragment().text();
    }
    if (block.length() == 1) d += describeFormat(block.charFormat(), document.defaultFont());
    d += u'\n';
  }
  return d;
}

}  // namespace kalmora::test

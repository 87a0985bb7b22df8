/*
 * Serialises a QTextDocument to RTF in two passes. collect walks each block and fragment, merging
 * neighbouring fragments of equal format into runs and filling the font and colour tables as
 * formats are met. write then emits the header with those tables, followed by each paragraph.
 * Paragraph properties (\pard, the list group, alignment) are written only when they differ from
 * the previous paragraph, and character words only for what changed since the last run, tracked in
 * current_. delimit_ records whether the last output was a control word, so that the next plain
 * character gets the blank that ends it.
 */
#include "core/rtf/RtfWriter.h"

#include <QTextBlock>
#include <QTextList>
#include <vector>

#include "core/platform/Cp1252.h"
#include "core/rtf/RtfCodePage.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// All numbered styles share Numbered here; numberingWord tells them apart.
enum class ListKind { None, Bullet, Numbered };

// A character format as RTF sees it: indexes into the font and colour tables.
struct Format {
  // -1 means no font yet; current_ starts this way, so the first switchTo writes \f and \fs.
  int font = -1;
  int halfPoints = -1;
  bool bold = false, italic = false, underline = false, strike = false;
  int verticalAlign = 0;
  // Otherwise N is the Nth entry of colors_, since the written colour table starts with an empty
  // entry.
  int color = 0;  // 0: the automatic colour
};

struct Run {
  QString text;
  Format format;
};

struct Paragraph {
  std::vector<Run> runs;
  Format mark;  // shown by an empty paragraph
  // One of 'l', 'c', 'r' or 'j', written as \ql and so on.
  char alignment = 'l';
  ListKind list = ListKind::None;
  QString numberText;  // "1." of a numbered paragraph
  QByteArray numberingWord;

  // numberText is left out of the comparison, so consecutive numbered items share one \pn group
  // and differ only in their \pntext.
  bool sameProperties(const Paragraph& other) const {
    return alignment == other.alignment && list == other.list && numberingWord == other.numberingWord;
  }
};

const QString kSymbolFont = u"Symbol"_s;

class Writer {
 public:
  explicit Writer(const QTextDocument& document) : document_(document) {}

  // collect must run before writeHeader, because the font and colour tables are filled while
  // formats are collected.
  QByteArray write() {
    collect();
    writeHeader();
    out_ += "\\viewkind4\\uc1";
    const Paragraph* previous = nullptr;
    for (const Paragraph& paragraph : paragraphs_) {
      writeParagraph(paragraph, previous);
      previous = &paragraph;
    }
    // Closes the group opened by "{\rtf1" in the header.
    out_ += '}';
    return out_;
  }

 private:
  void collect() {
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
      Paragraph paragraph;
      paragraph.alignment = alignmentOf(block.blockFormat().alignment());
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Empty fragments are skipped, so a block whose fragments are all empty gets its mark from
        // the block's char format.
        if (!fragment.isValid() || fragment.text().isEmpty()) continue;
        const Format format = formatOf(fragment.charFormat());
        if (!paragraph.runs.empty() && sameFormat(paragraph.runs.back().format, format)) {
          paragraph.runs.back().text += fragment.text();
        } else {
          paragraph.runs.push_back(Run{fragment.text(), format});
        }
      }
      // A non-empty paragraph's mark is its last run's format, so a paragraph mark only differs
      // from the text for empty paragraphs.
      paragraph.mark = paragraph.runs.empty() ? formatOf(block.charFormat()) : paragraph.runs.back().format;
      if (const QTextList* list = block.textList()) listOf(*list, block, paragraph);
      paragraphs_.push_back(std::move(paragraph));
    }
    // The Symbol entry is added after all body fonts, and only when a bullet paragraph exists: a
    // document using Arial and Calibri with bullets gets Symbol as \f2. If the body already uses
    // Symbol, its existing index is reused.
    if (symbolUsed_) symbolFont_ = fontIndex(kSymbolFont);
  }

  // Any style not listed, such as disc, circle or square, is written as a bullet.
  void listOf(const QTextList& list, const QTextBlock& block, Paragraph& paragraph) {
    switch (list.format().style()) {
      case QTextListFormat::ListDecimal:
        paragraph.numberingWord = "pndec";
        break;
      case QTextListFormat::ListLowerAlpha:
        paragraph.numberingWord = "pnlcltr";
        break;
      case QTextListFormat::ListUpperAlpha:
        paragraph.numberingWord = "pnucltr";
        break;
      case QTextListFormat::ListLowerRoman:
        paragraph.numberingWord = "pnlcrm";
        break;
      case QTextListFormat::ListUpperRoman:
        paragraph.numberingWord = "pnucrm";
        break;
      default:
        paragraph.list = ListKind::Bullet;
        symbolUsed_ = true;
        return;
    }
    paragraph.list = ListKind::Numbered;
    // itemText gives the block's number as the list shows it, e.g. "3." for the third item of a
    // decimal list.
    paragraph.numberText = list.itemText(block);
  }

  // Checked in this order, so a value carrying several horizontal flags is decided by the first
  // that matches; leading, left and none all give 'l'.
  static char alignmentOf(Qt::Alignment alignment) {
    if (alignment & Qt::AlignHCenter) return 'c';
    if (alignment & Qt::AlignJustify) return 'j';
    if (alignment & Qt::AlignRight) return 'r';
    return 'l';
  }

  static bool sameFormat(const Format& a, const Format& b) {
    return a.font == b.font && a.halfPoints == b.halfPoints && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.strike == b.strike && a.verticalAlign == b.verticalAlign &&
           a.color == b.color;
  }

  // Each attribute falls back to the document's default font when the fragment does not set it, so
  // every run is written with explicit values. A size of 0 or below (as a pixel-sized default font
  // reports) becomes 12 points; sizes are doubled and rounded, so 10.5 points give 21 half-points.
  Format formatOf(const QTextCharFormat& format) {
    const QFont defaultFont = document_.defaultFont();
    Format result;
    QString family;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.front().isEmpty()) {
      family = families.front();
    } else if (format.hasProperty(QTextFormat::FontFamily)) {
      family = format.stringProperty(QTextFormat::FontFamily);
    }
    result.font = fontIndex(family.isEmpty() ? defaultFont.family() : family);
    qreal points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : defaultFont.pointSizeF();
    if (points <= 0) points = 12;
    result.halfPoints = std::max(1, qRound(points * 2));
    const int weight = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() : defaultFont.weight();
    // Weights above Medium count as bold: DemiBold does, Medium itself does not.
    result.bold = weight > QFont::Medium;
    result.italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : defaultFont.italic();
    const auto underline = format.underlineStyle();
    result.underline = underline != QTextCharFormat::NoUnderline && underline != QTextCharFormat::SpellCheckUnderline;
    result.strike = format.hasProperty(QTextFormat::FontStrikeOut) ? format.fontStrikeOut() : defaultFont.strikeOut();
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) result.verticalAlign = 1;
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript) result.verticalAlign = -1;
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush) {
      // Alpha is masked off, so colours differing only in transparency share one table entry.
      result.color = colorIndex(format.foreground().color().rgb() & 0xFFFFFF);
    }
    return result;
  }

  // The position in fonts_ is the \fN number written in the text, so entries are only ever
  // appended.
  int fontIndex(const QString& family) {
    const qsizetype found = fonts_.indexOf(family);
    if (found >= 0) return int(found);
    fonts_.append(family);
    return int(fonts_.size() - 1);
  }

  // Indexes start at 1 because the colour table's first entry, before the first ';', is the
  // automatic colour.
  int colorIndex(QRgb rgb) {
    for (std::size_t i = 0; i < colors_.size(); ++i) {
      if (colors_[i] == rgb) return int(i + 1);
    }
    colors_.push_back(rgb);
    return int(colors_.size());
  }

  void writeHeader() {
    // The fixed code page 1252 matches text(), which writes characters above 0x7F through cp1252
    // as \'xx.
    out_ += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl";
    // Makes sure entry 0 exists, which \deff0 refers to.
    if (fonts_.isEmpty()) fontIndex(document_.defaultFont().family());
    for (qsizetype i = 0; i < fonts_.size(); ++i) {
      // The Symbol entry gets \fcharset2, every other font \fcharset0; the names lose ';', braces
      // and backslashes, which would end the entry or open a group early.
      out_ += "{\\f" + QByteArray::number(i) + (fonts_[i] == kSymbolFont ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset0 ");
      QString name = fonts_[i];
      name.removeIf([](QChar c) { return c == u';' || c == u'{' || c == u'}' || c == u'\\'; });
      // The blank after the charset word is already written, so text() must not add another;
      // current_.font is still -1 here, so names are never written in Symbol bytes.
      delimit_ = false;
      text(name);
      out_ += ";}";
    }
    out_ += "}\r\n";
    if (!colors_.empty()) {
      out_ += "{\\colortbl ;";
      for (QRgb rgb : colors_) {
        out_ += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue" +
                QByteArray::number(qBlue(rgb)) + ';';
      }
      out_ += "}\r\n";
    }
  }

  void writeParagraph(const Paragraph& paragraph, const Paragraph* previous) {
    // previous is null for the first paragraph, so it always starts with \pard.
    const bool newProperties = !previous || !paragraph.sameProperties(*previous);
    if (newProperties) word("pard");
    if (paragraph.list == ListKind::Bullet) {
      const QByteArray symbol = QByteArray::number(symbolFont_);
      // The \pntext group repeats the bullet as plain text in the Symbol font; the \pn group that
      // follows describes the bullet level and is written only with new properties.
      out_ += "{\\pntext\\f" + symbol + "\\'B7\\tab}";
      if (newProperties) out_ += "{\\*\\pn\\pnlvlblt\\pnf" + symbol + "\\pnindent0{\\pntxtb\\'B7}}";
      // Both groups end with '}', so the text that follows needs no separating blank.
      delimit_ = false;
    } else if (paragraph.list == ListKind::Numbered) {
      writeNumbering(paragraph, newProperties);
    }
    // For example 'c' gives \qc; left needs nothing, being what \pard sets.
    if (newProperties && paragraph.alignment != 'l') word(QByteArray("q") + paragraph.alignment);
    for (const Run& run : paragraph.runs) {
      switchTo(run.format);
      text(run.text);
    }
    // An empty paragraph still switches to its mark format, so its \par carries the intended font
    // and size.
    if (paragraph.runs.empty()) switchTo(paragraph.mark);
    // The line end after \par is only for readability; the tokenizer drops it when reading.
    out_ += "\\par\r\n";
    delimit_ = false;
  }

  // Numbered lists as the control writes them: the number as text, then the numbering group.
  void writeNumbering(const Paragraph& paragraph, bool newProperties) {
    // The number uses the font of the first run, or of the mark for an empty paragraph.
    const QByteArray font =
        QByteArray::number(paragraph.runs.empty() ? paragraph.mark.font : paragraph.runs.front().format.font);
    out_ += "{\\pntext\\f" + font + ' ' + cp1252::encode(paragraph.numberText) + "\\tab}";
    if (newProperties) {
      // The suffix is the number text's last character when that is punctuation: "3)" gives ")".
      // An empty text or one ending in a letter or digit falls back to ".".
      QString suffix = paragraph.numberText.right(1);
      if (suffix.isEmpty() || suffix.front().isLetterOrNumber()) suffix = u"."_s;
      out_ += "{\\*\\pn\\pnlvlbody\\pnf" + font + "\\pnindent0\\pnstart1\\" + paragraph.numberingWord + "{\\pntxta" +
              cp1252::encode(suffix) + "}}";
    }
    delimit_ = false;
  }

  // The words for what changed since the last run, in the order the control writes them.
  void switchTo(const Format& format) {
    // The font is below 0 only before the first switch, which forces \f and \fs into the first
    // paragraph.
    const bool first = current_.font < 0;
    // Going back to colour 0 writes \cf0, the automatic colour.
    if (format.color != current_.color) word("cf" + QByteArray::number(format.color));
    if (format.underline != current_.underline) word(format.underline ? "ul" : "ulnone");
    if (format.bold != current_.bold) word(format.bold ? "b" : "b0");
    if (format.italic != current_.italic) word(format.italic ? "i" : "i0");
    if (format.strike != current_.strike) word(format.strike ? "strike" : "strike0");
    if (format.verticalAlign != current_.verticalAlign) {
      // Leaving superscript for normal text writes \nosupersub; going straight from super to sub
      // writes only \sub.
      word(format.verticalAlign > 0 ? "super" : format.verticalAlign < 0 ? "sub" : "nosupersub");
    }
    if (first || format.font != current_.font) word("f" + QByteArray::number(format.font));
    if (first || format.halfPoints != current_.halfPoints) word("fs" + QByteArray::number(format.halfPoints));
    current_ = format;
  }

  void text(QStringView text) {
    // True only while the current run's font is Symbol; during the header current_.font is -1, so
    // it is false there.
    const bool symbol = current_.font >= 0 && fonts_[current_.font] == kSymbolFont;
    for (QChar ch : text) {
      const char16_t c = ch.unicode();
      if (symbol && symbolText(c)) continue;
      if (c == u'\t') {
        word("tab");
      } else if (c == QChar::LineSeparator) {
        word("line");
      } else if (c == u'\\' || c == u'{' || c == u'}') {
        out_ += '\\';
        out_ += char(c);
        delimit_ = false;
      } else if (c >= 0x20 && c < 0x7F) {
        if (delimit_) out_ += ' ';
        out_ += char(c);
        delimit_ = false;
      } else if (c == 0x2018 || c == 0x2019 || c == 0x201C || c == 0x201D) {
        word(c == 0x2018 ? "lquote" : c == 0x2019 ? "rquote" : c == 0x201C ? "ldblquote" : "rdblquote");
      } else if (c == QChar::ObjectReplacementCharacter) {
        // an embedded object (a pasted picture) has no RTF of ours
      } else if (const int byte = cp1252::byteOf(c); byte >= 0x80 && !(c >= 0x80 && c <= 0x9F)) {
        appendHex(byte);
      } else {
        out_ += "\\u" + QByteArray::number(static_cast<qint16>(c)) + '?';
        delimit_ = false;
      }
    }
  }

  // Text in the Symbol font is written in the font's own bytes, as the control writes it (α as
  // "a"); a character the font shows for another byte (a Latin "a") keeps its code as \uN.
  bool symbolText(char16_t c) {
    // Tab, line separator, backslash and braces go back to text()'s normal handling even in
    // Symbol.
    if (c == u'\t' || c == QChar::LineSeparator || c == u'\\' || c == u'{' || c == u'}') return false;
    const int byte = rtf::symbolByte(c);
    if (byte >= 0x80) {
      appendHex(byte);
    } else if (byte >= 0x20 && byte < 0x7F) {
      if (delimit_) out_ += ' ';
      out_ += char(byte);
      delimit_ = false;
    } else {
      out_ += "\\u" + QByteArray::number(static_cast<qint16>(c)) + '?';
      delimit_ = false;
    }
    return true;
  }

  // Lowercase hex: 233 gives \'e9.
  void appendHex(int byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out_ += "\\'";
    out_ += kDigits[byte >> 4];
    out_ += kDigits[byte & 15];
    delimit_ = false;
  }

  // No blank is written here; it is added only if a plain character comes next, so "\b" then "Hi"
  // gives "\b Hi" while "\b\i" stays as it is.
  void word(const QByteArray& name) {
    out_ += '\\';
    out_ += name;
    delimit_ = true;  // text that follows needs the blank that ends the word
  }

  const QTextDocument& document_;
  QStringList fonts_;
  std::vector<QRgb> colors_;
  std::vector<Paragraph> paragraphs_;
  bool symbolUsed_ = false;
  int symbolFont_ = 0;
  Format current_;
  bool delimit_ = false;
  QByteArray out_;
};

}  // namespace

// A new Writer is made for each call, so the tables and output start empty every time.
QByteArray RtfWriter::write(const QTextDocument& document) { return Writer(document).write(); }

}  // namespace kalmora

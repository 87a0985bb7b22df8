#pragma once

#include <QString>

class QTextDocument;

namespace kalmora {

class RtfHtml;

// The current font while converting: the table the scanner is in, the font number and the HTML size.
struct FontInfo {
  RtfHtml* owner = nullptr;
  bool inFontTable = true;
  bool inColorTable = false;
  int fontNumber = 0;
  int htmlSize = 2;

  // Maps the points to an HTML size; when it differs from the current one, it becomes current and
  // "<FONT SIZE=n>" is returned (one more open FONT), otherwise nothing.
  QString setFontSize(int points);
};

// Converts the body's RTF, as the rich-text control writes it, into an HTML page. It scans the RTF
// once without a group stack, recognises the control words that control writes and writes HTML 3.2
// tags, closing most of them only at the end. Typed anchors, image tags and text between typed
// <HTML> and </HTML> markers pass through as markup. The page carries the author and content-type
// meta tags when they are set, and its body stands in a FONT tag of the default font.
class RtfHtml {
 public:
  RtfHtml();
  ~RtfHtml();
  RtfHtml(const RtfHtml&) = delete;
  RtfHtml& operator=(const RtfHtml&) = delete;

  // The converter as the program configures it: Arial 10 pt, tab width 3, author and content type.
  static void configureForProgram(RtfHtml& converter);

  QString defaultFontName = QStringLiteral("Arial");
  int defaultFontSize = 10;
  int tabWidth = 3;
  QString metaAuthor;
  QString metaContentType;

  // The conversion. Raises an error for input that does not begin with "{\rtf1" and while another
  // conversion runs on this converter.
  QString rtfToHtml(const QString& rtf);
  // The body editor's document, written as RTF by the editor's writer, then converted.
  QString richEditToHtml(const QTextDocument& document);

 private:
  friend struct FontInfo;
  struct State;

  QString mapFontName(int fontNumber);
  int mapFontSize(int points);
  QString charToHtml(int code);
  QString processToken(const QString& token);
  void processHeaderToken(const QString& token);
  void scan();
  void step(QChar ch);
  void advance(QChar handled);
  void controlChar(QChar ch);
  void endWord();
  void headerText(QChar ch);
  void bodyText(QChar ch);
  void hexEscape();
  void emitToken(const QString& token);
  void write(const QString& html);
  void writeText(QStringView text);
  void flushLine();
  void finishFontNames();
  void closeForPlain();
  QString unicodeCharacter(int code);
  QString head() const;
  QString closingTags() const;

  State* state_ = nullptr;  // set while a conversion runs
};

// The HTML of a body file with the program's converter, as the preview writes it: lines ended
// by CR LF, Windows-1252 (UTF-8 with a byte-order mark only if that cannot hold it).
QByteArray convertBodyForPreview(const QByteArray& rtf);

}  // namespace kalmora

#pragma once

#include <QFlags>
#include <QString>

class QTextDocument;

namespace kalmora {

// Switches of the converter.
enum TRtfHtmlOption : unsigned {
  roUseColors = 1u << 0,        // cf words write colour tags
  roUseDefaultFont = 1u << 1,   // start from the default font and wrap the body in its FONT tag
  roWrapHTML = 1u << 3,         // the page frame: HTML, HEAD, meta tags, BODY
  roProcessFontFace = 1u << 6,  // f words write font face tags
  roProcessFontSize = 1u << 7,  // fs words write font size tags
  roMoreCompatible = 1u << 8,   // simplify font names (Arial,Helvetica; Courier; Times)
  roHyperlinks = 1u << 9,       // typed anchors and image tags become real tags
  roEmbeddedHTML = 1u << 16,    // text between typed <HTML> and </HTML> passes unescaped
};
using TRtfHtmlOptions = QFlags<TRtfHtmlOption>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TRtfHtmlOptions)

class TRtfHtml;

// The current font while converting: the table the scanner is in, the font number and the HTML size.
struct TFontInfo {
  TRtfHtml* owner = nullptr;
  bool inFontTable = true;
  bool inColorTable = false;
  int fontNumber = 0;
  int htmlSize = 2;

  // Maps the points to an HTML size; when it differs from the current one, it becomes current and
  // "<FONT SIZE=n>" is returned (one more open FONT), otherwise nothing.
  QString SetFontSize(int points);
};

// Converts the body's RTF, as the rich-text control writes it, into an HTML page. It scans the RTF
// once without a group stack, recognises the control words that control writes and writes HTML 3.2
// tags, closing most of them only at the end. Typed anchors, image tags and text between typed
// <HTML> and </HTML> markers pass through as markup.
class TRtfHtml {
 public:
  TRtfHtml();
  virtual ~TRtfHtml();
  TRtfHtml(const TRtfHtml&) = delete;
  TRtfHtml& operator=(const TRtfHtml&) = delete;

  // The converter as the program configures it: Arial 10 pt, tab width 3, author and content type.
  static void configureForProgram(TRtfHtml& converter);

  TRtfHtmlOptions Options() const { return options_; }
  void SetOptions(TRtfHtmlOptions options) { options_ = options; }

  QString DefaultFontName = QStringLiteral("Arial");
  int DefaultFontSize = 10;
  int TabWidth = 3;
  QString MetaAuthor;
  QString MetaContentType;

  virtual QString MapFontName(int fontNumber);
  virtual int MapFontSize(int points);
  virtual QString CharToHtml(int code);
  virtual QString ProcessToken(const QString& token);
  virtual void ProcessHeaderToken(const QString& token);

  // The conversion. Raises an error for input that does not begin with "{\rtf1" and while another
  // conversion runs on this converter.
  QString RtfToHtml(const QString& rtf);
  // The body editor's document, written as RTF by the editor's writer, then converted.
  virtual QString RichEditToHtml(const QTextDocument& document);

 private:
  friend struct TFontInfo;
  struct State;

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

  TRtfHtmlOptions options_;
  State* state_ = nullptr;  // set while a conversion runs
};

// The HTML of a body file with the program's converter, as the preview writes it: lines ended
// by CR LF, Windows-1252 (UTF-8 with a byte-order mark only if that cannot hold it).
QByteArray convertBodyForPreview(const QByteArray& rtf);

}  // namespace kalmora

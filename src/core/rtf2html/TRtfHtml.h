#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <functional>

class QTextDocument;

namespace kalmora {

// Switches of the converter.
enum TRtfHtmlOption : unsigned {
  roUseColors = 1u << 0,        // cf words write colour tags
  roUseDefaultFont = 1u << 1,   // start from the default font and wrap the body in its FONT tag
  roUseTitle = 1u << 2,         // a TITLE element from Title
  roWrapHTML = 1u << 3,         // the page frame: HTML, HEAD, meta tags, BODY
  roOptimize = 1u << 4,         // no effect
  roReplaceStrings = 1u << 5,   // apply ReplaceStrings to the result
  roProcessFontFace = 1u << 6,  // f words write font face tags
  roProcessFontSize = 1u << 7,  // fs words write font size tags
  roMoreCompatible = 1u << 8,   // simplify font names (Arial,Helvetica; Courier; Times)
  roHyperlinks = 1u << 9,       // typed anchors and image tags become real tags
  roNoClosingTags = 1u << 10,   // no closing tags at the end
  roNoISOCodes = 1u << 11,      // escaped characters as they are instead of named entities
  roTextOnly = 1u << 12,        // plain text output
  roUseCSS = 1u << 13,          // span styles instead of FONT and B tags
  roUsePar = 1u << 14,          // "<P>" instead of "<BR>" at paragraph ends
  roUseTemplate = 1u << 15,     // embed the result in Template
  roEmbeddedHTML = 1u << 16,    // text between typed <HTML> and </HTML> passes unescaped
  roPictures = 1u << 17,        // refused
  roHTMLTables = 1u << 18,      // refused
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
  // Refuses roPictures and roHTMLTables with an error; the options then stay as they were.
  void SetOptions(TRtfHtmlOptions options);

  QString DefaultFontName = QStringLiteral("Arial");
  int DefaultFontSize = 10;
  int TabWidth = 3;
  QString MetaAuthor;
  QString MetaContentType;
  QString MetaDescription;
  QString MetaGenerator;
  QString MetaKeywords;
  QString Title;
  QString Template;
  QStringList Headtags;
  QStringList BodyOptions;
  QStringList ReplaceStrings;  // name=value lines
  bool FailIfFileExists = false;

  QString Version() const { return GetVersionText(); }

  std::function<void(TRtfHtml& sender, int position, bool& proceed)> OnProgress;
  std::function<void(TRtfHtml& sender, const QString& token, QString& html, bool& handled)> OnBeforeProcessToken;
  std::function<void(TRtfHtml& sender, const QString& token, QString& html)> OnAfterProcessToken;
  std::function<void(QString& fontName)> OnGetFontName;
  std::function<void(int rtfFontSize, int& htmlFontSize)> OnGetFontSize;

  virtual QString MapFontName(int fontNumber);
  virtual int MapFontSize(int points);
  virtual QString CharToHtml(int code);
  virtual QString ProcessToken(const QString& token);
  virtual void ProcessHeaderToken(const QString& token);
  virtual QString GetVersionText() const;
  virtual QString TextToHtml(const QString& text);

  // The conversion. Raises an error for input that does not begin with "{\rtf1" and while another
  // conversion runs on this converter.
  QString RtfToHtml(const QString& rtf);
  // The conversion written to a file as the program's own text files are (lines ended by CR LF).
  bool RtfToFile(const QString& rtf, const QString& fileName);
  // The body editor's document, written as RTF by the editor's writer, then converted.
  virtual QString RichEditToHtml(const QTextDocument& document);
  virtual bool RichEditToFile(const QTextDocument& document, const QString& fileName);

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
  QString applyReplaceStrings(QString html) const;
  QString head() const;
  QString closingTags() const;
  void reportProgress();

  TRtfHtmlOptions options_;
  State* state_ = nullptr;  // set while a conversion runs
};

// The HTML of a body file with the program's converter, as the preview writes it: lines ended
// by CR LF, Windows-1252 (UTF-8 with a byte-order mark only if that cannot hold it).
QByteArray convertBodyForPreview(const QByteArray& rtf);

}  // namespace kalmora

/*
 * Converts RTF to HTML like RtfHtml, using the shared State and scanning, but an option set
 * controls how the page is assembled. RtfToHtml scans, applies replace strings to the body, then
 * optionally wraps it in the default font and a template, adds head and closing tags, and wraps it
 * in BODY and HTML. reportProgress handles pending window events and calls OnProgress in tenths of
 * the input. A callback that answers false marks the state stopped. The file variants write the
 * page line by line and can refuse to overwrite an existing file.
 */
#include "core/rtf2html/TRtfHtml.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>

#include "core/platform/Cp1252.h"
#include "core/platform/TextFile.h"
#include "core/platform/errors.h"
#include "core/rtf/RtfWriter.h"
#include "core/rtf2html/RtfHtmlState.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

constexpr auto kRevision = "$Revision: 1.120 $";
constexpr int kEventIntervalMs = 5;

}  // namespace

TRtfHtml::TRtfHtml() = default;
TRtfHtml::~TRtfHtml() = default;

void TRtfHtml::configureForProgram(TRtfHtml& converter) {
  // Neither rejected flag is among these, so SetOptions does not throw here.
  converter.SetOptions(roUseColors | roUseDefaultFont | roWrapHTML | roOptimize | roProcessFontFace |
                       roProcessFontSize | roMoreCompatible | roHyperlinks | roEmbeddedHTML);
  converter.DefaultFontName = u"Arial"_s;
  converter.DefaultFontSize = 10;
  converter.TabWidth = 3;
  converter.MetaAuthor = u"morvane:it Kalmora"_s;
  converter.MetaContentType = u"text/html;CHARSET=iso8859-1"_s;
}

void TRtfHtml::SetOptions(TRtfHtmlOptions options) {
  // It throws before storing anything, so on failure options_ keeps its previous value.
  if (options.testFlag(roPictures)) throw Error(u"roPictures is unsupported"_s);
  if (options.testFlag(roHTMLTables)) throw Error(u"roHTMLTables is unsupported"_s);
  options_ = options;
}

// Takes the five characters after the eleven-character "$Revision: " prefix of kRevision.
QString TRtfHtml::GetVersionText() const { return u"RtfHtml "_s + QString::fromLatin1(kRevision).mid(11, 5); }

// Characters that have a Windows-1252 byte go through CharToHtml. All others are copied unchanged.
// head uses this for Title.
QString TRtfHtml::TextToHtml(const QString& text) {
  QString html;
  for (QChar ch : text) {
    const int byte = cp1252::byteOf(ch.unicode());
    html += byte >= 0 ? CharToHtml(byte) : QString(ch);
  }
  return html;
}

QString TRtfHtml::RtfToHtml(const QString& rtf) {
  if (state_) throw Error(u"Der Nachrichtentext wird bereits in HTML umgewandelt."_s);
  if (!rtf.startsWith(u"{\\rtf1"_s)) throw Error(u"RtfHtml: RTF header is missing. Conversion aborted."_s);
  State state;
  state_ = &state;
  const auto finished = qScopeGuard([this] { state_ = nullptr; });
  state.input = rtf;
  state.font.owner = this;
  // Without roUseDefaultFont, the starting size is 2, so font-size words compare against that.
  state.font.htmlSize = options_.testFlag(roUseDefaultFont) ? MapFontSize(DefaultFontSize) : 2;
  state.sinceEvents.start();
  // The first progress mark is at a tenth of the input. For example, 5000 characters give marks at
  // 500, 1000 and so on.
  state.nextProgress = rtf.size() / 10;
  scan();

  // Replace strings apply only to the scanned body, before any font wrapper, template, head or
  // closing tags are added.
  QString html = applyReplaceStrings(state.result);
  if (options_.testFlag(roUseDefaultFont)) {
    html = u"<FONT FACE=\"%1\" SIZE=%2>"_s.arg(DefaultFontName, QString::number(MapFontSize(DefaultFontSize))) + html +
           u"</FONT>"_s;
  }
  if (options_.testFlag(roUseTemplate) && Template.contains(u"%HTML%"_s)) {
    // Only the first "%HTML%" in the template is replaced. Body text that contains the marker
    // itself throws.
    if (html.contains(u"%HTML%"_s)) throw Error(u"RtfHtml: recursive string replace"_s);
    QString page = Template;
    page.replace(page.indexOf(u"%HTML%"_s), 6, html);
    html = page;
  }
  const bool wrap = options_.testFlag(roWrapHTML);
  html = (wrap ? head() : QString()) + html;
  if (!options_.testFlag(roNoClosingTags)) html += closingTags();
  html += u"\r\n"_s;
  if (wrap) html += u"</BODY>\r\n</HTML>"_s;
  // 100 is reported only if no callback stopped the conversion. The callback's answer here is
  // ignored.
  if (!state.stopped && OnProgress) {
    bool proceed = true;
    OnProgress(*this, 100, proceed);
  }
  return html;
}

bool TRtfHtml::RtfToFile(const QString& rtf, const QString& fileName) {
  // The existence check throws before anything is converted. Otherwise the method always returns
  // true.
  if (FailIfFileExists && QFileInfo::exists(fileName)) throw FileError(u"File exists"_s);
  textfile::writeLines(fileName, textfile::splitLines(RtfToHtml(rtf)));
  return true;
}

QString TRtfHtml::RichEditToHtml(const QTextDocument& document) {
  return RtfToHtml(cp1252::decode(RtfWriter::write(document)));
}

bool TRtfHtml::RichEditToFile(const QTextDocument& document, const QString& fileName) {
  return RtfToFile(cp1252::decode(RtfWriter::write(document)), fileName);
}

// Each entry is "name=value". Entries without "=", or with an empty name, are skipped. A value
// containing its own name throws. Searching resumes after the inserted value, so replaced text is
// not searched again.
QString TRtfHtml::applyReplaceStrings(QString html) const {
  if (!options_.testFlag(roReplaceStrings)) return html;
  for (const QString& entry : ReplaceStrings) {
    const qsizetype eq = entry.indexOf(u'=');
    if (eq <= 0) continue;
    const QString name = entry.left(eq);
    const QString value = entry.mid(eq + 1);
    if (value.contains(name, Qt::CaseInsensitive)) throw Error(u"RtfHtml: recursive string replace"_s);
    // The first occurrence is found without regard to case, the following ones with it.
    qsizetype at = html.indexOf(name, 0, Qt::CaseInsensitive);
    while (at >= 0) {
      html.replace(at, name.size(), value);
      at = html.indexOf(name, at + value.size(), Qt::CaseSensitive);
    }
  }
  return html;
}

QString TRtfHtml::head() const {
  QString head = u"<HTML>\r\n<HEAD>\r\n"_s;
  if (options_.testFlag(roUseCSS)) head += u"<style type=\"text/css\">\r\n</style>"_s;
  if (options_.testFlag(roUseTitle)) {
    // TextToHtml is not const, hence the cast.
    head += u"<TITLE>"_s + const_cast<TRtfHtml*>(this)->TextToHtml(Title) + u"</TITLE>\r\n"_s;
  }
  // Each extra head tag is written as given, followed by CR LF.
  for (const QString& tag : Headtags) head += tag + u"\r\n"_s;
  const std::pair<QString, const QString*> metas[] = {
      {u"<meta name=\"author\" content=\"%1\">\r\n"_s, &MetaAuthor},
      {u"<meta http-equiv=\"content-type\" content=\"%1\">\r\n"_s, &MetaContentType},
      {u"<meta name=\"description\" content=\"%1\">\r\n"_s, &MetaDescription},
      {u"<meta name=\"generator\" content=\"%1\">\r\n"_s, &MetaGenerator},
      {u"<meta name=\"keywords\" content=\"%1\">\r\n"_s, &MetaKeywords},
  };
  for (const auto& [pattern, value] : metas) {
    if (!value->isEmpty()) head += pattern.arg(*value);
  }
  head += u"</HEAD>\r\n<BODY"_s;
  // BODY without options ends at ">" with no CR LF. With options, it ends with ">" and CR LF.
  if (BodyOptions.isEmpty()) return head + u'>';
  head += u' ';
  // A single option is written as is. Several are joined into lines.
  head += BodyOptions.size() == 1 ? BodyOptions.front() : textfile::joinLines(BodyOptions);
  return head + u">\r\n"_s;
}

QString TRtfHtml::closingTags() const {
  const State& s = *state_;
  const auto repeat = [](const QString& tag, int count) { return count > 0 ? tag.repeated(count) : QString(); };
  QString tags = repeat(u"</U>"_s, s.openU);
  // With roUseCSS, open B and FONT tags are not closed.
  if (!options_.testFlag(roUseCSS)) tags += repeat(u"</B>"_s, s.openB) + repeat(u"</FONT>"_s, s.openFont);
  tags += repeat(u"</I>"_s, s.openI) + repeat(u"</STRIKE>"_s, s.openStrike) + repeat(u"</P>"_s, s.openP) +
          repeat(u"</UL>"_s, s.openUL);
  return tags;
}

// Handles pending window events. It then reports progress in steps of 10 each time pos passes the
// next tenth, stopping at 90 and leaving 100 to RtfToHtml.
void TRtfHtml::reportProgress() {
  State& s = *state_;
  // Reading the clock costs more than a step, so it is read every so many steps.
  if ((s.pos & 1023) == 0 && s.sinceEvents.elapsed() >= kEventIntervalMs) {
    // Keeps the window responsive during long conversions.
    QCoreApplication::processEvents();
    s.sinceEvents.restart();
  }
  // Without a callback, nothing is reported. For example, with 5000 characters, pos 1000 with
  // progress at 10 reports 20 and moves the next mark to 1500.
  if (!OnProgress || s.pos < s.nextProgress || s.progress >= 90) return;
  s.progress += 10;
  s.nextProgress += s.input.size() / 10;
  bool proceed = true;
  OnProgress(*this, s.progress, proceed);
  // Setting stopped only suppresses the final report of 100 in RtfToHtml.
  if (!proceed) s.stopped = true;
}

// The same output as the preview path of RtfHtml, produced here by the option-driven converter
// with the program's settings.
QByteArray convertBodyForPreview(const QByteArray& rtf) {
  TRtfHtml converter;
  TRtfHtml::configureForProgram(converter);
  const QString html = converter.RtfToHtml(cp1252::decode(rtf));
  return textfile::encode(textfile::joinLines(textfile::splitLines(html)));
}

}  // namespace kalmora

/*
 * Runs one conversion. rtfToHtml checks the input and points state_ at a State on its own stack.
 * It then lets scan fill that state and builds the page: head, a FONT tag for the default font,
 * the scanned text, and closing tags for whatever the state counted as still open. richEditToHtml
 * and convertBodyForPreview turn the editor's document or a body file into RTF text by decoding
 * Windows-1252, then pass it in. closingTags reads state_, so it only works while a conversion
 * runs.
 */
#include "core/rtf2html/RtfHtml.h"

#include <QScopeGuard>

#include "core/platform/Cp1252.h"
#include "core/platform/TextFile.h"
#include "core/platform/errors.h"
#include "core/rtf/RtfWriter.h"
#include "core/rtf2html/RtfHtmlState.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

RtfHtml::RtfHtml() = default;
RtfHtml::~RtfHtml() = default;

// Of these values, only the two meta strings differ from the member defaults in the header. The
// font name, size and tab width are set again to the same values.
void RtfHtml::configureForProgram(RtfHtml& converter) {
  converter.defaultFontName = u"Arial"_s;
  converter.defaultFontSize = 10;
  converter.tabWidth = 3;
  converter.metaAuthor = u"morvane:it Kalmora"_s;
  converter.metaContentType = u"text/html;CHARSET=iso8859-1"_s;
}

QString RtfHtml::rtfToHtml(const QString& rtf) {
  // scan calls processEvents, so an event handler can re-enter this converter while a conversion
  // is running. state_ being set marks that case.
  if (state_) throw Error(u"Der Nachrichtentext wird bereits in HTML umgewandelt."_s);
  // Only the prefix is checked, and it is case-sensitive. No other RTF validation happens before
  // scanning.
  if (!rtf.startsWith(u"{\\rtf1"_s)) throw Error(u"RtfHtml: RTF header is missing. Conversion aborted."_s);
  State state;
  state_ = &state;
  // State lives on this stack frame. The guard clears state_ both on return and when scan throws,
  // so the pointer never outlives it.
  const auto finished = qScopeGuard([this] { state_ = nullptr; });
  state.input = rtf;
  state.font.owner = this;
  // Starting at the default's HTML size means an \fs equal to the default writes no FONT tag. For
  // example, 10 pt maps to 2, and \fs20 is also 10 pt, so nothing is written.
  state.font.htmlSize = mapFontSize(defaultFontSize);
  state.sinceEvents.start();
  scan();

  // The body in the default font, inside the page frame, then the tags left open.
  return head() + u"<FONT FACE=\"%1\" SIZE=%2>"_s.arg(defaultFontName, QString::number(mapFontSize(defaultFontSize))) +
         state.result + u"</FONT>"_s + closingTags() + u"\r\n</BODY>\r\n</HTML>"_s;
}

QString RtfHtml::richEditToHtml(const QTextDocument& document) {
  return rtfToHtml(cp1252::decode(RtfWriter::write(document)));
}

// Each meta tag is written only when its setting is non-empty. Values are inserted with arg and
// are not escaped.
QString RtfHtml::head() const {
  QString head = u"<HTML>\r\n<HEAD>\r\n"_s;
  if (!metaAuthor.isEmpty()) head += u"<meta name=\"author\" content=\"%1\">\r\n"_s.arg(metaAuthor);
  if (!metaContentType.isEmpty()) {
    head += u"<meta http-equiv=\"content-type\" content=\"%1\">\r\n"_s.arg(metaContentType);
  }
  return head + u"</HEAD>\r\n<BODY>"_s;
}

// Tags are closed in this fixed order, not in the reverse of their opening. A zero or negative
// count writes nothing.
QString RtfHtml::closingTags() const {
  const State& s = *state_;
  const auto repeat = [](const QString& tag, int count) { return count > 0 ? tag.repeated(count) : QString(); };
  return repeat(u"</U>"_s, s.openU) + repeat(u"</B>"_s, s.openB) + repeat(u"</FONT>"_s, s.openFont) +
         repeat(u"</I>"_s, s.openI) + repeat(u"</STRIKE>"_s, s.openStrike) + repeat(u"</P>"_s, s.openP) +
         repeat(u"</UL>"_s, s.openUL);
}

QByteArray convertBodyForPreview(const QByteArray& rtf) {
  RtfHtml converter;
  RtfHtml::configureForProgram(converter);
  const QString html = converter.rtfToHtml(cp1252::decode(rtf));
  return textfile::encode(textfile::joinLines(textfile::splitLines(html)));
}

}  // namespace kalmora

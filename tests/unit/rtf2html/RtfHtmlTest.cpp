#include <gtest/gtest.h>

#include <QObject>

#include "TestFiles.h"
#include "core/platform/errors.h"
#include "core/rtf2html/RtfHtml.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

const QString kFrameStart =
    u"<HTML>\r\n<HEAD>\r\n<meta name=\"author\" content=\"morvane:it Kalmora\">\r\n"
    "<meta http-equiv=\"content-type\" content=\"text/html;CHARSET=iso8859-1\">\r\n</HEAD>\r\n<BODY>"_s;
const QString kFrameEnd = u"\r\n</BODY>\r\n</HTML>"_s;
const QString kWrapper = u"<FONT FACE=\"Arial\" SIZE=2>"_s;

// The converter as the program sets it up.
QString convert(const QString& rtf) {
  RtfHtml converter;
  RtfHtml::configureForProgram(converter);
  return converter.rtfToHtml(rtf);
}

// What stands between the wrapper tag and the end of the page.
QString body(const QString& rtf) {
  const QString html = convert(rtf);
  EXPECT_TRUE(html.startsWith(kFrameStart + kWrapper)) << html.toStdString();
  EXPECT_TRUE(html.endsWith(kFrameEnd)) << html.toStdString();
  return html.mid(kFrameStart.size() + kWrapper.size()).chopped(kFrameEnd.size());
}

// Header of a body as the rich-text control writes it, with Arial, Symbol, Courier New and a colour table.
const QString kHeader =
    u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
    "{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fmodern\\fcharset0 Courier New;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}\r\n"
    "\\viewkind4\\uc1\\pard"_s;

TEST(RtfHtml, WritesThePageFrameOfTheProgram) {
  const QString rtf =
      u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}}\r\n"
      "\\viewkind4\\uc1\\pard\\f0\\fs24 Hallo\\par\r\n}\r\n"_s;
  // Without a colour table the scanner stays in the font table: no face tag.
  EXPECT_EQ(convert(rtf), kFrameStart + kWrapper + u"<FONT SIZE=3>Hallo<BR>\r\n</FONT></FONT>"_s + kFrameEnd);
}

TEST(RtfHtml, ConvertsTheControlWordsOfTheBody) {
  struct Case {
    const char* name;
    QString rtf;
    QString body;
  };
  const Case cases[] = {
      {"colours", kHeader + u"\\cf1 Rot\\cf0 Schwarz}"_s,
       u"<FONT COLOR=\"#FF0000\">Rot<FONT COLOR=\"#000000\">Schwarz</FONT></FONT></FONT>"_s},
      {"colour number beyond the table", kHeader + u"\\cf9 x}"_s, u"<FONT COLOR=\"#000000\">x</FONT></FONT>"_s},
      {"colour without a table", u"{\\rtf1\\pard\\cf1 x}"_s, u"<FONT COLOR=\"\">x</FONT></FONT>"_s},
      {"font faces", kHeader + u"\\f0 a\\f2 b\\f7 c}"_s,
       u"<FONT FACE=\"Arial,Helvetica\">a<FONT FACE=\"Courier\">b<FONT FACE=\"Arial,Helvetica\">c</FONT>"
       "</FONT></FONT></FONT>"_s},
      {"bullets",
       kHeader + u"{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
                 "\\fi-720\\li720 Punkt\\par\r\n\\pard Danach\\par\r\n}"_s,
       u"\r\n<UL>\r\n<LI>&nbsp;&nbsp;&nbsp;Punkt</LI>\r\n</UL>\r\n\r\nDanach<BR>\r\n</FONT>"_s},
      {"italic twice", u"{\\rtf1\\pard\\i a\\i b\\i0 c}"_s, u"<I>a<I>b</I>c</FONT></I>"_s},
      {"bold only once", u"{\\rtf1\\pard\\b a\\b b\\b0 c\\b0 d}"_s, u"<B>ab</B>cd</FONT>"_s},
      {"alignment", u"{\\rtf1\\pard\\qc Mitte\\par\r\n\\pard\\qr Rechts\\par\r\n}"_s,
       u"\r\n<P ALIGN=CENTER>\r\nMitte<BR>\r\n</P>\r\n<P ALIGN=RIGHT>\r\nRechts<BR>\r\n</FONT></P>"_s},
      {"plain closes", kHeader + u"\\b\\ul\\strike\\cf2 x\\plain y}"_s,
       u"<B><U><STRIKE><FONT COLOR=\"#0080FF\">x</STRIKE></U></B></FONT>y</FONT>"_s},
      {"sizes", u"{\\rtf1\\pard\\fs16 a\\fs20 b\\fs56 c\\plain d}"_s,
       u"<FONT SIZE=1>a<FONT SIZE=2>b<FONT SIZE=7>c<FONT SIZE=2>d</FONT></FONT></FONT></FONT></FONT>"_s},
      {"courier blanks", kHeader + u"\\f2 a  b}"_s, u"<FONT FACE=\"Courier\">a&nbsp;&nbsp;b</FONT></FONT>"_s},
      {"non-breaking space", u"{\\rtf1\\pard Hallo\\~Welt}"_s, u"Hallo&nbsp;Welt</FONT>"_s},
      {"escapes", u"{\\rtf1\\pard a\\{b\\}c\\\\d}"_s, u"a{b}c\\d</FONT>"_s},
      {"escaped characters", u"{\\rtf1\\pard \\'e4\\'a8\\'b7\\'80 & < >}"_s,
       u"&auml;&die;&middot;\u20AC &amp; &lt; &gt;</FONT>"_s},
      {"quotes", u"{\\rtf1\\pard\\ldblquote a\\rdblquote  \\lquote b\\rquote .}"_s, u"\"a\" 'b'.</FONT>"_s},
      {"tab and page", u"{\\rtf1\\pard a\\tab b\\page\r\n}"_s, u"a&nbsp;&nbsp;&nbsp;b<HR>\r\n</FONT>"_s},
      {"sub and super", u"{\\rtf1\\pard H\\sub 2\\nosupersub O x\\super 2\\nosupersub .}"_s,
       u"H<sub>2</sub>O x<sup>2</sup>.</FONT>"_s},
      {"a word at the very end is not handled", u"{\\rtf1\\pard x\\page}"_s, u"x</FONT>"_s},
      {"embedded HTML", u"{\\rtf1\\pard x <HTML><b>fett</b></html> y}"_s, u"x <b>fett</b> y</FONT>"_s},
      {"negative font number", u"{\\rtf1{\\fonttbl{\\f-1 Arial;}}\\pard x}"_s, u"x</FONT>"_s},
      {"unknown words", u"{\\rtf1\\pard\\lang1031\\highlight2 z}"_s, u"z</FONT>"_s},
      // Characters outside the code page come as \\uN with a fallback; they must not get lost.
      {"unicode", u"{\\rtf1\\pard\\u321?ukasz \\u-3937?d\\u55357?\\u56832? x\\uc0\\u8364\\par\r\n}"_s,
       u"&#321;ukasz &#61599;d&#128512; x&#8364;<BR>\r\n</FONT>"_s},
  };
  for (const Case& c : cases) EXPECT_EQ(body(c.rtf), c.body) << c.name;
}

TEST(RtfHtml, RepairsAnchorsTypedOnOneLine) {
  struct Case {
    const char* name;
    QString text;
    QString html;
  };
  const Case cases[] = {
      {"anchor", u"<a href=\"http://x.de\">Link</a>"_s, u"<a href=\"http://x.de\">Link</a>"_s},
      {"image", u"<img src=\"b.png\">"_s, u"<img src=\"b.png\">"_s},
      {"earlier >", u"3 > 2 <a href=\"u\">L</a>"_s, u"3 > 2 <a href=\"u\"&gt;L</a>"_s},
      {"upper case", u"<A HREF=\"u\">L</A>"_s, u"&lt;A HREF=\"u\"&gt;L&lt;/A&gt;"_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(body(u"{\\rtf1\\pard "_s + c.text + u"\\par\r\n}"_s), c.html + u"<BR>\r\n</FONT>"_s) << c.name;
  }
  // An anchor split over two lines stays text.
  EXPECT_EQ(body(u"{\\rtf1\\pard <a href=\"u\">L\\par\r\n</a>\\par\r\n}"_s),
            u"&lt;a href=\"u\"&gt;L<BR>\r\n&lt;/a&gt;<BR>\r\n</FONT>"_s);
}

TEST(RtfHtml, RefusesWhatItCannotDo) {
  for (const QString& text : {u"Hallo"_s, QString(), u"{\\rtf"_s, u"{\\RTF1\\pard x}"_s, u" {\\rtf1\\pard x}"_s}) {
    try {
      convert(text);
      ADD_FAILURE() << "no error for " << text.toStdString();
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), u"RtfHtml: RTF header is missing. Conversion aborted."_s);
    }
  }
}

// A long conversion lets the window handle its pending input; a conversion started from there on
// the same converter is refused, and the running one ends as if nothing had happened.
TEST(RtfHtml, LetsTheWindowRespondButRefusesASecondConversion) {
  RtfHtml converter;
  RtfHtml::configureForProgram(converter);
  QObject window;  // a call still pending when the test ends goes with it
  bool ran = false;
  QMetaObject::invokeMethod(
      &window,
      [&] {
        ran = true;
        try {
          converter.rtfToHtml(u"{\\rtf1\\pard x}"_s);
          ADD_FAILURE() << "a second conversion ran";
        } catch (const Error& e) {
          EXPECT_EQ(e.message(), u"Der Nachrichtentext wird bereits in HTML umgewandelt."_s);
        }
      },
      Qt::QueuedConnection);
  // The window gets its turn once a conversion has run for a few milliseconds; a faster machine
  // needs a longer text.
  const QString paragraph = u"Zeile \\b fett\\b0\\par\r\n"_s;
  QString rtf;
  QString html;
  for (qsizetype count = 20000; !ran && count <= 20000 * 64; count *= 2) {
    rtf = u"{\\rtf1\\pard "_s + paragraph.repeated(count) + u"}"_s;
    html = converter.rtfToHtml(rtf);
  }
  ASSERT_TRUE(ran);
  EXPECT_EQ(html, converter.rtfToHtml(rtf)) << "the interrupted conversion ends as an undisturbed one";
}

}  // namespace
}  // namespace kalmora

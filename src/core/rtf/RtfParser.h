#pragma once

#include <QByteArray>
#include <QColor>
#include <map>
#include <vector>

#include "core/rtf/RtfCodePage.h"
#include "core/rtf/RtfModel.h"
#include "core/rtf/RtfTokenizer.h"

namespace kalmora::rtf {

// Reads RTF tokens with a stack of groups and collects the paragraphs of the body.
class RtfParser {
 public:
  // Expects input that begins with "{\rtf" (the caller checks); reads to the end of the
  // outermost group or of the input, whichever comes first.
  static std::vector<Paragraph> parse(QByteArrayView rtf);

 private:
  enum class Destination { Body, Skip, FontTable, ColorTable, ListText, Numbering, ListTable, ListOverrides };

  struct Group {
    Destination destination = Destination::Body;
    bool starred = false;  // \* was read: an unknown destination that follows is passed over
    int font = -1;         // -1: the default font (\deff)
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false, hidden = false;
    int verticalAlign = 0;
    int color = 0;
    int unicodeSkip = 1;  // \uc
  };

  struct Font {
    QString name;          // decoded so far
    QByteArray nameBytes;  // bytes not yet decoded
    bool nameDone = false;
    int charset = -1;
    int codePage = 0;  // \cpg, 0 when not given
    QString family;
    int resolvedCodePage = codepage::kWestern;
  };

  explicit RtfParser(QByteArrayView rtf) : tokens_(rtf) {}
  void run();

  void groupStart();
  void groupEnd();
  void controlWord(const RtfToken& token);
  void controlSymbol(char symbol);
  void text(QByteArrayView bytes);

  bool destinationWord(QByteArrayView word);
  void fontTableWord(QByteArrayView word, const RtfToken& token);
  void colorTableWord(QByteArrayView word, int value);
  void numberingWord(QByteArrayView word, const RtfToken& token);
  void listTableWord(QByteArrayView word, int value);
  bool bodyWord(QByteArrayView word, const RtfToken& token);
  bool characterWord(QByteArrayView word, const RtfToken& token);
  bool specialCharacterWord(QByteArrayView word);

  void unicodeChar(int value);
  void appendText(QString text);
  void flushBytes();
  void endParagraph();
  void fontNameChar(int value);
  void decodeFontName(Font& font);
  void finishFontTable();
  const Font* fontOf(int number) const;
  CharState currentFormat() const;
  ByteDecoder& decoderFor(int codePage);

  Group& group() { return stack_.back(); }

  RtfTokenizer tokens_;
  std::vector<Group> stack_;
  int overflowDepth_ = 0;  // groups nested deeper than the stack holds
  bool finished_ = false;

  int documentCodePage_ = codepage::kWestern;
  int defaultFont_ = 0;
  std::map<int, Font> fonts_;
  int fontEntry_ = -1;
  std::vector<QColor> colors_;
  int red_ = -1, green_ = -1, blue_ = -1;
  std::map<int, ByteDecoder> decoders_;

  QByteArray pendingBytes_;
  int skipRemaining_ = 0;                  // fallback bytes of a \u still to pass over
  QByteArray listText_;                    // the last \listtext, to tell numbers from bullets without a list table
  std::map<int, ListKind> listKinds_;      // \listid: the kind of its first level
  std::map<int, ListKind> overrideKinds_;  // \ls: the kind of the list it stands for
  int listLevelFormat_ = -1;               // \levelnfc of the first level of the list being read
  int overrideListId_ = -1;

  Alignment alignment_ = Alignment::Left;
  ListKind list_ = ListKind::None;
  bool pendingCell_ = false;
  Paragraph paragraph_;
  std::vector<Paragraph> paragraphs_;
};

}  // namespace kalmora::rtf

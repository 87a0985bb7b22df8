#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include "core/rtf2html/RtfHtml.h"

namespace kalmora {

// Everything one conversion changes; made fresh for every conversion.
struct RtfHtml::State {
  QString input;
  qsizetype pos = 0;  // index of the current character
  bool control = true;
  bool header = true;
  QString word;
  bool digitSeen = false;
  QString line;  // the pending line
  bool lineHasBreak = false;
  QString result;

  QStringList fonts{QString()};
  QStringList colors{QString()};
  bool fontNamesFinished = false;
  FontInfo font;

  bool bold = false, italic = false, underline = false, strike = false, subscript = false, superscript = false;
  bool embeddedHtml = false, inList = false, bulletPending = false, alignOpen = false, courier = false;
  int colorNumber = 0;
  char16_t highSurrogate = 0;  // first half of a character written as two \u words
  int openU = 0, openB = 0, openI = 0, openStrike = 0, openP = 0, openUL = 0, openFont = 0;

  QElapsedTimer sinceEvents;  // since the window last handled its pending input
};

}  // namespace kalmora

/*
 * Rewrites a line edit's text on each change that brings in a line break, turning every break into
 * one blank.
 */
#include "ui/messageview/OneLine.h"

#include <QLineEdit>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

void keepOnOneLine(QLineEdit& edit) {
  QObject::connect(&edit, &QLineEdit::textChanged, &edit, [&edit](const QString& text) {
    if (!text.contains(u'\r') && !text.contains(u'\n')) return;
    const int position = edit.cursorPosition();
    QString line = text;
    // CR LF is replaced first so that it yields one blank, not two.
    line.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
    edit.setText(line);
    edit.setCursorPosition(std::min<int>(position, int(line.size())));
  });
}

}  // namespace kalmora

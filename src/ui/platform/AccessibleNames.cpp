/*
 * Derives accessible names for labelled controls from their labels' texts, leaving any name that
 * is already set.
 */
#include "ui/platform/AccessibleNames.h"

#include <QLabel>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

QString nameFromLabelText(const QString& text) {
  QString name = text;
  // A doubled ampersand stands for a literal one. It is parked as \x01 while the single marks are
  // removed, then restored, so "Fax && Mail" stays "Fax & Mail".
  name.replace(u"&&"_s, u"\x01"_s).remove(u'&').replace(u'\x01', u'&');
  name = name.trimmed();
  if (name.endsWith(u':')) name.chop(1);
  return name.trimmed();
}

void nameControlsFromLabels(QWidget* root, const QString& context) {
  for (const QLabel* label : root->findChildren<QLabel*>()) {
    QWidget* control = label->buddy();
    if (!control || !control->accessibleName().isEmpty()) continue;
    const QString name = nameFromLabelText(label->text());
    control->setAccessibleName(context.isEmpty() ? name : name + u" ("_s + context + u")"_s);
  }
}

}  // namespace kalmora

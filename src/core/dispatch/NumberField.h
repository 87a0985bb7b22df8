#pragma once

#include <QString>
#include <QStringView>

#include "core/platform/errors.h"
#include "core/settings/Settings.h"

namespace kalmora {

// A number field of the settings page, named in errors by its caption.
struct NumberField {
  Key key;
  QStringView caption;
};

// The whole number a number field holds; an empty field or one that is no whole number raises
// FormatError naming the field.
inline int number(const Settings& settings, const NumberField& field) {
  const QString text = settings.text(field.key);
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok) {
    throw FormatError(
        QStringLiteral("Das Feld \"%1\" enthält keine ganze Zahl: \"%2\".").arg(field.caption.toString(), text));
  }
  return value;
}

}  // namespace kalmora

#pragma once

#include <QString>

class QWidget;

namespace kalmora {

// A screen reader names a control by its label. This gives every control under root that is a
// label's buddy, and has no accessible name yet, the label's text as its name (without the
// accelerator mark and the closing colon), followed by the context in parentheses when one is
// given: two pages with a "Port" field name them "Port (SMTP)" and "Port (POP3)". A combo box
// needs the name most: without one it is announced by its current item.
void nameControlsFromLabels(QWidget* root, const QString& context = {});

// The text of a label as a name: "&Typ:" becomes "Typ".
QString nameFromLabelText(const QString& text);

}  // namespace kalmora

#pragma once

class QLineEdit;

namespace kalmora {

// Keeps a one-line field on one line: pasted line breaks become blanks. The message file holds
// the subject and the extra header's name and value in one line each and could not store a
// break, and in a header line a break would start a line of its own in every mail.
void keepOnOneLine(QLineEdit& edit);

}  // namespace kalmora

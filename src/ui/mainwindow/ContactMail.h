#pragma once

#include <QString>

namespace kalmora {

class Prompter;
class Shell;

// The "mailto:" address of the contact command: the maker's support address with the subject
// and body filled in, percent-encoded.
QString contactMailUrl();

// "Fragen, Anregungen": asks first, then opens a new mail in the user's mail program.
void contactMaker(Prompter& prompter, Shell& shell);

}  // namespace kalmora

/*
 * Builds the contact command's mailto URL from the support address with a fixed subject and body,
 * and opens it in the mail program once the user confirms.
 */
#include "ui/mainwindow/ContactMail.h"

#include <QUrl>

#include "core/platform/Product.h"
#include "core/platform/ports.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

QString contactMailUrl() {
  // RFC 6068: subject and body as percent-encoded UTF-8.
  const auto encoded = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
  return u"mailto:"_s + kSupportMail.toString() + u"?subject="_s + encoded(u"morvane:Kalmora Anregungen"_s) +
         u"&body="_s + encoded(u"Tragen Sie hier Ihre Anregungen ein!"_s);
}

void contactMaker(Prompter& prompter, Shell& shell) {
  // Any answer other than Yes leaves without starting a mail.
  if (prompter.confirm(u"Wollen Sie eine Mail mit Anregungen, Verbesserungsvorschlägen an morvane:it senden?"_s) !=
      Answer::Yes)
    return;
  shell.startMail(contactMailUrl());
}

}  // namespace kalmora

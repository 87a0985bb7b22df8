#include "Commands.h"
#include "core/recipients/EmailAddress.h"
#include "core/settings/ScrambleText.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::cli {

// validate ADDRESS...: "valid", or "invalid CODE POSITION TEXT" with "-" for no position.
int validate(const Args& args, const Io& io) {
  if (args.isEmpty()) throw UsageError{u"kalmora-cli validate ADRESSE..."_s};
  int result = kOk;
  for (const QString& address : args) {
    int code = 0;
    int position = 0;
    if (validateEmailAddress(address, code, position)) {
      io.line(u"valid"_s);
      continue;
    }
    result = kInvalid;
    const QString where = position > 0 ? QString::number(position) : u"-"_s;
    io.line(u"invalid %1 %2 %3"_s.arg(QString::number(code), where, emailErrorText(code)));
  }
  return result;
}

// scramble TEXT / unscramble TEXT: the transformation is its own inverse.
int scramble(const Args& args, const Io& io) {
  if (args.size() != 1) throw UsageError{u"kalmora-cli scramble TEXT  |  kalmora-cli unscramble TEXT"_s};
  io.line(scrambleText(args.front()));
  return kOk;
}

}  // namespace kalmora::cli

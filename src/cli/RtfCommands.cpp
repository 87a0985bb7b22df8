#include <ostream>

#include "Commands.h"
#include "core/platform/TextFile.h"
#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfWriter.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::cli {

// rtf-rewrite FILE: the body as the editor reads it and writes it again, bytes as they are.
int rtfRewrite(const Args& args, const Io& io) {
  if (args.size() != 1) throw UsageError{u"kalmora-cli rtf-rewrite DATEI"_s};
  const QByteArray rtf = textfile::readBytes(args[0]);
  const QByteArray rewritten = RtfWriter::write(*RtfReader::read(rtf));
  io.out.write(rewritten.constData(), rewritten.size());
  io.out.flush();
  return kOk;
}

}  // namespace kalmora::cli

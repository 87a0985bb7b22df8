#pragma once

#include <QString>

#include "core/message/Message.h"

namespace kalmora {

// The message file (".kbr"): the subject, the attachment count and one path per line, then the
// section Main with the attributes. The body lives beside it in the body file, whose path is
// the message file's with its next-to-last character replaced by "x" (Angebot.kbr, Angebot.kxr).
class MessageFile {
 public:
  static QString bodyPath(const QString& messagePath);

  // What is wrong with a name whose body file would be the message file itself (next-to-last
  // character already "x") or would leave its folder (a name of one character), as a German
  // sentence; empty for a good name. checkName raises it as a ValueError.
  static QString nameProblem(const QString& messagePath);
  static void checkName(const QString& messagePath);

  enum class LoadResult { Loaded, NotFound };

  // Loads the files into the message, as opening a message does: attachments and body are
  // emptied first and the path becomes the message's file; NotFound when the message file cannot be opened or the body
  // file is missing (the message then keeps its subject and attributes). A count line that is no number, or a file that
  // ends before its attachments, raises FormatError after the subject has been read.
  static LoadResult load(const QString& path, Message& message);

  // Makes the path the message's file, writes the message file, then the body file, each
  // replaced as a whole, and clears the modified flags.
  static void save(const QString& path, Message& message);
};

}  // namespace kalmora

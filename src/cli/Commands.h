/*
 * Declares the command-line subcommands: each takes the arguments after its name and the Io
 * streams, and returns one of the exit codes kOk, kInvalid or kFailed.
 */
#pragma once

#include "CliIo.h"

namespace kalmora::cli {

int validate(const Args& args, const Io& io);
int scramble(const Args& args, const Io& io);
int settings(const Args& args, const Io& io);
int message(const Args& args, const Io& io);
int merge(const Args& args, const Io& io);
int rtf2html(const Args& args, const Io& io);
int rtfRewrite(const Args& args, const Io& io);
int group(const Args& args, const Io& io);
int smtpSend(const Args& args, const Io& io);
int send(const Args& args, const Io& io);
int importFile(const Args& args, const Io& io);

}  // namespace kalmora::cli

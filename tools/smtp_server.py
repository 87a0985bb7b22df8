#!/usr/bin/python3
"""SMTP test server: Debian's aiosmtpd on 127.0.0.1 and a free port, with AUTH and TLS.

Usage: smtp_server.py OUTDIR [--tls none|starttls|implicit] [--cert PEM --key PEM]
                             [--user NAME --password WORD] [--require-auth] [--lifetime S]
                             [--port N] [--no-8bitmime] [--strict-8bit]

Prints "PORT n" when it listens (on port N when given, else on a free one). Every accepted mail is stored in OUTDIR as N.eml (the data
exactly as received, dot-unstuffed), N.env (MAIL FROM, then one RCPT TO a line) and N.opt (the
parameters of MAIL FROM, such as BODY=8BITMIME). --no-8bitmime leaves 8BITMIME out of the EHLO
reply; --strict-8bit refuses data with 8-bit bytes that MAIL FROM did not announce, as Postfix
with strict 8-bit checking does.
AUTH LOGIN and PLAIN are offered, also without TLS. The server ends on SIGTERM, or by itself
after --lifetime seconds (default 900).
"""
import argparse
import asyncio
import os
import signal
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Store:
    def __init__(self, folder, strict_8bit):
        self.folder = folder
        self.count = 0
        self.strict_8bit = strict_8bit

    async def handle_DATA(self, server, session, envelope):
        content = envelope.original_content or envelope.content
        if self.strict_8bit and "BODY=8BITMIME" not in [o.upper() for o in envelope.mail_options] \
                and any(b > 127 for b in content):
            return "550 5.6.0 improper use of 8-bit data in message body"
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".env.tmp", "w", encoding="utf-8") as f:
            f.write((envelope.mail_from or "") + "\n")
            for rcpt in envelope.rcpt_tos:
                f.write(rcpt + "\n")
        with open(base + ".opt", "w", encoding="utf-8") as f:
            f.write(" ".join(envelope.mail_options))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        os.rename(base + ".env.tmp", base + ".env")  # the .env file marks a complete mail
        return "250 2.0.0 OK queued as %d" % self.count


class SevenBitStore(Store):
    """A store whose server does not offer 8BITMIME."""

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname  # the hook takes over what the server does without one
        return [r for r in responses if r[4:] != "8BITMIME"]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("outdir")
    p.add_argument("--tls", default="none", choices=["none", "starttls", "implicit"])
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user")
    p.add_argument("--password")
    p.add_argument("--require-auth", action="store_true")
    p.add_argument("--lifetime", type=float, default=900)
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--no-8bitmime", action="store_true")
    p.add_argument("--strict-8bit", action="store_true")
    a = p.parse_args()

    context = None
    if a.tls != "none":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(a.cert, a.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.user \
            and auth_data.password.decode() == a.password
        return AuthResult(success=ok, handled=False)  # handled=False: the server answers 535 itself

    store = (SevenBitStore if a.no_8bitmime else Store)(a.outdir, a.strict_8bit)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def factory():
        return SMTP(store, hostname="test.local", loop=loop,
                    tls_context=context if a.tls == "starttls" else None,
                    require_starttls=a.tls == "starttls",
                    authenticator=authenticator if a.user else None,
                    auth_required=a.require_auth, auth_require_tls=False)

    server = loop.run_until_complete(
        loop.create_server(factory, "127.0.0.1", a.port, ssl=context if a.tls == "implicit" else None))
    print("PORT", server.sockets[0].getsockname()[1], flush=True)

    stop = loop.create_future()
    loop.add_signal_handler(signal.SIGTERM, lambda: stop.done() or stop.set_result(None))
    # An orphaned server ends on its own.
    loop.call_later(a.lifetime, lambda: stop.done() or stop.set_result(None))
    loop.run_until_complete(stop)
    server.close()
    loop.run_until_complete(server.wait_closed())


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Reads stored mails back the way a mail reader does, with Python's email package.

Usage: read_mail.py FILE...

Prints one JSON list, an object per mail: the defects the parser registered (in the header and
in every part), the decoded Subject, From and Reply-To as [display name, address] pairs, the text
part (plain before HTML) decoded by its label with its charset and transfer encoding, the HTML
part's text when there is one, the longest line of the raw mail in bytes, and every attachment's
file name and content type.
"""
import email
import json
import sys
from email import policy


def addresses(msg, name):
    header = msg[name]
    return [[a.display_name, a.addr_spec] for a in header.addresses] if header is not None else []


def read(path):
    with open(path, "rb") as f:
        raw = f.read()
    msg = email.message_from_bytes(raw, policy=policy.default)
    defects = [type(d).__name__ for part in msg.walk() for d in part.defects]
    for _, value in msg.items():
        defects += [type(d).__name__ for d in getattr(value, "defects", [])]
    text = msg.get_body(preferencelist=("plain", "html"))
    html = msg.get_body(preferencelist=("html",))
    return {
        "defects": defects,
        "subject": str(msg["subject"] or ""),
        "from": addresses(msg, "from"),
        "replyTo": addresses(msg, "reply-to"),
        "text": text.get_content() if text is not None else None,
        "charset": text.get_content_charset() if text is not None else None,
        "transfer": str(text.get("content-transfer-encoding", "")) if text is not None else None,
        "html": html.get_content() if html is not None else None,
        "longestLine": max(len(line) for line in raw.split(b"\r\n")),
        "attachments": [[p.get_filename(), p.get_content_type()] for p in msg.iter_attachments()],
    }


if __name__ == "__main__":
    json.dump([read(path) for path in sys.argv[1:]], sys.stdout)

#!/usr/bin/python3
"""Converter speed: kalmora-cli rtf2html against Debian's unrtf --html on the same 5 MB body.

The body is made of paragraphs in the shape the rich-text control writes (fonts, colours, bold,
italic, umlauts, centred paragraphs, bullets) and, when kalmora-cli has the rtf-rewrite command,
passed through our own RTF writer first. Both programs run as processes on the same file,
interleaved, several rounds; the script prints MB/s for each and the median ratio.
Usage: bench/rtf2html_vs_unrtf.py BUILD_DIR
"""
import os
import subprocess
import sys
import tempfile
import time

HEADER = ("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}"
          "{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fnil\\fcharset0 Arial;}}\r\n"
          "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\r\n"
          "\\viewkind4\\uc1\\pard\\f0\\fs24 ")

PARAGRAPHS = [
    "Sehr geehrte Frau M\\'fcller, wir freuen uns \\b sehr\\b0 \\u252?ber Ihr Interesse an unserem Angebot.\\par\r\n",
    "\\cf1 Rot hervorgehoben\\cf0  und \\i kursiv\\i0  und \\ul unterstrichen\\ulnone  in \\f2 Arial\\f0 .\\par\r\n",
    "\\pard\\qc Zentrierte Zeile mit Gr\\'fc\\'dfen\\par\r\n\\pard ",
    "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 Punkt eins\\par\r\n"
    "\\pard ",
    "Preis:\\tab 19,90 \\'80 \\cf2 netto\\cf0  \\endash  Lieferung in 3 Tagen.\\par\r\n",
]


def make_body(path, size):
    parts = [HEADER]
    length = len(HEADER)
    i = 0
    while length < size:
        p = PARAGRAPHS[i % len(PARAGRAPHS)]
        parts.append(p)
        length += len(p)
        i += 1
    parts.append("}\r\n")
    with open(path, "wb") as f:
        f.write("".join(parts).encode("cp1252"))


def timed(command, path):
    start = time.perf_counter()
    with open(os.devnull, "wb") as sink:
        subprocess.run(command + [path], check=True, stdout=sink, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    cli = build + "/src/cli/kalmora-cli"
    with tempfile.TemporaryDirectory() as folder:
        body = os.path.join(folder, "body.kxr")
        make_body(body, 5 * 1024 * 1024)
        rewritten = os.path.join(folder, "written.kxr")
        with open(rewritten, "wb") as out:
            if subprocess.run([cli, "rtf-rewrite", body], stdout=out, stderr=subprocess.DEVNULL).returncode == 0:
                body = rewritten
                print("body written by Kalmora's RTF writer")
            else:
                print("body generated in the rich-text control's shape (no rtf-rewrite command)")
        megabytes = os.path.getsize(body) / (1024 * 1024)
        ratios = []
        for _ in range(3):
            ours = timed([cli, "rtf2html"], body)
            peer = timed(["unrtf", "--html"], body)
            ratios.append(peer / ours)
            print("round: Kalmora %.1f MB/s, unrtf %.1f MB/s" % (megabytes / ours, megabytes / peer))
        ratios.sort()
        print("ratio rtf2html: Kalmora / unrtf = %.1f (median of %d rounds, %.1f MB body)" %
              (ratios[len(ratios) // 2], len(ratios), megabytes))


if __name__ == "__main__":
    main()

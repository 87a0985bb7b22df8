#!/usr/bin/python3
"""Scripted mail server for the faults real servers will not produce on request.

Usage: fault_server.py SCENARIO LOG

Listens on 127.0.0.1 on a free port, prints "PORT n", serves one connection by the scenario and
exits. Each scenario line is one step:
  S: text        send text + CR LF
  C: regex       read one client line; it must match the regex as a whole
  DATA           read lines up to the lone "." line
  CRAM user pw   send a 334 challenge and check the RFC 2195 answer: 235 or 535
  SLEEP seconds  wait
  CLOSE          close the connection at once
  ACCEPT         close the connection (if still open) and serve the next one by the steps that follow
  FULL           (as the only step) accept nothing and keep the listen queue full, so that a
                 connect never completes; the server ends after 15 seconds
Every client line goes to LOG as it arrives; a mismatch writes "MISMATCH ..." and closes.
After the last step the server logs what the client still sends until it closes ("EXTRA ...").
Every wait is limited, so the server ends on its own within a minute.
"""
import base64
import hashlib
import hmac
import re
import socket
import sys
import time

LIMIT = 30  # seconds any single read may take


def main():
    scenario_path, log_path = sys.argv[1], sys.argv[2]
    with open(scenario_path, encoding="utf-8") as f:
        steps = [line.rstrip("\r\n") for line in f if line.strip()]
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    if steps == ["FULL"]:
        server.listen(0)
        port = server.getsockname()[1]
        fillers = []
        for _ in range(3):  # the queue holds one more than the backlog; further SYNs are dropped
            filler = socket.socket()
            filler.setblocking(False)
            try:
                filler.connect(("127.0.0.1", port))
            except BlockingIOError:
                pass
            fillers.append(filler)
        time.sleep(0.2)
        print("PORT", port, flush=True)
        time.sleep(15)
        return 0
    server.listen(1)
    print("PORT", server.getsockname()[1], flush=True)
    server.settimeout(LIMIT)
    log = open(log_path, "w", encoding="latin-1", newline="")
    try:
        conn, _ = server.accept()
    except socket.timeout:
        log.write("NO CONNECTION\n")
        return 1
    conn.settimeout(LIMIT)
    reader = conn.makefile("rb")

    def read_line():
        line = reader.readline()
        text = line.decode("latin-1").rstrip("\r\n")
        if line:
            log.write("C: " + text + "\n")
            log.flush()
        return line, text

    def send(text):
        conn.sendall(text.encode("latin-1") + b"\r\n")

    status = 0
    try:
        for n, step in enumerate(steps):
            if step.startswith("S: "):
                send(step[3:])
            elif step.startswith("C: "):
                line, text = read_line()
                if not line or not re.fullmatch(step[3:], text):
                    log.write("MISMATCH expected %s got %r\n" % (step[3:], text))
                    status = 1
                    break
            elif step == "DATA":
                while True:
                    line, text = read_line()
                    if not line or text == ".":
                        break
            elif step.startswith("CRAM "):
                _, user, password = step.split(" ", 2)
                challenge = b"<%d.%d@fault.test>" % (int(time.time()), 4711)
                send("334 " + base64.b64encode(challenge).decode())
                line, text = read_line()
                expected = user + " " + hmac.new(password.encode(), challenge, hashlib.md5).hexdigest()
                try:
                    answer = base64.b64decode(text).decode("latin-1")
                except Exception:
                    answer = None
                if answer == expected:
                    send("235 2.7.0 Authentication successful")
                else:
                    log.write("CRAM WRONG %r\n" % answer)
                    send("535 5.7.8 Authentication credentials invalid")
            elif step.startswith("SLEEP "):
                time.sleep(float(step[6:]))
            elif step == "CLOSE":
                conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
                if "ACCEPT" not in steps[n + 1:]:
                    break
                reader.close()
                conn.close()
            elif step == "ACCEPT":
                try:
                    reader.close()
                    conn.close()
                except OSError:
                    pass
                conn, _ = server.accept()
                conn.settimeout(LIMIT)
                reader = conn.makefile("rb")
                log.write("ACCEPT\n")
            else:
                log.write("BAD STEP %s\n" % step)
                status = 2
                break
        else:
            while True:
                line = reader.readline()
                if not line:
                    break
                log.write("EXTRA " + line.decode("latin-1").rstrip("\r\n") + "\n")
    except (socket.timeout, ConnectionError) as e:
        log.write("CONNECTION %s\n" % type(e).__name__)
    finally:
        log.write("END\n")
        log.close()
        try:
            reader.close()
            conn.close()
        except OSError:
            pass
        server.close()
    return status


if __name__ == "__main__":
    sys.exit(main())

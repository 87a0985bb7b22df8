#!/usr/bin/python3
"""POP3 test server: a private Debian dovecot instance, never the system service.

Usage: pop3_server.py FOLDER USER PASSWORD [--tls none|stls|implicit --cert PEM --key PEM]

Writes a configuration into FOLDER (loopback, a free port, a passwd-file user, an empty
mailbox), runs "dovecot -F" in the foreground, prints "PORT n" once the port answers and ends
dovecot on SIGTERM, or by itself after --lifetime seconds (default 900). Needs root, as
dovecot changes to its own users.
"""
import argparse
import os
import signal
import socket
import subprocess
import sys
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("folder")
    p.add_argument("user")
    p.add_argument("password")
    p.add_argument("--tls", default="none", choices=["none", "stls", "implicit"])
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--lifetime", type=float, default=900)
    a = p.parse_args()

    folder = os.path.abspath(a.folder)
    for sub in ("run", "state", "mail"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    os.chmod(folder, 0o755)
    os.chmod(os.path.join(folder, "mail"), 0o777)
    with open(os.path.join(folder, "passwd"), "w") as f:
        f.write("%s:%s\n" % (a.user, a.password))
    port = free_port()
    pop3_port = port if a.tls != "implicit" else 0
    pop3s_port = port if a.tls == "implicit" else 0
    ssl = "no"
    if a.tls != "none":
        ssl = "yes\nssl_cert = <%s\nssl_key = <%s" % (a.cert, a.key)
    conf = os.path.join(folder, "dovecot.conf")
    with open(conf, "w") as f:
        f.write("""base_dir = {d}/run
state_dir = {d}/state
log_path = {d}/dovecot.log
protocols = pop3
listen = 127.0.0.1
ssl = {ssl}
disable_plaintext_auth = no
auth_mechanisms = plain
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {d}/passwd
}}
userdb {{
  driver = static
  args = uid=nobody gid=nogroup home={d}/mail/%u
}}
mail_location = maildir:{d}/mail/%u
service pop3-login {{
  inet_listener pop3 {{
    port = {pop3}
  }}
  inet_listener pop3s {{
    port = {pop3s}
  }}
}}
service imap-login {{
  inet_listener imap {{
    port = 0
  }}
  inet_listener imaps {{
    port = 0
  }}
}}
""".format(d=folder, ssl=ssl, pop3=pop3_port, pop3s=pop3s_port))

    daemon = subprocess.Popen(["dovecot", "-F", "-c", conf])
    deadline = time.time() + 20
    while time.time() < deadline and daemon.poll() is None:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            break
        except OSError:
            time.sleep(0.1)
    else:
        sys.stderr.write(open(os.path.join(folder, "dovecot.log")).read() if os.path.exists(
            os.path.join(folder, "dovecot.log")) else "dovecot did not start\n")
        daemon.kill()
        return 1
    print("PORT", port, flush=True)

    def stop(*_):
        daemon.terminate()
        try:
            daemon.wait(10)
        except subprocess.TimeoutExpired:
            daemon.kill()
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGALRM, stop)
    signal.alarm(int(a.lifetime))
    daemon.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())

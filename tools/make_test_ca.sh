#!/usr/bin/env bash
# Makes a throw-away certificate authority and a server certificate for 127.0.0.1 and
# localhost in the given folder: ca.pem, server.pem, server.key. Used by the TLS tests.
set -euo pipefail
dir=$1
cd "$dir"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Kalmora Test CA" \
  -keyout ca.key -out ca.pem -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout server.key -out server.csr 2>/dev/null
printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
  -extfile server.ext -out server.pem 2>/dev/null
# A self-signed certificate for another name (mail.firma.test), as a company server may have one:
# self-signed.pem, self-signed.key.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=mail.firma.test/O=Firma GmbH" \
  -keyout self-signed.key -out self-signed.pem -addext "subjectAltName=DNS:mail.firma.test" 2>/dev/null

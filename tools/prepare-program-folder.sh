#!/usr/bin/env bash
# prepare-program-folder.sh PROGRAMMORDNER KALMORA-CLI
# Puts the settings file, the example message and the example group into the program folder,
# each only when it is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(cd "$1" && pwd)
cli=$2
example=$root/tools/example

mkdir -p "$program/Nachrichten" "$program/Empfänger"
if [ ! -e "$program/Kalmora.ini" ]; then
  # The example settings name the example message and group by their full paths.
  sed "s|@PROGRAM_DIR@|$program/|g" "$example/Kalmora.ini" >"$program/Kalmora.ini"
fi
for file in Willkommen.kbr Willkommen.kxr; do
  [ -e "$program/Nachrichten/$file" ] || cp "$example/Nachrichten/$file" "$program/Nachrichten/$file"
done
group=$program/Empfänger/Beispiel.dat
if [ ! -e "$group" ]; then
  "$cli" group create "$program/Empfänger" Beispiel Vorname Firma >/dev/null
  "$cli" group add "$group" "Name=Berg" "Vorname=Anna" "EMail Adresse=anna.berg@example.com" "Firma=Berg & Söhne" >/dev/null
  "$cli" group add "$group" "Name=Yilmaz" "Vorname=Deniz" "EMail Adresse=deniz.yilmaz@example.org" "Firma=Nordlicht GmbH" >/dev/null
  "$cli" group add "$group" "Name=Weber" "Vorname=Jonas" "EMail Adresse=j.weber@example.net" "Firma=" >/dev/null
fi

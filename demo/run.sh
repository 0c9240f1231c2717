#!/usr/bin/env bash
# Sends the demo messages one after another through the stand-in host and the
# plug-in, asking in the terminal. Usage: demo/run.sh BINDIR
# When standard input is no terminal, every question gets the end of input,
# which answers No, so the demo never waits.
set -uo pipefail

bin=${1:?usage: demo/run.sh BINDIR (the folder with postwarden-host and the plug-in)}
here=$(cd "$(dirname "$0")" && pwd)
host="$bin/postwarden-host"
if [ ! -x "$host" ]; then
  echo "demo: no stand-in host at $host" >&2
  exit 2
fi

if [ ! -t 0 ]; then
  echo "(Standard input is no terminal: every question is answered No.)"
  exec </dev/null
fi

cat <<'TEXT'
Postwarden demo. The data folder is demo/data: the mailbox Demo.mb holds three
signatures (営業部, 個人, Support), and Postwarden.xml allows
  営業部  -> zentreva.example, client-a.example
  個人    -> family.example
  Support -> every domain (none registered)
with the attachment keywords 添付 and 見積書 and the feeling keywords 結婚 and 退職.
Answer y (yes) to send anyway, anything else to stop.
TEXT

send() {
  local file=$1 expectation=$2
  echo
  echo "=== $file"
  echo "$expectation"
  "$host" --data "$here/data" --mailbox Demo.mb/ send "$here/messages/$file"
  local status=$?
  case $status in
    0) echo "--> sent" ;;
    1) echo "--> stopped" ;;
    *) echo "--> the host failed (status $status)" ;;
  esac
}

send 01-feeling.eml \
  "A proposal to hanako@family.example: the body holds the feeling keyword 結婚, so its
confirmation message comes up (送信する sends, 考え直す stops). The signature 個人
allows family.example, so nothing more is asked."
send 02-attachment-missing.eml \
  "A quotation that says 添付 and 見積書 but carries no file: one warning per keyword
(送信 sends, 中止 stops)."
send 03-attachment-present.eml \
  "The same quotation with the file attached: no attachment warning, and the signature
営業部 allows client-a.example. Goes without a question."
send 04-signature-held-back.eml \
  "Signed 営業部, sent to client-a.example with suzuki@competitor.example in Cc:
competitor.example is not allowed for that signature and is named."
send 05-signature-allowed.eml \
  "Signed Support, which has no registered domains: every recipient is allowed.
Goes without a question."

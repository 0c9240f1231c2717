#!/usr/bin/env bash
# Makes the demo's data folder and messages from the UTF-8 texts below. The
# results are committed; run this again only to change them.
#   data/Postwarden.xml, data/Demo.mb/$$$*.txt   Shift_JIS (code page 932), CR LF
#   messages/*.eml                               ISO-2022-JP bodies, MIME-encoded headers
set -euo pipefail
cd "$(dirname "$0")"

sjis() { iconv -f UTF-8 -t CP932; }
jis() { iconv -f UTF-8 -t ISO-2022-JP; }
crlf() { sed 's/$/\r/'; }
# A header word in ISO-2022-JP as mailers write it.
word() { printf '=?ISO-2022-JP?B?%s?=' "$(printf '%s' "$1" | jis | base64 -w0)"; }

rm -rf data messages
mkdir -p data/Demo.mb messages

sales=$'--\n株式会社ゼントレヴァ 営業部\n山田 太郎'
private=$'--\nやまだ たろう'
support=$'--\nZentreva Support Desk'
printf '%s\n' "$sales" | crlf | sjis >'data/Demo.mb/$$$00001営業部.txt'
printf '%s\n' "$private" | crlf | sjis >'data/Demo.mb/$$$00002個人.txt'
printf '%s\n' "$support" | crlf | sjis >'data/Demo.mb/$$$00003Support.txt'

# As the settings dialog saves it: every line ends in CR LF, the CR written as
# a character reference.
signText() { printf '%s\n' "$1" | sed 's/$/\&#13;/'; }
{
  printf '<?xml version="1.0" encoding="Shift_JIS"?><config_root>'
  printf '<config_group_of_sign>'
  printf '<sign name="営業部">'
  signText "$sales"
  printf '<domain>zentreva.example</domain><domain>client-a.example</domain></sign>'
  printf '<sign name="個人">'
  signText "$private"
  printf '<domain>family.example</domain></sign>'
  printf '<sign name="Support">'
  signText "$support"
  printf '</sign>'
  printf '</config_group_of_sign>'
  printf '<config_group_of_attachfile>'
  printf '<keyword_of_attachfile>添付</keyword_of_attachfile><keyword_of_attachfile>見積書</keyword_of_attachfile>'
  printf '</config_group_of_attachfile>'
  printf '<config_group_of_custmized>'
  printf '<keyword_of_custmized>結婚<message_of_custmized>%s</message_of_custmized></keyword_of_custmized>' \
    '結婚の申し込みが含まれています。本当に送信しますか？'
  printf '<keyword_of_custmized>退職<message_of_custmized>%s</message_of_custmized></keyword_of_custmized>' \
    '退職の話が含まれています。上司への相談は済みましたか？'
  printf '</config_group_of_custmized></config_root>'
} | sjis >data/Postwarden.xml

# message FILE "To" "Cc" "Subject" BODY
message() {
  local file=$1 to=$2 cc=$3 subject=$4 body=$5
  {
    printf 'From: %s <yamada@zentreva.example>\n' "$(word '山田 太郎')"
    printf 'To: %s\n' "$to"
    [ -z "$cc" ] || printf 'Cc: %s\n' "$cc"
    printf 'Subject: %s\n' "$(word "$subject")"
    printf 'Date: Tue, 01 Apr 2025 10:00:00 +0900\n'
    printf 'MIME-Version: 1.0\n'
    printf 'Content-Type: text/plain; charset="ISO-2022-JP"\n'
    printf 'Content-Transfer-Encoding: 7bit\n\n'
    printf '%s\n' "$body" | jis
  } >"messages/$file"
}

tanaka="$(word '田中 一郎') <tanaka@client-a.example>"
quote=$'株式会社クライアントA\n田中様\n\nいつもお世話になっております。ゼントレヴァの山田です。\nご依頼の見積書を添付いたしますので、ご確認ください。\n\n'

message 01-feeling.eml "$(word '佐藤 花子') <hanako@family.example>" "" '大切なお話' \
  $'花子さん\n\nずっと言えなかったことがあります。\n僕と結婚してください。\n\n'"$private"

message 02-attachment-missing.eml "$tanaka" "" 'お見積りの件' "$quote$sales"

message 04-signature-held-back.eml "$tanaka" "suzuki@competitor.example" '新製品のご案内' \
  $'田中様\n\n新製品のご案内をお送りします。\n\n'"$sales"

message 05-signature-allowed.eml "anyone@example.org" "" 'Re: お問い合わせ' \
  $'お問い合わせありがとうございます。\n担当者より追ってご連絡いたします。\n\n'"$support"

# A message with a file attached: the attachment check stays silent.
{
  printf 'From: %s <yamada@zentreva.example>\n' "$(word '山田 太郎')"
  printf 'To: %s\n' "$tanaka"
  printf 'Subject: %s\n' "$(word 'お見積りの件（再送）')"
  printf 'Date: Tue, 01 Apr 2025 10:05:00 +0900\n'
  printf 'MIME-Version: 1.0\n'
  printf 'Content-Type: multipart/mixed;\n boundary="----=_NextPart_Postwarden_0001"\n\n'
  printf 'This is a multi-part message in MIME format.\n\n'
  printf -- '------=_NextPart_Postwarden_0001\n'
  printf 'Content-Type: text/plain; charset="ISO-2022-JP"\n'
  printf 'Content-Transfer-Encoding: 7bit\n\n'
  printf '%s\n' "$quote$sales" | jis
  printf '\n------=_NextPart_Postwarden_0001\n'
  printf 'Content-Type: text/plain; name="%s"\n' "$(word '見積書.txt')"
  printf 'Content-Transfer-Encoding: base64\n'
  printf 'Content-Disposition: attachment; filename="%s"\n\n' "$(word '見積書.txt')"
  printf '見積書\r\n品名: 業務用ソフトウェア\r\n金額: 100,000円\r\n' | sjis | base64 -w 76
  printf '\n------=_NextPart_Postwarden_0001--\n'
} >messages/03-attachment-present.eml

#!/usr/bin/env bash
# The outgoing run against peer tools on the same data, each as a whole process:
# the stand-in host's `send` beside `grep -F -c -f` (W2), one `iconv` pass over
# the source (W3, W3b) and `xmllint --noout` (the settings file). Prints the
# medians of wall-clock and of CPU time (user + system, steadier on a busy
# machine), the median of the pair-by-pair ratios and the peak memory.
# A warm send is one after the first in the same process, as the mail client
# sends all but its first message of a session: the host sends the message
# once, then 1 + WARM times (default 4), and the difference over WARM is one
# warm send, process start and the first send taken out.
# RUNS=n sets the runs per pair (default 7).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake --preset bench >/dev/null
cmake --build --preset bench -j 2 >/dev/null
bin=build/bench/bin
work=build/bench/workloads
if [ ! -f "$work/.complete" ]; then
  rm -rf "$work"
  "$bin/postwarden-workloads" "$work"
  touch "$work/.complete"
fi

runs=${RUNS:-7}
export LC_ALL=C.UTF-8
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Runs a command once; prints "wall_seconds peak_kB cpu_seconds". Its output
# is dropped. A command that dies or ends with an exit status other than those
# that mean it did its work stops the comparison: its time would mean nothing.
# DONE lists those statuses, separated by spaces (default "0").
measure() {
  local start end status
  start=$EPOCHREALTIME
  /usr/bin/time -v -o "$tmp/time" "$@" >/dev/null 2>"$tmp/err" </dev/null || true
  end=$EPOCHREALTIME
  if grep -q 'terminated by signal' "$tmp/time"; then
    echo "compare-peers: $1 died: $(grep 'terminated by signal' "$tmp/time")" >&2
    exit 1
  fi
  status=$(awk -F': ' '/Exit status/ { print $2 }' "$tmp/time")
  if [[ " ${DONE:-0} " != *" $status "* ]]; then
    echo "compare-peers: $* ended with status ${status:-unknown}:" >&2
    head -c 2000 "$tmp/err" >&2
    exit 1
  fi
  awk -v s="$start" -v e="$end" -F': ' '
    /User time/ { cpu += $2 }
    /System time/ { cpu += $2 }
    /Maximum resident set size/ { peak = $2 }
    END { printf "%.6f %d %.2f\n", e - s, peak, cpu }' "$tmp/time"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The host's send on a workload, as the words of one command; with a second
# argument n the message goes n times in the one process.
send() {
  cmd=("$bin/postwarden-host" --plugin "$bin/libpostwarden.so" --data "$work/$1/data" --mailbox mailbox/ send)
  for ((k = 0; k < ${2:-1}; k++)); do cmd+=("$work/$1/message.eml"); done
}

warm_sends=${WARM:-4}

# pair LABEL WORKLOAD PEER... : the host's send and the peer, alternately.
pair() {
  local label=$1 workload=$2
  shift 2
  : >"$tmp/ours"
  : >"$tmp/peer"
  : >"$tmp/ratio"
  for ((i = 0; i < runs; i++)); do
    send "$workload"
    ours_line=$(DONE="0 1" measure "${cmd[@]}")
    peer_line=$(DONE="$peer_done" measure "$@")
    read -r ours oursPeak oursCpu <<<"$ours_line"
    read -r peer peerPeak peerCpu <<<"$peer_line"
    echo "$ours $oursPeak $oursCpu" >>"$tmp/ours"
    echo "$peer $peerPeak $peerCpu" >>"$tmp/peer"
    awk -v a="$ours" -v b="$peer" 'BEGIN { printf "%.6f\n", a / b }' >>"$tmp/ratio"
  done
  local sourceKb
  sourceKb=$(( $(stat -c %s "$work/$workload/message.eml") / 1024 ))
  printf '%-26s ours %8.4f s  peer %8.4f s  ratio %7.2f   peak ours %7d kB (%.1f x source)  peer %7d kB\n' \
    "$label" "$(cut -d' ' -f1 "$tmp/ours" | median)" "$(cut -d' ' -f1 "$tmp/peer" | median)" \
    "$(median <"$tmp/ratio")" "$(cut -d' ' -f2 "$tmp/ours" | median)" \
    "$(awk -v p="$(cut -d' ' -f2 "$tmp/ours" | median)" -v s="$sourceKb" 'BEGIN { print (s ? p / s : 0) }')" \
    "$(cut -d' ' -f2 "$tmp/peer" | median)"
  printf '%-26s cpu  %8.2f s  peer %8.2f s  ratio %7.2f\n' "" \
    "$(cut -d' ' -f3 "$tmp/ours" | median)" "$(cut -d' ' -f3 "$tmp/peer" | median)" \
    "$(awk -v a="$(cut -d' ' -f3 "$tmp/ours" | median)" -v b="$(cut -d' ' -f3 "$tmp/peer" | median)" \
      'BEGIN { print (b > 0 ? a / b : 0) }')"
}

# warm_pair LABEL WORKLOAD PEER... : one warm send against the peer, the
# host's single send, its 1 + WARM sends and the peer taken in turn.
warm_pair() {
  local label=$1 workload=$2
  shift 2
  : >"$tmp/warm"
  : >"$tmp/peer"
  : >"$tmp/ratio"
  : >"$tmp/peak"
  for ((i = 0; i < runs; i++)); do
    send "$workload"
    one_line=$(DONE="0 1" measure "${cmd[@]}")
    send "$workload" $((warm_sends + 1))
    many_line=$(DONE="0 1" measure "${cmd[@]}")
    peer_line=$(DONE="$peer_done" measure "$@")
    read -r one _ _ <<<"$one_line"
    read -r many manyPeak _ <<<"$many_line"
    read -r peer _ _ <<<"$peer_line"
    awk -v a="$many" -v b="$one" -v n="$warm_sends" 'BEGIN { printf "%.6f\n", (a - b) / n }' >>"$tmp/warm"
    echo "$peer" >>"$tmp/peer"
    echo "$manyPeak" >>"$tmp/peak"
    awk -v a="$many" -v b="$one" -v n="$warm_sends" -v p="$peer" 'BEGIN { printf "%.6f\n", (a - b) / n / p }' \
      >>"$tmp/ratio"
  done
  local sourceKb
  sourceKb=$(( $(stat -c %s "$work/$workload/message.eml") / 1024 ))
  printf '%-26s warm %8.4f s  peer %8.4f s  ratio %7.2f   peak of %d sends %7d kB (%.1f x source)\n' \
    "$label" "$(median <"$tmp/warm")" "$(median <"$tmp/peer")" "$(median <"$tmp/ratio")" \
    $((warm_sends + 1)) "$(median <"$tmp/peak")" \
    "$(awk -v p="$(median <"$tmp/peak")" -v s="$sourceKb" 'BEGIN { print (s ? p / s : 0) }')"
}

# alone LABEL WORKLOAD: the host's send by itself, median seconds; and a warm
# send of it, as warm_pair takes it.
alone() {
  : >"$tmp/ours"
  : >"$tmp/warm"
  for ((i = 0; i < runs; i++)); do
    send "$2"
    one_line=$(DONE="0 1" measure "${cmd[@]}")
    echo "$one_line" >>"$tmp/ours"
    send "$2" $((warm_sends + 1))
    many_line=$(DONE="0 1" measure "${cmd[@]}")
    read -r one _ _ <<<"$one_line"
    read -r many _ _ <<<"$many_line"
    awk -v a="$many" -v b="$one" -v n="$warm_sends" 'BEGIN { printf "%.6f\n", (a - b) / n }' >>"$tmp/warm"
  done
  local t w
  t=$(cut -d' ' -f1 "$tmp/ours" | median)
  w=$(median <"$tmp/warm")
  printf '%-26s ours %8.4f s  cpu %6.2f s  peak %7d kB  warm %8.4f s\n' "$1" "$t" \
    "$(cut -d' ' -f3 "$tmp/ours" | median)" "$(cut -d' ' -f2 "$tmp/ours" | median)" "$w"
  echo "$t" >"$tmp/alone-$2"
  echo "$w" >"$tmp/warm-$2"
}

# single LABEL WORKLOAD: the host's send by itself, median seconds.
single() {
  : >"$tmp/ours"
  send "$2"
  for ((i = 0; i < runs; i++)); do DONE="0 1" measure "${cmd[@]}" >>"$tmp/ours"; done
  local t
  t=$(cut -d' ' -f1 "$tmp/ours" | median)
  printf '%-26s ours %8.4f s  cpu %6.2f s  peak %7d kB\n' "$1" "$t" "$(cut -d' ' -f3 "$tmp/ours" | median)" \
    "$(cut -d' ' -f2 "$tmp/ours" | median)"
}

echo "runs per figure: $runs (medians)"
# The statuses after which a peer has done its work: grep -c ends with 1 when no line matched.
peer_done="0 1"
pair "W1 send / grep -F" W1 grep -F -c -f "$work/W1/keywords.txt" "$work/W1/body.txt"
pair "W2 send / grep -F" W2 grep -F -c -f "$work/W2/keywords.txt" "$work/W2/body.txt"
warm_pair "W2 warm send / grep -F" W2 grep -F -c -f "$work/W2/keywords.txt" "$work/W2/body.txt"
peer_done="0"
pair "W3 send / iconv" W3 iconv -f ISO-2022-JP -t UTF-16LE "$work/W3/message.eml"
warm_pair "W3 warm send / iconv" W3 iconv -f ISO-2022-JP -t UTF-16LE "$work/W3/message.eml"
pair "W3b send / iconv" W3b iconv -f ISO-2022-JP -t UTF-16LE "$work/W3b/message.eml"
warm_pair "W3b warm send / iconv" W3b iconv -f ISO-2022-JP -t UTF-16LE "$work/W3b/message.eml"

: >"$tmp/load"
: >"$tmp/lint"
: >"$tmp/ratio"
for ((i = 0; i < runs; i++)); do
  ours_line=$(measure "$bin/postwarden-load-settings" "$work/W2/data/Postwarden.xml")
  peer_line=$(measure xmllint --noout "$work/W2/data/Postwarden.xml")
  read -r ours _ _ <<<"$ours_line"
  read -r peer _ _ <<<"$peer_line"
  echo "$ours" >>"$tmp/load"
  echo "$peer" >>"$tmp/lint"
  awk -v a="$ours" -v b="$peer" 'BEGIN { printf "%.6f\n", a / b }' >>"$tmp/ratio"
done
printf '%-26s ours %8.4f s  peer %8.4f s  ratio %7.2f\n' "W2 settings / xmllint" \
  "$(median <"$tmp/load")" "$(median <"$tmp/lint")" "$(median <"$tmp/ratio")"

for n in 100 1000 10000; do alone "W2, $n keywords a check" "W2k$n"; done
awk -v a="$(cat "$tmp/alone-W2k10000")" -v b="$(cat "$tmp/alone-W2k100")" \
  'BEGIN { printf "%-26s %.2f\n", "curve 10,000 / 100", a / b }'
awk -v a="$(cat "$tmp/warm-W2k10000")" -v b="$(cat "$tmp/warm-W2k100")" \
  'BEGIN { printf "%-26s %.2f\n", "warm curve 10,000 / 100", a / b }'

runs=1
single "2,001-char keyword, 10 MB" long-keyword
single "20,001-char boundary, 5 MB" long-boundary

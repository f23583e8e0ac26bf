#!/usr/bin/env bash
# Measures the processor time a running process spends, in percent of one
# core, over SECONDS of wall time: the whole process and each of its threads,
# with each thread's voluntary wake-ups (context switches) in that time.
#
# usage: idle_cpu.sh PID [SECONDS]
set -euo pipefail
pid=$1
seconds=${2:-10}
ticks=$(getconf CLK_TCK)

# One line per thread: id, name, processor ticks (user + system), wake-ups.
sample() {
  for task in /proc/"$pid"/task/*; do
    local stat name
    stat=$(<"$task/stat") || continue
    name=${stat#*(}
    name=${name%)*}
    read -r -a fields <<<"${stat##*) }"
    echo "${task##*/} ${name// /_} $((fields[11] + fields[12])) \
$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status")"
  done
}

before=$(sample)
sleep "$seconds"
after=$(sample)
awk -v seconds="$seconds" -v ticks="$ticks" '
  NR == FNR { cpu[$1] = $3; wake[$1] = $4; next }
  ($1 in cpu) {
    used = ($3 - cpu[$1]) / ticks
    total += used
    printf "  thread %-16s %6.2f %%  %6d wake-ups\n", $2, 100 * used / seconds, $4 - wake[$1]
  }
  END { printf "process: %.2f %% of a core over %s s\n", 100 * total / seconds, seconds }
' <(echo "$before") <(echo "$after")

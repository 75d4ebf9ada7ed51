#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A whole session of Brindlow by keyboard under the Orca screen reader, on a private desktop
# (tests/orca/desktop.sh), in a fresh data folder holding tests/orca/Budget.dta. What Orca said
# is compared with tests/orca/session.expected, and every result sentence of the session must
# be in it, in order; Exit with Save must end the program with the session's changes saved.
#   tests/orca/session.sh BRINDLOW            run and compare; exit 1 with the difference
#   tests/orca/session.sh --update BRINDLOW   run and write session.expected from what was said
# KEEP_SESSION=1 keeps the run's folder (transcript as said and as compared, Orca's log) even
# when the run passes; a failing run always keeps it.
# Runs as root too (as CI does): every program gets the private HOME, never root's own.
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/orca/desktop.sh
. "$here/desktop.sh"

update=
[ "${1:-}" = --update ] && { update=1; shift; }
[ $# -eq 1 ] || { echo "usage: $0 [--update] BRINDLOW" >&2; exit 2; }
brindlow=$(realpath "$1")
[ -x "$brindlow" ] || { echo "session: no program at $1" >&2; exit 2; }
expected=$here/session.expected

work=$(mktemp -d "${TMPDIR:-/tmp}/brindlow-orca.XXXXXX")
trap 'desktop_stop' EXIT
desktop_start "$work" || exit 1
budget=$work/budget
mkdir "$budget"
cp "$here/Budget.dta" "$budget/"
# The file dialog opens in the home folder, where a downloaded statement would be.
cp "$here/../data/statements/ofx1-checking.ofx" "$HOME/"

# One step: press KEY, wait until Orca has said something matching REGEX, then until it has
# been quiet for half a second (what it says after the key belongs to this step). A step whose
# words do not come ends the session there.
press() {
  step "$1"
  key "$1"
  heard "$2" || abandon "$1" "$2"
  quiet 0.5
}

# Types TEXT, each character echoed by Orca; the step ends with the last one's echo.
typed() {
  step "type $1"
  type_text "$1"
  heard "^${1: -1} \$" || abandon "type $1" "${1: -1}"
  quiet 0.5
}

abandon() {
  status="after \"$1\", Orca did not say /$2/ within 20 s"
  finish
}

# What varies from run to run is made the same:
# - a result is said as a notification, which Orca may get before or after the focus change of
#   the same key (the window that a dialog's closing activates, say): within its step it is
#   put last;
# - today's date and this month (history times, the Spending report's month), and the
#   temporary folder.
normalised() {
  local day month
  day=$(date '+%-d %B %Y') month=$(date '+%B %Y')
  awk '/^## / { printf "%s", later; later = ""; print; next }
       /^notification / { later = later $0 "\n"; next }
       { print }
       END { printf "%s", later }' |
    sed -e "s|$work|<tmp>|g" \
      -e "s/$day, [0-9][0-9]:[0-9][0-9]/<today>, <time>/g" -e "s/$day/<today>/g" \
      -e "s/$month/<this month>/g"
}

# Every result of the session, in the order of its commands.
results=(
  "Shared 500 over 5 categories."
  "Food: 457. 152 left."
  "Car: 182. 52 left."
  "Phone: 88. Deposit complete."
  "Food: 397. Expense complete."
  "Renamed Car to Transport."
  "Undone: Rename."
  "Redone: Rename."
  "Totals period: Monthly."
  "Import of 4 lines."
)

# Ends the program if it still runs and stops the desktop; then checks what Orca said and what
# was saved, and exits.
finish() {
  local missing
  if ! ended $program; then
    kill -TERM $program
    wait $program
  fi
  desktop_stop
  transcript >"$work/said.raw"
  normalised <"$work/said.raw" >"$work/said"

  missing=$(printf '%s\n' "${results[@]}" | awk 'NR == FNR { want[++n] = "notification " $0; next }
    i < n && $0 == want[i + 1] { i++ }
    END { for (j = i + 1; j <= n; j++) print substr(want[j], 14) }' - "$work/said")
  [ "$status" != ok ] || [ -z "$missing" ] || status="results not said, or out of order:
$missing"
  # Exit with Save kept the session: Transport, the totals Monthly, the import.
  if [ "$status" = ok ]; then
    grep -q '^Transport' "$budget/Budget.dta" &&
      [ "$(sed -n 2p "$budget/Budget.dta")" = $' 3.05000000000000E+0001\r' ] &&
      [ -s "$budget/Import.lines" ] || status="Budget.dta or Import.lines does not hold the session"
  fi

  if [ -n "$update" ] && [ "$status" = ok ]; then
    cp "$work/said" "$expected"
    echo "session: wrote $expected"
  elif [ -z "$update" ] && ! diff -u "$expected" "$work/said" >"$work/said.diff"; then
    cat "$work/said.diff"
    [ "$status" = ok ] && status="Orca said something else than tests/orca/session.expected (diff above)"
  fi
  if [ "$status" = ok ]; then
    if [ -n "${KEEP_SESSION:-}" ]; then echo "session: the run's folder is $work"; else rm -rf "$work"; fi
    [ -n "$update" ] || echo "session: Orca said what was expected"
    exit 0
  fi
  echo "session: $status" >&2
  [ -s "$work/brindlow.out" ] && { echo "session: the program's output:" >&2; tail -n 20 "$work/brindlow.out" >&2; }
  echo "session: the whole transcript, Orca's log and the program's output are in $work" >&2
  exit 1
}

status=ok
step "start"
(cd "$budget" && exec "$brindlow") >"$work/brindlow.out" 2>&1 &
program=$!
heard 'Exit push button' 60 || abandon start 'Exit push button'
quiet 0.5

# The start window
press Tab 'Continue push button'
press space 'Exit with Save push button'

# A deposit shared over all categories, reached through the whole tab order
press Tab 'table with'
press Tab 'Add push button'
press Tab 'Move Up push button'
press Tab 'Delete push button'
press Tab 'Period Weekly'
press Tab 'Deposit push button'
press space 'Enter amount of deposit'
typed 500
press Return 'All Categories'
press space 'Shared 500'

# A deposit by hand in three parts
for k in Tab Tab Tab Tab; do press $k 'push button|Period'; done
press Tab 'Deposit push button'
press space 'Enter amount of deposit'
typed 300
press Return 'All Categories'
press Down 'Selected Categories'
press space 'Balance To Distribute'
give() {  # give NEXT_ROW_KEY CATEGORY AMOUNT RESULT
  press "$1" "$2"
  press shift+Tab 'Exit with Save push button'
  press shift+Tab 'Highlight a category'
  press space 'Enter deposit to category|Enter expense to category'
  typed "$3"
  press Return "$4"
}
give Down Food 148 'left\.'
give Down Car 100 'left\.'
give Down Phone 52 'Deposit complete\.'

# An expense from one category
for k in Tab Tab Tab Tab Tab; do press $k 'push button|Period'; done
press Tab 'Expense push button'
press space 'Enter total expense'
typed 60
press Return 'Balance To Distribute'
press Up Car
give Up Food 60 'Expense complete\.'

# Rename, undo, redo
press Down Car
press Tab 'Add push button'
press Down 'Delete push button'
press Down 'Rename push button'
press space 'Enter new category name'
typed Transport
press Return 'Renamed Car to Transport\.'
press ctrl+z 'Undone: Rename\.'
press ctrl+y 'Redone: Rename\.'

# The period of the totals
for k in 'Move Down' Expense Deposit; do press shift+Tab "$k push button"; done
press shift+Tab 'Period Weekly'
press space '.'
for k in Deposit Expense 'Move Down' Rename; do press Tab "$k push button"; done
press Tab 'Changes the period of the totals'
press Down 'Bi-Weekly'
press Down 'Monthly'
press space 'Totals period: Monthly\.'

# The report windows, each closed by Escape
press alt+r 'History'
press h 'Brindlow: History frame'
press Tab '^tab $'
press Tab 'History\.'
press Down '[0-9]:[0-9][0-9]'
press Escape 'Budget Data frame'
press alt+r 'History'
press e 'Brindlow: Envelopes frame'
press Escape 'Budget Data frame'
press alt+r 'History'
press s 'Brindlow: Spending frame'
press Tab 'Export the month'
press Escape 'Budget Data frame'

# A bank statement: every line an envelope, typed by its first letter
press alt+b 'Import Statement'
press i 'File name'
typed ofx1-checking.ofx
press Return 'Statement lines'
press f '^f $'
press Down 'ACME PAYROLL'
press Down 'Smith'
press r '^r $'
press Down 'Transfer to savings'
press p '^p $'
press Return 'Import of 4 lines'

# Exit with Save ends the program
step "alt+e"
key alt+e
within 200 ended $program
quiet 0.5
if ended $program; then
  wait $program
  code=$?
  [ $code -eq 0 ] || status="the program ended with code $code"
else
  status="Exit with Save did not end the program"
fi
finish

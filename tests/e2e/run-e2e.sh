#!/usr/bin/env bash
# Works the built program under a real X server with the keyboard, as a user would,
# and checks the database and the window titles after each step.
# Usage: run-e2e.sh <build folder> [screenshot folder]
set -euo pipefail
# The run reads the program's accessibility tree as a screen reader does, over AT-SPI: on a
# session bus of its own, whose accessibility bus keeps its socket in a folder of the run's
# own, so that two runs on one machine never meet, and whose settings (a screen reader runs)
# stay in memory, out of the user's own.
if [ -z "${BUDGETING_E2E_BUS_DIR:-}" ]; then
  bus_dir=$(mktemp -d /tmp/budgeting-e2e-bus.XXXXXX)
  BUDGETING_E2E_BUS_DIR=$bus_dir XDG_RUNTIME_DIR=$bus_dir XDG_CONFIG_HOME=$bus_dir/config \
    XDG_CACHE_HOME=$bus_dir/cache GSETTINGS_BACKEND=memory exec dbus-run-session -- bash "$0" "$@"
fi
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: run-e2e.sh <build folder> [screenshot folder]}" && pwd)
shots=${2:-}
[ -z "$shots" ] || mkdir -p "$shots"
work=$(mktemp -d /tmp/budgeting-e2e.XXXXXX)
db="$work/e2e.db"
pids=()
xvfb_pid=""
openbox_pid=""

finish() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work" "$BUDGETING_E2E_BUS_DIR"
}
trap finish EXIT

fail() {
  echo "e2e: FAILED: $*" >&2
  echo "e2e: display ${DISPLAY:-(none)}" >&2
  echo "e2e: visible windows: $(visible_titles | paste -sd '|')" >&2
  process_state "the X server" "$xvfb_pid"
  process_state "the window manager" "$openbox_pid"
  show_log "the X server's log" "$work/xvfb.log"
  show_log "the window manager's log" "$work/openbox.log"
  show_log "the program's output" "$work/program.log"
  exit 1
}

# process_state <what> <pid>: whether a helper process still runs, and how it ended if not.
process_state() {
  local what=$1 pid=$2 status
  if [ -z "$pid" ]; then
    echo "e2e: $what: not started" >&2
  elif kill -0 "$pid" 2>/dev/null; then
    echo "e2e: $what (pid $pid): running" >&2
  else
    wait "$pid" 2>/dev/null && status=0 || status=$?
    echo "e2e: $what (pid $pid): exited with status $status" >&2
  fi
}

show_log() {
  echo "e2e: $1:" >&2
  if [ -s "$2" ]; then sed 's/^/    /' "$2" >&2; else echo "    (empty)" >&2; fi
}

step() { echo "e2e: $*"; }

visible_titles() {
  xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null || true
}

# wait_until <what> <command...>: polls for up to 60 s; the machine may be busy.
wait_until() {
  local what=$1; shift
  local tries=300
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "timed out waiting for $what"
    sleep 0.2
  done
}

active_is() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]; }

# expect_window <exact title>: waits until that window is the active one.
expect_window() {
  wait_until "the active window \"$1\"" active_is "$1"
  sleep 0.3
}

sql() { sqlite3 -batch -noheader "$db" "$1"; }

sql_is() { [ "$(sql "$1")" = "$2" ]; }

# expect_sql <query> <expected output>
expect_sql() {
  wait_until "the database to answer \"$2\" to: $1" sql_is "$1" "$2"
}

keys() { xdotool key --delay 120 "$@"; }

typed() { xdotool type --delay 40 "$1"; }

# pick <text>: chooses in a list by typing; the pause ends the previous search first.
pick() {
  sleep 1
  typed "$1"
  sleep 0.3
}

# The X server picks a free display itself and writes its number on a pipe:
# two runs on one machine never race for the same one. -noreset keeps the server from
# regenerating when its last client leaves: the probe below is such a client, and a window
# manager connecting during the reset can lose its display.
start_display() {
  local fifo="$work/displayfd" n
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$fifo" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  read -r -t 60 n <"$fifo" || fail "the X server did not give its display number"
  export DISPLAY=":$n"
  wait_until "the X server $DISPLAY" xdpyinfo
  start_window_manager || {
    echo "e2e: the window manager ended before it was ready; starting it once more" >&2
    show_log "the window manager's log" "$work/openbox.log"
    start_window_manager || fail "the window manager did not become ready"
  }
}

# start_window_manager: starts openbox and waits until it manages the screen, or until it ends.
start_window_manager() {
  openbox >"$work/openbox.log" 2>&1 &
  openbox_pid=$!
  pids+=("$openbox_pid")
  local tries=300
  until window_manager_ready; do
    kill -0 "$openbox_pid" 2>/dev/null || return 1
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "timed out waiting for the window manager"
    sleep 0.2
  done
}

# The window manager is ready when the root window names its check window and that window
# carries the manager's own name: a stale property of an earlier manager does not count.
window_manager_ready() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q '"Openbox"'
}

# The accessibility bus, started as a desktop starts it, and marked as a screen reader
# marks it when it runs: a program started after that offers its accessibility tree.
start_accessibility() {
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress >/dev/null || fail "the accessibility bus did not start"
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status ScreenReaderEnabled '<true>' >/dev/null \
    || fail "the accessibility bus cannot be told that a screen reader runs"
}

# What a screen reader hears of the windows titled $1: "role<TAB>name" lines (heard.py).
heard() { /usr/bin/python3 "$source_dir/tests/e2e/heard.py" Budgeting "$1" 2>>"$work/heard.log"; }

heard_has() {
  local title=$1 line; shift
  heard "$title" >"$work/heard.txt" || return 1
  for line in "$@"; do grep -qxF -- "$line" "$work/heard.txt" || return 1; done
}

# hears <window title> <"role<TAB>name">...: waits until a screen reader hears each of them in that window.
hears() {
  local title=$1 tries=150; shift
  until heard_has "$title" "$@"; do
    tries=$((tries - 1))
    if [ "$tries" -le 0 ]; then
      echo "e2e: heard in \"$title\":" >&2
      sed 's/^/    /' "$work/heard.txt" >&2
      local line
      for line in "$@"; do grep -qxF -- "$line" "$work/heard.txt" || echo "e2e: not heard: $line" >&2; done
      show_log "the accessibility reader's errors" "$work/heard.log"
      fail "a screen reader does not hear what the window \"$title\" shows"
    fi
    sleep 0.4
  done
}

tab=$'\t'

make_database() {
  sqlite3 "$db" < "$source_dir/db/schema-sqlite.sql"
  sqlite3 "$db" < "$source_dir/db/demo.sql"
  # An income account whose whole name stands inside names listed before it
  # (Domestic Sales, Export Sales): typed whole, it is the one stored.
  sql "insert into aaccountmaster (CompanyID, AccountID, accountcode, accountdesc, groupid, currencyid)
       values (1, 1027, 'SAL-04', 'Sales', 11, 1)"
  token=$(sed -n 's/^access_token=//p' "$source_dir/config/budgeting.ini" | head -n 1)
  (umask 077; printf '[database]\ndriver=sqlite\npath=e2e.db\n\n[session]\naccess_token=%s\n' "$token" >"$work/budgeting.ini")
}

# start_program [user]: as the launcher does, user 1 (admin) unless another is named.
start_program() {
  local user=${1:-1}
  sql "update ausers set logedon = 1 where companyid = 1 and userid = $user"
  # The command line the launcher builds: company, two unused fields, user, date, token.
  mkdir -p "$work/home"
  HOME="$work/home" BUDGETING_CONFIG="$work/budgeting.ini" XDG_CONFIG_HOME="$work/config" \
    "$build/suite/budget/budgeting" \
    "1:0:0:$user:$(date +%d/%m/%Y):$token" >"$work/program.log" 2>&1 &
  pids+=($!)
}

# shot <name>: the active window with its frame, when screenshots were asked for.
shot() {
  [ -n "$shots" ] || return 0
  sleep 0.6
  import -silent -frame -window "$(xdotool getactivewindow)" "$shots/$1.png"
}

caption="Orvane Budgeting  - ACME TRADERS  - Head Office - ( admin ) - $(date +%d/%m/%Y)"

choose_department() {
  expect_window "Select Department"
  shot department-dialog
  keys Return
  expect_window "$caption"
  shot main-window
}

# Tables and columns of one kind of head: budget or target.
kind_tables() {
  case $1 in
    Budget) master=budgetmaster code=BudgetCode head=BudgetHead id=BudgetID
            link=BudgetAccountsLink lhead=bacBudgetID lacc=bacAccountID ldep=bacDepartmentID lco=bacCompanyID ;;
    Target) master=targetmaster code=TargetCode head=TargetHead id=TargetID
            link=targetaccountslink lhead=tacTargetID lacc=tacAccountID ldep=tacDepartmentID lco=tacCompanyID ;;
  esac
}

# The saved lines of a head: account and department (or -), in line order.
head_lines() {
  sql "select a.accountdesc || '/' || coalesce(d.departmentname, '-') from $link l
       join $master m on m.CompanyID = l.$lco and m.$id = l.$lhead
       join aaccountmaster a on a.CompanyID = l.$lco and a.AccountID = l.$lacc
       left join adepartmentmaster d on d.CompanyID = l.$lco and d.DepartmentID = l.$ldep
       where m.$code = '$2' order by 1" | paste -sd ';'
}

lines_are() { [ "$(head_lines "$1" "$2")" = "$3" ]; }

# The lines work_head gives each head it makes, as head_lines shows them.
head_lines_saved="Advertisement and Publicity/-;Bank Charges/-;Export Sales/-;Sales/-;Travelling Expenses/Sales"

# work_head <Budget|Target> <key opening its master> <code> <yes: take screenshots>: the whole
# life of one head.
work_head() {
  local kind=$1 key=$2 headcode=$3 pickers="$1 Accounts" shots_too=$4
  kind_tables "$kind"
  step "$kind: open the master with $key"
  keys "$key"
  expect_window "Budget Master"
  [ "$shots_too" = yes ] && shot browser
  [ "$shots_too" = yes ] && browser_heard "$kind"

  step "$kind: a new head with four account-wise lines and one department-wise line"
  keys alt+n
  expect_window "$kind"
  typed "$headcode"; keys Tab
  typed "Road test $kind"; keys Tab Down Tab Tab Insert
  expect_window "$pickers"
  # The short path, line after line: any part of a name, Enter takes the first
  # match and moves to Ok, Enter stores the line and returns to the account box.
  pick "advert"; keys Return Return
  pick "bank ch"; keys Return Return
  pick "export"; keys Return
  [ "$shots_too" = yes ] && shot picker-accountwise
  keys Return
  pick "Sales"; keys Return Return
  keys alt+c
  expect_window "$kind"
  [ "$shots_too" = yes ] && shot editor-accountwise
  keys alt+d Insert
  expect_window "$pickers"
  pick "travel"; keys Return; pick "Sales"
  [ "$shots_too" = yes ] && shot picker-departmentwise
  keys Return
  keys alt+c
  expect_window "$kind"
  [ "$shots_too" = yes ] && shot editor-departmentwise
  keys alt+o
  expect_window "Budget Master"
  expect_sql "select $head from $master where $code = '$headcode'" "Road test $kind"
  wait_until "the $kind lines in the database" lines_are "$kind" "$headcode" \
    "$head_lines_saved"

  [ "$shots_too" = yes ] && preview_head

  step "$kind: copy it into a new head"
  keys alt+y
  expect_window "$kind — copy of $headcode"
  # The copy opens with the cursor in its empty code, holding the lines of the head copied.
  typed "COPY-$headcode"; keys Tab
  typed "Road copy $kind"
  keys alt+o
  expect_window "Budget Master"
  expect_sql "select $head from $master where $code = 'COPY-$headcode'" "Road copy $kind"
  wait_until "the copy's lines in the database" lines_are "$kind" "COPY-$headcode" \
    "$head_lines_saved"
  expect_sql "select $head from $master where $code = '$headcode'" "Road test $kind"

  coverage_report "$shots_too"

  step "$kind: find it with the search box and change its head"
  # The first head is selected first, so only the search can bring this one back.
  keys alt+s Tab Tab ctrl+Home
  # The list opens ready to search by code.
  keys alt+s Tab
  typed "$headcode"
  sleep 0.5
  keys alt+e
  expect_window "$kind"
  keys Tab ctrl+a
  typed "Road test $kind revised"
  keys alt+o
  expect_window "Budget Master"
  expect_sql "select $head from $master where $code = '$headcode'" "Road test $kind revised"
  lines_are "$kind" "$headcode" "$head_lines_saved" \
    || fail "changing the $kind head changed its lines: $(head_lines "$kind" "$headcode")"

  step "$kind: delete it"
  keys alt+d
  expect_window "Orvane Vendral Ver 5.0"
  keys alt+y
  expect_window "Budget Master"
  expect_sql "select count(*) from $master where $code = '$headcode'" 0
  expect_sql "select count(*) from $link l where not exists (select 1 from $master m where m.CompanyID = l.$lco and m.$id = l.$lhead)" 0
  keys alt+c
  expect_window "$caption"
}

# browser_heard <Budget|Target>: the browser as a screen reader hears it: its list, its search
# and sort boxes and its commands, each by what it is.
browser_heard() {
  step "$1: the browser with a screen reader's ears"
  hears "Budget Master" "table${tab}$1 heads" "label${tab}Search On:" "text${tab}Search text" \
    "combo box${tab}Sort column" "radio button${tab}Ascending" "radio button${tab}Descending" \
    "push button${tab}New" "push button${tab}Copy" "push button${tab}Edit" "push button${tab}Delete" \
    "push button${tab}Preview" "push button${tab}Coverage" "push button${tab}Export…" "push button${tab}Import…" \
    "push button${tab}Close"
}

printed_pdf() { [ -n "$(find "$work/home" -maxdepth 1 -name '*.pdf' -size +0 2>/dev/null)" ]; }

masters_open() { [ "$(xdotool search --onlyvisible --name '^Budget Master$' | wc -l)" = "$1" ]; }

# The preview of the selected head's account list is a second window of the same title.
preview_head() {
  step "preview the head's account list"
  keys alt+v
  wait_until "the report preview" masters_open 2
  sleep 1
  shot report-preview
  step "the preview with a screen reader's ears: the page shown, its text and the page box"
  hears "Budget Master" "document frame${tab}Page 1 of 1" "text${tab}Budget Code${tab}$headcode" \
    "text${tab}Budget Head${tab}Road test $kind" "spin button${tab}Page" "push button${tab}Close"
  keys alt+F4
  wait_until "the report preview to close" masters_open 1
  expect_window "Budget Master"
}

# coverage_report <yes: take a screenshot>: the coverage check of the open list, in a preview
# window of the same title.
coverage_report() {
  step "the coverage check of the heads"
  keys alt+r
  wait_until "the coverage report" masters_open 2
  sleep 1
  [ "$1" = yes ] && shot coverage-report
  step "print the coverage check and export it as a PDF, by keyboard only"
  local pdf="$work/coverage-$kind.pdf"
  keys ctrl+s
  expect_window "Export PDF"
  keys ctrl+a; typed "$pdf"; keys Return
  wait_until "the exported PDF" test -s "$pdf"
  wait_until "the preview after the export" masters_open 2
  rm -f "$work/home"/*.pdf
  keys ctrl+p
  expect_window "Print"
  # No printer here: the print dialog prints to a PDF file in the home folder.
  keys Return
  wait_until "the printed PDF" printed_pdf
  wait_until "the preview after printing" masters_open 2
  keys Escape
  wait_until "the coverage report to close" masters_open 1
  expect_window "Budget Master"
}

about_box() {
  step "the About box from the Help menu"
  keys alt+f Right Right Right Right Up Return
  expect_window "About Orvane Vendral"
  shot about-box
  keys Escape
  expect_window "$caption"
}

# log_off [user]
log_off() {
  local user=${1:-1}
  step "log off"
  keys alt+f e
  expect_window "Log Off The System"
  [ "$user" = 1 ] && shot log-off-dialog
  keys alt+o
  wait_until "the program to end" sh -c "! kill -0 ${pids[-1]}"
  expect_sql "select logedon from ausers where companyid = 1 and userid = $user" 0
}

# The program's visible windows: its main window, and any menu or window it opened.
program_windows() {
  xdotool search --onlyvisible --pid "${pids[-1]}" 2>/dev/null | sort
}

# nothing_opens <what> <action...>: the action opens no window of the program, not even for a moment.
nothing_opens() {
  local what=$1 before after tries=8; shift
  before=$(program_windows)
  "$@"
  while [ "$tries" -gt 0 ]; do
    sleep 0.25
    after=$(program_windows)
    [ "$after" = "$before" ] || fail "$what opened a window: $(comm -13 <(echo "$before") <(echo "$after") | paste -sd ' ')"
    tries=$((tries - 1))
  done
}

# A user with no right in the module (viewer): the toolbar area offers no menu that could
# show the hidden transaction toolbar, and no key or button reaches Budget Allocation.
user_without_rights() {
  local viewer_caption="Orvane Budgeting  - ACME TRADERS  - ( viewer ) - $(date +%d/%m/%Y)"
  step "a user without rights: no toolbar menu, Budget Allocation out of reach"
  start_program 3
  expect_window "Select Department"
  keys Escape
  expect_window "$viewer_caption"
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getactivewindow getwindowgeometry --shell)"
  # The toolbar's empty end, right of its buttons, and the menu bar's: both belong to the main
  # window. The pointer leaves at once, so that no tool tip counts as a window.
  nothing_opens "a right-click on the toolbar area" \
    xdotool mousemove $((X + WIDTH - 40)) $((Y + 50)) click 3 mousemove 1 1
  nothing_opens "a right-click on the menu bar" xdotool mousemove $((X + WIDTH - 40)) $((Y + 10)) click 3 mousemove 1 1
  nothing_opens "F4 (Budget Allocation)" keys F4
  nothing_opens "a click on Budgt Alloc" xdotool mousemove $((X + 30)) $((Y + 50)) click 1 mousemove 1 1
  expect_window "$viewer_caption"
  log_off 3
}

started=$SECONDS
make_database
start_display
start_accessibility
start_program
choose_department
work_head Budget F2 E2E-B1 yes
work_head Target F3 E2E-T1 no
about_box
log_off
user_without_rights
step "passed in $((SECONDS - started)) s"

#!/usr/bin/env bash
# Renders the report of the bundled example run in headless Chromium and
# checks that the page loads without a console message (no script error) and
# shows the run's counts, with the profile table drawn by its script; then
# once more with a name in the address, which filters the table.
# Usage: report_in_browser.sh BIN_DIR EXAMPLES_DIR. Status 77 (skipped) when
# no chromium is installed.
set -euo pipefail
bin="$(cd "$1" && pwd)"
examples="$(cd "$2" && pwd)"
browser="$(command -v chromium || command -v chromium-browser || true)"
if [[ -z "$browser" ]]; then
  echo "chromium is not installed: skipped"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$examples/assign/." "$work/"
cd "$work"
"$bin/Quorvel" params.txt DEMO example > /dev/null
"$bin/runreport" example.CSV example.GSP example.html DEMOMS.DAT
# With the mechanism's files, the run's input and a profiles table: names and
# the compounds behind the shares in the profile table.
printf '"PROFILE_CODE","PROFILE_NAME"\n"EXH01","Light-duty exhaust"\n' > profiles.csv
"$bin/runreport" --mechanism DEMO --compounds params.txt --profiles profiles.csv \
  example.CSV example.GSP example-full.html

render() {  # name address: the DOM after the page's script ran -> dom-NAME
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/profile-$1" --enable-logging=stderr --v=0 \
    --dump-dom "$2" > "dom-$1" 2> "log-$1"
}
render all "file://$work/example.html"
render filtered "file://$work/example.html#EXH"
render full "file://$work/example-full.html"

failed=0
expect() {  # file text
  if ! grep -qF -- "$2" "$1"; then
    echo "FAILED: $1 does not show: $2"
    failed=1
  fi
}
expect dom-all 'id="count-profiles">7<'
expect dom-all 'id="count-errors">0<'
expect dom-all 'id="count-notes">5<'
expect dom-all 'id="count-low">2<'
expect dom-all 'id="count-gspro-lines">67<'
expect dom-all 'data-table-rows="7"'
expect dom-all 'Profiles 1-7 of 7, page 1 of 1'
expect dom-all '<td>COAT01</td>'
expect dom-filtered 'data-table-rows="2"'
expect dom-full '<td>Light-duty exhaust</td>'
expect dom-full '<td>unassigned: STYRENE 1.5 %; unknown: UNIDENTIFIED 13.0 %</td>'
expect dom-filtered 'Profiles 1-2 of 2 (filtered from 7)'
if grep -h ':CONSOLE' log-all log-filtered log-full; then
  echo "FAILED: the page wrote to the browser console"
  failed=1
fi
[[ $failed -eq 0 ]] && echo "report renders in $("$browser" --version 2>/dev/null | head -n 1)"
exit $failed

#!/bin/sh
# A small demonstration of the table engine through tablectl: an address
# group with three contacts, listed, searched and described.
set -eu
cd "$(dirname "$0")/.."
demo="build/demo"
rm -rf "$demo" && mkdir -p "$demo"
t=build/tools/tablectl
$t create-address "$demo/Default"
printf '%s\n' \
  '{"pvornachname":"Anna","pnachname":"Müller","port":"Berlin","pemail":"anna@example.org"}' \
  '{"pvornachname":"Bernd","pnachname":"Schäfer","port":"Köln"}' \
  '{"pvornachname":"Clara","pnachname":"Meier","port":"München","pemail":"clara@example.org"}' \
  | $t insert "$demo/Default"
echo "--- records by last name"
$t dump "$demo/Default" --index @pnachname | cut -c1-200
echo "--- case-insensitive prefix search for 'mü' in pnachname"
$t locate "$demo/Default" pnachname mü --ci --partial | cut -c1-200
echo "--- table facts"
$t info "$demo/Default" | cut -c1-400

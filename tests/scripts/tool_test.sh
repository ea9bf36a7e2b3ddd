# Sourced by the tools' script tests: a scratch folder $work removed at the
# end, failures counted in $failures, and expect_exit.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs the command with its output in $work/out and $work/err; a failure
# unless it ends with the expected code.
expect_exit() {  # expected-code description command...
    local expected=$1 what=$2
    shift 2
    "$@" >"$work/out" 2>"$work/err"
    local code=$?
    [ "$code" -eq "$expected" ] || fail "$what: exit $code, expected $expected ($(head -c 300 "$work/err"))"
}

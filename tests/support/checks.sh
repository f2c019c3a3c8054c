# The checks of the test scripts, sourced by each: `check DESCRIPTION COMMAND...` runs the
# command, prints PASS or FAIL! as Qt Test does, and counts the failures in `failures`.
failures=0
check() { # description, then the command that must succeed
    local description=$1
    shift
    if "$@"; then
        printf 'PASS   : %s\n' "$description"
    else
        printf 'FAIL!  : %s\n' "$description"
        failures=$((failures + 1))
    fi
}

# The steps both kit tests take, sourced by them: a failure said with the test's name, and a
# step whose output goes to a log of its own, shown when the step fails. Needs $work and $name.
fail() {
  echo "$name: $*" >&2
  exit 1
}
run() {
  local log=$work/$1.log
  shift
  "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "failed: $*"; }
}

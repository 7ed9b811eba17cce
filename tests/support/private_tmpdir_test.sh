#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# The tests that act as an ordinary user, run as root with TMPDIR a folder only root
# can enter (as libpam-tmpdir gives root): they pass rather than skip, and leave that
# folder and /tmp as they found them. Where /tmp is closed to that user as well (in a
# private mount namespace, over a scratch layer of /tmp), they skip, naming the
# temporary directory and the user. Needs root; elsewhere skipped. It must run alone,
# since it compares what stands in /tmp before and after.
# Usage: private_tmpdir_test.sh <tests folder of the build tree>
set -euo pipefail
tests=$(realpath "$1")
skip=77
if [ "$(id -u)" -ne 0 ]; then echo "needs root"; exit $skip; fi

# binary:the tests in it that act as "nobody"
runs=(
  "engine_tests:UserDatabaseOpen.RefusesAWriteProtectedFileAndLeavesIt"
  "linux_ime_tests:QuillmarkSessionFiles.WriteProtectedDatabaseOpensWritable"
  "tool_tests:SearchOnlyFolders.DoNotStopAnExport"
  "frontend_tests:AddonFailures.ReadOnlyUserDataDirectoryGivesAStatusNotACrash:AddonFailures.WriteProtectedUserDatabaseStillLearns"
)
status=0
fail() { echo "$1"; status=1; }

# Runs them all with TMPDIR=$1; each must end in $2 ("OK" or "SKIPPED"), and each run
# must say $3, where given.
run_all() {
  local run binary names name said
  for run in "${runs[@]}"; do
    binary=${run%%:*}
    names=${run#*:}
    said=$(TMPDIR=$1 "$tests/$binary" --gtest_filter="$names" 2>&1) || fail "$binary failed: $said"
    [[ $said == *"${3:-}"* ]] || fail "$binary did not say \"$3\": $said"
    for name in ${names//:/ }; do
      [[ $said == *"$2 ] $name ("* ]] || fail "$name did not end in $2: $said"
    done
  done
}

# In the namespace: the scratch layer goes on a tmpfs in the caller's scratch folder.
if [ "${TINKLE_IN_MOUNT_NAMESPACE:-}" = 1 ]; then
  layer=$2
  mount -t tmpfs tmpfs "$layer" && mkdir "$layer/upper" "$layer/work" &&
    mount -t overlay overlay -o "lowerdir=/tmp,upperdir=$layer/upper,workdir=$layer/work" /tmp ||
    { echo "where /tmp is closed too: not checked, as no scratch layer can go over /tmp"; exit 0; }
  chmod 700 /tmp
  mkdir -m 700 "$layer-tmp"
  run_all "$layer-tmp" "[  SKIPPED" "user nobody cannot enter the temporary directory $layer-tmp, nor /tmp"
  exit $status
fi

private=$(mktemp -d)
trap 'rm -rf "$private"' EXIT
mkdir -m 700 "$private/tmp" "$private/layer"
before=$(ls -A /tmp)
run_all "$private/tmp" "[       OK"
[ -z "$(ls -A "$private/tmp")" ] || fail "left in TMPDIR: $(ls -A "$private/tmp")"
[ "$(ls -A /tmp)" = "$before" ] || fail "left in /tmp: $(diff <(echo "$before") <(ls -A /tmp) || true)"

if refused=$(unshare --mount --propagation private true 2>&1); then
  TINKLE_IN_MOUNT_NAMESPACE=1 unshare --mount --propagation private bash "$0" "$tests" "$private/layer" ||
    status=$?
else
  echo "where /tmp is closed too: not checked, as a private mount namespace is refused: $refused"
fi
exit $status

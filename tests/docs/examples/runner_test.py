#!/usr/bin/python3
"""The docs' runner on pages made for it: it reports exactly the examples that do not run as
written (each with its line, the command, expected and actual output), passes a page without
examples, and fails a page whose marks it cannot follow.

Usage: runner_test.py --work DIR
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
RUNNER = os.path.join(HERE, "run_examples.py")


def run(page, build, work, *options):
    result = subprocess.run([sys.executable, RUNNER, "--source", FIXTURES, "--build", build,
                             "--work", work, *options, os.path.join(FIXTURES, page)],
                            capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", required=True)
    work = os.path.abspath(parser.parse_args().work)
    shutil.rmtree(work, ignore_errors=True)
    # A build tree whose quarnhost says how it was called.
    build = os.path.join(work, "build")
    os.makedirs(os.path.join(build, "bin"))
    program = os.path.join(build, "bin", "quarnhost")
    with open(program, "w") as f:
        f.write('#!/bin/bash\necho "$*"\n')
    os.chmod(program, 0o755)

    faults = []
    code, report = run("examples.md", build, os.path.join(work, "examples"))
    with open(os.path.join(FIXTURES, "examples.md")) as f:
        lines = f.read().split("\n")
    expected = {i + 1 for i, line in enumerate(lines) if line.startswith("$ ") and "# fails" in line}
    reported = {int(n) for n in re.findall(r"^examples\.md:(\d+): ", report, re.M)}
    if code != 1:
        faults.append(f"exit code {code}, expected 1")
    if reported != expected:
        faults.append(f"reported lines {sorted(reported)}, expected {sorted(expected)}")
    summary = re.search(r"^examples\.md: (\d+) of (\d+) examples as documented, 1 files written$",
                        report, re.M)
    if not summary or int(summary[2]) - int(summary[1]) != len(expected):
        faults.append(f"the summary does not count {len(expected)} failures")
    for needed in ["  $ echo wrong  # fails\n  expected standard output (examples.md:",
                   "):\n    right\n  actual standard output:\n    wrong\n",
                   "  actual standard error:\n    no error\n",
                   "exit code 1, expected 0",
                   "the value.a: a key the docs do not show, \"extra\"",
                   "the value[1]: expected 3, got 2"]:
        if needed not in report:
            faults.append(f"the report lacks {needed!r}")

    code, report = run("no_examples.md", build, os.path.join(work, "none"))
    if code != 0 or "no runnable examples" not in report:
        faults.append(f"a page without examples: exit {code}, {report!r}")
    for page, message in [
            ("bad_mark.md", "bad_mark.md: line 4: unknown mark 'runnable: fiel build/docs-examples/x'"),
            ("loose_mark.md", "loose_mark.md: line 3: a runnable mark stands right before a"
             " block's opening fence")]:
        code, report = run(page, build, os.path.join(work, "bad"))
        if code != 1 or message not in report:
            faults.append(f"{page}, a mark the runner cannot follow: exit {code}, {report!r}")

    # A program that never ends, under bash: stopped, reported, and the page goes on.
    code, report = run("hangs.md", build, os.path.join(work, "hangs"), "--timeout", "1")
    if code != 1 or "hangs.md:7: still running after 1 s: stopped\n" not in report \
            or "hangs.md: 2 of 3 examples as documented" not in report:
        faults.append(f"a command that hangs: exit {code}, {report!r}")

    for fault in faults:
        print(fault)
    if faults:
        print("--- the runner's report on examples.md ---")
        print(run("examples.md", build, os.path.join(work, "examples"))[1])
    if not faults:
        shutil.rmtree(work)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Runs the runnable examples of one page of the docs and compares what they print.

Usage: run_examples.py --source REPO --build TREE --work DIR [--timeout SECONDS] PAGE

How a page marks its examples (shared with everyone who writes docs):
- A fenced block is run when the line right before its opening fence is an HTML comment
  starting "<!-- runnable". "<!-- runnable -->" before a shell block: each line starting "$ " is
  a command (a line ending in "\\" goes on in the next), run with bash from the repository's
  root; the lines after it, up to the next command, are its expected standard output, a line
  "..." standing for any run of lines. A command ending in "  # exit N" must exit with N, and
  its standard error is compared instead; any other must exit 0. A command with no lines after
  it is not compared. Blanks at line ends and blank lines at the end are not significant.
- "<!-- runnable: file PATH -->": the block is written to PATH (under build/docs-examples/ or
  /tmp/quarn-docs/) before the page's commands run, in page order.
- "<!-- runnable: output -->": the block is the expected output of the command just before it;
  a json block is compared as JSON ("..." standing for any value, for the rest of an array as
  its last element, and as a key for further keys).
- "<!-- runnable: with OPTIONS -->": a shell block whose "quarnhost VERB" commands get OPTIONS
  after the verb (a render the page shows plainly, kept small by the test).

The page runs in a scratch copy of the repository's root (DIR/root: links to the source's
top-level entries, with build/release standing for the build under test and build/docs-examples
empty), with the build's bin/ first on PATH, so "quarnhost" and "build/release/..." are the
build under test's. /tmp/quarn-docs is a private folder of each page (ctest runs pages side by
side, and other trees may run theirs at the same time), shown as /tmp/quarn-docs again in what
the commands print; XDG_CONFIG_HOME is one too, so no master writes the user's settings.
Exit status: 0 when every example ran as the page says, 1 otherwise.
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
from dataclasses import dataclass, field

MARK = "<!-- runnable"
TMP = "/tmp/quarn-docs"
EXIT = re.compile(r"\s+# exit (\d+)\s*$")
FENCE = re.compile(r"^( *)(`{3,}|~{3,})\s*([\w+-]*)")


@dataclass
class Block:
    line: int  # of the opening fence, from 1
    lang: str
    mark: str  # what follows "runnable" in the comment, e.g. "", "file PATH"
    lines: list  # the block's text, one entry per line


@dataclass
class Command:
    line: int
    text: str
    exit: int = 0
    expected: list = field(default_factory=list)
    expected_line: int = 0  # where the expected output starts
    json: bool = False  # expected output is a JSON value, compared as one


def fenced_blocks(text):
    """Every fenced block of the page, with the mark before it (None when unmarked). A block
    indented under a list item loses its indentation."""
    blocks = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            if lines[i].strip().startswith(MARK) and not (i + 1 < len(lines)
                                                           and FENCE.match(lines[i + 1])):
                raise PageError(f"line {i + 1}: a runnable mark stands right before a block's"
                                " opening fence")
            i += 1
            continue
        indent, fence = m.group(1), m.group(2)
        start = i
        i += 1
        body = []
        while i < len(lines) and not lines[i].strip().startswith(fence):
            line = lines[i]
            body.append(line[len(indent):] if line.startswith(indent) else line.lstrip())
            i += 1
        i += 1
        before = lines[start - 1].strip() if start > 0 else ""
        mark = None
        if before.startswith(MARK):
            inner = before[len(MARK):]
            if inner.endswith("-->"):
                inner = inner[:-3]
            mark = inner.strip().lstrip(":").strip()
        blocks.append(Block(start + 1, m.group(3), mark, body))
    return blocks


class PageError(Exception):
    """A mark the runner cannot follow: the page is wrong, not the tool."""


def commands_of(block):
    """The commands of a runnable shell block, each with the output that follows it."""
    commands = []
    i = 0
    lines = block.lines
    while i < len(lines):
        line = lines[i]
        number = block.line + 1 + i
        if not line.startswith("$ "):
            if not commands:
                raise PageError(f"line {number}: a runnable block starts with a command ('$ ')")
            commands[-1].expected.append(line)
            i += 1
            continue
        text = line[2:]
        while text.endswith("\\") and i + 1 < len(lines):
            i += 1
            text += "\n" + lines[i]
        command = Command(number, text)
        m = EXIT.search(text)
        if m:
            command.exit = int(m.group(1))
            command.text = text[: m.start()]
        command.expected_line = block.line + 2 + i
        commands.append(command)
        i += 1
    return commands


def plan(page_text):
    """The page's files to write and its commands, in order."""
    files = []
    commands = []
    previous_block_commands = None
    for block in fenced_blocks(page_text):
        if block.mark is None:
            previous_block_commands = None
            continue
        words = block.mark.split(None, 1)
        kind = words[0] if words else ""
        argument = words[1].strip() if len(words) > 1 else ""
        if kind == "":
            found = commands_of(block)
            commands += found
            previous_block_commands = found
        elif kind == "with":
            if not argument:
                raise PageError(f"line {block.line}: 'runnable: with' needs options")
            found = commands_of(block)
            for command in found:
                command.text = re.sub(r"\bquarnhost (\w+)", lambda m: f"{m.group(0)} {argument}",
                                      command.text, count=1)
            commands += found
            previous_block_commands = found
        elif kind == "file":
            if not (argument.startswith("build/docs-examples/") or argument.startswith(TMP + "/")):
                raise PageError(f"line {block.line}: a file example goes under build/docs-examples/"
                                f" or {TMP}/, not '{argument}'")
            files.append((argument, block.lines))
            previous_block_commands = None
        elif kind == "output":
            if not previous_block_commands:
                raise PageError(f"line {block.line}: 'runnable: output' follows a runnable block"
                                " of commands")
            command = previous_block_commands[-1]
            if any(line.strip() for line in command.expected):
                raise PageError(f"line {block.line}: the command of line {command.line} shows its"
                                " output already")
            command.expected = list(block.lines)
            command.expected_line = block.line + 1
            command.json = block.lang == "json"
            previous_block_commands = None
        else:
            raise PageError(f"line {block.line}: unknown mark 'runnable: {block.mark}'")
    return files, commands


def trimmed(lines):
    """Lines without trailing blanks, and without blank lines at the end."""
    lines = [line.rstrip() for line in lines]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def lines_match(expected, actual):
    """Line for line, a line '...' standing for any run of lines."""
    # Positions in actual that the expected lines up to here can reach.
    reach = {0}
    for want in expected:
        if want == "...":
            reach = set(range(min(reach), len(actual) + 1)) if reach else set()
        else:
            reach = {i + 1 for i in reach if i < len(actual) and actual[i] == want}
        if not reach:
            return False
    return len(actual) in reach


def json_mismatch(want, have, where="the value"):
    """Where a value of the docs and one printed differ, or None when they agree: "..." stands
    for any value, an array ending in "..." for one that begins so, an object with a key "..."
    for one with more keys. Keys may come in any order; numbers compare by value."""
    if want == "...":
        return None
    if isinstance(want, dict):
        if not isinstance(have, dict):
            return f"{where}: expected an object, got {json.dumps(have)}"
        keys = [k for k in want if k != "..."]
        missing = [k for k in keys if k not in have]
        if missing:
            return f"{where}: no key {json.dumps(missing[0])}"
        extra = [k for k in have if k not in want]
        if extra and "..." not in want:
            return f"{where}: a key the docs do not show, {json.dumps(extra[0])}"
        for k in keys:
            found = json_mismatch(want[k], have[k], f"{where}.{k}")
            if found:
                return found
        return None
    if isinstance(want, list):
        if not isinstance(have, list):
            return f"{where}: expected an array, got {json.dumps(have)}"
        open_end = bool(want) and want[-1] == "..."
        head = want[:-1] if open_end else want
        if len(have) < len(head) or (not open_end and len(have) != len(head)):
            return f"{where}: {len(have)} elements, the docs show {len(head)}"
        for i, (w, h) in enumerate(zip(head, have)):
            found = json_mismatch(w, h, f"{where}[{i}]")
            if found:
                return found
        return None
    same = (want is have) if isinstance(want, bool) or isinstance(have, bool) else want == have
    return None if same else f"{where}: expected {json.dumps(want)}, got {json.dumps(have)}"


def make_root(source, build, work):
    """The scratch root: the source's entries linked, build/release the tree under test."""
    shutil.rmtree(work, ignore_errors=True)
    root = os.path.join(work, "root")
    os.makedirs(os.path.join(root, "build", "docs-examples"))
    for entry in os.listdir(source):
        if entry not in ("build", ".git"):
            os.symlink(os.path.join(source, entry), os.path.join(root, entry))
    os.symlink(build, os.path.join(root, "build", "release"))
    tmp = os.path.join(work, "tmp-quarn-docs")
    os.makedirs(tmp)
    return root, tmp


def run_command(text, root, env, timeout):
    """Exit code, standard output and error of a command; None for one stopped as hung. It
    runs in a process group of its own, so that a hung program under bash goes with it."""
    process = subprocess.Popen(["bash", "-c", text], cwd=root, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               errors="replace", start_new_session=True)
    try:
        out, err = process.communicate(timeout=timeout)
        return process.returncode, out, err
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        out, err = process.communicate()
        return None, out, err


def indented(lines):
    return "\n".join("    " + line for line in lines) if lines else "    (nothing)"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--timeout", type=float, default=300,
                        help="seconds a command may take before it counts as hung")
    parser.add_argument("page")
    args = parser.parse_args()
    source = os.path.realpath(args.source)
    build = os.path.realpath(args.build)
    work = os.path.realpath(args.work)
    name = os.path.relpath(os.path.realpath(args.page), source)

    with open(args.page, encoding="utf-8") as f:
        text = f.read()
    try:
        files, commands = plan(text)
    except PageError as error:
        print(f"{name}: {error}")
        return 1
    if not files and not commands:
        print(f"{name}: no runnable examples")
        return 0

    root, tmp = make_root(source, build, work)
    private = lambda s: s.replace(TMP, tmp)
    public = lambda s: s.replace(tmp, TMP)
    env = dict(os.environ)
    env["PATH"] = os.path.join(build, "bin") + os.pathsep + env.get("PATH", "")
    # Masters keep files in the user's settings; the examples' runs keep theirs here.
    env["XDG_CONFIG_HOME"] = os.path.join(work, "config")

    for path, lines in files:
        target = os.path.join(root, private(path))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w", encoding="utf-8") as f:
            f.write(private("\n".join(lines) + "\n"))

    failures = 0
    for command in commands:
        code, out, err = run_command(private(command.text), root, env, args.timeout)
        out, err = public(out), public(err)
        shown = err if command.exit else out
        problem = None
        if code is None:
            problem = f"still running after {args.timeout:g} s: stopped"
        elif code != command.exit:
            problem = f"exit code {code}, expected {command.exit}"
        elif command.expected and command.json:
            try:
                problem = json_mismatch(json.loads("\n".join(command.expected)),
                                        json.loads(shown))
            except json.JSONDecodeError as error:
                problem = f"not JSON ({error})"
        elif trimmed(command.expected) and not lines_match(trimmed(command.expected),
                                                           trimmed(shown.split("\n"))):
            problem = "printed other lines"
        if problem:
            failures += 1
            stream = "standard error" if command.exit else "standard output"
            print(f"{name}:{command.line}: {problem}\n  $ {command.text}\n"
                  f"  expected {stream} ({name}:{command.expected_line}):\n"
                  f"{indented(trimmed(command.expected))}\n"
                  f"  actual {stream}:\n{indented(trimmed(shown.split(chr(10))))}")
            if not command.exit and err.strip():
                print(f"  standard error:\n{indented(trimmed(err.split(chr(10))))}")
    print(f"{name}: {len(commands) - failures} of {len(commands)} examples as documented"
          + (f", {len(files)} files written" if files else ""))
    if failures:
        print(f"(what the examples wrote is kept in {work})")
        return 1
    # The scratch root links back into the source and the build: gone once it has served.
    shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())

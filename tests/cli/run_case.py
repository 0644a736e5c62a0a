#!/usr/bin/env python3
"""Runs one whole-program test case and compares everything it produces.

A case is a directory:
  args              the arguments, one per line (an empty line is an empty
                    argument); absent means no arguments
  fixtures          optional: names of directories under tests/cli/fixtures
                    whose files are copied into the work directory first
  in/               files copied into the work directory (after fixtures)
  expect/status     the exit status
  expect/stdout     standard output, byte for byte (absent: must be empty)
  expect/stderr     standard error, byte for byte (absent: must be empty)
  expect/stderr.windows  optional: standard error of a Windows build where it
                    differs (a reason worded by the system, as the emulator
                    the tests run under words it)
  expect/files/     every file the run leaves in the work directory that was
                    not put there (or that it changed) must be here, with the
                    same bytes; files put there and not listed must be unchanged
                    (an output left under its temporary name, <name>.<process
                    number>.part, is listed as <name>.PID.part)
  bin/              optional: the program is run from a directory of its own
                    holding a copy of it and these files (say, a stand-in for
                    the pre-processor), with PATH holding only the few
                    commands stand-ins use (never a program installed on
                    the machine)
  shell             optional: a bash script that runs the program in a changed
                    process environment (closed descriptors, limits, a pipe);
                    the program and its arguments are "$@", its exit status is
                    the case's (POSIX only: such a case also needs posix_only)
  posix_only        optional: the reason the case cannot run on Windows (it
                    needs a POSIX feature: a shell-script stand-in, a signal,
                    a symbolic link, ...)
  generate.json     optional: long regular input files, written into the work
                    directory after in/: {"<file>": {"head": [lines...],
                    "line": "<format with {i}>", "count": n, "tail": [lines...],
                    "eol": "\r\n"}} gives the head lines, the line for i = 0
                    to n - 1, then the tail lines, each ended by eol
  table.json        optional: cases that share the directory's files and
                    differ in a few of them, a list of entries:
                      "name"     the case's name (required)
                      "args"     its arguments (default: the args file)
                      "env"      {"NAME": value}: environment variables the
                                 program runs with (QUORVEL_THREADS, say)
                      "vars"     {"NAME": value}: every "@NAME@" in the names
                                 and contents of the expectations stands for
                                 value
                      "in"       {"<file>": text}: input files written into
                                 the work directory after in/ and
                                 generate.json (replacing a file of in/)
                      "generate" more long regular inputs, as generate.json
                      "status", "stdout", "stderr", "stderr.windows"
                                 the expectations that differ from expect/'s
                                 ("" for a stream that must be empty)
                      "files"    {"<file>": text or null}: expected output
                                 files added to or replacing expect/files/'s
                                 (null: one of those the case does not
                                 write)
                    Texts stand for bytes one to one (code points 0 to 255,
                    as in generate.json: "\\r\\n" ends a line with CR LF); a
                    list of texts stands for lines, each ended by "\\n", and
                    {"lines": [...], "eol": "\\r\\n"} for lines each ended
                    by eol.
                    Each entry is a test of its own (--only picks it).
The program is chosen by the name of the case's parent directory (quorvel,
tindrel, mechgen or smokeset). With --update, the outputs of the run are written into expect/
(not for a table.json case: its expectations are edited by hand). With --list,
nothing is run: every expectation of every case is printed, one line each (a
case's name, what is checked and a digest of the expected bytes), so that a
change in how cases are kept can be shown to keep all of them.

For Windows builds, --windows runs the programs' .exe files, prefixed with the
command given by --run-with (say, wine), and skips posix_only cases with exit
status 77 after printing the reason.
"""
import argparse
import hashlib
import json
import os
import re
import shlex
import shutil
import stat
import subprocess
import sys
import tempfile


SKIPPED = 77

# The commands that the stand-ins of a case's bin/ and its shell script may
# run.
STAND_IN_TOOLS = ("sh", "bash", "env", "cat", "echo", "printf", "sleep", "kill", "readlink",
                  "rm", "ln", "chmod", "id", "setpriv", "python3", "sort", "head", "tail", "wc",
                  "grep", "sed", "tr", "cut", "cp", "mv", "mkdir", "ls", "touch", "true", "false",
                  "test", "dirname", "basename")


def read_args(case):
    """The arguments as bytes, exactly as the file holds them."""
    path = os.path.join(case, "args")
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        data = f.read()
    if data.endswith(b"\n"):
        data = data[:-1]
    return data.split(b"\n") if data != b"" or os.path.getsize(path) > 0 else []


def copy_tree(src, dst):
    for root, _, files in os.walk(src):
        rel = os.path.relpath(root, src)
        os.makedirs(os.path.join(dst, rel), exist_ok=True)
        for name in files:
            shutil.copy2(os.path.join(root, name), os.path.join(dst, rel, name))


# The temporary name of an output (its name, a dot, the process number,
# ".part"), with the number that differs from run to run.
PART_NAME = re.compile(r"^(.*)\.[0-9]+\.part$")


def snapshot(top):
    """The regular files under top and their bytes (a named pipe that a case
    leaves behind is not read: opening it would wait for a writer)."""
    found = {}
    for root, _, files in os.walk(top):
        for name in files:
            p = os.path.join(root, name)
            if not stat.S_ISREG(os.lstat(p).st_mode) and not os.path.isfile(p):
                continue
            with open(p, "rb") as f:
                found[os.path.relpath(p, top)] = f.read()
    return found


def show(data):
    text = data.decode("latin-1")
    return text.replace("\r", "\\r")


def text_bytes(text):
    """The bytes a table's text stands for (code points 0 to 255): a text,
    a list of lines each ended by a line feed, or {"lines": [...], "eol":
    ...} for lines ended otherwise."""
    if isinstance(text, dict):
        text = "".join(line + text["eol"] for line in text["lines"])
    elif isinstance(text, list):
        text = "".join(line + "\n" for line in text)
    return text.encode("latin-1")


def write_generated(files, work):
    for name, pattern in files.items():
        lines = pattern.get("head", []) + [pattern["line"].format(i=i) for i in range(pattern["count"])]
        lines += pattern.get("tail", [])
        eol = pattern.get("eol", "\n")
        with open(os.path.join(work, name), "wb") as f:
            f.write(text_bytes("".join(line + eol for line in lines)))


def generated(case, entry):
    """The long regular inputs of a case: its generate.json, then its entry's."""
    files = {}
    path = os.path.join(case, "generate.json")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            files.update(json.load(f))
    files.update(entry.get("generate", {}))
    return files


def prepare_inputs(case, entry, work):
    """Fills the work directory with everything the case puts there."""
    fixtures_root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
    fixtures = os.path.join(case, "fixtures")
    if os.path.exists(fixtures):
        with open(fixtures) as f:
            for name in f.read().split():
                copy_tree(os.path.join(fixtures_root, name), work)
    if os.path.isdir(os.path.join(case, "in")):
        copy_tree(os.path.join(case, "in"), work)
    write_generated(generated(case, entry), work)
    for name, text in entry.get("in", {}).items():
        p = os.path.join(work, name)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            f.write(text_bytes(text))


def substitute(data, subst):
    for name, value in subst.items():
        data = data.replace(("@%s@" % name).encode(), value.encode())
    return data


def expected(case, entry, windows=False):
    """Status, stdout, stderr and files the case expects, its @NAME@ replaced:
    those of expect/, where its table entry gives none of its own."""
    subst = entry.get("vars", {})
    expect = os.path.join(case, "expect")
    if "status" in entry:
        status = int(entry["status"])
    else:
        with open(os.path.join(expect, "status")) as f:
            status = int(f.read().strip())
    streams = {}
    for name in ("stdout", "stderr"):
        own = name + ".windows" if windows and name + ".windows" in entry else name
        p = os.path.join(expect, name)
        if windows and os.path.exists(p + ".windows"):
            p += ".windows"
        if own in entry:
            data = text_bytes(entry[own])
        else:
            data = open(p, "rb").read() if os.path.exists(p) else b""
        streams[name] = substitute(data, subst)
    files = {}
    if os.path.isdir(os.path.join(expect, "files")):
        files.update(snapshot(os.path.join(expect, "files")))
    for rel, text in entry.get("files", {}).items():
        if text is None:
            files.pop(rel, None)
        else:
            files[rel] = text_bytes(text)
    files = {substitute(rel.encode(), subst).decode(): substitute(data, subst)
             for rel, data in files.items()}
    return status, streams, files


def run_once(case, exe, entry, opts, update):
    """Runs the program once on the case's inputs; returns the failures."""
    work = tempfile.mkdtemp(prefix="cli_case_")
    cleanup = [work]
    try:
        prepare_inputs(case, entry, work)
        before = snapshot(work)

        # Nothing of the machine's own setup reaches the program: no data
        # folders but the ones a case sets (in its shell script), no thread
        # setting but its table entry's.
        env = {k: v for k, v in os.environ.items()
               if k not in ("QUORVEL_DATA", "QUORVEL_THREADS")}
        env.update(entry.get("env", {}))
        run_with = shlex.split(opts.run_with)
        if os.path.isdir(os.path.join(case, "bin")):
            own_bin = tempfile.mkdtemp(prefix="cli_bin_")
            cleanup.append(own_bin)
            shutil.copy2(exe, own_bin)
            for name in os.listdir(os.path.join(case, "bin")):
                shutil.copy2(os.path.join(case, "bin", name), own_bin)
            exe = os.path.join(own_bin, os.path.basename(exe))
            # PATH holds only the commands the stand-ins use, so that no
            # program installed on the machine (a packaged Tindrel in
            # /usr/bin) is found in place of the case's own.
            # (Under the emulator the program sees a system path of its
            # own, and the emulator needs its helpers: PATH stays short.)
            if opts.windows:
                env["PATH"] = "/usr/bin:/bin"
            else:
                tools = tempfile.mkdtemp(prefix="cli_path_")
                cleanup.append(tools)
                for tool in STAND_IN_TOOLS:
                    found = shutil.which(tool)
                    if found:
                        os.symlink(found, os.path.join(tools, tool))
                env["PATH"] = tools
        command = [os.fsencode(w) for w in run_with]
        command += [os.fsencode(exe)] + case_args(case, entry)
        if os.path.exists(os.path.join(case, "shell")):
            command = [b"bash", os.fsencode(os.path.join(case, "shell"))] + command
        run = subprocess.run(command, cwd=work, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120,
                             env=env)
        if "LLVM_PROFILE_FILE" in os.environ:
            # A coverage build's runtime writes its counts as the program
            # ends, and says so when the case's limits stop it: not the
            # program's own line.
            run.stderr = b"".join(line for line in run.stderr.splitlines(True)
                                  if not line.startswith(b"LLVM Profile Error"))
        after = {PART_NAME.sub(r"\1.PID.part", k): v for k, v in snapshot(work).items()}
        produced = {k: v for k, v in after.items() if before.get(k) != v}
        removed = sorted(k for k in before if k not in after)

        if update:
            expect = os.path.join(case, "expect")
            shutil.rmtree(expect, ignore_errors=True)
            os.makedirs(expect)
            with open(os.path.join(expect, "status"), "w") as f:
                f.write("%d\n" % run.returncode)
            for name, data in (("stdout", run.stdout), ("stderr", run.stderr)):
                if data:
                    with open(os.path.join(expect, name), "wb") as f:
                        f.write(data)
            for rel, data in produced.items():
                p = os.path.join(expect, "files", rel)
                os.makedirs(os.path.dirname(p), exist_ok=True)
                with open(p, "wb") as f:
                    f.write(data)
            return []

        failures = []
        want_status, want_streams, want_files = expected(case, entry, opts.windows)
        if run.returncode != want_status:
            failures.append("exit status %d, expected %d" % (run.returncode, want_status))
        for name, data in (("stdout", run.stdout), ("stderr", run.stderr)):
            want = want_streams[name]
            if data != want:
                failures.append("%s differs:\n--- expected\n%s\n--- actual\n%s" % (name, show(want), show(data)))
        for rel in sorted(set(want_files) | set(produced)):
            if rel not in produced:
                if rel in after and after[rel] == want_files[rel]:
                    continue  # an input file expected to stay as it was
                failures.append("file %s was not written" % rel)
            elif rel not in want_files:
                failures.append("unexpected file %s:\n%s" % (rel, show(produced[rel])))
            elif produced[rel] != want_files[rel]:
                failures.append("file %s differs:\n--- expected\n%s\n--- actual\n%s"
                                % (rel, show(want_files[rel]), show(produced[rel])))
        for rel in removed:
            if rel not in want_files:
                failures.append("file %s was removed" % rel)
        return failures
    finally:
        for d in cleanup:
            shutil.rmtree(d, ignore_errors=True)


def case_args(case, entry):
    """The arguments of a run, as bytes."""
    if "args" in entry:
        return [os.fsencode(a) for a in entry["args"]]
    return read_args(case)


def case_entries(case):
    """The runs of a case: one, or one per entry of its table."""
    table = os.path.join(case, "table.json")
    if not os.path.exists(table):
        return [None]
    with open(table, encoding="utf-8") as f:
        return json.load(f)


def digest(data):
    return hashlib.sha256(data).hexdigest()[:16]


def list_expectations(case):
    """Every (run, what is checked, digest of the expected bytes) of a case."""
    program = os.path.basename(os.path.dirname(case))
    lines = []
    for entry in case_entries(case):
        label = "%s/%s" % (program, os.path.basename(case))
        if entry is not None:
            label += "/" + entry["name"]
        entry = entry or {}
        rows = [("args", digest(b"\0".join(case_args(case, entry))))]
        if "env" in entry:
            rows.append(("env", digest(json.dumps(entry["env"], sort_keys=True).encode())))
        work = tempfile.mkdtemp(prefix="cli_list_")
        try:
            prepare_inputs(case, entry, work)
            rows += [("in " + rel, digest(data)) for rel, data in snapshot(work).items()]
        finally:
            shutil.rmtree(work, ignore_errors=True)
        for name in ("shell", "posix_only"):
            if os.path.exists(os.path.join(case, name)):
                rows.append((name, digest(open(os.path.join(case, name), "rb").read())))
        if os.path.isdir(os.path.join(case, "bin")):
            rows += [("bin " + rel, digest(data))
                     for rel, data in snapshot(os.path.join(case, "bin")).items()]
        status, streams, files = expected(case, entry)
        rows.append(("status", str(status)))
        rows += [(name, digest(data)) for name, data in streams.items()]
        windows = expected(case, entry, windows=True)[1]["stderr"]
        if windows != streams["stderr"]:
            rows.append(("stderr.windows", digest(windows)))
        rows += [("file " + rel, digest(data)) for rel, data in files.items()]
        lines += ["%s\t%s\t%s" % (label, what, value) for what, value in sorted(rows)]
    return lines


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", help="directory holding Quorvel and Tindrel")
    ap.add_argument("--update", action="store_true")
    ap.add_argument("--only", help="the one entry of the case's table to run")
    ap.add_argument("--list", action="store_true",
                    help="print every expectation of the cases given instead of running them")
    ap.add_argument("--windows", action="store_true", help="the programs are Windows builds")
    ap.add_argument("--run-with", default="", help="command that runs the programs (say, wine)")
    ap.add_argument("case", nargs="+")
    opts = ap.parse_args()

    if opts.list:
        for case in opts.case:
            print("\n".join(list_expectations(os.path.abspath(case))))
        return 0
    if opts.bin is None or len(opts.case) != 1:
        ap.error("a run takes --bin and one case")
    case = os.path.abspath(opts.case[0])
    posix_only = os.path.join(case, "posix_only")
    if opts.windows and os.path.exists(posix_only):
        with open(posix_only) as f:
            print("skipped on Windows: %s" % f.read().strip())
        return SKIPPED
    program = os.path.basename(os.path.dirname(case))
    exe = os.path.join(os.path.abspath(opts.bin), {"quorvel": "Quorvel", "tindrel": "Tindrel", "mechgen": "mechgen", "smokeset": "smokeset"}[program])
    if opts.windows:
        exe += ".exe"

    entries = case_entries(case)
    if entries != [None]:
        if opts.update:
            print("%s: a table case is not updated; edit its expect/ by hand" % case)
            return 1
        if opts.only is not None:
            entries = [e for e in entries if e["name"] == opts.only]
            if not entries:
                print("%s: no entry named %s" % (case, opts.only))
                return 1

    failed = 0
    for entry in entries:
        label = os.path.basename(case) + ("" if entry is None else "/" + entry["name"])
        failures = run_once(case, exe, entry or {}, opts, opts.update)
        if opts.update:
            print("updated", case)
        elif failures:
            failed += 1
            print("FAIL %s\n%s" % (label, "\n".join(failures)))
        else:
            print("ok %s" % label)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

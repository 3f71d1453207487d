#!/usr/bin/env python3
"""Power cuts against the game's own file operations.

Reads an strace log of a real run (the data folder's opens, writes, fsyncs, renames and unlinks),
then for random cut points builds the folder a power cut could leave: writes not synced yet
dropped, kept, cut short or left as NUL bytes; folder changes since the folder's last fsync undone
from the last one back, or at random. The game is started on each state and judged:

- the start must succeed (exit 0);
- an unreadable file must be named in a warning and kept aside;
- the progress file must hold the last acknowledged save (its rename was followed by a synced
  folder) or a newer one, else that save is lost.

Usage: power_cut.py LOG DATA_DIR GAME CUTS SEED [--drop-file-fsync]
CUTS is a number of random cut points, or "every": one cut after each operation of the log.
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

PROGRESS = "Persist Tolvera"
LOCK = "swatch-dash.lock"

CALL = re.compile(r'^(?:\d+ +)?(\w+)\((.*)\) += (-?\d+)(?:<((?:\\x[0-9a-f]{2})*)>)?')
FD = re.compile(r'^(\d+)<((?:\\x[0-9a-f]{2})*)>')
STRING = re.compile(r'"((?:\\x[0-9a-f]{2})*)"')


def unhex(text):
    return bytes.fromhex(text.replace("\\x", ""))


def path_of(text):
    """A path as strace -xx shows it (every byte as \\xNN), or None."""
    return unhex(text).decode("utf-8", "replace") if text else None


def fd_path(args):
    """The path of the call's first argument, a descriptor shown as N<path>."""
    f = FD.match(args)
    return path_of(f.group(2)) if f else None


def parse(log, folder):
    """The operations on `folder`, in order: (kind, ...)."""
    ops = []
    fd_flags = {}
    for line in open(log, encoding="utf-8", errors="replace"):
        m = CALL.match(line.strip())
        if not m or int(m.group(3)) < 0:
            continue
        name, args, ret, ret_path = m.group(1), m.group(2), int(m.group(3)), path_of(m.group(4))
        strings = [unhex(s).decode("utf-8", "replace") for s in STRING.findall(args)]
        if name == "openat":
            if not ret_path or os.path.dirname(ret_path) != folder:
                continue
            fd_flags[ret] = args
            ops.append(("open", os.path.basename(ret_path), "O_CREAT" in args, "O_TRUNC" in args))
        elif name in ("write", "pwrite64"):
            path = fd_path(args)
            if not path or os.path.dirname(path) != folder:
                continue
            data = unhex(STRING.search(args).group(1))[:ret]
            ops.append(("write", os.path.basename(path), data, name == "pwrite64"))
        elif name in ("fsync", "fdatasync"):
            path = fd_path(args)
            if path == folder:
                ops.append(("dirsync",))
            elif path and os.path.dirname(path) == folder:
                ops.append(("sync", os.path.basename(path)))
        elif name in ("rename", "renameat", "renameat2") and len(strings) >= 2:
            old, new = strings[0], strings[1]
            if os.path.dirname(old) == folder and os.path.dirname(new) == folder:
                ops.append(("rename", os.path.basename(old), os.path.basename(new)))
        elif name in ("unlink", "unlinkat") and strings:
            if os.path.dirname(strings[0]) == folder:
                ops.append(("unlink", os.path.basename(strings[0])))
    return [op for op in ops if LOCK not in op[1:2]]


class Model:
    """Files by inode: durable and current bytes; names: durable and current maps."""

    def __init__(self):
        self.durable_data = {}
        self.data = {}
        self.durable_names = {}
        self.names = {}
        self.pending_names = []  # name changes since the last folder sync, in order
        self.next_inode = 1
        self.saves = []          # progress contents, in the order they were renamed in place
        self.acked = -1          # index into saves of the last acknowledged save
        self.renamed = -1        # index of the last save renamed in place

    def apply(self, op):
        kind = op[0]
        if kind == "open":
            _, name, create, truncate = op
            if name not in self.names and create:
                inode = self.next_inode
                self.next_inode += 1
                self.data[inode] = b""
                self.durable_data[inode] = b""
                self.set_name(name, inode)
            elif truncate and name in self.names:
                self.data[self.names[name]] = b""
        elif kind == "write":
            _, name, data, at_start = op
            if name in self.names:
                inode = self.names[name]
                self.data[inode] = data + self.data[inode][len(data):] if at_start else self.data[inode] + data
        elif kind == "sync":
            if op[1] in self.names:
                inode = self.names[op[1]]
                self.durable_data[inode] = self.data[inode]
        elif kind == "dirsync":
            self.durable_names = dict(self.names)
            self.pending_names = []
            self.acked = self.renamed
        elif kind == "rename":
            _, old, new = op
            if old in self.names:
                inode = self.names[old]
                self.set_name(old, None)
                self.set_name(new, inode)
                if new == PROGRESS:
                    self.saves.append(self.data[inode])
                    self.renamed = len(self.saves) - 1
        elif kind == "unlink":
            self.set_name(op[1], None)

    def set_name(self, name, inode):
        self.pending_names.append((name, self.names.get(name), inode))
        if inode is None:
            self.names.pop(name, None)
        else:
            self.names[name] = inode

    def cut(self, rng):
        """One folder a power cut now could leave: {name: bytes}."""
        names = dict(self.names)
        pending = list(self.pending_names)
        how = rng.choice(["in order", "at random", "none", "all"])
        if how == "in order":
            undo = pending[len(pending) - rng.randint(0, len(pending)):]
        elif how == "at random":
            undo = [p for p in pending if rng.random() < 0.5]
        elif how == "all":
            undo = pending
        else:
            undo = []
        for name, before, _after in reversed(undo):
            if before is None:
                names.pop(name, None)
            else:
                names[name] = before
        files = {}
        for name, inode in names.items():
            durable, current = self.durable_data[inode], self.data[inode]
            if current.startswith(durable) and current != durable:
                fate = rng.choice(["dropped", "kept", "cut short", "NUL bytes"])
                extra = current[len(durable):]
                if fate == "dropped":
                    current = durable
                elif fate == "cut short":
                    current = durable + extra[:rng.randint(0, len(extra))]
                elif fate == "NUL bytes":
                    current = durable + b"\0" * len(extra)
            elif current != durable:
                current = rng.choice([durable, current])
            files[name] = current
        return files


def judge(game, files, acked, saves):
    """(start failed, unreadable files, save lost, unreadable not kept aside)."""
    folder = tempfile.mkdtemp(prefix="sd-power-cut-")
    try:
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)
        before = files.get(PROGRESS)
        lost = acked >= 0 and before not in saves[acked:]
        run = subprocess.run([game, "--headless", "--frames", "1", "--data-dir", folder],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, errors="replace")
        unreadable = run.stderr.count("could not be read")
        kept = sum(".unreadable-" in name for name in os.listdir(folder))
        return run.returncode != 0, unreadable, lost, kept < unreadable
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    log, folder, game, cuts, seed = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
    drop_file_fsync = "--drop-file-fsync" in sys.argv
    ops = parse(log, os.path.realpath(folder))
    if drop_file_fsync:
        # The variant that must lose saves: the progress temporary is never synced.
        ops = [op for op in ops if not (op[0] == "sync" and op[1].startswith(PROGRESS + ".tmp-"))]
    rng = random.Random(seed)
    if cuts == "every":
        points = list(range(1, len(ops) + 1))
    else:
        points = sorted(rng.randrange(1, len(ops) + 1) for _ in range(int(cuts)))
    model = Model()
    states = []
    done = 0
    for point in points:
        while done < point:
            model.apply(ops[done])
            done += 1
        states.append((model.cut(rng), model.acked, list(model.saves)))
    jobs = int(os.environ.get("SD_POWER_CUT_JOBS", "4"))
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(lambda s: judge(game, *s), states))
    failed = sum(r[0] for r in results)
    unreadable = sum(r[1] for r in results)
    lost = sum(r[2] for r in results)
    not_kept = sum(r[3] for r in results)
    saves = sum(op[0] == "rename" and op[2] == PROGRESS for op in ops)
    print(f"power cut{' (file fsync removed)' if drop_file_fsync else ''}: {len(ops)} operations, {saves} saves; "
          f"{len(states)} states tried, {failed} starts failed, {unreadable} files unreadable "
          f"({not_kept} not kept aside), {lost} acknowledged saves lost")
    return 0 if failed == 0 and lost == 0 and not_kept == 0 else 1


if __name__ == "__main__":
    sys.exit(main())

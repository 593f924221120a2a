#!/usr/bin/env python3
"""Kill test: the built-in player is SIGKILLed at random moments, as a phone
kills the game, and after each kill the data folder is checked.

Each trial starts `gapfill autoplay` (the solver's drops or random ones, in
turn) on a data folder that carries over from the trial before, from the
level that folder holds, and kills it after a random delay: often within the
first 60 ms (the first start: the store and the events file being created),
otherwise at any moment of play, of a save or of a level change; or, in half
the solver's trials, as soon as it prints its first, second or third win (the
win popup is up, NEXT not yet tapped). Once a folder
has played through level 50 the next trial starts a fresh one. After each
trial:
  - the store opens (`gapfill prefs list` exits 0) and was not moved aside;
  - the level never goes backwards: not below the level held before the
    trial, nor below the highest level the player printed as entered;
  - a won level is kept: once the player printed "level N: won" (it does when
    the win popup shows), the store holds level N+1 or more, whenever the kill
    came; and a trial that played on to the end holds exactly level 51, so no
    level was raised twice;
  - every whole line of the events file parses, sequence numbers rise with
    none repeated or out of order, every event held before the trial that is
    still there is unchanged, and every sequence number up to the last is
    there or was seen in an earlier trial (only a torn last line, with no
    line break, may be dropped). The file's bound drops events oldest first
    within their group (analytics, or the services nothing sends): of each
    group, what remains is the newest of what was ever seen, and the last
    event seen always remains.
Prints the figures; exits 1 on any fault.

  tools/kill_test.py GAPFILL [--trials N] [--seed S] [--max-delay SECONDS]
"""
import argparse
import json
import os
import random
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LEVEL_LINE = re.compile(rb"^level (\d+): (\w+)", re.M)


def stored_level(gapfill, data):
    r = subprocess.run([gapfill, "prefs", "--data-dir", data, "get", "P_PLAYER_DATA"],
                       capture_output=True, timeout=60)
    if r.returncode == 1 and b"no entry" in r.stderr:
        return 0  # nothing saved yet
    if r.returncode != 0:
        raise Fault("the player record cannot be read: " + r.stderr.decode(errors="replace").strip())
    try:
        return int(json.loads(r.stdout)["currentLevel"])
    except (ValueError, KeyError, TypeError) as e:
        raise Fault("the player record does not parse: %r (%s)" % (r.stdout[:200], e))


class Fault(Exception):
    pass


def read_events(path):
    """The whole lines of the events file and whether a torn tail was left."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return [], False
    lines = data.split(b"\n")
    torn = lines[-1] != b""
    return lines[:-1], torn


def group_of(record):
    return "analytics" if record.get("service") == "analytics" else "other"


DROPPED = re.compile(rb"EventStore: (?:dropped the )?(\d+) (?:oldest events that no service sends|"
                     rb"\S+ events waiting to be sent were dropped)")


def dropped_by(data):
    """How many events the last run's end dropped to keep the file within its bound (its log says)."""
    try:
        with open(os.path.join(data, "gapfill.log"), "rb") as f:
            return sum(int(n) for n in DROPPED.findall(f.read()))
    except FileNotFoundError:
        return 0


def check_events(lines, history, dropped):
    """Checks the file against every event seen in it so far (history: sequence -> (group, line)),
    and returns the sequences new in it. `dropped` events went by the file's bound in this trial: a
    run may drop some of its own before they were ever seen."""
    now = {}
    last = 0
    for n, line in enumerate(lines, 1):
        try:
            record = json.loads(line)
            s = int(record["seq"])
        except (ValueError, KeyError, TypeError):
            raise Fault("events line %d does not parse: %r" % (n, line[:200]))
        if s <= last:
            raise Fault("event sequence %d at line %d: an event %s" % (s, n, "repeated" if s in now else "out of order"))
        last = s
        if s in history and history[s][1] != line:
            raise Fault("event %d held before the trial was changed" % s)
        now[s] = (group_of(record), line)
    unseen = [s for s in range(1, last + 1) if s not in now and s not in history]
    if len(unseen) > dropped:
        raise Fault("event sequence %d: an event lost (%d unseen, %d dropped by the bound)"
                    % (unseen[dropped], len(unseen), dropped))
    # The newest event seen before may go by the bound too (the random player
    # records over a thousand events of the services nothing sends in half a
    # second), but only if the bound dropped more than the unseen ones.
    if history and max(history) not in now and dropped <= len(unseen):
        raise Fault("the last event held before the trial (%d) was lost" % max(history))
    seen = dict(history)
    seen.update(now)
    for group in ("analytics", "other"):
        ordered = sorted(s for s, (g, _) in seen.items() if g == group)
        present = [s in now for s in ordered]
        if True in present and False in present[present.index(True):]:
            gone = next(s for s, p in zip(ordered[present.index(True):], present[present.index(True):]) if not p)
            raise Fault("event %d (%s) was dropped while older ones of its group remain" % (gone, group))
    return {s: v for s, v in now.items() if s not in history}


def play(command, seconds, wins=None):
    """Runs the player and SIGKILLs it after `seconds`, or as soon as it has printed its
    `wins`-th "won" line. Returns what it printed and its exit code (None when killed)."""
    p = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    printed = b""
    deadline = time.monotonic() + seconds
    while True:
        left = deadline - time.monotonic()
        if left <= 0 or (wins and len(re.findall(rb"^level \d+: won", printed, re.M)) >= wins):
            p.send_signal(signal.SIGKILL)
            printed += p.communicate()[0]
            return printed, None
        if select.select([p.stdout], [], [], left)[0]:
            chunk = os.read(p.stdout.fileno(), 65536)
            if not chunk:
                p.stdout.close()
                return printed, p.wait()
            printed += chunk


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("gapfill")
    ap.add_argument("--trials", type=int, default=50)
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--max-delay", type=float, default=0.6,
                    help="longest wait before the kill (a solver's run of all fifty levels takes about 0.4 s)")
    args = ap.parse_args()
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    root = tempfile.mkdtemp(prefix="gapfill-kill-")
    figures = dict(trials=0, killed=0, finished=0, folders=1, events=0, torn_tails=0,
                   corrupt_stores=0, level_regressions=0, event_faults=0)
    faults = []
    folder = 0
    data = os.path.join(root, "data0")
    os.makedirs(data)
    level_before, history = 0, {}
    started = time.monotonic()
    try:
        for trial in range(1, args.trials + 1):
            figures["trials"] += 1
            if level_before > 50:
                folder += 1
                figures["folders"] += 1
                data = os.path.join(root, "data%d" % folder)
                os.makedirs(data)
                level_before, history = 0, {}
            first = max(1, level_before)
            policy = "solve" if trial % 2 else "random"
            # A kill after a random delay, or one aimed at the moment a win popup shows.
            aim = rng.randint(1, 3) if policy == "solve" and rng.random() < 0.5 else None
            delay = rng.uniform(0, 0.06) if rng.random() < 0.25 else rng.uniform(0, args.max_delay)
            printed, code = play([args.gapfill, "autoplay", "--levels", "%d-50" % first, "--policy", policy,
                                      "--seed", str(rng.randrange(1 << 31)), "--data-dir", data],
                                     delay if aim is None else args.max_delay, aim)
            figures["killed" if code is None else "finished"] += 1
            lines = LEVEL_LINE.findall(printed)
            printed = [int(n) for n, _ in lines]
            won = [int(n) for n, outcome in lines if outcome == b"won"]
            when = "at its win popup %d (or after %.1f s)" % (aim, args.max_delay) if aim else "after %.3f s" % delay
            where = "trial %d (%s from level %d, killed %s)" % (trial, policy, first, when)
            try:
                moved = [n for n in os.listdir(data) if ".corrupt-" in n]
                if moved:
                    figures["corrupt_stores"] += 1
                    raise Fault("the store was moved aside: " + ", ".join(moved))
                r = subprocess.run([args.gapfill, "prefs", "--data-dir", data, "list"], capture_output=True,
                                   timeout=60)
                if r.returncode != 0:
                    figures["corrupt_stores"] += 1
                    raise Fault("the store does not open: " + r.stderr.decode(errors="replace").strip())
                level = stored_level(args.gapfill, data)
                floor = max([level_before] + printed + [n + 1 for n in won])
                if level < floor:
                    figures["level_regressions"] += 1
                    raise Fault("level %d stored, below %d (held before: %d, entered: %s, won: %s)"
                                % (level, floor, level_before, max(printed, default="none"), max(won, default="none")))
                if code == 0 and level != 51:
                    figures["level_regressions"] += 1
                    raise Fault("the run played on to level 50 and the store holds level %d, not 51" % level)
                lines, torn = read_events(os.path.join(data, "events.jsonl"))
                figures["torn_tails"] += int(torn)
                try:
                    new = check_events(lines, history, dropped_by(data))
                except Fault:
                    figures["event_faults"] += 1
                    raise
                figures["events"] += len(new)
                history.update(new)
                level_before = max(level, level_before)
            except Fault as e:
                faults.append("%s: %s" % (where, e))
                print("FAULT " + faults[-1], flush=True)
                # Go on with a fresh folder so one fault is not counted again.
                level_before = 51
    finally:
        shutil.rmtree(root, ignore_errors=True)
    figures["seconds"] = round(time.monotonic() - started, 1)
    print("kill test (seed %d): %s" % (seed, ", ".join("%s %s" % (k.replace("_", " "), v)
                                                       for k, v in figures.items())))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

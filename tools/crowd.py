#!/usr/bin/env python3
"""A crowd of simulated installs: many runs of the built-in player, each its
own installation (its own data folder, so its own installation id), into one
collector, so that the operator's report has a funnel with a shape.

Each install draws, from the crowd's seed and its number:
  - its policy: the solver's drops with the chance --solvers (players who see
    the way through), else random drops (players who try things);
  - a random player's patience: it gives up the game after K attempts lost
    in a row, K from the --give-up range (every player has a limit);
  - the seed of its own run.
All of them play --levels (default 1-50) from the start-up scene on.

  tools/crowd.py GAPFILL --installs N --dir DIR [--jobs J] [--seed S] [--solvers F]
                 [--give-up A-B] [--levels A-B] [--analytics-url URL] [--analytics-format F]

Without --analytics-url the installs only record (their data folders are what
`gapfill report --events DIR/*` reads). Prints one line a hundred installs and
a summary; exits 1 when an install's run failed (its output is kept beside
its data folder)."""
import argparse
import os
import random
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor


def plan(seed, number, solvers, give_up):
    draw = random.Random(seed * 1_000_003 + number)
    policy = "solve" if draw.random() < solvers else "random"
    return {"policy": policy, "give_up": draw.randint(*give_up) if policy == "random" else 0,
            "seed": draw.randrange(1, 2**32)}


def run_install(args, number):
    p = plan(args.seed, number, args.solvers, args.give_up)
    folder = os.path.join(args.dir, f"install-{number:05d}")
    command = [args.gapfill]
    if args.analytics_url:
        command += ["--analytics-url", args.analytics_url]
    if args.analytics_format:
        command += ["--analytics-format", args.analytics_format]
    command += ["autoplay", "--levels", args.levels, "--policy", p["policy"], "--seed", str(p["seed"]),
                "--data-dir", folder]
    if p["give_up"]:
        command += ["--give-up", str(p["give_up"])]
    started = time.monotonic()
    result = subprocess.run(command, capture_output=True, timeout=args.timeout)
    if result.returncode != 0:
        with open(folder + ".out", "wb") as f:
            f.write(b"$ " + " ".join(command).encode() + b"\n" + result.stdout + result.stderr)
    return number, p["policy"], result.returncode, time.monotonic() - started


def level_range(text):
    a, _, b = text.partition("-")
    low, high = int(a), int(b or a)
    if not 1 <= low <= high:
        raise argparse.ArgumentTypeError(f"'{text}' is not a range A-B with 1 <= A <= B")
    return low, high


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("gapfill", help="the built game")
    parser.add_argument("--installs", type=int, required=True)
    parser.add_argument("--dir", required=True, help="the installs' data folders go here")
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--solvers", type=float, default=0.1, help="the share of solver installs (default 0.1)")
    parser.add_argument("--give-up", type=level_range, default=(3, 12),
                        help="a random player's patience, A-B attempts lost in a row (default 3-12)")
    parser.add_argument("--levels", default="1-50")
    parser.add_argument("--analytics-url")
    parser.add_argument("--analytics-format")
    parser.add_argument("--timeout", type=float, default=600, help="seconds one install may take")
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)

    started = time.monotonic()
    failed, policies = [], {"solve": 0, "random": 0}
    with ThreadPoolExecutor(args.jobs) as pool:
        for done, (number, policy, code, _) in enumerate(
                pool.map(lambda n: run_install(args, n), range(args.installs)), 1):
            policies[policy] += 1
            if code != 0:
                failed.append(number)
            if done % 100 == 0:
                print(f"crowd: {done} of {args.installs} installs played", flush=True)
    seconds = time.monotonic() - started
    print(f"crowd: {args.installs} installs ({policies['solve']} solvers, {policies['random']} random players) "
          f"in {seconds:.1f} s on {args.jobs} jobs; {len(failed)} failed")
    for number in failed[:10]:
        print(f"crowd: install {number} failed: see {os.path.join(args.dir, f'install-{number:05d}.out')}",
              file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

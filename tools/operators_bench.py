#!/usr/bin/env python3
"""The operator's side at scale, on a ClickHouse of our own (tools/clickhouse_server.py):
  1. the uploader's events a second into the server (bench_clickhouse_upload: 100,000
     recorded events, in the game's batches of 100 and in batches of 1,000);
  2. a crowd of simulated installs (tools/crowd.py) uploading into it, then what a row
     costs once merged (bytes a row, compressed and not, from system.parts);
  3. the report's time on the crowd (three runs of gapfill report --clickhouse), and its
     table and pictures in --out, and the same report from the installs' own files;
  4. a crowd of random players who never give up (--random-installs), whose measured
     difficulty is the difficulty curve's own measure: its report in --out/random.

  tools/operators_bench.py BUILD [--installs N] [--jobs J] [--out DIR] [--seed S]"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import clickhouse_server  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", help="the release build folder (build/release)")
    parser.add_argument("--installs", type=int, default=1000)
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    parser.add_argument("--out", default="build/operators")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--random-installs", type=int, default=300)
    args = parser.parse_args()
    gapfill = os.path.join(args.build, "gapfill")
    work = tempfile.mkdtemp(prefix="gapfill-operators-")
    try:
        with clickhouse_server.ClickHouse() as ch:
            ch.query(clickhouse_server.create_table_sql(os.path.join(ROOT, "docs", "OPERATORS.md")))
            print(f"operators: ClickHouse {ch.query('SELECT version()').strip()} at {ch.url}")
            env = dict(os.environ, GAPFILL_CLICKHOUSE_URL=ch.url, GAPFILL_BENCH_DIR=work)
            for batch in ("100", "1000"):
                subprocess.run([os.path.join(args.build, "bench", "bench_clickhouse_upload")], check=True,
                               env=dict(env, GAPFILL_UPLOAD_BATCH=batch))
            ch.query("DROP TABLE gapfill_events")  # the crowd's table holds the crowd alone
            ch.query(clickhouse_server.create_table_sql(os.path.join(ROOT, "docs", "OPERATORS.md")))

            upload = ch.url + "?query=" + urllib.parse.quote("INSERT INTO gapfill_events FORMAT JSONEachRow")
            subprocess.run([sys.executable, os.path.join(ROOT, "tools", "crowd.py"), gapfill,
                            "--installs", str(args.installs), "--jobs", str(args.jobs), "--seed", str(args.seed),
                            "--dir", os.path.join(work, "crowd"), "--analytics-url", upload], check=True)
            ch.query("OPTIMIZE TABLE gapfill_events FINAL")
            rows, compressed, plain = map(int, ch.query(
                "SELECT sum(rows), sum(data_compressed_bytes), sum(data_uncompressed_bytes) FROM system.parts "
                "WHERE table = 'gapfill_events' AND active").split())
            installs = int(ch.query("SELECT uniqExact(installation_id) FROM gapfill_events"))
            print(f"operators: {rows} rows of {installs} installs ({rows / max(installs, 1):.0f} an install); "
                  f"{compressed / max(rows, 1):.1f} bytes a row compressed, {plain / max(rows, 1):.1f} bytes raw")

            times = []
            for _ in range(3):
                start = time.monotonic()
                subprocess.run([gapfill, "report", "--clickhouse", ch.url, "--out", args.out], check=True,
                               stdout=subprocess.DEVNULL)
                times.append(time.monotonic() - start)
            times.sort()
            print(f"operators: gapfill report on {rows} rows: {times[0]:.2f} s, {times[1]:.2f} s, {times[2]:.2f} s "
                  f"(three runs); the table and pictures are in {args.out}")
            # The same figures from the installs' own files, without a server.
            folders = sorted(os.path.join(work, "crowd", f) for f in os.listdir(os.path.join(work, "crowd"))
                             if f.startswith("install-") and not f.endswith(".out"))
            start = time.monotonic()
            from_files = subprocess.run([gapfill, "report", "--events", *folders], check=True,
                                        capture_output=True, text=True).stdout
            seconds = time.monotonic() - start
            same = from_files == open(os.path.join(args.out, "report.txt")).read()
            print(f"operators: gapfill report --events on the {len(folders)} data folders: {seconds:.2f} s; "
                  f"{'the same report' if same else 'a DIFFERENT report (were events pruned after upload?)'}")
            print(open(os.path.join(args.out, "report.txt")).read())

            # The report on a larger table: the crowd's rows copied under 50 installation ids each.
            ch.query("INSERT INTO gapfill_events SELECT concat(installation_id, '-', toString(copy + 1)), sequence, "
                     "time, service, kind, name, params FROM gapfill_events ARRAY JOIN range(49) AS copy",
                     timeout=600)
            big = int(ch.query("SELECT count() FROM gapfill_events"))
            times = []
            for _ in range(3):
                start = time.monotonic()
                subprocess.run([gapfill, "report", "--clickhouse", ch.url], check=True, stdout=subprocess.DEVNULL)
                times.append(time.monotonic() - start)
            times.sort()
            print(f"operators: gapfill report on {big} rows (the crowd 50 times): {times[0]:.2f} s, "
                  f"{times[1]:.2f} s, {times[2]:.2f} s (three runs)")
        if args.random_installs:
            folder = os.path.join(work, "random")
            subprocess.run([sys.executable, os.path.join(ROOT, "tools", "crowd.py"), gapfill, "--installs",
                            str(args.random_installs), "--jobs", str(args.jobs), "--seed", str(args.seed + 1),
                            "--solvers", "0", "--give-up", "1000000-1000000", "--dir", folder], check=True)
            out = os.path.join(args.out, "random")
            subprocess.run([gapfill, "report", "--events", *sorted(
                os.path.join(folder, f) for f in os.listdir(folder) if not f.endswith(".out")), "--out", out],
                check=True, stdout=subprocess.DEVNULL)
            print(f"operators: the random players' report is in {out}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except clickhouse_server.Unavailable as e:
        print(f"operators_bench: {e}", file=sys.stderr)
        sys.exit(1)

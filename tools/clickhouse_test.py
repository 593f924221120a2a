#!/usr/bin/env python3
"""The operator's side against a real ClickHouse: a server of our own
(tools/clickhouse_server.py), the table of docs/OPERATORS.md, a few installs
of the built-in player uploading into it through a recording relay, then:
  - every analytics event each install recorded is a row, once, under its
    installation id, with its sequence, time, kind, name and parameters;
  - a batch sent twice (one the relay saw, posted again) is counted once;
  - the report from the server is the report from the installs' data folders,
    and from the relay's rows (the batch sent twice among them);
  - the report's queries are the ones docs/OPERATORS.md gives.
Exits 77 (skipped) with a message where no server can be run.

  tools/clickhouse_test.py GAPFILL [--installs N] [--levels A-B]"""
import argparse
import http.server
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import urllib.error
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import clickhouse_server  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOCS = os.path.join(ROOT, "docs", "OPERATORS.md")
INSERT = "INSERT INTO gapfill_events FORMAT JSONEachRow"
SKIP = 77


class Relay(http.server.ThreadingHTTPServer):
    """Passes each post on to the server as it came and keeps its body."""

    def __init__(self, target):
        self.target, self.bodies, self.lock = target, [], threading.Lock()
        super().__init__(("127.0.0.1", 0), RelayHandler)


class RelayHandler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        request = urllib.request.Request(self.server.target + self.path.lstrip("/"), data=body)
        try:
            with urllib.request.urlopen(request, timeout=60) as answer:
                status, reply = answer.status, answer.read()
        except urllib.error.HTTPError as e:
            status, reply = e.code, e.read()
        if status == 200:
            with self.server.lock:
                self.server.bodies.append(body)
        self.send_response(status)
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


def sql_blocks(path):
    return [b.strip() for b in re.findall(r"```sql\n(.*?)```", open(path, encoding="utf-8").read(), re.S)]


def normal(sql):
    return " ".join(sql.replace(";", " ").split())


def recorded(folder):
    """The install's analytics events by sequence, from its events file (nothing was
    pruned: a few levels stay far below the size at which uploaded events are)."""
    events = {}
    for line in open(os.path.join(folder, "events.jsonl"), encoding="utf-8"):
        e = json.loads(line)
        if e["service"] == "analytics":
            events[e["seq"]] = e
    return events


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("gapfill")
    parser.add_argument("--installs", type=int, default=6)
    parser.add_argument("--levels", default="1-8")
    args = parser.parse_args()
    gapfill = os.path.abspath(args.gapfill)
    faults = []

    def check(ok, what):
        if not ok:
            faults.append(what)
            print("FAULT:", what)

    try:
        server = clickhouse_server.ClickHouse()
        server.start()
    except clickhouse_server.Unavailable as e:
        print(f"clickhouse_test: skipped: {e}")
        return SKIP
    work = tempfile.mkdtemp(prefix="gapfill-clickhouse-test-")
    relay = Relay(server.url)
    threading.Thread(target=relay.serve_forever, daemon=True).start()
    try:
        server.query(clickhouse_server.create_table_sql(DOCS))
        upload = f"http://127.0.0.1:{relay.server_address[1]}/?query=" + urllib.parse.quote(INSERT)
        crowd = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "crowd.py"), gapfill,
                                "--installs", str(args.installs), "--levels", args.levels, "--solvers", "0.34",
                                "--give-up", "3-6", "--seed", "7", "--jobs", "3", "--dir", work,
                                "--analytics-url", upload], capture_output=True, text=True)
        print(crowd.stdout.strip())
        check(crowd.returncode == 0, f"the crowd failed: {crowd.stderr.strip()}")
        folders = sorted(os.path.join(work, f) for f in os.listdir(work) if f.startswith("install-"))

        # Every event a row, once.
        rows = {}
        for line in server.query("SELECT * FROM gapfill_events FINAL FORMAT JSONEachRow").splitlines():
            r = json.loads(line)
            rows.setdefault(r["installation_id"], {})[int(r["sequence"])] = r
        check(len(rows) == len(folders), f"{len(rows)} installations in the table for {len(folders)} installs")
        total = 0
        for folder in folders:
            id_ = subprocess.run([gapfill, "prefs", "--data-dir", folder, "get", "services.installation_id"],
                                 capture_output=True, text=True).stdout.strip()
            events = recorded(folder)
            total += len(events)
            got = rows.get(id_, {})
            check(sorted(got) == sorted(events),
                  f"{folder}: {len(got)} rows for {len(events)} recorded events "
                  f"(missing {sorted(set(events) - set(got))[:5]}, extra {sorted(set(got) - set(events))[:5]})")
            for seq, e in events.items():
                r = got.get(seq)
                if r is None:
                    continue
                params = {}
                for name, _, value in e["params"]:
                    params.setdefault(name, value)
                check((r["service"], r["kind"], r["name"], json.loads(r["params"])) ==
                      ("analytics", e["kind"], e["name"], params), f"{folder} #{seq}: row {r} for event {e}")
        count = int(server.query("SELECT count() FROM gapfill_events FINAL"))
        check(count == total, f"{count} rows for {total} recorded events")
        check(relay.bodies, "the relay saw no batch")

        # A batch sent twice (the game killed between the server's answer and
        # its mark) is counted once.
        if relay.bodies:
            again = relay.bodies[len(relay.bodies) // 2]
            server.query(INSERT, data=again)
            raw = int(server.query("SELECT count() FROM gapfill_events"))
            final = int(server.query("SELECT count() FROM gapfill_events FINAL"))
            pairs = int(server.query("SELECT uniqExact(installation_id, sequence) FROM gapfill_events"))
            check(final == total and pairs == total,
                  f"after a batch sent twice: {final} rows read FINAL, {pairs} pairs, for {total} events")
            print(f"clickhouse_test: {total} events in {len(relay.bodies)} batches; after one sent again: "
                  f"{raw} rows stored, {final} counted")

        # One report from the server, the data folders and the relay's rows.
        def report(*source):
            r = subprocess.run([gapfill, "report", *source], capture_output=True, text=True)
            check(r.returncode == 0, f"report {' '.join(source)}: {r.stderr.strip()}")
            return r.stdout
        from_server = report("--clickhouse", server.url, "--out", os.path.join(work, "report"))
        rows_file = os.path.join(work, "rows.jsonl")
        with open(rows_file, "wb") as f:
            f.write(b"".join(relay.bodies) + (relay.bodies[len(relay.bodies) // 2] if relay.bodies else b""))
        check(from_server == report("--events", *folders), "the server's report differs from the data folders'")
        check(from_server == report("--events", rows_file), "the server's report differs from the rows'")
        check(f"{len(folders)} installs, {total} analytics events" in from_server,
              f"the report's totals: {from_server.splitlines()[:1]}")
        for picture in ("funnel", "winrate", "stops", "revenue"):
            path = os.path.join(work, "report", picture + ".svg")
            check(os.path.exists(path) and open(path).read().startswith("<svg"), f"{picture}.svg was not drawn")
        print(from_server.strip())

        # The queries the docs give are the report's.
        printed = subprocess.run([gapfill, "report", "--sql"], capture_output=True, text=True).stdout
        queries = [normal(q) for q in re.split(r"^-- \w+$", printed, flags=re.M) if q.strip()]
        documented = [normal(b) for b in sql_blocks(DOCS) if "CREATE TABLE" not in b]
        for q in queries:
            check(q in documented, f"docs/OPERATORS.md does not give the query: {q[:100]}...")
    finally:
        relay.shutdown()
        server.stop()
        if not faults:
            import shutil
            shutil.rmtree(work, ignore_errors=True)
    if faults:
        print(f"clickhouse_test: {len(faults)} faults (the installs' folders are in {work})")
        return 1
    print("clickhouse_test: every event once, a batch sent twice counted once, one report from every source")
    return 0


if __name__ == "__main__":
    sys.exit(main())

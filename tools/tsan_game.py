#!/usr/bin/env python3
"""Plays a few levels headless with every outside service on, under ThreadSanitizer: a configuration
server and an analytics collector on 127.0.0.1, conversion data for attribution, the ad network. Any
report of the sanitizer, a run that fails, a configuration never asked for or events never delivered
fails it (exit 1).

    tools/tsan_game.py GAPFILL [--levels A-B]

GAPFILL is the game built with ThreadSanitizer (build/tsan/gapfill); make tsan-test runs this."""
import argparse
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading


class Services(http.server.BaseHTTPRequestHandler):
    """GET /config: a configuration object. POST /batch: takes a batch, answers 200 with an empty body."""
    config_requests = 0
    events = 0
    lock = threading.Lock()

    def do_GET(self):
        body = json.dumps({"interstitial_time_gap": "30", "show_inter_at_level": 2,
                           "native_ad_refresh_after_display": 15}).encode()
        with Services.lock:
            Services.config_requests += 1
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        batch = json.loads(self.rfile.read(int(self.headers.get("Content-Length", 0))))
        with Services.lock:
            Services.events += len(batch["events"])
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *args):
        pass


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("gapfill")
    ap.add_argument("--levels", default="1-3")
    args = ap.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Services)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}"
    with tempfile.TemporaryDirectory() as data:
        conversion = os.path.join(data, "conversion.json")
        with open(conversion, "w") as f:
            json.dump({"af_status": "Non-organic", "media_source": "tsan"}, f)
        env = dict(os.environ, TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1")
        cmd = [args.gapfill, "--config-url", base + "/config", "--analytics-url", base + "/batch",
               "--conversion-data", conversion, "autoplay", "--levels", args.levels, "--data-dir", data]
        run = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=600)
    server.shutdown()
    faults = []
    if "WARNING: ThreadSanitizer" in run.stderr or run.returncode == 66:
        faults.append("ThreadSanitizer reported a race or a deadlock")
    elif run.returncode != 0:
        faults.append(f"the run failed (exit {run.returncode})")
    if Services.config_requests == 0:
        faults.append("the configuration was never asked for")
    if Services.events == 0:
        faults.append("no event reached the collector")
    print(f"tsan game: levels {args.levels}, exit {run.returncode}, {Services.config_requests} configuration "
          f"request(s), {Services.events} events delivered")
    if faults:
        sys.stdout.write(run.stdout[-4000:])
        sys.stderr.write(run.stderr[-20000:])
        for f in faults:
            print("tsan game: " + f)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""A ClickHouse server of our own for a test or a look at a crowd: started on
free loopback ports, its configuration, data and log in one folder, and gone
with the folder.

  tools/clickhouse_server.py [--dir DIR] [--table FILE.md]

prints the server's HTTP address once it answers, then serves until Ctrl+C
(or SIGTERM), stops the server and removes the folder (unless --dir was
given). With --table, the `CREATE TABLE` of that markdown file (the first
sql block holding one; docs/OPERATORS.md) is run once the server is up.

As a module: `with ClickHouse() as ch: ch.query("SELECT 1")`.

Debian's clickhouse-server (18.16) is run by hand: its service does not start
without an init, and a test must not touch the machine's own server anyway.
18.16 still reads the root element <yandex>."""
import argparse
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

SERVER = "clickhouse-server"

CONFIG = """<yandex>
  <logger><level>warning</level><log>{dir}/server.log</log><errorlog>{dir}/server.err.log</errorlog></logger>
  <http_port>{http}</http_port>
  <tcp_port>{tcp}</tcp_port>
  <listen_host>127.0.0.1</listen_host>
  <path>{dir}/data/</path>
  <tmp_path>{dir}/tmp/</tmp_path>
  <user_files_path>{dir}/user_files/</user_files_path>
  <format_schema_path>{dir}/format_schemas/</format_schema_path>
  <users_config>users.xml</users_config>
  <default_profile>default</default_profile>
  <default_database>default</default_database>
  <timezone>UTC</timezone>
  <mark_cache_size>5368709</mark_cache_size>
</yandex>
"""

USERS = """<yandex>
  <profiles><default></default></profiles>
  <users><default><password></password><networks><ip>127.0.0.1</ip></networks>
    <profile>default</profile><quota>default</quota></default></users>
  <quotas><default></default></quotas>
</yandex>
"""


class Unavailable(Exception):
    """No server can be run here (not installed, or it would not start)."""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def create_table_sql(markdown_path):
    """The first ```sql block of the file that holds a CREATE TABLE."""
    text = open(markdown_path, encoding="utf-8").read()
    for block in re.findall(r"```sql\n(.*?)```", text, re.S):
        if re.search(r"\bCREATE TABLE\b", block):
            return block.strip()
    raise ValueError(f"{markdown_path} has no sql block with a CREATE TABLE")


class ClickHouse:
    def __init__(self, folder=None, start_seconds=60):
        self.keep = folder is not None
        self.folder = os.path.abspath(folder) if folder else tempfile.mkdtemp(prefix="gapfill-clickhouse-")
        self.start_seconds = start_seconds
        self.process = None
        self.url = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        try:
            return self._start()
        except BaseException:
            self.stop()  # nothing is left behind of a server that did not start
            raise

    def _start(self):
        # $GAPFILL_CLICKHOUSE_SERVER names another build of the server.
        binary = os.environ.get("GAPFILL_CLICKHOUSE_SERVER") or shutil.which(SERVER) or f"/usr/sbin/{SERVER}"
        if not os.access(binary, os.X_OK):
            raise Unavailable(f"{binary} is not installed (scripts/install-deps.sh --clickhouse installs it)")
        os.makedirs(self.folder, exist_ok=True)
        # Another program may take a port between our look and the server's bind:
        # the server then exits, and another pair is tried.
        for _ in range(3):
            http, tcp = free_port(), free_port()
            with open(os.path.join(self.folder, "config.xml"), "w") as f:
                f.write(CONFIG.format(dir=self.folder, http=http, tcp=tcp))
            with open(os.path.join(self.folder, "users.xml"), "w") as f:
                f.write(USERS)
            out = open(os.path.join(self.folder, "server.out"), "wb")
            self.process = subprocess.Popen([binary, "--config-file=config.xml"], cwd=self.folder,
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
            self.url = f"http://127.0.0.1:{http}/"
            deadline = time.monotonic() + self.start_seconds
            while time.monotonic() < deadline and self.process.poll() is None:
                try:
                    if self.query("SELECT 1").strip() == "1":
                        return self
                except (OSError, urllib.error.URLError):
                    time.sleep(0.1)
            self.stop_process()
        raise Unavailable(f"{SERVER} did not answer within {self.start_seconds} s "
                          f"(its log: {os.path.join(self.folder, 'server.err.log')})")

    def query(self, sql, data=None, timeout=60):
        """The answer's text; an error answer raises urllib.error.HTTPError with
        the server's reason in its body."""
        if data is None:
            request = urllib.request.Request(self.url, data=sql.encode())
        else:
            request = urllib.request.Request(self.url + "?query=" + urllib.parse.quote(sql), data=data)
        with urllib.request.urlopen(request, timeout=timeout) as answer:
            return answer.read().decode()

    def stop_process(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    def stop(self):
        self.stop_process()
        if not self.keep:
            shutil.rmtree(self.folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--dir", help="keep the server's folder here (default: a temporary one, removed)")
    parser.add_argument("--table", help="run the CREATE TABLE of this markdown file (docs/OPERATORS.md)")
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        with ClickHouse(args.dir) as ch:
            if args.table:
                ch.query(create_table_sql(args.table))
            print(ch.url, flush=True)
            try:
                while ch.process.poll() is None:
                    time.sleep(0.5)
                print("clickhouse_server: the server stopped by itself", file=sys.stderr)
                return 1
            except KeyboardInterrupt:
                return 0
    except Unavailable as e:
        print(f"clickhouse_server: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())

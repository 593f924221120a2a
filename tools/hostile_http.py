#!/usr/bin/env python3
"""An HTTP server on 127.0.0.1 that answers every request with one hostile answer, for trying the
game's services by hand and for the memory figures of docs/RELIABILITY.md.

  tools/hostile_http.py MODE [--port N] [--seconds S]

MODE: long-header (one header line that never ends), many-headers (header lines without end),
long-status (a status line that never ends), huge-body (a body without end, no length), chunks
(a chunked body whose chunks never end), silent (reads the request, answers nothing).
It prints the port it listens on, serves until --seconds pass (default 60), then stops by itself."""
import argparse
import socket
import threading
import time

CHUNK = b"x" * 16384
# Each mode: what is sent once, then what is sent again and again until the time is up (none: silence).
MODES = {
    "long-header": (b"HTTP/1.1 200 OK\r\nX-Long: ", CHUNK),
    "many-headers": (b"HTTP/1.1 200 OK\r\n", b"X-A: b\r\n" * 2048),
    "long-status": (b"HTTP/1.1 200 ", CHUNK),
    "huge-body": (b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n", CHUNK),
    "chunks": (b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", b"4000\r\n" + CHUNK + b"\r\n"),
    "silent": (b"", None),
}


def answer(conn, mode, until):
    start, again = MODES[mode]
    conn.settimeout(1)
    try:
        conn.recv(65536)  # the request (its body may follow; it is not needed)
        conn.sendall(start)
        while time.time() < until:
            if again is None:
                time.sleep(0.1)
            else:
                conn.sendall(again)
    except OSError:
        pass  # the game gave up: that is the point
    finally:
        conn.close()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("mode", choices=sorted(MODES))
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--seconds", type=float, default=60)
    args = p.parse_args()
    until = time.time() + args.seconds
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", args.port))
    server.listen(16)
    server.settimeout(0.2)
    print(server.getsockname()[1], flush=True)
    while time.time() < until:
        try:
            conn, _ = server.accept()
        except socket.timeout:
            continue
        threading.Thread(target=answer, args=(conn, args.mode, until), daemon=True).start()
    server.close()


if __name__ == "__main__":
    main()

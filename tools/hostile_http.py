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


def answer(conn, mode, until):
    conn.settimeout(1)
    try:
        conn.recv(65536)  # the request (its body may follow; it is not needed)
        if mode == "long-header":
            conn.sendall(b"HTTP/1.1 200 OK\r\nX-Long: ")
            while time.time() < until:
                conn.sendall(CHUNK)
        elif mode == "many-headers":
            conn.sendall(b"HTTP/1.1 200 OK\r\n")
            line = b"X-A: b\r\n" * 2048
            while time.time() < until:
                conn.sendall(line)
        elif mode == "long-status":
            conn.sendall(b"HTTP/1.1 200 ")
            while time.time() < until:
                conn.sendall(CHUNK)
        elif mode == "huge-body":
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n")
            while time.time() < until:
                conn.sendall(CHUNK)
        elif mode == "chunks":
            conn.sendall(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")
            while time.time() < until:
                conn.sendall(b"4000\r\n" + CHUNK + b"\r\n")
        elif mode == "silent":
            while time.time() < until:
                time.sleep(0.1)
    except OSError:
        pass  # the game gave up: that is the point
    finally:
        conn.close()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("mode", choices=["long-header", "many-headers", "long-status", "huge-body", "chunks", "silent"])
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

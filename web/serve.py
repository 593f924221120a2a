#!/usr/bin/env python3
"""Serves the web build (build/web/) for a browser: on loopback unless told to bind elsewhere.

    python3 web/serve.py [--dir build/web] [--bind 127.0.0.1] [--port 8080] [--cert FILE [--key FILE]]

Every answer carries the headers that make the page cross-origin isolated (the game's threads need
it) and tells the browser to ask again before it uses a copy it keeps, so a new build is seen at
once (the service worker keeps its own copy for offline play); a copy that is still the file is
confirmed without its bytes (ETag). A file is sent compressed when the build holds it so
(NAME.br or NAME.gz beside it) and the browser takes that encoding.

A phone on the network gets the game's threads only from an https page: with --cert (a PEM
certificate for the address the phone opens, and --key its private key unless the certificate file
holds it) the server speaks https instead of http.
"""
import argparse
import functools
import http.server
import os
import ssl
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
        ".svg": "image/svg+xml",
    }

    # The encodings of the files the build holds compressed beside them, best first.
    encodings = [("br", ".br"), ("gzip", ".gz")]

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's own address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()
        accepted = self.accepted_encodings()
        encoding, sent = None, path
        for name, suffix in self.encodings:
            if name in accepted and os.path.isfile(path + suffix):
                encoding, sent = name, path + suffix
                break
        try:
            f = open(sent, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        stat = os.fstat(f.fileno())
        tag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}{"-" + encoding if encoding else ""}"'
        if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            f.close()
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("ETag", tag)
        self.end_headers()
        return f

    def accepted_encodings(self):
        """The encodings the request's Accept-Encoding takes (q=0 refuses one)."""
        taken = set()
        for part in self.headers.get("Accept-Encoding", "").split(","):
            name, _, params = part.strip().partition(";")
            q = params.strip()
            if q.startswith("q=") and q[2:].strip() in ("0", "0.0", "0.00", "0.000"):
                continue
            if name:
                taken.add(name.strip().lower())
        return taken

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            super().log_message(fmt, *args)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default=os.path.join(here, "..", "build", "web"))
    parser.add_argument("--bind", default="127.0.0.1",
                        help="address to listen on (default loopback; 0.0.0.0 for a phone on the same network)")
    parser.add_argument("--port", type=int, default=8080, help="port (0: any free one, printed)")
    parser.add_argument("--cert", help="PEM certificate: serve https (a phone on the network needs it)")
    parser.add_argument("--key", help="PEM private key of --cert (default: in the certificate's file)")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve: no web build in {args.dir} (make web builds it)")
    if args.key and not args.cert:
        sys.exit("serve: --key needs --cert")
    tls = None
    if args.cert:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        try:
            tls.load_cert_chain(args.cert, args.key)
        except (OSError, ssl.SSLError) as e:
            sys.exit(f"serve: cannot use the certificate {args.cert}" + (f" with the key {args.key}" if args.key else "") +
                     f": {e}")
    handler = functools.partial(Handler, directory=args.dir)
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    if tls:
        # The handshake happens on the request's own thread: a client that connects and says
        # nothing holds up only itself, not every other request.
        server.socket = tls.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    server.quiet = args.quiet
    host, port = server.server_address[:2]
    scheme = "https" if tls else "http"
    print(f"serving {os.path.abspath(args.dir)} at {scheme}://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Serves the web build (build/web/) for a browser: on loopback unless told to bind elsewhere.

    python3 web/serve.py [--dir build/web] [--bind 127.0.0.1] [--port 8080] [--cert FILE [--key FILE]]

Every answer carries the headers that make the page cross-origin isolated (the game's threads need
it) and tells the browser not to cache, so a new build is seen at once (the service worker keeps
its own copy for offline play).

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

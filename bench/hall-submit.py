#!/usr/bin/env python3
"""Submits recordings to halls of fame from CLIENTS (default eight) clients at once.

    bench/hall-submit.py [CLIENTS] < DEAL

DEAL has one "URL FILE" line per submission (URL ends in /api/v1/runs).
Each client keeps one connection open per server, so the figures are the
server's and not those of starting a client process per recording, and
each comes from a loopback address of its own (127.0.0.10, 127.0.0.11, ...),
as players do, so that no client waits for another's share. Prints each
answer's status code, one per line.
"""
import http.client
import sys
import threading
import urllib.parse
from concurrent.futures import ThreadPoolExecutor

CLIENTS = int(sys.argv[1]) if len(sys.argv) > 1 else 8
local = threading.local()
clients_seen = iter(range(CLIENTS * 1000))
clients_lock = threading.Lock()


def client_address():
    address = getattr(local, "address", None)
    if address is None:
        with clients_lock:
            address = local.address = f"127.0.0.{10 + next(clients_seen) % 200}"
    return address


def connection(url):
    connections = getattr(local, "connections", None)
    if connections is None:
        connections = local.connections = {}
    parts = urllib.parse.urlsplit(url)
    if parts.netloc not in connections:
        connections[parts.netloc] = http.client.HTTPConnection(
            parts.hostname, parts.port, timeout=60, source_address=(client_address(), 0)
        )
    return connections[parts.netloc], parts.path


def submit(line):
    url, path = line.split(" ", 1)
    with open(path, "rb") as file:
        body = file.read()
    for attempt in range(2):
        conn, target = connection(url)
        try:
            conn.request("POST", target, body, {"Content-Type": "text/plain"})
            response = conn.getresponse()
            response.read()
            return response.status
        except (http.client.HTTPException, OSError):
            # The server closed a kept connection: open it again, once.
            conn.close()
            del local.connections[urllib.parse.urlsplit(url).netloc]
            if attempt:
                return 0
    return 0


def main():
    lines = [line.strip() for line in sys.stdin if line.strip()]
    with ThreadPoolExecutor(CLIENTS) as pool:
        for status in pool.map(submit, lines):
            print(status, flush=True)


if __name__ == "__main__":
    main()

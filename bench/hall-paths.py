#!/usr/bin/env python3
"""Paths for wrk (bench/hall-paths.lua) that no cache has seen twice.

    bench/hall-paths.py boards URL COUNT > PATHS
        board pages, JSON and HTML, of every period, both speeds and random
        paces (mostly those the fill used), at random offsets within each board
        (the offsets a request may ask for: 0..100000)
    bench/hall-paths.py runs FIRST LAST COUNT > PATHS
        runs FIRST..LAST by id, JSON and HTML
"""
import json
import random
import sys
import urllib.request

PERIODS = ["all", "month", "week", "day"]
SPEEDS = ["normal", "fast"]
FILLED_PACES = [100, 75, 50]
MOST_OFFSET = 100000


def boards(url, count):
    totals = {}
    for pace in range(50, 101):
        for speed in SPEEDS:
            for period in PERIODS:
                query = f"pace={pace}&speed={speed}&period={period}&limit=1"
                with urllib.request.urlopen(f"{url}api/v1/board?{query}") as r:
                    totals[pace, speed, period] = json.load(r)["total"]
    for _ in range(count):
        pace = random.choice(FILLED_PACES) if random.random() < 0.9 else random.randint(50, 100)
        speed = random.choice(SPEEDS)
        period = random.choice(PERIODS)
        offset = random.randint(0, min(totals[pace, speed, period], MOST_OFFSET))
        where = random.choice(["/api/v1/board", "/"])
        print(f"{where}?pace={pace}&speed={speed}&period={period}&offset={offset}")


def runs(first, last, count):
    for _ in range(count):
        print(f"{random.choice(['/api/v1/runs/', '/runs/'])}{random.randint(first, last)}")


if __name__ == "__main__":
    random.seed(7)
    if sys.argv[1] == "boards":
        boards(sys.argv[2], int(sys.argv[3]))
    else:
        runs(int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]))

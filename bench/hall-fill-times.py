#!/usr/bin/env python3
# Places the first game of every run of an SQLite hall filled by
# bench/hall-fill.sh on the level 1 board of times, counted per block of
# times and placed as the server does it (TimeBlock), with times spread
# over 5 s .. 10 min, each game keeping its time, so that the level
# board's pages can be read beside the score board's of the same runs:
#   bench/hall-fill-times.py DB
import sqlite3, sys, datetime
def block(us):
    w = us.bit_length()
    return us if w <= 5 else (w << 4) + ((us >> (w - 5)) & 15)
db = sqlite3.connect(sys.argv[1])
rows = db.execute("SELECT g.run_id, g.digest, r.pace, g.speed, g.level, g.score, g.name, r.received FROM games g JOIN runs r ON r.id = g.run_id WHERE g.game_index = 0").fetchall()
with db:
    for n, (run, digest, pace, speed, level, score, name, received) in enumerate(rows):
        us = 5_000_000 + (n * 7919 * 1009) % 595_000_000
        cur = db.execute("INSERT INTO timed_games (board, game_digest, run_id, pace, speed, time_us, level, score, name, received) VALUES (1,?,?,?,?,?,?,?,?,?)", (digest, run, pace, speed, us, level, score, name, received))
        tid = cur.lastrowid
        d = datetime.datetime.fromtimestamp(received, datetime.timezone.utc)
        buckets = [(0, 0), (1, d.year * 12 + d.month - 1), (2, (received // 86400 + 3) // 7), (3, received // 86400)]
        b = block(us)
        for period, bucket in buckets:
            db.execute("INSERT INTO time_blocks VALUES (1,?,?,?,?,?,1) ON CONFLICT DO UPDATE SET games = games + 1", (pace, speed, period, bucket, b))
            db.execute("INSERT INTO time_places (board, pace, speed, period, bucket, block, time_us, run_id, timed_id) VALUES (1,?,?,?,?,?,?,?,?)", (pace, speed, period, bucket, b, us, run, tid))
        db.execute("UPDATE games SET times = ? WHERE run_id = ? AND game_index = 0", ("1:%d" % us, run))
print(len(rows))

#!/usr/bin/env bash
# Fills a hall of fame's database with RUNS more runs in one transaction:
#   bench/hall-fill.sh DB RUNS
# DB is an SQLite file or a postgresql:// URL whose schema a zizuvu-server
# has made. The runs came over the last year, one game each, at paces 100
# (8 in 10), 75 and 50, 1 in 10 of them with the fast ball, with the scores a game can reach (1..611, some of
# 0 points, a few of 20000), then one session of 2,000 games. Each run's
# best game of more than 0 points is ranked and placed on its boards after
# the games already there, and counted per score and per block of 32 scores
# (kScoresPerBlock), as the server does it. Prints the session's id.
set -euo pipefail
db="$1"
runs="$2"

# The statements both databases share; $month is how one spells the month
# number (year * 12 + month - 1) of the Unix seconds in `received`.
fill_sql() {
  local month="$1"
  cat <<SQL
INSERT INTO runs (id, digest, version, pace, received, recording)
  SELECT id, digest, '1.0.0', pace, received, 'wait intro' FROM n;
INSERT INTO games (run_id, game_index, score, level, name, virtual_us, digest, speed)
  SELECT id, 0, CASE WHEN i % 50 = 0 THEN 0 WHEN i % 5000 = 2 THEN 20000
                     ELSE 1 + (i * 7919) % 611 END,
         1 + i % 17, 'P' || i, 60000000, 'g' || digest, speed FROM n WHERE i <= $runs;
INSERT INTO games (run_id, game_index, score, level, name, virtual_us, digest, speed)
  SELECT n.id, k.k, (k.k * 37) % 612, 1 + k.k % 17, 'LONG', 60000000, 'l' || k.k, n.speed
  FROM n, k WHERE n.i = $runs + 1;
CREATE TEMP TABLE best AS
  SELECT g.run_id, g.digest, g.score, g.level, g.name, n.pace, g.speed, n.received,
         row_number() OVER (PARTITION BY g.run_id ORDER BY g.score DESC, g.game_index) AS nth
  FROM games g JOIN n ON n.id = g.run_id WHERE g.score > 0;
CREATE TEMP TABLE ranked AS
  SELECT (SELECT coalesce(max(id), 0) FROM ranked_games) + row_number() OVER (ORDER BY run_id) AS id,
         run_id, digest, score, level, name, pace, speed, received,
         $month AS month, (received / 86400 + 3) / 7 AS week, received / 86400 AS day
  FROM best WHERE nth = 1;
CREATE TEMP TABLE placed AS
  SELECT b.id, b.pace, b.speed, b.period, b.bucket, b.score,
         coalesce(s.games, 0) + row_number() OVER
           (PARTITION BY b.pace, b.speed, b.period, b.bucket, b.score ORDER BY b.id) - 1 AS tie
  FROM (SELECT id, pace, speed, score, 0 AS period, 0 AS bucket FROM ranked
        UNION ALL SELECT id, pace, speed, score, 1, month FROM ranked
        UNION ALL SELECT id, pace, speed, score, 2, week FROM ranked
        UNION ALL SELECT id, pace, speed, score, 3, day FROM ranked) AS b
  LEFT JOIN board_scores s ON s.pace = b.pace AND s.speed = b.speed AND s.period = b.period
    AND s.bucket = b.bucket AND s.score = b.score;
INSERT INTO ranked_games (id, game_digest, run_id, pace, speed, score, level, name, received, tie)
  SELECT k.id, k.digest, k.run_id, k.pace, k.speed, k.score, k.level, k.name, k.received, p.tie
  FROM ranked k JOIN placed p ON p.id = k.id AND p.period = 0;
INSERT INTO board_places (pace, speed, period, bucket, score, tie, ranked_id)
  SELECT pace, speed, period, bucket, score, tie, id FROM placed;
INSERT INTO board_blocks (pace, speed, period, bucket, block, games)
  SELECT pace, speed, period, bucket, score / 32, count(*) FROM placed WHERE true
  GROUP BY pace, speed, period, bucket, score / 32
  ON CONFLICT (pace, speed, period, bucket, block)
  DO UPDATE SET games = board_blocks.games + excluded.games;
INSERT INTO board_scores (pace, speed, period, bucket, score, games)
  SELECT pace, speed, period, bucket, score, count(*) FROM placed WHERE true
  GROUP BY pace, speed, period, bucket, score
  ON CONFLICT (pace, speed, period, bucket, score)
  DO UPDATE SET games = board_scores.games + excluded.games;
SQL
}

case "$db" in
  postgres://* | postgresql://*)
    psql -q -o /dev/null -v ON_ERROR_STOP=1 "$db" <<SQL
BEGIN;
CREATE TEMP TABLE n AS SELECT i, (SELECT coalesce(max(id), 0) FROM runs) + i AS id,
  lpad(to_hex(i), 64, '0') AS digest,
  CASE i % 10 WHEN 0 THEN 50 WHEN 1 THEN 75 ELSE 100 END AS pace,
  CASE i % 10 WHEN 3 THEN 1 ELSE 0 END AS speed,
  extract(epoch FROM now())::bigint - ($runs + 1 - i) * 31536 / 1000 AS received
  FROM generate_series(1::bigint, $runs + 1) AS i;
CREATE TEMP TABLE k AS SELECT k FROM generate_series(0, 1999) AS k;
$(fill_sql "(extract(year FROM to_timestamp(received) AT TIME ZONE 'UTC')::bigint * 12
             + extract(month FROM to_timestamp(received) AT TIME ZONE 'UTC')::bigint - 1)")
SELECT setval(pg_get_serial_sequence('runs', 'id'), max(id)) FROM runs;
SELECT setval(pg_get_serial_sequence('ranked_games', 'id'), max(id)) FROM ranked_games;
COMMIT;
VACUUM ANALYZE;
SQL
    psql -At "$db" -c "SELECT max(id) FROM runs"
    ;;
  *)
    sqlite3 "$db" <<SQL
PRAGMA synchronous = OFF;
BEGIN;
CREATE TEMP TABLE n AS WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i <= $runs)
  SELECT i, (SELECT coalesce(max(id), 0) FROM runs) + i AS id, printf('%064x', i) AS digest,
         CASE i % 10 WHEN 0 THEN 50 WHEN 1 THEN 75 ELSE 100 END AS pace,
         CASE i % 10 WHEN 3 THEN 1 ELSE 0 END AS speed,
         CAST(strftime('%s', 'now') AS INTEGER) - ($runs + 1 - i) * 31536 / 1000 AS received FROM c;
CREATE TEMP TABLE k AS WITH RECURSIVE c(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM c WHERE k < 1999)
  SELECT k FROM c;
$(fill_sql "(CAST(strftime('%Y', received, 'unixepoch') AS INTEGER) * 12
             + CAST(strftime('%m', received, 'unixepoch') AS INTEGER) - 1)")
COMMIT;
ANALYZE;
SQL
    sqlite3 "$db" "SELECT max(id) FROM runs"
    ;;
esac

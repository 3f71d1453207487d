-- The events store: one row per event line of the game's events.jsonl. Rows are keyed by the
-- event's id ("<install>-<sequence>"), so a line sent twice (a retry after a lost answer, a
-- cursor lost with its data folder) is one row once the parts merge. Until they merge a repeat
-- is still there: every query counts distinct ids or reads with FINAL. An id always comes with
-- the same time, so its repeats fall in the same monthly partition, where merges drop them.
-- Typed columns refuse a malformed row (a level that is not a number, a missing id).
CREATE DATABASE IF NOT EXISTS swatch_dash;

CREATE TABLE IF NOT EXISTS swatch_dash.events
(
    event String,
    level Int32,
    id String,
    time UInt64,
    day Date MATERIALIZED toDate(toDateTime(intDiv(time, 1000), 'UTC')),
    install String MATERIALIZED substring(id, 1, 32)
)
ENGINE = ReplacingMergeTree()
PARTITION BY toYYYYMM(day)
ORDER BY id;

#!/usr/bin/env python3
"""The players' funnel of Swatch Dash from the events store: per level and per day, how many
level starts, fails and completions arrived (each event counted once, by its id), as funnel.json,
a PNG chart, an HTML page and funnel_table.md, the same shape as tools/balance's report. A completion
counts for the level finished (the game reports the next level's number). Given a
balance report (--balance DIR/balance.json), the chart and the table put the bots' win rate per
level beside the players' completion rate.

    tools/analytics/funnel --url http://127.0.0.1:8123/ [--user analyst] [--out DIR] [--balance FILE]

--url is ClickHouse's HTTP interface, read as a user who may read (never the game's public one).
"""
import argparse
import datetime
import json
import os
import sys
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
EVENTS = {"level_started": "started", "level_failed": "failed", "level_completed": "completed"}

# Each event once: distinct ids, whether or not the table's parts have merged yet. The game's
# completion carries the level it moves on to (finishing level 3 reports 4), so it counts for the
# level before. A start is reported once per level number and install; a fail at every fail.
QUERY = """
SELECT day, if(event = 'level_completed', level - 1, level) AS played, event,
       uniqExact(id) AS events, uniqExact(install) AS players
FROM swatch_dash.events
WHERE event IN ('level_started', 'level_failed', 'level_completed')
GROUP BY day, played, event
ORDER BY day, played, event
FORMAT JSONEachRow
"""


def query(url, user, sql):
    target = url + ("&" if "?" in url else "?") + urllib.parse.urlencode({"user": user})
    request = urllib.request.Request(target, data=sql.encode(), method="POST")
    try:
        with urllib.request.urlopen(request, timeout=30) as answer:
            text = answer.read().decode()
    except urllib.error.HTTPError as e:
        raise SystemExit(f"funnel: the store refused the query ({e.code}): {e.read().decode().strip()[:300]}")
    except OSError as e:
        raise SystemExit(f"funnel: no answer from {url}: {e}")
    return [json.loads(line) for line in text.splitlines() if line.strip()]


def summarise(rows):
    """Per level over all days, and per (day, level)."""
    def empty(**keys):
        return dict(keys, started=0, failed=0, completed=0, players=0)

    levels, days = {}, {}
    for r in rows:
        level, day, name = int(r["played"]), r["day"], EVENTS[r["event"]]
        per_level = levels.setdefault(level, empty(level=level))
        per_level[name] += int(r["events"])
        if name == "started":
            per_level["players"] = max(per_level["players"], int(r["players"]))
        per_day = days.setdefault((day, level), empty(day=day, level=level))
        per_day[name] += int(r["events"])
        if name == "started":
            per_day["players"] = int(r["players"])
    for row in list(levels.values()) + list(days.values()):
        row["completionRate"] = row["completed"] / row["started"] if row["started"] else 0.0
    return [levels[k] for k in sorted(levels)], [days[k] for k in sorted(days)]


def bot_win_rates(path):
    """Level -> the win rate of each bot skill in a balance.json."""
    if not path:
        return {}
    with open(path, encoding="utf-8") as f:
        balance = json.load(f)
    rates = {}
    for skill, rows in balance["summary"].items():
        for r in rows:
            rates.setdefault(r["level"], {})[skill] = r["winRate"]
    return rates


COLOURS = {"started": "#2b6cb0", "failed": "#c53030", "completed": "#2f855a",
           "expert": "#2b6cb0", "average": "#dd8a1e", "novice": "#c53030"}


def charts(levels, days, bots, out):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import matplotlib.ticker

    files = []

    def save(fig, name):
        fig.tight_layout()
        fig.savefig(os.path.join(out, name), dpi=100)
        plt.close(fig)
        files.append(name)

    fig, axes = plt.subplots(1, 2, figsize=(12, 4))
    xs = [r["level"] for r in levels]
    width = 0.27
    for i, name in enumerate(["started", "failed", "completed"]):
        axes[0].bar([x + (i - 1) * width for x in xs], [r[name] for r in levels], width, label=name, color=COLOURS[name])
    axes[0].set_xlabel("level")
    axes[0].set_ylabel("events")
    axes[0].set_title("Level starts, fails and completions")
    axes[0].xaxis.set_major_locator(matplotlib.ticker.MaxNLocator(integer=True))
    axes[0].legend()
    axes[0].grid(alpha=0.3, axis="y")
    axes[1].plot(xs, [r["completionRate"] * 100 for r in levels], marker="o", color="black", label="players")
    for skill in ["expert", "average", "novice"]:
        points = [(level, rates[skill]) for level, rates in sorted(bots.items()) if skill in rates]
        if points:
            axes[1].plot([p[0] for p in points], [p[1] * 100 for p in points], "--", marker=".", color=COLOURS[skill],
                         label=f"bot {skill} (win rate)")
    axes[1].set_ylim(-5, 105)
    axes[1].set_xlabel("level")
    axes[1].set_ylabel("completed / started (%)")
    axes[1].set_title("Completion rate per level")
    axes[1].xaxis.set_major_locator(matplotlib.ticker.MaxNLocator(integer=True))
    axes[1].grid(alpha=0.3)
    axes[1].legend(fontsize=8)
    save(fig, "funnel.png")

    fig, ax = plt.subplots(figsize=(8, 4))
    by_day = {}
    for r in days:
        totals = by_day.setdefault(r["day"], {"started": 0, "failed": 0, "completed": 0})
        for name in totals:
            totals[name] += r[name]
    dates = [datetime.date.fromisoformat(d) for d in sorted(by_day)]
    for name in ["started", "failed", "completed"]:
        ax.plot(dates, [by_day[d][name] for d in sorted(by_day)], marker="o", label=name, color=COLOURS[name])
    ax.set_ylabel("events (all levels)")
    ax.set_title("Per day")
    ax.grid(alpha=0.3)
    ax.legend()
    fig.autofmt_xdate()
    save(fig, "per_day.png")
    return files


def html(levels, days, bots, files, meta, out):
    skills = [s for s in ["expert", "average", "novice"] if any(s in r for r in bots.values())]
    head = "".join(f"<th>bot {s} win</th>" for s in skills)

    def bot_cells(level):
        return "".join(f"<td>{bots[level][s] * 100:.0f}%</td>" if s in bots.get(level, {}) else "<td></td>" for s in skills)

    level_rows = "".join(
        f"<tr><td>{r['level']}</td><td>{r['players']}</td><td>{r['started']}</td><td>{r['failed']}</td>"
        f"<td>{r['completed']}</td><td>{r['completionRate'] * 100:.0f}%</td>{bot_cells(r['level'])}</tr>" for r in levels)
    day_rows = "".join(
        f"<tr><td>{r['day']}</td><td>{r['level']}</td><td>{r['players']}</td><td>{r['started']}</td><td>{r['failed']}</td>"
        f"<td>{r['completed']}</td></tr>" for r in days)
    images = "".join(f'<p><img src="{f}" alt="{f}"></p>' for f in files)
    page = f"""<!doctype html>
<html><head><meta charset="utf-8"><title>Swatch Dash funnel</title>
<style>body{{font-family:sans-serif;margin:2em}}table{{border-collapse:collapse;font-size:13px;margin-bottom:2em}}
td,th{{border:1px solid #ccc;padding:3px 6px;text-align:right}}th{{background:#eee}}</style></head>
<body><h1>Swatch Dash funnel</h1>
<p>{meta['events']} level events from {meta['players']} installs, {meta['firstDay']} to {meta['lastDay']}, each
counted once by its id. Completion rate: completed / started. Players: installs that started the level.</p>
{images}
<h2>Per level</h2>
<table><tr><th>level</th><th>players</th><th>started</th><th>failed</th><th>completed</th><th>completion</th>{head}</tr>
{level_rows}</table>
<h2>Per day</h2>
<table><tr><th>day</th><th>level</th><th>players</th><th>started</th><th>failed</th><th>completed</th></tr>
{day_rows}</table></body></html>
"""
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)


def markdown(levels, bots, out):
    skills = [s for s in ["expert", "average", "novice"] if any(s in r for r in bots.values())]
    lines = ["| level | players | started | failed | completed | completion |" + "".join(f" bot {s} win |" for s in skills),
             "|---|---|---|---|---|---|" + "---|" * len(skills)]
    for r in levels:
        cells = "".join(f" {bots[r['level']][s] * 100:.0f}% |" if s in bots.get(r["level"], {}) else " |" for s in skills)
        lines.append(f"| {r['level']} | {r['players']} | {r['started']} | {r['failed']} | {r['completed']} "
                     f"| {r['completionRate'] * 100:.0f}% |{cells}")
    with open(os.path.join(out, "funnel_table.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def write_json(path, data):
    temp = path + ".tmp"
    with open(temp, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    os.replace(temp, path)


def main():
    parser = argparse.ArgumentParser(description="Level starts, fails and completions from the events store.")
    parser.add_argument("--url", required=True, help="ClickHouse's HTTP interface, e.g. http://127.0.0.1:8123/")
    parser.add_argument("--user", default="analyst", help="a user who may read the events (default analyst)")
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "funnel"), help="output folder (default build/funnel)")
    parser.add_argument("--balance", help="a balance.json of tools/balance, to set the bots beside the players")
    parser.add_argument("--no-charts", action="store_true", help="funnel.json and funnel_table.md only")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    rows = query(args.url, args.user, QUERY)
    players = query(args.url, args.user, "SELECT uniqExact(install) AS n FROM swatch_dash.events FORMAT JSONEachRow")
    levels, days = summarise(rows)
    bots = bot_win_rates(args.balance)
    meta = {"events": sum(int(r["events"]) for r in rows), "players": int(players[0]["n"]) if players else 0,
            "firstDay": days[0]["day"] if days else None, "lastDay": days[-1]["day"] if days else None}
    write_json(os.path.join(args.out, "funnel.json"), dict(meta, levels=levels, days=days))
    markdown(levels, bots, args.out)
    if not args.no_charts:
        files = charts(levels, days, bots, args.out)
        html(levels, days, bots, files, meta, args.out)
    print(f"funnel: {meta['events']} level events over {len(levels)} levels and {len(set(d['day'] for d in days))} day(s); "
          f"{args.out}/funnel.json" + ("" if args.no_charts else ", index.html and the charts"), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())

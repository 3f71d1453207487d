#!/usr/bin/env python3
"""Prints BENCHMARKS.md's tables from the JSON scripts/bench.sh writes.

Usage: scripts/bench_tables.py bench-results.json
Times are CPU time per iteration (the median of the repetitions where there are some), which the
other work on a shared machine disturbs least; instruction counts are callgrind's.
"""
import json
import sys

PEERS = ["bullet", "bulletsap", "box2d"]
SIZES = [(2000, 64), (10000, 64), (9000, 1000)]


def row(results, name):
    return results.get(name + "_median") or results.get(name)


def contacts(d):
    res = d["contacts"]["results"]
    counts = d.get("contact_instructions_per_frame", {})
    print(f"Load (1, 5, 15 min) before / after: {d['contacts']['load']['load_before']} / {d['contacts']['load']['load_after']}\n")
    print("| layout | statics / moving | ours | Bullet dbvt | Bullet sweep | Box2D | faster peer / ours (time) | "
          "ours Ir | faster peer Ir | ratio (Ir) |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for layout in ["strip", "square", "clustered"]:
        for s, m in SIZES:
            t = {}
            for who in ["ours"] + PEERS:
                r = row(res, f"BM_Contacts/{who}/{layout}/statics:{s}/moving:{m}")
                t[who] = r["cpu_time"] if r else None
            best = min(PEERS, key=lambda w: t[w] if t[w] is not None else 1e300)
            ir = {w: counts.get(f"{w}/{layout}/{s}/{m}") for w in ["ours"] + PEERS}
            irpeers = [w for w in PEERS if ir[w]]
            bestir = min(irpeers, key=lambda w: ir[w]) if irpeers else None
            cells = [f"{t[w]:,.1f} µs" if t[w] is not None else "—" for w in ["ours"] + PEERS]
            ratio = f"{t[best] / t['ours']:.1f}x ({best})" if t["ours"] and t[best] else "—"
            irr = (f"{ir['ours']:,.0f} | {ir[bestir]:,.0f} ({bestir}) | {ir[bestir] / ir['ours']:.1f}x"
                   if bestir and ir["ours"] else "— | — | —")
            print(f"| {layout} | {s} / {m} | " + " | ".join(cells) + f" | {ratio} | {irr} |")


def growth(d):
    res = d["growth"]["results"]
    print(f"Load before / after: {d['growth']['load']['load_before']} / {d['growth']['load']['load_after']}\n")
    for layout in ["strip", "square"]:
        for title, cases in (("statics (64 moving)", [(s, 64) for s in (1000, 2000, 5000, 10000, 20000, 40000)]),
                             ("moving (10,000 statics)", [(10000, m) for m in (16, 64, 250, 1000, 4000)])):
            print(f"\n{layout}, by {title}, CPU µs per frame:\n")
            print("| statics / moving | ours | Bullet dbvt | Bullet sweep | Box2D | faster peer / ours |")
            print("|---|---|---|---|---|---|")
            for s, m in cases:
                t = {}
                for who in ["ours"] + PEERS:
                    r = row(res, f"BM_Contacts/{who}/{layout}/statics:{s}/moving:{m}")
                    t[who] = r["cpu_time"] if r else None
                peers = [w for w in PEERS if t[w]]
                best = min(peers, key=lambda w: t[w]) if peers else None
                cells = [f"{t[w]:,.1f}" if t[w] else "—" for w in ["ours"] + PEERS]
                ratio = f"{t[best] / t['ours']:.1f}x" if best and t["ours"] else "—"
                print(f"| {s} / {m} | " + " | ".join(cells) + f" | {ratio} |")


def channel(d):
    res = d["channel"]["results"]
    print(f"Load before / after: {d['channel']['load']['load_before']} / {d['channel']['load']['load_after']}\n")
    print("| subscribers | Channel (member pointer) | Channel (compile-time handler) | vector of function | Boost.Signals2 | "
          "member / vector | compile-time / vector | Boost / member | Boost / compile-time |")
    print("|---|---|---|---|---|---|---|---|---|")
    for n in (1, 16, 256):
        c = row(res, f"BM_ChannelRaise/subscribers:{n}")["cpu_time"]
        f = row(res, f"BM_ChannelRaiseFixedHandler/subscribers:{n}")["cpu_time"]
        v = row(res, f"BM_VectorOfFunctionRaise/subscribers:{n}")["cpu_time"]
        b = row(res, f"BM_Signals2Raise/subscribers:{n}")["cpu_time"]
        print(f"| {n} | {c:.2f} ns | {f:.2f} ns | {v:.2f} ns | {b:.1f} ns | {c / v:.2f}x | {f / v:.2f}x | {b / c:.1f}x | {b / f:.1f}x |")
    for n in (16, 256):
        c = row(res, f"BM_ChannelRaiseWithUnsubscribe/subscribers:{n}")["cpu_time"]
        v = row(res, f"BM_VectorOfFunctionRaiseWithUnsubscribe/subscribers:{n}")["cpu_time"]
        b = row(res, f"BM_Signals2RaiseWithUnsubscribe/subscribers:{n}")["cpu_time"]
        print(f"| {n}, one unsubscribing | {c:.1f} ns | — | {v:.1f} ns | {b:.1f} ns | {c / v:.2f}x | — | {b / c:.1f}x | — |")


def plain(d, name):
    part = d[name]
    print(f"Load before / after: {part['load']['load_before']} / {part['load']['load_after']}\n")
    print("| benchmark | wall time | CPU time | counters |")
    print("|---|---|---|---|")
    for key, r in part["results"].items():
        extra = ", ".join(f"{k} {v:,.4g}" for k, v in r.items()
                          if k not in ("iterations", "real_time", "cpu_time", "time_unit", "items_per_second"))
        print(f"| `{key}` | {r['real_time']:,.4g} {r['time_unit']} | {r['cpu_time']:,.4g} {r['time_unit']} | {extra} |")


def main():
    d = json.load(open(sys.argv[1]))
    print(f"Commit {d['commit']}, {d['machine']['cores']} cores.\n")
    for name, fn in (("contacts", contacts), ("growth", growth), ("channel", channel)):
        if name in d:
            print(f"\n### {name}\n")
            fn(d)
    for name in ("tween", "draw", "level", "memory100", "memory1000", "load"):
        if name in d:
            print(f"\n### {name}\n")
            plain(d, name)
    for levels in (100, 1000):
        a = d.get(f"autoplay{levels}")
        if a:
            print(f"\n### autoplay {levels}\n")
            print(f"{a['frames']:,} frames in {a['cpu_seconds']:.1f} s CPU: {a['realtime_x_by_cpu']:,.0f}x real time by CPU; "
                  f"peak RSS {a['max_rss_kib'] / 1024:.1f} MB; hash {a['hash']}; load {a['load']['load_before']} / {a['load']['load_after']}")
    if "level_instructions" in d:
        li = d["level_instructions"]
        if li.get("total") and li.get("frames"):
            print(f"\nWhole level under callgrind: {li['total']:,} instructions over {li['frames']:,.0f} frames = "
                  f"{li['total'] / li['frames']:,.0f} per frame")


main()

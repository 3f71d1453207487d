#!/usr/bin/env python3
"""BENCHMARKS.md's tables from the JSON scripts/bench.sh writes.

Usage: scripts/bench_tables.py [bench/results.json] [--write BENCHMARKS.md]
Without --write it prints every table. With it, it replaces each block of the file that lies
between "<!-- bench:NAME -->" and "<!-- /bench -->" with the table of that name, and leaves the
rest of the file as it is; a name it does not know, or a table whose figures the JSON lacks, is an
error naming the block, and the file is then not touched.
Times are CPU time per iteration (the median of the repetitions where there are some), which the
other work on a shared machine disturbs least; instruction counts are callgrind's.
"""
import json
import re
import sys

PEERS = ["bullet", "bulletsap", "box2d"]
SIZES = [(2000, 64), (10000, 64), (9000, 1000)]


def row(results, name):
    return results.get(name + "_median") or results.get(name)


def loads(part):
    return f"{part['load']['load_before']} before, {part['load']['load_after']} after"


def run(d):
    m = d["machine"]
    usable = f"{m['usable_cores']} usable cores of a " if m.get("usable_cores") else "a "
    lines = [f"Commit **{d['commit']}**, run started {d['started']}, {d['seconds'] / 60:.1f} minutes on {usable}"
             f"{m['cores']}-core machine ({m.get('cpu') or 'unknown CPU'}; {m.get('compiler') or ''})."]
    if d.get("base_commit"):
        lines.append(f"The base figures are of commit **{d['base_commit']}**, built and measured in the same run.")
    return "\n".join(lines)


def guard_figure(d, tag, name):
    g = d.get(tag)
    return g["figures"][name] if g else None


def contact_ratio(d, layout, s, m):
    counts = d.get("contact_instructions_per_frame", {})
    ours = counts.get(f"ours/{layout}/{s}/{m}")
    peers = [(counts[f"{w}/{layout}/{s}/{m}"], w) for w in PEERS if counts.get(f"{w}/{layout}/{s}/{m}")]
    if not ours or not peers:
        return None, None
    best, who = min(peers)
    return best / ours, who


def load_frame_us(d, part):
    if part not in d:
        return None
    res = d[part]["results"]
    load, build = row(res, "BM_LoadLargestLevel"), row(res, "BM_BuildLargestLevel")
    return load["cpu_time"] + build["cpu_time"] if load and build else None


def verdict(ok, missed_by=""):
    return "**met**" if ok else f"**missed**{missed_by}"


def goals(d):
    out = ["| measure | goal | base | now | |", "|---|---|---|---|---|"]
    lvl, lvl_base = guard_figure(d, "guard", "level_instructions_per_frame"), guard_figure(d, "guard_base", "level_instructions_per_frame")
    fmt = lambda v, f="{:,.0f}": f.format(v) if v is not None else "—"
    if lvl is not None:
        out.append(f"| whole level, largest level, instructions a frame | ≤ 40,000 | {fmt(lvl_base)} | **{fmt(lvl)}** | "
                   f"{verdict(lvl <= 40000, f' by {lvl / 40000:.2f}x')} |")
    if "level" in d:
        x = row(d["level"]["results"], "BM_WholeLevel/iterations:3")["realtime_x"]
        out.append(f"| the same, real time by the frame steps' CPU time (`BM_WholeLevel`) | ≥ 4,000x | — | **{x:,.0f}x** | "
                   f"{verdict(x >= 4000, f' by {4000 / x:.1f}x')} |")
    a, ab = d.get("autoplay100"), d.get("autoplay100_base")
    if a:
        base = f"{ab['realtime_x_by_cpu']:,.0f}x" if ab else "—"
        x = a["realtime_x_by_cpu"]
        out.append(f"| autoplay with the bot, 100 levels, by CPU time | ≥ 3,000x | {base} | **{x:,.0f}x** | "
                   f"{verdict(x >= 3000, f' by {3000 / x:.1f}x')} |")
    ap, apb = guard_figure(d, "guard", "autoplay_instructions_per_frame"), guard_figure(d, "guard_base", "autoplay_instructions_per_frame")
    if ap is not None:
        out.append(f"| autoplay, 5 levels, instructions a frame (start-up check and loads included) | — | {fmt(apb)} | {fmt(ap)} | |")
    if "contact_instructions_per_frame" in d:
        for layouts, goal in ((("square", "clustered"), 3.0), (("strip",), 2.0)):
            sizes = SIZES if goal == 3.0 else SIZES[1:]
            ratios = [(contact_ratio(d, l, s, m)[0], f"{l} {s}/{m}") for l in layouts for s, m in sizes]
            ratios = [r for r in ratios if r[0]]
            if not ratios:
                continue
            low = min(ratios)
            cells = ", ".join(f"{name} {r:.1f}x" for r, name in ratios)
            what = "square and clustered, every size" if goal == 3.0 else "strip at 10,000/64 and 9,000/1,000"
            out.append(f"| contact pass against the faster peer by instructions, {what} | ≥ {goal:.0f}x | — | {cells} | "
                       f"{verdict(low[0] >= goal, f' at {low[1]} ({low[0]:.1f}x)')} |")
    if "memory1000" in d:
        r = row(d["memory1000"]["results"], "BM_ThousandLevelsMemory/iterations:1")
        out.append(f"| 1000 levels with `--report`, peak RSS | < 25 MB | — | **{r['hwm_mb']:.1f} MB** | {verdict(r['hwm_mb'] < 25)} |")
        rise = r["heap_growth_kib"]
        out.append(f"| heap at scene start over levels 501–1000, largest rise | ≤ 16 KiB | — | **{rise:.1f} KiB** | "
                   f"{verdict(rise <= 16, f' by {rise - 16:.1f} KiB')} |")
    now_load, base_load = load_frame_us(d, "load"), load_frame_us(d, "load_base")
    if now_load:
        base = f"{base_load:,.0f} µs" if base_load else "—"
        ok = base_load is not None and now_load <= base_load / 2
        out.append(f"| the level's load frame (`BM_LoadLargestLevel` + `BM_BuildLargestLevel`, CPU) | ≤ half of base | {base} | "
                   f"**{now_load:,.0f} µs** | {verdict(ok, f' ({now_load / base_load:.2f} of base)' if base_load else '')} |")
    return "\n".join(out)


def guard(d):
    g, gb = d["guard"], d.get("guard_base")
    out = ["| figure | budget (fails above) | now | base |", "|---|---|---|---|"]
    for name, value in g["figures"].items():
        budget = g["budget"][name]
        base = f"{gb['figures'][name]:,.0f}" if gb else "—"
        out.append(f"| `{name}` | {budget:,} ({budget * 1.1:,.0f}) | {value:,.0f}: {'ok' if value <= budget * 1.1 else 'OVER'} | {base} |")
    out.append("")
    out.append(f"Largest level: {g['level']['instructions']:,} instructions over {g['level']['frames']:,.0f} frames; "
               f"autoplay: {g['autoplay']['instructions']:,} instructions over {g['autoplay']['frames']:,} frames of "
               f"{g['autoplay']['levels']} levels.")
    return "\n".join(out)


def contacts(d):
    res = d["contacts"]["results"]
    counts = d.get("contact_instructions_per_frame", {})
    out = [f"Load (1, 5, 15 min): {loads(d['contacts'])}.", "",
           "| layout | statics / moving | ours | Bullet dbvt | Bullet sweep | Box2D | faster peer / ours (time) | "
           "ours Ir | faster peer Ir | ratio (Ir) |", "|---|---|---|---|---|---|---|---|---|---|"]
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
            out.append(f"| {layout} | {s} / {m} | " + " | ".join(cells) + f" | {ratio} | {irr} |")
    return "\n".join(out)


def growth(d):
    res = d["growth"]["results"]
    out = [f"Load: {loads(d['growth'])}."]
    for layout in ["strip", "square"]:
        for title, cases in (("statics (64 moving)", [(s, 64) for s in (1000, 2000, 5000, 10000, 20000, 40000)]),
                             ("moving (10,000 statics)", [(10000, m) for m in (16, 64, 250, 1000, 4000)])):
            out += ["", f"{layout}, by {title}, CPU µs per frame:", "",
                    "| statics / moving | ours | Bullet dbvt | Bullet sweep | Box2D | faster peer / ours |", "|---|---|---|---|---|---|"]
            for s, m in cases:
                t = {}
                for who in ["ours"] + PEERS:
                    r = row(res, f"BM_Contacts/{who}/{layout}/statics:{s}/moving:{m}")
                    t[who] = r["cpu_time"] if r else None
                peers = [w for w in PEERS if t[w]]
                best = min(peers, key=lambda w: t[w]) if peers else None
                cells = [f"{t[w]:,.1f}" if t[w] else "—" for w in ["ours"] + PEERS]
                ratio = f"{t[best] / t['ours']:.1f}x" if best and t["ours"] else "—"
                out.append(f"| {s} / {m} | " + " | ".join(cells) + f" | {ratio} |")
    return "\n".join(out)


def channel(d):
    res = d["channel"]["results"]
    out = [f"Load: {loads(d['channel'])}.", "",
           "| subscribers | Channel (member pointer) | Channel (compile-time handler) | vector of function | Boost.Signals2 | "
           "member / vector | compile-time / vector | Boost / member | Boost / compile-time |", "|---|---|---|---|---|---|---|---|---|"]
    for n in (1, 16, 256):
        c = row(res, f"BM_ChannelRaise/subscribers:{n}")["cpu_time"]
        f = row(res, f"BM_ChannelRaiseFixedHandler/subscribers:{n}")["cpu_time"]
        v = row(res, f"BM_VectorOfFunctionRaise/subscribers:{n}")["cpu_time"]
        b = row(res, f"BM_Signals2Raise/subscribers:{n}")["cpu_time"]
        out.append(f"| {n} | {c:.2f} ns | {f:.2f} ns | {v:.2f} ns | {b:.1f} ns | {c / v:.2f}x | {f / v:.2f}x | {b / c:.1f}x | {b / f:.1f}x |")
    for n in (16, 256):
        c = row(res, f"BM_ChannelRaiseWithUnsubscribe/subscribers:{n}")["cpu_time"]
        v = row(res, f"BM_VectorOfFunctionRaiseWithUnsubscribe/subscribers:{n}")["cpu_time"]
        b = row(res, f"BM_Signals2RaiseWithUnsubscribe/subscribers:{n}")["cpu_time"]
        out.append(f"| {n}, one unsubscribing | {c:.1f} ns | — | {v:.1f} ns | {b:.1f} ns | {c / v:.2f}x | — | {b / c:.1f}x | — |")
    return "\n".join(out)


def plain(d, name):
    part = d[name]
    out = [f"Load: {loads(part)}.", "", "| benchmark | wall time | CPU time | counters |", "|---|---|---|---|"]
    for key, r in part["results"].items():
        extra = ", ".join(f"{k} {v:,.4g}" for k, v in r.items()
                          if k not in ("iterations", "real_time", "cpu_time", "time_unit", "items_per_second"))
        out.append(f"| `{key}` | {r['real_time']:,.4g} {r['time_unit']} | {r['cpu_time']:,.4g} {r['time_unit']} | {extra} |")
    return "\n".join(out)


def load_side_by_side(d):
    out = [plain(d, "load")]
    if "load_base" in d:
        out += ["", f"The base ({d.get('base_commit', 'base')}), in the same run:", "", plain(d, "load_base")]
    return "\n".join(out)


def autoplay(d):
    out = ["| run | levels | frames | CPU | real time by CPU | peak RSS | hash | load before / after |", "|---|---|---|---|---|---|---|---|"]
    for tag, who in (("autoplay100", "now"), ("autoplay100_base", f"base ({d.get('base_commit', '')})")):
        a = d.get(tag)
        if a:
            out.append(f"| {who} | {a['levels']} | {a['frames']:,} | {a['cpu_seconds']:.2f} s | **{a['realtime_x_by_cpu']:,.0f}x** | "
                       f"{a['max_rss_kib'] / 1024:.1f} MB | {a['hash']} | {a['load']['load_before']} / {a['load']['load_after']} |")
    if "memory1000" in d:
        r = row(d["memory1000"]["results"], "BM_ThousandLevelsMemory/iterations:1")
        secs = r["cpu_time"]
        out.append(f"| now, `BM_ThousandLevelsMemory` (with `--report`) | 1000 | {r['frames']:,.0f} | {secs:.1f} s | "
                   f"{r['frames'] / 60 / secs:,.0f}x | {r['hwm_mb']:.1f} MB | — | {d['memory1000']['load']['load_before']} / "
                   f"{d['memory1000']['load']['load_after']} |")
    return "\n".join(out)


TABLES = {
    "run": run, "goals": goals, "guard": guard, "contacts": contacts, "growth": growth, "channel": channel,
    "tween": lambda d: plain(d, "tween"), "draw": lambda d: plain(d, "draw"), "level": lambda d: plain(d, "level"),
    "memory": lambda d: plain(d, "memory100") + "\n\n" + plain(d, "memory1000"), "load": load_side_by_side,
    "autoplay": autoplay,
}

BLOCK = re.compile(r"(<!-- bench:([a-z]+) -->\n)(.*?)(<!-- /bench -->)", re.S)


def write(d, path):
    text = open(path, encoding="utf-8").read()
    problems = []

    def replace(m):
        name = m.group(2)
        if name not in TABLES:
            problems.append(f"{path}: unknown table \"{name}\"")
            return m.group(0)
        try:
            return m.group(1) + TABLES[name](d) + "\n" + m.group(4)
        except (KeyError, TypeError) as e:
            problems.append(f"{path}: table \"{name}\": the results lack {e}")
            return m.group(0)

    new = BLOCK.sub(replace, text)
    if problems:
        sys.exit("\n".join(problems))
    with open(path, "w", encoding="utf-8") as f:
        f.write(new)
    print(f"bench_tables: wrote {len(BLOCK.findall(text))} tables into {path}", file=sys.stderr)


def main():
    args = sys.argv[1:]
    target = None
    if "--write" in args:
        i = args.index("--write")
        target = args[i + 1]
        del args[i:i + 2]
    d = json.load(open(args[0] if args else "bench/results.json"))
    if target:
        write(d, target)
        return
    for name, fn in TABLES.items():
        try:
            print(f"\n### {name}\n\n{fn(d)}")
        except (KeyError, TypeError):
            pass


main()

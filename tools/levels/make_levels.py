#!/usr/bin/env python3
"""Writes the level scenes of Swatch Dash from the compact plan in levels.txt.

Run from anywhere:  python3 tools/levels/make_levels.py
It rewrites, under assets/:
  build.json                      boot, "Additive Scene", then one scene per planned level
  scenes/level_NN.json            one per level of the plan
  prefabs/level/pickup_<c>.json   a loose colour pickup per palette colour
  prefabs/level/bottle_<c>.json   a paint bottle per palette colour
  materials/level/paint_<c>.json  the palette's materials
Every file is written to a temporary name first and renamed, so no file is ever left half
written. A fault in the plan stops the run with "levels.txt:LINE: message" and writes nothing.
"""
import json
import os
import sys
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
PLAN = os.path.join(HERE, "levels.txt")
PALETTE_FILE = os.path.join(ASSETS, "project", "palette.json")  # the themes a level may name

# Paint colours (r, g, b); bottles and pickups of one name carry exactly the same values, so the
# colour stack counts them under one entry.
PALETTE = {
    "red": [0.9, 0.2, 0.25],
    "blue": [0.2, 0.45, 0.95],
    "yellow": [1.0, 0.84, 0.2],
    "green": [0.25, 0.8, 0.4],
    "purple": [0.62, 0.32, 0.9],
    "orange": [1.0, 0.55, 0.15],
}

MAX_X = 4.0               # the player's sideways bound (MaxSwerveAmount of tuning/player_settings.json)
PLAYER_HALF_WIDTH = 0.5   # the player's trigger box is 1 unit wide
BLOCK_HALF_WIDTH = 1.0    # prefabs/combat/obstacle.json is 2 units wide
NUMBER_HALF_WIDTH = 1.0   # prefabs/level/numbered_obstacle.json is 2 units wide
PAINT_AREA_LENGTH = 20.0  # prefabs/pickups/paint_area.json: entry at 0, exit at +20
PAINT_CLEARANCE = 3.0     # nothing stands this close before an entry or after an exit
GATE_CLEARANCE = 2.0      # nothing stands this close to a gate pair
TRACK_START = -30.0       # the ground begins behind the start, for bounce-backs
SEGMENT = 50.0            # length of prefabs/level/ground_segment.json and side_walls.json
MIN_FINISH, MAX_FINISH = 250.0, 450.0
FIRST_ITEM_Z = 10.0       # the player starts at z 0
FINISH_CLEARANCE = 8.0    # nothing stands this close before the finish wall
PLAYER_Y = -0.482         # the run height of the player prefab
PICKUP_Y = 0.3            # a loose pickup (scaled to 0.4) floats just above the ground
DECORATION_STEP = 40.0    # a spinner decoration every 40 units, sides alternating
DECORATION_X = 7.0        # beyond the side walls at x -5.2 and 5.2


class PlanError(Exception):
    pass


@dataclass
class Item:
    kind: str
    z: float
    x: float = 0.0
    args: dict = field(default_factory=dict)
    line: int = 0


@dataclass
class Level:
    number: int
    name: str
    finish: float
    line: int
    theme: str = ""
    items: list = field(default_factory=list)


def number(text, line, what):
    try:
        return float(text)
    except ValueError:
        raise PlanError(f"levels.txt:{line}: {what} \"{text}\" is not a number")


def whole(text, line, what):
    value = number(text, line, what)
    if value != int(value):
        raise PlanError(f"levels.txt:{line}: {what} \"{text}\" is not a whole number")
    return int(value)


def colour(text, line):
    if text not in PALETTE:
        raise PlanError(f"levels.txt:{line}: unknown colour \"{text}\" (known: {', '.join(PALETTE)})")
    return text


def gate(text, line):
    for skill in ("Range", "FireRate"):
        if text.startswith(skill) and len(text) > len(skill) and text[len(skill)] in "+-":
            return skill, number(text[len(skill):], line, "gate amount")
    raise PlanError(f"levels.txt:{line}: gate \"{text}\" is not Range+N, Range-N, FireRate+N or FireRate-N")


def parse_item(z, words, line):
    kind, args = words[0], words[1:]
    expect = {"trail": (3, 4), "bottle": (2, 2), "coins": (2, 3), "gates": (2, 2), "block": (1, 1),
              "number": (2, 2), "paint": (0, 0)}
    if kind not in expect:
        raise PlanError(f"levels.txt:{line}: unknown piece \"{kind}\" (known: {', '.join(expect)})")
    low, high = expect[kind]
    if not low <= len(args) <= high:
        raise PlanError(f"levels.txt:{line}: \"{kind}\" takes {low}" + (f" to {high}" if high != low else "") +
                        f" values, not {len(args)}")
    if kind == "trail":
        step = number(args[3], line, "step") if len(args) > 3 else 2.0
        return [Item("pickup", z + i * step, number(args[1], line, "x"), {"colour": colour(args[0], line)}, line)
                for i in range(whole(args[2], line, "count"))]
    if kind == "bottle":
        return [Item("bottle", z, number(args[1], line, "x"), {"colour": colour(args[0], line)}, line)]
    if kind == "coins":
        step = number(args[2], line, "step") if len(args) > 2 else 1.5
        return [Item("money", z + i * step, number(args[0], line, "x"), {}, line)
                for i in range(whole(args[1], line, "count"))]
    if kind == "gates":
        return [Item("gates", z, 0.0, {"left": gate(args[0], line), "right": gate(args[1], line)}, line)]
    if kind == "block":
        return [Item("block", z, number(args[0], line, "x"), {}, line)]
    if kind == "number":
        value = whole(args[1], line, "obstacle number")
        if value < 1:
            raise PlanError(f"levels.txt:{line}: an obstacle number must be 1 or more, not {value}")
        return [Item("number", z, number(args[0], line, "x"), {"value": value}, line)]
    return [Item("paint", z, 0.0, {}, line)]


def palette_themes():
    """The theme names of assets/project/palette.json (the game checks the rest of the file)."""
    try:
        with open(PALETTE_FILE, encoding="utf-8") as f:
            themes = json.load(f)["themes"]
        return sorted(themes) if isinstance(themes, dict) else []
    except (OSError, ValueError, KeyError, TypeError) as e:
        raise PlanError(f"project/palette.json: cannot read its themes: {e}")


def parse_plan(text, themes=None):
    levels = []
    theme = ""
    for line_number, raw in enumerate(text.splitlines(), start=1):
        content = raw.split("#", 1)[0].strip()
        if not content:
            continue
        words = content.split()
        if words[0] == "theme":
            # theme <name>: the look of the levels that follow
            if len(words) != 2:
                raise PlanError(f"levels.txt:{line_number}: expected theme NAME")
            known = palette_themes() if themes is None else themes
            if words[1] not in known:
                raise PlanError(f"levels.txt:{line_number}: unknown theme \"{words[1]}\" (project/palette.json has: {', '.join(known)})")
            theme = words[1]
            continue
        if words[0] == "level":
            # level <number> "<name>" finish <z>
            quoted = content.split('"')
            if len(quoted) != 3 or len(words) < 4 or quoted[2].split()[:1] != ["finish"] or len(quoted[2].split()) != 2:
                raise PlanError(f"levels.txt:{line_number}: expected level N \"Name\" finish Z")
            level = Level(whole(words[1], line_number, "level number"), quoted[1],
                          number(quoted[2].split()[1], line_number, "finish"), line_number, theme)
            if level.number != len(levels) + 1:
                raise PlanError(f"levels.txt:{line_number}: level {level.number} follows level {len(levels)}")
            levels.append(level)
            continue
        if not levels:
            raise PlanError(f"levels.txt:{line_number}: a piece before the first \"level\" line")
        z = number(words[0], line_number, "z")
        for part in " ".join(words[1:]).split("|"):
            piece = part.split()
            if not piece:
                raise PlanError(f"levels.txt:{line_number}: an empty piece between \"|\"")
            levels[-1].items.extend(parse_item(z, piece, line_number))
    if not levels:
        raise PlanError("levels.txt: no level planned")
    for level in levels:
        check_level(level)
    return levels


def half_width(item):
    return {"block": BLOCK_HALF_WIDTH, "number": NUMBER_HALF_WIDTH, "bottle": 0.6, "money": 0.4,
            "pickup": 0.2}.get(item.kind, 0.0)


def overlap(a, b):
    """Two pieces whose footprints meet (pieces are at most 1.2 deep)."""
    if "paint" in (a.kind, b.kind) or "gates" in (a.kind, b.kind):
        return False
    return abs(a.x - b.x) < half_width(a) + half_width(b) and abs(a.z - b.z) < 1.2


# Pieces every level needs, at least this many of each: something to collect. The first levels
# teach one piece at a time, so the rest is up to the plan (the level tests check the order).
REQUIRED = {"pickup": 1}


def check_level(level):
    where = f"levels.txt:{level.line}: {level.name}"
    if not MIN_FINISH <= level.finish <= MAX_FINISH:
        raise PlanError(f"{where}: the finish at z {level.finish:g} is outside {MIN_FINISH:g} to {MAX_FINISH:g}")
    for kind, least in REQUIRED.items():
        have = sum(1 for i in level.items if i.kind == kind)
        if have < least:
            raise PlanError(f"{where}: needs at least {least} {kind} piece(s), has {have}")
    areas = [i for i in level.items if i.kind == "paint"]
    gates = [i for i in level.items if i.kind == "gates"]
    for index, item in enumerate(level.items):
        at = f"levels.txt:{item.line}"
        end = item.z + (PAINT_AREA_LENGTH if item.kind == "paint" else 0)
        if item.z < FIRST_ITEM_Z or end > level.finish - FINISH_CLEARANCE:
            raise PlanError(f"{at}: {item.kind} at z {item.z:g} is outside the track "
                            f"({FIRST_ITEM_Z:g} to {level.finish - FINISH_CLEARANCE:g})")
        if abs(item.x) + half_width(item) > MAX_X + PLAYER_HALF_WIDTH:
            raise PlanError(f"{at}: {item.kind} at x {item.x:g} sticks out of the track")
        if item.kind == "block" and abs(item.x) - BLOCK_HALF_WIDTH < PLAYER_HALF_WIDTH:
            # The centre lane stays open: a run that is never steered must not bounce for ever.
            raise PlanError(f"{at}: a block at x {item.x:g} closes the centre lane (keep |x| >= "
                            f"{BLOCK_HALF_WIDTH + PLAYER_HALF_WIDTH:g})")
        for area in areas:
            if item is not area and area.z - PAINT_CLEARANCE < item.z < area.z + PAINT_AREA_LENGTH + PAINT_CLEARANCE:
                raise PlanError(f"{at}: {item.kind} at z {item.z:g} stands in the paint area at z {area.z:g}")
        for other in level.items[:index]:
            if overlap(item, other):
                raise PlanError(f"{at}: {item.kind} at x {item.x:g}, z {item.z:g} overlaps the {other.kind} "
                                f"at x {other.x:g}, z {other.z:g}")
        for pair in gates:
            if item is not pair and abs(item.z - pair.z) < GATE_CLEARANCE:
                raise PlanError(f"{at}: {item.kind} at z {item.z:g} stands in the gate pair at z {pair.z:g}")


# ---- scene objects ----------------------------------------------------------------------------

def v(*values):
    """A vector as the files write it: whole numbers without a fraction."""
    rounded = [round(float(x), 4) for x in values]
    return [int(x) if x == int(x) else x for x in rounded]


def instance(prefab, position=None, **extra):
    obj = {"instance": prefab}
    if "id" in extra:
        obj["id"] = extra.pop("id")
    if position is not None:
        obj["position"] = v(*position)
    obj.update(extra)
    return obj


def singletons():
    follow = {"follow": {"ref": "player"}}
    return [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "InputManager", "components": [{"type": "InputManager"}]},
        {"name": "AdditiveManager", "components": [{"type": "AdditiveManager"}]},
        instance("prefabs/player/swerve_input_system.json", id="swerve"),
        instance("prefabs/player/player.json", (0, PLAYER_Y, 0), id="player"),
        instance("prefabs/fx/particle_manager.json", id="effects"),
        instance("prefabs/fx/income_popups.json", id="popups"),
        instance("prefabs/finish/cameras.json", id="cameras", overrides=[
            {"path": "Run Camera", "component": "Camera", "fields": follow},
            {"path": "Paint Camera", "component": "Camera", "fields": follow},
            {"path": "End Game Camera", "component": "Camera", "fields": follow},
        ]),
        instance("prefabs/ui/hud.json", id="hud"),
        instance("prefabs/ui/end_screen.json", id="end_screen"),
        instance("prefabs/finish/high_score_marker.json", (0, 0, 0), id="high_score"),
    ]


def track(level):
    objects = []
    z = TRACK_START
    while z < level.finish - 1e-6:
        length = min(SEGMENT, level.finish - z)
        scale = {} if length == SEGMENT else {"scale": v(1, 1, length / SEGMENT)}
        objects.append(instance("prefabs/level/ground_segment.json", (0, 0, z), **scale))
        objects.append(instance("prefabs/level/side_walls.json", (0, 0, z), **scale))
        z += length
    names = list(PALETTE)
    for i, dz in enumerate(range(int(DECORATION_STEP / 2), int(level.finish - FINISH_CLEARANCE), int(DECORATION_STEP))):
        side = -1 if i % 2 == 0 else 1
        paint = names[(i + level.number) % len(names)]
        objects.append(instance("prefabs/level/spinner_decoration.json", (side * DECORATION_X, 0, dz), overrides=[
            {"path": "Bucket", "component": "MeshRenderer", "fields": {"material": {"asset": f"materials/level/paint_{paint}.json"}}}
        ]))
    return objects


def piece(item):
    if item.kind == "pickup":
        return instance(f"prefabs/level/pickup_{item.args['colour']}.json", (item.x, PICKUP_Y, item.z))
    if item.kind == "bottle":
        return instance(f"prefabs/level/bottle_{item.args['colour']}.json", (item.x, 0, item.z))
    if item.kind == "money":
        return instance("prefabs/pickups/money.json", (item.x, 0, item.z))
    if item.kind == "block":
        return instance("prefabs/combat/obstacle.json", (item.x, 0, item.z))
    if item.kind == "number":
        return instance("prefabs/level/numbered_obstacle.json", (item.x, 0, item.z), overrides=[
            {"component": "EndGameObstacle", "fields": {"EndGameObstacleNumber": item.args["value"]}}
        ])
    if item.kind == "gates":
        (ls, la), (rs, ra) = item.args["left"], item.args["right"]
        return instance("prefabs/combat/gate_pair.json", (0, 0, item.z), overrides=[
            {"path": "Left Gate", "component": "GateController", "fields": {"_skillType": ls, "_skillAmount": la}},
            {"path": "Right Gate", "component": "GateController", "fields": {"_skillType": rs, "_skillAmount": ra}},
        ])
    return instance("prefabs/pickups/paint_area.json", (0, 0, item.z))


def scene(level):
    items = sorted(level.items, key=lambda i: (i.z, i.x))
    objects = singletons() + track(level) + [piece(i) for i in items]
    objects.append(instance("prefabs/finish/finish.json", (0, 0, level.finish), id="finish"))
    objects.append(instance("prefabs/level/finish_runway.json", (0, 0, level.finish)))
    body = {"name": level.name}
    if level.theme:
        body["theme"] = level.theme
    body["objects"] = objects
    return {"scene": body}


# ---- palette files -----------------------------------------------------------------------------

def palette_files():
    files = {}
    for name, rgb in PALETTE.items():
        rgba = rgb + [1]
        files[f"materials/level/paint_{name}.json"] = {"asset": {"type": "Material", "color": rgba, "unlit": False}}
        files[f"prefabs/level/pickup_{name}.json"] = {"prefab": {
            "instance": "prefabs/pickups/color_pickup.json",
            "name": f"Color Pickup {name.capitalize()}",
            "scale": [0.4, 0.4, 0.4],
            "overrides": [
                {"component": "Collectable", "fields": {"_color": rgba}},
                {"path": "Mesh", "component": "MeshRenderer", "fields": {"material": {"asset": f"materials/level/paint_{name}.json"}}},
            ],
        }}
        files[f"prefabs/level/bottle_{name}.json"] = {"prefab": {
            "instance": "prefabs/pickups/paint_bottle.json",
            "name": f"Paint Bottle {name.capitalize()}",
            "overrides": [{"component": "CollectableBottleController", "fields": {"_collectableColor": rgba}}],
        }}
    return files


# ---- writing -----------------------------------------------------------------------------------

def dump_scene(data):
    """One root object per line: small diffs when a level changes."""
    body = ",\n      ".join(json.dumps(o, separators=(", ", ": ")) for o in data["scene"]["objects"])
    name = json.dumps(data["scene"]["name"])
    theme = f'\n    "theme": {json.dumps(data["scene"]["theme"])},' if "theme" in data["scene"] else ""
    return f'{{\n  "scene": {{\n    "name": {name},{theme}\n    "objects": [\n      {body}\n    ]\n  }}\n}}\n'


def dump(data):
    return json.dumps(data, indent=2) + "\n"


def write_all(files):
    staged = []
    try:
        for path, text in files.items():
            full = os.path.join(ASSETS, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            temp = full + ".tmp"
            with open(temp, "w", encoding="utf-8") as out:
                out.write(text)
                out.flush()
                os.fsync(out.fileno())
            staged.append((temp, full))
    except OSError:
        for temp, _ in staged:
            os.remove(temp)
        raise
    for temp, full in staged:
        os.replace(temp, full)


def remove_stale(written):
    """Level scenes of an earlier, longer plan would still be checked by --validate."""
    folder = os.path.join(ASSETS, "scenes")
    for name in sorted(os.listdir(folder)):
        if name.startswith("level_") and name.endswith(".json") and f"scenes/{name}" not in written:
            os.remove(os.path.join(folder, name))


def main():
    try:
        with open(PLAN, encoding="utf-8") as f:
            levels = parse_plan(f.read())
    except PlanError as e:
        print(e, file=sys.stderr)
        return 1
    files = {path: dump(data) for path, data in palette_files().items()}
    scenes = ["scenes/boot.json", "scenes/additive.json"]
    for level in levels:
        path = f"scenes/level_{level.number:02d}.json"
        files[path] = dump_scene(scene(level))
        scenes.append(path)
    files["build.json"] = json.dumps({"scenes": scenes}, indent=2) + "\n"
    write_all(files)
    remove_stale(files)
    print(f"wrote {len(levels)} levels and {len(files) - len(levels) - 1} palette files under {ASSETS}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

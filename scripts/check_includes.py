#!/usr/bin/env python3
"""The include directions of docs/ARCHITECTURE.md's picture, checked over src/:
  - the engine layer (src/platform) includes nothing of the game or the application, and outside
    its window backend (platform/sdl, platform/web) no SDL or GL header: the logic builds without;
  - the game (src/game flow player paint pickups combat finish shop camera effects ui) includes no SDL or GL header
    and nothing of the window backend (platform/sdl, platform/web) or of the application;
  - the brush (paint) and the effects (effects, ui) never include the player.
Prints each wrong include as FILE:LINE: and exits 1 when there is one.
  scripts/check_includes.py [ROOT]"""
import pathlib
import re
import sys

GAME = ("game", "flow", "player", "paint", "pickups", "combat", "finish", "shop", "camera", "effects", "ui")
APP = ("app",)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
# Known exceptions, each with its reason; docs/ARCHITECTURE.md names them too. Remove a line once
# its include is gone.
ALLOWED = {
    # The end screen reads the run's finish multiplier from the player; the narrow part it needs
    # belongs in core, as the play state does.
    ("src/ui/end_game_ui_manager.cpp", "player/player_controller.h"),
}
WINDOW_HEADERS = re.compile(r"^(SDL2?/|SDL[_.]|GLES\d*/|GL/|EGL/|KHR/|emscripten)")


def top(path):
    return path.split("/", 1)[0]


def faults(relative, quote, included):
    """The reasons an include written in src/<relative> breaks a direction."""
    folder = top(relative)
    project = quote == '"'
    head = top(included)
    if folder == "platform":
        if project and head in GAME + APP:
            yield f"the engine layer includes {head}/ (the game or the application)"
        backend = relative.startswith("platform/sdl/") or relative.startswith("platform/web/")
        if not backend and WINDOW_HEADERS.match(included):
            yield "the engine's logic includes an SDL, GL or browser header"
    elif folder in GAME:
        if WINDOW_HEADERS.match(included):
            yield "the game includes an SDL, GL or browser header"
        if project and (included.startswith("platform/sdl/") or included.startswith("platform/web/")):
            yield "the game includes the window backend"
        if project and head in APP:
            yield "the game includes the application (app/)"
        if project and folder in ("paint", "effects", "ui") and head == "player":
            yield f"{folder}/ includes the player"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    src = root / "src"
    found = 0
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".hpp", ".cpp", ".inl"))
    for path in files:
        relative = path.relative_to(src).as_posix()
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            if (f"src/{relative}", match.group(2)) in ALLOWED:
                continue
            for reason in faults(relative, match.group(1), match.group(2)):
                print(f"{path.relative_to(root)}:{number}: {reason}: {line.strip()}")
                found += 1
    if found:
        print(f"check_includes: {found} include(s) against docs/ARCHITECTURE.md's directions", file=sys.stderr)
        return 1
    print(f"check_includes: {len(files)} files, every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Fails when a source file includes a layer above its own, when a Qt-free file includes Qt, or
when a library's sources and the tree disagree about which files are windows.

A file's path says its level. Lowest first: runtime; signal and neural; the Qt-free cores of
settings, calc, analysis and money; ui; the windows (every file under a feature's window/ folder,
and app). cli and fuzz are Qt-free and may use every Qt-free level. In a feature folder the core
library's sources sit in the folder itself and the *_ui library's in its window/ folder."""
import os
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
src = root / "src"
FOLDER_LEVEL = {"runtime": 0, "signal": 1, "neural": 1, "settings": 2, "calc": 2, "prices": 2, "backtest": 2, "analysis": 2, "money": 2,
                "ui": 3, "app": 4, "cli": 5}
WINDOWS = 4
WINDOW_FOLDER = "window"
include_re = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def includes(path):
    return include_re.findall(path.read_text(encoding="utf-8"))


def feature(path):
    return path.relative_to(src).parts[0]


def level_of(path):
    if WINDOW_FOLDER in path.relative_to(src).parts[1:-1]:
        return WINDOWS
    return FOLDER_LEVEL[feature(path)]


def library_faults():
    """Sources of a *_ui library outside window/, or of a core library inside it."""
    faults = []
    for cmake in src.rglob("CMakeLists.txt"):
        text = cmake.read_text(encoding="utf-8")
        for name, body in re.findall(r"add_library\((\S+)([^)]*)\)", text):
            if feature(cmake) in ("ui", "app", "cli"):
                continue
            for source in re.findall(r"[\w/]+\.cpp", body):
                in_window = level_of(cmake.parent / source) == WINDOWS
                if in_window != name.endswith("_ui"):
                    faults.append(f"{(cmake.parent / source).relative_to(root)}: in {name}, "
                                  + ("under" if in_window else "outside") + f" {WINDOW_FOLDER}/")
    return faults


def resolve(path, quote, name):
    """The project file an include names, as the compiler finds it: a quoted name beside the
    including file first, then below src/ (angle brackets too); None for anything else."""
    candidates = ([path.parent / name] if quote == '"' else []) + [src / name]
    for candidate in candidates:
        candidate = pathlib.Path(os.path.normpath(candidate))
        if candidate.is_file() and src in candidate.parents:
            return candidate
    return None


def allowed(level, target_level, target_feature, own_feature):
    if level == 5:  # cli: the Qt-free core only
        return target_level <= 2 or target_feature == own_feature
    if target_feature == "cli" or (target_feature == "app" and own_feature != "app"):
        return False
    if level == 3:  # ui stands on runtime alone
        return target_level in (0, 3)
    return target_level <= level


def main():
    faults = library_faults()
    files = [(p, level_of(p)) for p in src.rglob("*") if p.suffix in (".cpp", ".h")]
    files += [(p, 2) for p in (root / "fuzz").glob("*") if p.suffix in (".cpp", ".h")]
    for path, level in files:
        own_feature = feature(path) if src in path.parents else None
        for quote, name in includes(path):
            if quote == "<" and (name.startswith("Q") or name.startswith("qt")):
                if level <= 2 or level == 5:
                    faults.append(f"{path.relative_to(root)}: Qt-free, includes <{name}>")
                continue
            target = resolve(path, quote, name)
            if target is None:
                continue
            target_level = level_of(target)
            if not allowed(level, target_level, feature(target), own_feature):
                faults.append(f"{path.relative_to(root)} (level {level}) includes {name} (level {target_level})")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) against the layers", file=sys.stderr)
        return 1
    print(f"layers: {len(files)} files, every include goes down or sideways, every window under {WINDOW_FOLDER}/")
    return 0


if __name__ == "__main__":
    sys.exit(main())

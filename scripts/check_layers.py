#!/usr/bin/env python3
"""Fails when a source file includes a layer above its own, or when a Qt-free file includes Qt.

Levels, lowest first: runtime; signal and neural; the Qt-free libraries of settings, calc,
analysis and money; ui; the windows (the *_ui libraries and app). cli and fuzz are Qt-free and
may use every Qt-free level. A file's level is its CMake library's; a header goes with its .cpp,
and a header without one goes with its folder (Qt-free unless it includes Qt or ui)."""
import os
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
src = root / "src"
FOLDER_LEVEL = {"runtime": 0, "signal": 1, "neural": 1, "settings": 2, "calc": 2, "analysis": 2, "money": 2,
                "ui": 3, "app": 4, "cli": 5}
WINDOWS = 4
include_re = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def includes(path):
    return include_re.findall(path.read_text(encoding="utf-8"))


def library_levels():
    """The level of every .cpp listed in a library of src/<folder>/CMakeLists.txt."""
    levels = {}
    for cmake in src.glob("*/CMakeLists.txt"):
        folder = cmake.parent.name
        text = cmake.read_text(encoding="utf-8")
        for name, body in re.findall(r"add_(?:library|executable)\((\S+)([^)]*)\)", text):
            windows = folder == "app" or (name.endswith("_ui") and folder != "ui")
            level = WINDOWS if windows else FOLDER_LEVEL[folder]
            for source in re.findall(r"[\w/]+\.cpp", body):
                levels[cmake.parent / source] = level
    return levels


def level_of(path, levels):
    if path.suffix == ".cpp":
        return levels.get(path, FOLDER_LEVEL[path.parent.name])
    cpp = path.with_suffix(".cpp")
    if cpp.exists():
        return level_of(cpp, levels)
    folder_level = FOLDER_LEVEL[path.parent.name]
    if folder_level == 2 and any(q == "<" and name.startswith("Q") or name.startswith("ui/")
                                 for q, name in includes(path)):
        return WINDOWS
    return folder_level


def resolve(path, quote, name):
    """The project file an include names, as the compiler finds it: a quoted name beside the
    including file first, then below src/ (angle brackets too); None for anything else."""
    candidates = ([path.parent / name] if quote == '"' else []) + [src / name]
    for candidate in candidates:
        candidate = pathlib.Path(os.path.normpath(candidate))
        if candidate.is_file() and candidate.parent.parent == src:
            return candidate
    return None


def allowed(level, target_level, target_folder, own_folder):
    if level == 5:  # cli: the Qt-free core only
        return target_level <= 2 or target_folder == own_folder
    if target_folder == "cli" or (target_folder == "app" and own_folder != "app"):
        return False
    if level == 3:  # ui stands on runtime alone
        return target_level in (0, 3)
    return target_level <= level


def main():
    levels = library_levels()
    faults = []
    files = [p for p in src.rglob("*") if p.suffix in (".cpp", ".h")]
    files += [(p, 2) for p in (root / "fuzz").glob("*") if p.suffix in (".cpp", ".h")]
    for entry in files:
        path, level = entry if isinstance(entry, tuple) else (entry, level_of(entry, levels))
        own_folder = path.parent.name
        for quote, name in includes(path):
            if quote == "<" and (name.startswith("Q") or name.startswith("qt")):
                if level <= 2 or level == 5:
                    faults.append(f"{path.relative_to(root)}: Qt-free, includes <{name}>")
                continue
            target = resolve(path, quote, name)
            if target is None:
                continue
            target_level = level_of(target, levels)
            if not allowed(level, target_level, target.parent.name, own_folder):
                faults.append(f"{path.relative_to(root)} (level {level}) includes {name} (level {target_level})")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers", file=sys.stderr)
        return 1
    print(f"layers: {len(files)} files, every include goes down or sideways")
    return 0


if __name__ == "__main__":
    sys.exit(main())

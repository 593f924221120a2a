#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer or engine module that
sits above its own, or one its CMake target does not declare.

The order below is the architecture (docs/ARCHITECTURE.md): a target may use
only the targets listed before it that it names in CMake (directly or through
what those name). Headers of the standard library and of other libraries
(<...> includes) are not looked at."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Bottom to top. A module may only depend on modules earlier in the list.
ORDER = [
    "engine/core", "engine/sched", "engine/tween", "engine/physics", "engine/platform",
    "engine/ui", "engine/render", "engine/audio", "engine/storage", "engine/runtime",
    "sdk", "adtypes", "ads", "analytics", "content", "game", "report", "app", "main",
]
# Siblings that must never include each other even though one is listed first.
FORBIDDEN = {("analytics", "ads"), ("ads", "analytics"), ("app", "report"), ("report", "app")}

# Each layer's tests build as their own program: tests/<layer>/ may use its
# layer, what lies below it, and the fixtures of those layers.
TEST_FOLDERS = {"engine": "engine/runtime", "content": "content", "sdk": "sdk", "ads": "ads",
                "analytics": "analytics", "game": "game", "app": "app",
                "report": "report"}
FIXTURES = {"support/HeadlessFixture.h": "engine/runtime", "support/ServicesFixture.h": "sdk",
            "support/AnalyticsFixture.h": "analytics",
            "support/AppFixture.h": "app", "support/StartupFixture.h": "app", "support/LevelDriver.h": "game"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
DECL = re.compile(r'gapfill_module\(\s*(\S+)\s+([^\s)]+)([^)]*)\)', re.S)


def target_of(path):
    """The layer or module a file under src/ belongs to."""
    rel = os.path.relpath(path, os.path.join(ROOT, "src")).replace(os.sep, "/")
    if rel == "main.cpp":
        return "main"
    parts = rel.split("/")
    if parts[0] == "engine" and len(parts) > 2:
        return "engine/" + parts[1]
    return parts[0] if len(parts) > 1 else None


def declared_deps():
    """target -> the targets its CMake declaration names (gapfill_module calls)."""
    deps = {}
    for dirpath, _, files in os.walk(os.path.join(ROOT, "src")):
        if "CMakeLists.txt" not in files:
            continue
        text = open(os.path.join(dirpath, "CMakeLists.txt")).read()
        for m in DECL.finditer(text):
            name = m.group(2)
            words = m.group(3).split()
            uses = []
            if "DEPS" in words:
                for w in words[words.index("DEPS") + 1:]:
                    if w.isupper():
                        break
                    if w.startswith("gapfill_"):
                        uses.append(w[len("gapfill_"):].replace("_", "/", 1) if w.startswith("gapfill_engine_") else w[len("gapfill_"):])
            deps[name] = uses
    return deps


def closure(deps, t, seen=None):
    seen = set() if seen is None else seen
    for d in deps.get(t, []):
        if d not in seen:
            seen.add(d)
            closure(deps, d, seen)
    return seen


def main():
    deps = declared_deps()
    rank = {t: i for i, t in enumerate(ORDER)}
    faults = []
    for t in deps:
        if t not in rank:
            faults.append(f"CMake declares {t}, which the layer order does not know")
        for d in deps[t]:
            if d not in rank or rank.get(d, 1e9) >= rank.get(t, -1) or (t, d) in FORBIDDEN:
                faults.append(f"CMake: {t} declares a dependency on {d}, which is not below it")
    for dirpath, _, files in os.walk(os.path.join(ROOT, "src")):
        for f in files:
            if not f.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, f)
            src = target_of(path)
            if src is None:
                continue
            for inc in INCLUDE.findall(open(path, encoding="utf-8").read()):
                dst = target_of(os.path.join(ROOT, "src", inc))
                if dst is None or dst == src:
                    continue
                where = os.path.relpath(path, ROOT)
                if dst not in rank or src not in rank:
                    faults.append(f"{where}: includes {inc} of unknown target {dst}")
                elif rank[dst] > rank[src] or (src, dst) in FORBIDDEN:
                    faults.append(f"{where}: includes {inc}: {src} must not use {dst} (upward)")
                elif deps and src in deps and dst not in closure(deps, src):
                    faults.append(f"{where}: includes {inc}, but the target {src} does not declare {dst}")
    for folder, layer in TEST_FOLDERS.items():
        for dirpath, _, files in os.walk(os.path.join(ROOT, "tests", folder)):
            for f in files:
                if not f.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, f)
                for inc in INCLUDE.findall(open(path, encoding="utf-8").read()):
                    if inc in FIXTURES:
                        dst = FIXTURES[inc]
                    elif os.path.exists(os.path.join(ROOT, "src", inc)):
                        dst = target_of(os.path.join(ROOT, "src", inc))
                    else:
                        continue
                    if dst in rank and rank[dst] > rank[layer] or (layer, dst) in FORBIDDEN:
                        faults.append(f"{os.path.relpath(path, ROOT)}: includes {inc}: the {folder} tests "
                                      f"must not use {dst}")
    for f in sorted(set(faults)):
        print(f)
    if faults:
        print(f"{len(set(faults))} dependency faults")
        return 1
    print("layers and engine modules point one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())

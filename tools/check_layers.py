#!/usr/bin/env python3
"""Fails when any code of the project uses a layer or engine module that sits
above its own, or one its CMake target does not declare.

It reads what the compiler and CMake saw, not what the sources look like:
  1. CMake's target graph (its file API): every target's dependencies, however
     they were declared (gapfill_module, a target_link_libraries anywhere);
  2. the compiler's dependency files: every header a translation unit read,
     through either include form, through other headers, as the build's
     macros chose them;
  3. each static library's undefined symbols: a function declared by hand
     and called with no include still needs its definition from somewhere;
plus a scan of the sources this build does not compile (the other
platform's back ends, targets of other configurations), by their includes.

The order below is the architecture (docs/ARCHITECTURE.md).
    check_layers.py [--source DIR] [--build DIR]"""
import argparse
import glob
import json
import os
import re
import subprocess
import sys

# Bottom to top. A module may only depend on modules earlier in the list.
ORDER = [
    "engine/core", "engine/sched", "engine/tween", "engine/physics", "engine/platform",
    "engine/ui", "engine/render", "engine/audio", "engine/storage", "engine/runtime",
    "sdk/http", "sdk", "adtypes", "ads", "analytics", "content", "game", "report", "app", "main",
]
RANK = {layer: i for i, layer in enumerate(ORDER)}
# Siblings that must never use each other even though one is listed first.
FORBIDDEN = {("analytics", "ads"), ("ads", "analytics"), ("app", "report"), ("report", "app")}

# Test fixtures sit at the layer they drive; the support library knows no game code.
FIXTURE_LAYERS = {"gapfill_test_support": None, "gapfill_test_engine": "engine/runtime",
                  "gapfill_test_services": "sdk", "gapfill_test_app": "app"}
# Each layer's tests build as their own program: test_<folder> may use that layer and what lies below.
TEST_FOLDERS = {"engine": "engine/runtime", "content": "content", "sdk": "sdk", "ads": "ads",
                "analytics": "analytics", "game": "game", "app": "app", "report": "report"}
# Headers a target may read without linking their owner: the HTTP module implements the
# interface its host (the services) declares, and is loaded by it at run time.
INTERFACE_HEADERS = {"gapfill_http": {"src/sdk/HttpClientModule.h", "src/sdk/HttpRequest.h"}}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)


def layer_of_path(rel):
    """The layer or module a file of src/ belongs to ('src/engine/core/Ref.h' -> 'engine/core')."""
    parts = rel.split("/")
    if parts[0] != "src" or len(parts) < 2:
        return None
    if parts[1] == "main.cpp":
        return "main"
    if parts[1] == "engine" and len(parts) > 3:
        return "engine/" + parts[2]
    if parts[1] == "sdk" and len(parts) > 3 and parts[2] == "http":
        return "sdk/http"
    return parts[1] if len(parts) > 2 else None


def target_for_layer(layer):
    return {"main": "gapfill", "sdk/http": "gapfill_http"}.get(layer, "gapfill_" + layer.replace("/", "_"))


class Build:
    """What CMake and the compiler saw in one build folder."""

    def __init__(self, source, build):
        self.source, self.build = source, build
        self.targets = self._codemodel()
        self.by_name = {t["name"]: t for t in self.targets.values()}
        self.owner_of_source = {}
        for t in self.targets.values():
            for s in t.get("sources", []):
                self.owner_of_source[s["path"]] = t["name"]

    def _reply_index(self):
        found = sorted(glob.glob(os.path.join(self.build, ".cmake/api/v1/reply/index-*.json")))
        return found[-1] if found else None

    def _codemodel(self):
        query = os.path.join(self.build, ".cmake/api/v1/query/codemodel-v2")
        if not os.path.exists(query) or self._reply_index() is None:
            # The file API answers at the next generation: ask, then regenerate once.
            os.makedirs(os.path.dirname(query), exist_ok=True)
            open(query, "a").close()
            subprocess.run(["cmake", self.build], check=True, stdout=subprocess.DEVNULL)
        reply = os.path.dirname(self._reply_index())
        index = json.load(open(self._reply_index()))
        model = json.load(open(os.path.join(reply, index["reply"]["codemodel-v2"]["jsonFile"])))
        targets = {}
        for t in model["configurations"][0]["targets"]:
            targets[t["id"]] = json.load(open(os.path.join(reply, t["jsonFile"])))
        return targets

    def deps(self, name):
        """The project's library targets a target uses (CMake gives the whole closure). Programs
        and the loaded module are build-order dependencies, not code a target uses."""
        out = set()
        for d in self.by_name[name].get("dependencies", []):
            dep = self.targets[d["id"]]
            if dep["type"] in ("STATIC_LIBRARY", "SHARED_LIBRARY", "OBJECT_LIBRARY", "INTERFACE_LIBRARY"):
                out.add(dep["name"])
        return out

    def layer_of_target(self, name):
        """(layer, kind): kind is 'module', 'fixture', 'tests' or 'program' (fuzz, bench: no layer)."""
        if name in FIXTURE_LAYERS:
            return FIXTURE_LAYERS[name], "fixture"
        if name.startswith("test_") and name[5:] in TEST_FOLDERS:
            return TEST_FOLDERS[name[5:]], "tests"
        srcs = [s["path"] for s in self.by_name[name].get("sources", [])]
        layers = {layer_of_path(s) for s in srcs if not s.endswith(".rule")}
        if len(layers) == 1 and None not in layers:
            return layers.pop(), "module"
        return None, "program"

    def owner_of_header(self, rel):
        """The target a project header belongs to: a fixture header to the fixture compiling its
        .cpp, a header of src/ to its folder's module."""
        if rel.startswith("tests/support/"):
            stem = os.path.splitext(rel)[0]
            for ext in (".cpp", ".cc"):
                if stem + ext in self.owner_of_source:
                    return self.owner_of_source[stem + ext]
            return "gapfill_test_support"
        layer = layer_of_path(rel)
        return target_for_layer(layer) if layer else None

    def depfiles(self):
        """(target, translation unit, headers) for every object the build compiled."""
        for path in glob.glob(os.path.join(self.build, "**/CMakeFiles/*.dir/**/*.o.d"), recursive=True):
            target = re.search(r"CMakeFiles/([^/]+)\.dir/", path).group(1)
            text = open(path, encoding="utf-8", errors="replace").read().replace("\\\n", " ")
            files = text.split(":", 1)[1].split() if ":" in text else []
            rels = []
            for f in files:
                full = os.path.normpath(os.path.join(self.build, f)) if not os.path.isabs(f) else os.path.normpath(f)
                if full.startswith(self.source + os.sep):
                    rels.append(os.path.relpath(full, self.source).replace(os.sep, "/"))
            if rels:
                yield target, rels[0], rels[1:]


def rank(layer):
    return -1 if layer is None else RANK[layer]


def check_edges(b, faults):
    """Every target's dependencies lie below it (fixtures and tests: at or below their layer)."""
    for name in sorted(b.by_name):
        layer, kind = b.layer_of_target(name)
        if kind == "module" and layer not in RANK:
            faults.append(f"CMake: {name} builds {layer}, which the layer order does not know")
            continue
        if kind == "program":
            continue
        for dep in sorted(b.deps(name)):
            dlayer, dkind = b.layer_of_target(dep)
            if dkind == "fixture" and kind in ("tests", "fixture") and rank(dlayer) <= rank(layer):
                continue
            if dlayer is None or dlayer not in RANK:
                if dkind != "fixture" or kind not in ("tests", "fixture"):
                    faults.append(f"CMake: {name} ({layer}) uses {dep}, which has no place below it")
                continue
            upward = rank(dlayer) >= rank(layer) if kind == "module" else rank(dlayer) > rank(layer)
            if upward or (layer, dlayer) in FORBIDDEN:
                faults.append(f"CMake: {name} ({layer}) uses {dep} ({dlayer}), which is not below it")


def check_includes(b, faults):
    """Every header a compiled file read belongs to its own target or one it uses."""
    seen = set()
    for target, unit, headers in b.depfiles():
        if target not in b.by_name:
            continue
        seen.add(unit)
        allowed = b.deps(target) | {target}
        layer, _ = b.layer_of_target(target)
        for h in headers:
            seen.add(h)
            owner = b.owner_of_header(h)
            if owner is None or owner in allowed or h in INTERFACE_HEADERS.get(target, ()):
                continue
            faults.append(f"{unit}: reads {h} of {owner}, which {target} does not use")
    return seen


def check_symbols(b, faults):
    """A library may only need definitions from itself or the libraries it uses."""
    libs = {n: t for n, t in b.by_name.items() if t["type"] == "STATIC_LIBRARY" and t.get("artifacts")}
    defined, undefined = {}, {}
    for name, t in libs.items():
        path = os.path.join(b.build, t["artifacts"][0]["path"])
        if not os.path.exists(path):
            continue
        out = subprocess.run(["nm", "-g", "--no-sort", path], capture_output=True, text=True).stdout
        need, have = set(), set()
        for line in out.splitlines():
            parts = line.split()
            if len(parts) == 2 and parts[0] == "U":
                need.add(parts[1])
            elif len(parts) == 3 and parts[1] in "TDBR":
                have.add(parts[2])
        undefined[name] = need - have
        for s in have:
            defined.setdefault(s, set()).add(name)
    for name, need in sorted(undefined.items()):
        allowed = b.deps(name) | {name}
        for sym in sorted(need):
            owners = defined.get(sym, set())
            if owners and not owners & allowed:
                shown = subprocess.run(["c++filt", sym], capture_output=True, text=True).stdout.strip() or sym
                faults.append(f"link: {name} needs {shown}, defined in {', '.join(sorted(owners))}, "
                              f"which it does not use")


def check_unbuilt(b, seen, faults):
    """Sources this build does not compile, and headers no compiled file reads: their includes,
    by the layer order alone."""
    for folder in ("src", "tests", "bench"):
        for dirpath, _, files in os.walk(os.path.join(b.source, folder)):
            for f in files:
                if not f.endswith((".h", ".cpp")):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, f), b.source).replace(os.sep, "/")
                if rel in seen:
                    continue
                here = layer_of_path(rel)
                if here is None:
                    parts = rel.split("/")
                    here = TEST_FOLDERS.get(parts[1]) if parts[0] == "tests" else None
                if here not in RANK:
                    continue
                for inc in INCLUDE.findall(open(os.path.join(b.source, rel), encoding="utf-8").read()):
                    there = layer_of_path("src/" + inc)
                    if there in RANK and os.path.exists(os.path.join(b.source, "src", inc)) and (
                            rank(there) > rank(here) or (here, there) in FORBIDDEN):
                        faults.append(f"{rel}: includes {inc}: {here} must not use {there} (upward)")


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--source", default=here)
    ap.add_argument("--build", default=os.path.join(here, "build", "release"))
    args = ap.parse_args()
    source, build = os.path.realpath(args.source), os.path.realpath(args.build)
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        print(f"{build} is not a configured build folder (run cmake there first)")
        return 2
    b = Build(source, build)
    faults = []
    check_edges(b, faults)
    seen = check_includes(b, faults)
    check_symbols(b, faults)
    check_unbuilt(b, seen, faults)
    for f in sorted(set(faults)):
        print(f)
    if faults:
        print(f"{len(set(faults))} dependency faults")
        return 1
    print(f"layers and engine modules point one way ({len(b.by_name)} targets, {len(seen)} files read)")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The layer check against a small tree built for real: it passes the tree as
it is and fails each way an upper layer can be reached from a lower one."""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "tools", "check_layers.py")
TREE = os.path.join(HERE, "tree")


def append(path, text):
    return lambda root: open(os.path.join(root, path), "a").write(text)


def prepend(path, text):
    def edit(root):
        full = os.path.join(root, path)
        body = open(full).read()
        open(full, "w").write(text + body)
    return edit


# (case, how the tree is broken, what the check must say)
CASES = [
    ("angle-bracket include", prepend("src/engine/core/Core.cpp", "#include <app/App.h>\n"),
     "src/engine/core/Core.cpp: reads src/app/App.h of gapfill_app, which gapfill_engine_core does not use"),
    ("function declared by hand", append("src/engine/core/Core.cpp", "int AppAnswer();\nint Asks() { return AppAnswer(); }\n"),
     "link: gapfill_engine_core needs AppAnswer(), defined in gapfill_app, which it does not use"),
    ("fixture including the app", prepend("tests/support/Fixture.cpp", '#include "app/App.h"\n'),
     "tests/support/Fixture.cpp: reads src/app/App.h of gapfill_app, which gapfill_test_engine does not use"),
    ("fuzz program including the app", prepend("tests/fuzz/reader.cpp", '#include "app/App.h"\n'),
     "tests/fuzz/reader.cpp: reads src/app/App.h of gapfill_app, which fuzz_reader does not use"),
    ("link declared outside gapfill_module",
     append("CMakeLists.txt", "target_link_libraries(gapfill_engine_core PUBLIC gapfill_app)\n"),
     "CMake: gapfill_engine_core (engine/core) uses gapfill_app (app), which is not below it"),
]


def build_and_check(edit):
    """Copies the tree, breaks it (or not), builds it and runs the check: (exit code, output)."""
    root = tempfile.mkdtemp(prefix="layers-")
    try:
        src = os.path.join(root, "src")
        shutil.copytree(TREE, src)
        if edit:
            edit(src)
        build = os.path.join(root, "build")
        done = subprocess.run(["cmake", "-S", src, "-B", build], capture_output=True, text=True)
        if done.returncode != 0:
            return None, done.stdout + done.stderr
        # A broken tree may not link every program (a library calling up needs the layer above):
        # the check reads what was built.
        built = subprocess.run(["cmake", "--build", build, "-j2", "--", "-k"], capture_output=True, text=True)
        if edit is None and built.returncode != 0:
            return None, built.stdout + built.stderr
        done = subprocess.run([sys.executable, CHECK, "--source", src, "--build", build],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr
    finally:
        shutil.rmtree(root, ignore_errors=True)


class LayerCheck(unittest.TestCase):
    def test_passes_the_tree_and_fails_each_kind_of_upward_use(self):
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            clean = pool.submit(build_and_check, None)
            broken = [(name, said, pool.submit(build_and_check, edit)) for name, edit, said in CASES]
            code, out = clean.result()
            self.assertEqual(code, 0, out)
            for name, said, future in broken:
                with self.subTest(name):
                    code, out = future.result()
                    self.assertEqual(code, 1, out)
                    self.assertIn(said, out)


if __name__ == "__main__":
    unittest.main()

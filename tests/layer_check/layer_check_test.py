"""The layering check on small trees: what it reports and what it lets pass."""
import importlib.util
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
_spec = importlib.util.spec_from_file_location("layer_check", sys.argv.pop(1))
layer_check = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(layer_check)


def make_tree(root, files):
    for rel, includes in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write("// fixture\n#include <vector>\n")
            for inc in includes:
                f.write(f'#include "{inc}"\n')


class LayerCheckTest(unittest.TestCase):
    def problems(self, files):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, files)
            return layer_check.check(root)

    def test_cases(self):
        cases = [
            ("top-level files including each other", {
                "src/chat/keys.cpp": ["input/input.h"],
                "src/input/systems.cpp": ["chat/chat.h"],
                "src/input/input.h": [], "src/chat/chat.h": [],
            }, ["chat <-> input: src/chat/keys.cpp includes input/, src/input/systems.cpp includes chat/"]),
            ("one direction only", {
                "src/net/host.cpp": ["chat/chat.h"], "src/chat/chat.h": [],
            }, []),
            ("a system/ subfolder is not the module's top level", {
                "src/chat/system/keys.cpp": ["input/input.h"],
                "src/input/systems.cpp": ["chat/chat.h"],
                "src/input/input.h": [], "src/chat/chat.h": [],
            }, []),
            ("the game record's own group", {
                "src/sim/sim.h": ["ai/ai.h", "nav/nav.h"],
                "src/ai/ai.h": ["sim/sim.h"], "src/nav/nav.h": ["sim/sim.h"],
            }, []),
            ("a module reaching into the program's folder", {
                "src/ui/hud.cpp": ["main/app.h"], "src/main/app.h": [],
                "src/main/main.cpp": ["main/app.h"], "tests/main/app_test.cpp": ["main/app.h"],
            }, ["src/ui/hud.cpp includes main/ (only the program's own files may)"]),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.problems(files), expected)


if __name__ == "__main__":
    unittest.main()

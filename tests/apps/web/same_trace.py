#!/usr/bin/env python3
"""The runner built to WebAssembly (under node) and the native runner, given the same seed and
script, write the same trace byte for byte through the title screen, the tutorial and the
settings they save, and the same saved files.

    same_trace.py NATIVE_SIM WASM_SIM_JS

(In play the two builds' C libraries still differ in the last bits of their trigonometry, so
the comparison stops where the game room begins.)
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "menus_script.txt")


def run(command, data_dir, trace):
    args = command + ["--seed", "7", "--steps", "1400", "--input", SCRIPT, "--data-dir", data_dir, "--trace", trace]
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    with open(trace, encoding="utf-8") as f:
        return f.read().splitlines()


def main():
    native, wasm = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        runs = {}
        for name, command in (("native", [native]), ("wasm", ["node", wasm])):
            data = os.path.join(tmp, name)
            os.makedirs(data)
            runs[name] = (run(command, data, os.path.join(tmp, name + ".jsonl")), data)
        (a, data_a), (b, data_b) = runs["native"], runs["wasm"]
        compared = 0
        for i, (x, y) in enumerate(zip(a, b)):
            if x != y:
                print(f"FAILED: the traces differ at line {i + 1}:\n native {x[:300]}\n wasm   {y[:300]}")
                return 1
            compared += 1
            if '"room":"game"' in x:
                break
        if compared < 200:
            print(f"FAILED: only {compared} steps before the game room")
            return 1
        for name in sorted(os.listdir(data_a)):
            with open(os.path.join(data_a, name), "rb") as f, open(os.path.join(data_b, name), "rb") as g:
                if f.read() != g.read():
                    print(f"FAILED: the saved {name} differs")
                    return 1
        saved = sorted(os.listdir(data_a))
        if saved != sorted(os.listdir(data_b)) or not saved:
            print(f"FAILED: saved files {saved} against {sorted(os.listdir(data_b))}")
            return 1
    print(f"same trace: {compared} steps and {len(saved)} saved files identical in both builds")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs benchmark programs and prints each benchmark beside its family's reference.

A benchmark named "family/reference" is the yardstick of every "family/variant" of the same
program; the ratio is the variant's time over the reference's (1.0 = as fast, 2.0 = half as fast).
"""
import json
import subprocess
import sys


def run(program):
    out = subprocess.run([program, "--benchmark_format=json"], check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"]


def main(programs):
    for program in programs:
        results = [b for b in run(program) if b.get("run_type", "iteration") == "iteration"]
        references = {}
        for b in results:
            family, _, variant = b["name"].partition("/")
            if variant == "reference":
                references[family] = b["real_time"]
        print(program)
        for b in results:
            family, _, variant = b["name"].partition("/")
            line = f"  {b['name']:<48} {b['real_time']:>14.1f} {b['time_unit']}"
            if variant != "reference" and family in references and references[family] > 0:
                line += f"   x{b['real_time'] / references[family]:.2f} of reference"
            print(line)


if __name__ == "__main__":
    main(sys.argv[1:])

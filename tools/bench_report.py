#!/usr/bin/env python3
"""Runs benchmark programs and prints each benchmark beside its family's reference.

A benchmark is named "family/variant", and may go on with its arguments ("family/variant/100").
"family/reference" with the same arguments is the yardstick of every other variant; the ratio
is the variant's time over the reference's (1.0 = as fast, 2.0 = half as fast), in one unit
whatever unit each reports in.

bench_report.py [--filter REGEX] PROGRAM...
A program that fails, or a benchmark that reports an error, is named and the report goes on;
the exit status is then 1.
"""
import json
import subprocess
import sys

NANOSECONDS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def run(program, extra):
    """The program's benchmarks, or an error text."""
    done = subprocess.run([program, "--benchmark_format=json", *extra], capture_output=True, text=True)
    if done.returncode != 0:
        last = (done.stderr.strip().splitlines() or ["no message"])[-1]
        return None, f"exited with status {done.returncode}: {last}"
    try:
        return json.loads(done.stdout)["benchmarks"], None
    except (ValueError, KeyError) as e:
        return None, f"printed no benchmark results ({e})"


# What Google Benchmark appends to a name for the way it was run, not for what it measured.
RUN_OPTIONS = ("iterations:", "repeats:", "min_time:", "threads:", "manual_time", "real_time", "process_time")


def key(name):
    """(family, variant, arguments) of a benchmark's name, without its run options."""
    parts = [p for p in name.split("/") if not p.startswith(RUN_OPTIONS)]
    family = parts[0]
    variant = parts[1] if len(parts) > 1 else ""
    return family, variant, "/".join(parts[2:])


def report(program, benchmarks, out):
    """Prints the program's lines; false when a benchmark reported an error."""
    results = [b for b in benchmarks if b.get("run_type", "iteration") == "iteration"]
    references = {}
    for b in results:
        family, variant, arguments = key(b["name"])
        if variant == "reference" and not b.get("error_occurred"):
            references[(family, arguments)] = b["real_time"] * NANOSECONDS[b["time_unit"]]
    print(program, file=out)
    whole = True
    for b in results:
        family, variant, arguments = key(b["name"])
        if b.get("error_occurred"):
            print(f"  {b['name']:<48} error: {b.get('error_message', '')}", file=out)
            whole = False
            continue
        line = f"  {b['name']:<48} {b['real_time']:>14.1f} {b['time_unit']}"
        reference = references.get((family, arguments))
        if variant != "reference":
            if reference:
                line += f"   x{b['real_time'] * NANOSECONDS[b['time_unit']] / reference:.2f} of reference"
            else:
                line += "   no reference"
        print(line, file=out)
    return whole


def main(arguments, out=sys.stdout):
    extra = []
    if len(arguments) >= 2 and arguments[0] == "--filter":
        extra = [f"--benchmark_filter={arguments[1]}"]
        arguments = arguments[2:]
    whole = True
    for program in arguments:
        benchmarks, error = run(program, extra)
        if error:
            print(f"{program}\n  {error}", file=out)
            whole = False
        else:
            whole = report(program, benchmarks, out) and whole
    return 0 if whole else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

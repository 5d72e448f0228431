#!/usr/bin/env python3
"""The benchmark report: ratios in one unit, per arguments, and failures named."""
import io
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import bench_report  # noqa: E402


def bench(name, time, unit="ns", **more):
    return {"name": name, "run_type": "iteration", "real_time": time, "time_unit": unit, **more}


class BenchReportTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.folder.cleanup()

    def program(self, name, benchmarks=None, status=0):
        """A stand-in benchmark program printing the results as JSON, or failing."""
        path = os.path.join(self.folder.name, name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\n")
            if benchmarks is not None:
                f.write("cat <<'END'\n" + json.dumps({"benchmarks": benchmarks}) + "\nEND\n")
            if status:
                f.write(f"echo 'the bench fell over' >&2\nexit {status}\n")
        os.chmod(path, 0o755)
        return path

    def report(self, *programs):
        out = io.StringIO()
        status = bench_report.main(list(programs), out)
        return status, out.getvalue()

    def line(self, text, name):
        return next(l for l in text.splitlines() if l.split() and l.split()[0] == name)

    def test_ratios_in_one_unit_and_by_arguments(self):
        status, text = self.report(self.program("bench_a", [
            bench("copy/reference", 2, "ms"), bench("copy/plain", 4000, "us"),
            bench("pack/reference/100", 10), bench("pack/mine/100", 15),
            bench("pack/reference/300", 100), bench("pack/mine/300", 50),
            bench("alone/variant", 7),
            {"name": "copy/plain_mean", "run_type": "aggregate", "real_time": 1, "time_unit": "ns"},
        ]))
        self.assertEqual(status, 0)
        self.assertIn("x2.00 of reference", self.line(text, "copy/plain"))
        self.assertIn("x1.50 of reference", self.line(text, "pack/mine/100"))
        self.assertIn("x0.50 of reference", self.line(text, "pack/mine/300"))
        self.assertIn("no reference", self.line(text, "alone/variant"))
        self.assertNotIn("of reference", self.line(text, "copy/reference"))
        self.assertNotIn("plain_mean", text)

    def test_failures_are_named_and_the_report_goes_on(self):
        status, text = self.report(
            self.program("bench_broken", status=3),
            self.program("bench_skips", [bench("x/reference", 1), bench("x/v", 0, error_occurred=True,
                                                                       error_message="no font file")]),
            self.program("bench_good", [bench("y/reference", 1), bench("y/v", 3)]))
        self.assertEqual(status, 1)
        self.assertIn("exited with status 3: the bench fell over", text)
        self.assertIn("error: no font file", self.line(text, "x/v"))
        self.assertIn("x3.00 of reference", self.line(text, "y/v"))


if __name__ == "__main__":
    unittest.main()

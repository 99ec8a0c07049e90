#!/usr/bin/env python3
"""Reads a ctest output log and prints the failed tests whose own output holds LeakSanitizer's
tracer crash, one name a line; exits 1 when a test failed without it (a failure that stands).
Run by scripts/test.sh to decide what may run once more."""
import re
import sys

RESULT = re.compile(r"^\s*\d+/\d+ Test\s+#\d+: (\S+) \.*\s*(\S.*?)\s+[\d.]+ sec$")
START = re.compile(r"^\s+Start\s+\d+: ")
SUMMARY = re.compile(r"^\d+% tests passed")
CRASH = "LeakSanitizer has encountered a fatal error"


def main(path):
    crashed, standing = [], []
    current, failed, has_crash = None, False, False

    def close():
        if current is not None and failed:
            (crashed if has_crash else standing).append(current)

    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            line = line.rstrip("\n")
            result = RESULT.match(line)
            if result or START.match(line) or SUMMARY.match(line):
                close()
                current, failed, has_crash = None, False, False
                if result:
                    current = result.group(1)
                    failed = result.group(2) != "Passed"
                continue
            if current is not None and CRASH in line:
                has_crash = True
    close()
    for name in crashed:
        print(name)
    for name in standing:
        print("failed without the tracer's crash: " + name, file=sys.stderr)
    return 1 if standing or not crashed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

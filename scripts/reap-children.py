#!/usr/bin/env python3
"""Runs a command and stays until it and everything it leaves behind have ended.

The launcher starts the client and ends; as a child subreaper this process becomes the client's
parent, so the demo waits for the client too. SIGINT and SIGTERM are passed on to every child,
and to every one adopted later (a child whose parent the signal has just ended). Exits with the
command's own status.
"""

import ctypes
import os
import signal
import sys

PR_SET_CHILD_SUBREAPER = 36


def children():
    pids = set()
    for task in os.listdir("/proc/self/task"):
        try:
            with open("/proc/self/task/%s/children" % task) as listing:
                pids.update(int(word) for word in listing.read().split())
        except OSError:
            pass
    return pids


def main():
    if len(sys.argv) < 2:
        print("usage: reap-children.py <program> [arguments]", file=sys.stderr)
        return 2
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print("reap-children: cannot become a subreaper", file=sys.stderr)
        return 1

    received = []

    def pass_on(number, _frame=None):
        if number not in received:
            received.append(number)
        for pid in children():
            try:
                os.kill(pid, number)
            except ProcessLookupError:
                pass

    signal.signal(signal.SIGINT, pass_on)
    signal.signal(signal.SIGTERM, pass_on)
    first = os.fork()
    if first == 0:
        signal.signal(signal.SIGINT, signal.SIG_DFL)
        signal.signal(signal.SIGTERM, signal.SIG_DFL)
        try:
            os.execvp(sys.argv[1], sys.argv[1:])
        finally:
            os._exit(127)
    status = 0
    while True:
        try:
            pid, code = os.wait()
        except ChildProcessError:
            break
        except InterruptedError:
            continue
        if pid == first:
            status = os.waitstatus_to_exitcode(code)
        # An orphan is adopted before its parent's end is reported.
        for number in received:
            pass_on(number)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())

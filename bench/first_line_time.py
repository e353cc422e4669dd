#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times each command from its start to its first line on a terminal (a pseudo-terminal, where
tsifroslov-cli writes line by line), then ends it; the commands take turns for ROUNDS rounds and
the median of each is printed. usage: first_line_time.py ROUNDS 'COMMAND ARG...' ..."""
import os
import pty
import shlex
import statistics
import subprocess
import sys
import time


def first_line_seconds(command):
    leader, follower = pty.openpty()
    start = time.perf_counter()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=follower,
                               stderr=subprocess.DEVNULL)
    os.close(follower)
    seen = b""
    while b"\n" not in seen:
        chunk = os.read(leader, 4096)
        if not chunk:
            break
        seen += chunk
    elapsed = time.perf_counter() - start
    process.kill()
    process.wait()
    os.close(leader)
    return elapsed


def main():
    rounds = int(sys.argv[1])
    commands = sys.argv[2:]
    times = {command: [] for command in commands}
    for _ in range(rounds):
        for command in commands:
            times[command].append(first_line_seconds(shlex.split(command)))
    for command in commands:
        print(f"{statistics.median(times[command]) * 1000:9.1f} ms  {command}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Makes the saver of the load benchmarks in FOLDER: Bench.002, whose Web section fills the 16,384-byte key
buffer and names the folder links/ of 5,000 shortcut files. SEPARATOR is how the settings file spells the
folder's separator: "/" for the Linux program, "\\" for the Windows one."""
import os
import sys

folder, separator = sys.argv[1], sys.argv[2]
os.makedirs(os.path.join(folder, "links"))
lines = ["[Set]", "WebInterval=10", "[Web]", "links" + separator + "=1"]
used = len("links" + separator) + 2
page = 100000
while used < 16384:
    key = "http://example.org/page/%d?q**1" % page
    used += len(key) + 1
    lines.append(key + "=1")
    page += 1
with open(os.path.join(folder, "Bench.002"), "w", newline="") as out:
    out.write("\r\n".join(lines) + "\r\n")
for n in range(5000):
    with open(os.path.join(folder, "links", "%d.url" % n), "w", newline="") as out:
        out.write("[InternetShortcut]\r\nURL=http://example.org/%d\r\n" % n)

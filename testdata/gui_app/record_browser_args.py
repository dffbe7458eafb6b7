#!/usr/bin/env python3
# Stands in for a browser: writes to the file named by KEL_BROWSER_RECORD the number of
# arguments it was started with, each argument, and the path the first one names once decoded
# by the standard library's urllib.parse.unquote, one per line, then ends.
import os
import sys
import urllib.parse

args = sys.argv[1:]
decoded = ""
if args and args[0].startswith("file://"):
    decoded = urllib.parse.unquote(args[0][len("file://"):])
target = os.environ["KEL_BROWSER_RECORD"]
with open(target + ".part", "w", encoding="utf-8", newline="\n") as out:
    out.write("%d\n" % len(args))
    for arg in args:
        out.write(arg + "\n")
    out.write(decoded + "\n")
os.replace(target + ".part", target)

#!/usr/bin/env python3
"""The manual page documents exactly the commands and options `sorvel --help` lists.

man_page_test.py --sorvel PATH --man-page PATH/sorvel.1
"""
import argparse
import re
import subprocess
import sys


def options(text):
    return set(re.findall(r"--[a-z][a-z-]*", text))


def commands(text):
    return set(re.findall(r"\bsorvel ([a-z]+)\b", text))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sorvel", required=True)
    parser.add_argument("--man-page", required=True)
    args = parser.parse_args()

    usage = subprocess.run([args.sorvel, "--help"], stdout=subprocess.PIPE, text=True,
                           check=True).stdout
    with open(args.man_page) as f:
        # roff writes a literal hyphen as \- and sets words in bold with .B lines
        page = f.read().replace("\\-", "-").replace("\n.B sorvel", "\nsorvel")
    failed = False
    for kind, in_usage, in_page in (("option", options(usage), options(page)),
                                    ("command", commands(usage), commands(page))):
        for name in sorted(in_usage - in_page):
            print("FAIL: the manual page lacks the %s %s" % (kind, name))
            failed = True
        for name in sorted(in_page - in_usage):
            print("FAIL: the manual page documents the %s %s, which sorvel --help does not list"
                  % (kind, name))
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The manual page documents exactly the commands and options `sorvel --help` lists,
shows the version in its footer and prints its JSON examples as valid JSON.

man_page_test.py --sorvel PATH --man-page PATH/sorvel.1 --version X.Y.Z
"""
import argparse
import json
import re
import subprocess
import sys


def options(text):
    return set(re.findall(r"--[a-z][a-z-]*", text))


def commands(text):
    return set(re.findall(r"\bsorvel ([a-z]+)\b", text))


def rendered(page_source, version):
    """The page as man shows it, with lines long enough that nothing is hyphenated."""
    source = page_source.replace("@PROJECT_VERSION@", version)
    return subprocess.run(["groff", "-man", "-Tutf8", "-P-cbou", "-rLL=400n"], input=source,
                          stdout=subprocess.PIPE, text=True, check=True).stdout


def json_examples(text):
    """Every example that opens with {"sorvel_, to its closing brace."""
    examples = []
    for start in [m.start() for m in re.finditer(r'\{"sorvel_', text)]:
        depth = 0
        for end in range(start, len(text)):
            depth += {"{": 1, "}": -1}.get(text[end], 0)
            if depth == 0:
                examples.append(text[start:end + 1])
                break
    return examples


def check_rendering(page_source, version):
    failed = False
    text = rendered(page_source, version)
    footer = [line for line in text.splitlines() if line.strip()][-1]
    if "Sorvel " + version not in footer:
        print("FAIL: the footer does not show the version %s: %r" % (version, footer))
        failed = True
    examples = json_examples(text)
    if not examples:
        print("FAIL: no JSON example found in the rendered page")
        failed = True
    for example in examples:
        try:
            json.loads(example)
        except ValueError as error:
            print("FAIL: a JSON example does not survive rendering (%s): %s" % (error, example))
            failed = True
    return failed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sorvel", required=True)
    parser.add_argument("--man-page", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()

    usage = subprocess.run([args.sorvel, "--help"], stdout=subprocess.PIPE, text=True,
                           check=True).stdout
    with open(args.man_page) as f:
        source = f.read()
    # roff writes a literal hyphen as \- and sets words in bold with .B lines
    page = source.replace("\\-", "-").replace("\n.B sorvel", "\nsorvel")
    failed = check_rendering(source, args.version)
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

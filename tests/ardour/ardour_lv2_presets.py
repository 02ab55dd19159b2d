#!/usr/bin/env python3
"""Ardour 7 lists the LV2 plug-in's factory presets: every preset the bundle's
presets.ttl describes appears in Ardour's preset list for Sorvel, by label.

ardour_lv2_presets.py --bundle PATH/sorvel.lv2 --work DIR
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "list_lv2_presets.lua")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()

    shutil.rmtree(args.work, ignore_errors=True)
    plugins = os.path.join(args.work, "lv2")
    os.makedirs(plugins)
    # Ardour reads every entry of an LV2 folder as a bundle: give it only ours.
    shutil.copytree(args.bundle, os.path.join(plugins, "sorvel.lv2"))
    env = {key: value for key, value in os.environ.items()
           if key not in ("LV2_PATH", "VST_PATH", "LXVST_PATH", "VST3_PATH", "DISPLAY")}
    env["HOME"] = os.path.join(args.work, "home")
    env["LV2_PATH"] = plugins + ":/usr/lib/lv2"
    listing = os.path.join(args.work, "presets.txt")
    result = subprocess.run(["ardour7-lua", SCRIPT, listing, os.path.join(args.work, "session")],
                            env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True, timeout=240, check=False)
    if result.returncode != 0 or not os.path.exists(listing):
        print(result.stdout)
        print("ardour7-lua failed with %d" % result.returncode)
        return 1
    with open(listing, encoding="utf-8") as listed:
        shown = sorted(line.split("|")[0] for line in listed.read().splitlines())
    with open(os.path.join(args.bundle, "presets.ttl"), encoding="utf-8") as described:
        expected = sorted(re.findall(r'rdfs:label "([^"]*)"', described.read()))
    print("Ardour lists: %s" % ", ".join(shown))
    if not expected or shown != expected:
        print("expected the bundle's presets: %s" % ", ".join(expected))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

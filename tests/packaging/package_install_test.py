#!/usr/bin/env python3
"""Install test of the Debian package, as a user meets it.

1. cpack builds the package from this build; its control fields, its file list
   (every format the build made, in the folder hosts search) and lintian are checked.
2. The package is installed: on the machine itself with dpkg when run as root with no
   sorvel package installed (as in CI), otherwise extracted into a scratch root.
3. The installed files are used: `sorvel --version`, `sorvel demo`, a render through
   the installed plug-in, Ardour's scanner on it and, on the machine itself, Ardour
   listing it from its default folders with no LXVST_PATH; lv2ls for an LV2 bundle.
4. dpkg --purge removes it and nothing it installed is left behind.

The work folder is removed after a pass and kept after a failure.

package_install_test.py --build DIR [--cpack PATH] --version V --sorvel PATH --work DIR [--scratch-root]
"""
import argparse
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import time

PACKAGE = "sorvel"
UNIQUE_ID = struct.unpack(">i", b"srvl")[0]
ARDOUR_LIBRARIES = "/usr/lib/ardour7"
VST2_SCANNER = os.path.join(ARDOUR_LIBRARIES, "ardour-vst-scanner")
VST3_SCANNER = os.path.join(ARDOUR_LIBRARIES, "ardour-vst3-scanner")
LUA_SESSION = "/usr/bin/ardour7-lua"
HERE = os.path.dirname(os.path.abspath(__file__))
LISTING_SCRIPT = os.path.join(HERE, "list_ardour_plugins.lua")

# The Linux deliverables and where the package must put them; a plug-in format
# is expected only when the build made it.
ALWAYS_INSTALLED = [
    "usr/bin/sorvel",
    "usr/lib/lxvst/Sorvel.so",
    "usr/share/man/man1/sorvel.1.gz",
    "usr/share/doc/sorvel/copyright",
    "usr/share/doc/sorvel/changelog.gz",
]
BUNDLES = {  # name in the build -> folder in the package
    "sorvel.lv2": "usr/lib/lv2",
    "Sorvel.clap": "usr/lib/clap",
    "Sorvel.vst3": "usr/lib/vst3",
}
ALLOWED_FOLDERS = ("usr/bin/", "usr/lib/lxvst/", "usr/lib/lv2/", "usr/lib/clap/",
                   "usr/lib/vst3/", "usr/share/man/man1/", "usr/share/doc/sorvel/",
                   "usr/share/sorvel/web/", "usr/share/vst3/presets/quellbrook/Sorvel/")
# What hosts read beside each bundle: its description and factory presets.
BUNDLE_FILES = {
    "sorvel.lv2": ["usr/lib/lv2/sorvel.lv2/presets.ttl"],
    "Sorvel.vst3": ["usr/lib/vst3/Sorvel.vst3/Contents/Resources/moduleinfo.json",
                    "usr/share/vst3/presets/quellbrook/Sorvel/Flat.vstpreset"],
}
# The page `sorvel web` serves, when the build made it (emscripten present).
PAGE_FILES = ["usr/share/sorvel/web/index.html", "usr/share/sorvel/web/sorvel.wasm",
              "usr/share/sorvel/web/js/main.js"]

# What `sorvel demo` renders: the same render through the installed plug-in must
# give the same file.
DEMO_SETTINGS = ["--srand", "1", "--set", "Bass=0.8", "--set", "LMid=0.35",
                 "--set", "High=0.7", "--set", "BassF=0.3"]


class Failures:
    def __init__(self):
        self.messages = []

    def check(self, condition, message):
        if not condition:
            self.messages.append(message)
            print("FAIL: " + message)
        return condition


def run(command, env=None, timeout=300):
    """Runs a command, returning its exit status and its output and errors together."""
    print("$ " + " ".join(command))
    result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            stdin=subprocess.DEVNULL, timeout=timeout, text=True, errors="replace")
    return result.returncode, result.stdout


def clean_environment(home):
    """No user plug-in paths: the hosts must find the plug-ins on their own."""
    env = dict(os.environ)
    for name in ("VST_PATH", "LXVST_PATH", "VST3_PATH", "LV2_PATH", "CLAP_PATH", "DISPLAY"):
        env.pop(name, None)
    env["HOME"] = home
    return env


def built_bundles(build):
    """The bundle names of the plug-in formats this build made for Linux."""
    found = set()
    for folder, subfolders, _files in os.walk(build):
        depth = os.path.relpath(folder, build).count(os.sep)
        for name in list(subfolders):
            if name in BUNDLES:
                found.add(name)
            if depth >= 2 or name.startswith(("windows-", "_CPack", "CMakeFiles", "packages")):
                subfolders.remove(name)
        for name in _files:
            if name in BUNDLES:
                found.add(name)
    return sorted(found)


def make_package(failures, cpack, build, work):
    output_folder = os.path.join(work, "cpack")
    code, output = run([cpack, "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                        "-B", output_folder])
    print(output.rstrip())
    packages = glob.glob(os.path.join(output_folder, "*.deb"))
    if not failures.check(code == 0 and len(packages) == 1,
                          "cpack exited with %d and made %r" % (code, packages)):
        return None
    return packages[0]


def check_control(failures, deb, version):
    fields = {}
    for name in ("Package", "Version", "Architecture", "Depends", "Section", "Maintainer",
                 "Description"):
        code, output = run(["dpkg-deb", "-f", deb, name])
        fields[name] = output.strip() if code == 0 else None
    print("control: %r" % fields)
    _, architecture = run(["dpkg", "--print-architecture"])
    failures.check(fields["Package"] == PACKAGE, "Package is %r" % fields["Package"])
    failures.check(fields["Version"] == version,
                   "Version is %r, the build's is %r" % (fields["Version"], version))
    failures.check(fields["Architecture"] == architecture.strip(),
                   "Architecture is %r" % fields["Architecture"])
    # Computed by dpkg-shlibdeps from the binaries: the C library and libsndfile,
    # which sorvel links, each with a version.
    depends = [item.strip() for item in (fields["Depends"] or "").split(",")]
    for library in ("libc6", "libsndfile1", "libstdc++6"):
        failures.check(any(re.match(re.escape(library) + r" \(>= [^)]+\)$", item)
                           for item in depends),
                       "Depends %r lacks a versioned %s" % (fields["Depends"], library))
    failures.check(fields["Section"] == "sound", "Section is %r" % fields["Section"])


def package_contents(failures, deb):
    """Paths in the package (no leading './'), with their owners and modes."""
    code, output = run(["dpkg-deb", "-c", deb])
    print(output.rstrip())
    if not failures.check(code == 0, "dpkg-deb -c exited with %d" % code):
        return {}
    entries = {}
    for line in output.splitlines():
        mode, owner, _size, _date, _time, path = line.split(None, 5)
        path = path.split(" -> ")[0]
        entries[path[2:].rstrip("/")] = (mode, owner)
    return entries


def check_contents(failures, entries, bundles, page_built):
    expected = list(ALWAYS_INSTALLED) + (PAGE_FILES if page_built else [])
    expected += [BUNDLES[name] + "/" + name for name in bundles]
    expected += [path for name in bundles for path in BUNDLE_FILES.get(name, [])]
    for path in expected:
        failures.check(path in entries, "the package lacks /" + path)
    for path, (mode, owner) in entries.items():
        failures.check(owner == "root/root", "/%s is owned by %s" % (path, owner))
        if not mode.startswith("d"):
            failures.check(path.startswith(ALLOWED_FOLDERS),
                           "/%s is outside the folders the package may use" % path)
    if "usr/bin/sorvel" in entries:
        failures.check(entries["usr/bin/sorvel"][0] == "-rwxr-xr-x",
                       "/usr/bin/sorvel has mode %s" % entries["usr/bin/sorvel"][0])


def check_lintian(failures, deb):
    # -I: the hardening tags are informational, and none may remain.
    code, output = run(["lintian", "-I", "--fail-on", "error", "--tag-display-limit", "0", deb])
    print(output.rstrip() or "lintian: no tags")
    failures.check(code == 0, "lintian reports errors (exit status %d)" % code)
    hardening = [line for line in output.splitlines() if ": hardening-" in line]
    failures.check(not hardening, "lintian finds binaries without Debian's hardening: %r"
                   % hardening)


def installed_on_machine():
    code, output = run(["dpkg-query", "-W", "-f=${Status}", PACKAGE])
    return code == 0 and "installed" in output.split()


def wav_samples(path):
    """The bytes of a WAV file's data chunk (the PEAK chunk carries a time stamp)."""
    with open(path, "rb") as f:
        data = f.read()
    offset = 12
    while offset + 8 <= len(data):
        size = struct.unpack("<I", data[offset + 4:offset + 8])[0]
        if data[offset:offset + 4] == b"data":
            return data[offset + 8:offset + 8 + size]
        offset += 8 + size + (size & 1)
    return None


def same_samples(a, b):
    first, second = wav_samples(a), wav_samples(b)
    return first is not None and first == second


def check_tool(failures, root, version, reference_sorvel, work):
    sorvel = os.path.join(root, "usr/bin/sorvel")
    code, output = run([sorvel, "--version"])
    failures.check(code == 0 and output.splitlines()[:1] == ["sorvel " + version]
                   and "MIT licence" in output,
                   "installed sorvel --version printed %r" % output)
    with open(os.path.join(root, "usr/share/doc/sorvel/copyright")) as f:
        failures.check("License: Expat" in f.read(),
                       "the copyright file does not grant the MIT (Expat) licence")

    demo = os.path.join(work, "demo")
    code, output = run([sorvel, "demo", demo])
    print(output.rstrip())
    if not failures.check(code == 0, "installed sorvel demo exited with %d" % code):
        return
    built_demo = os.path.join(work, "demo-from-build")
    code, output = run([reference_sorvel, "demo", built_demo])
    failures.check(code == 0 and same_samples(os.path.join(demo, "demo-output.wav"),
                                             os.path.join(built_demo, "demo-output.wav")),
                   "the installed sorvel renders the demo differently from the build's")

    through_plugin = os.path.join(work, "demo-through-plugin.wav")
    code, output = run([sorvel, "render", os.path.join(demo, "demo-input.wav"), through_plugin,
                        "--vst", os.path.join(root, "usr/lib/lxvst/Sorvel.so")] + DEMO_SETTINGS)
    print(output.rstrip())
    failures.check(code == 0 and same_samples(through_plugin,
                                             os.path.join(demo, "demo-output.wav")),
                   "the installed plug-in renders the demo differently from sorvel demo")


def check_ardour_scanner(failures, root, env):
    plugin = os.path.join(root, "usr/lib/lxvst/Sorvel.so")
    # Ardour skips a plug-in whose file has the same modification second as its
    # scan record.
    past = time.time() - 10
    os.utime(plugin, (past, past))
    scanner_env = dict(env, LD_LIBRARY_PATH=ARDOUR_LIBRARIES)
    code, output = run([VST2_SCANNER, "-f", plugin], scanner_env)
    print(output.rstrip())
    if not failures.check(code == 0, "Ardour's scanner exited with %d" % code):
        return
    records = glob.glob(os.path.join(env["HOME"], ".cache", "ardour7", "vst", "*.v2i"))
    text = "".join(open(record).read() for record in records)
    failures.check('binary="/%s"' % os.path.relpath(plugin, "/") in text
                   and '<VST2Info id="%d" name="Sorvel" creator="quellbrook"' % UNIQUE_ID in text,
                   "Ardour's scan record of Sorvel.so is missing or wrong: %r" % text)


def check_vst3_scanner(failures, root, env):
    bundle = os.path.join(root, BUNDLES["Sorvel.vst3"], "Sorvel.vst3")
    scanner_env = dict(env, LD_LIBRARY_PATH=ARDOUR_LIBRARIES)
    code, output = run([VST3_SCANNER, "-f", "-v", bundle], scanner_env)
    print(output.rstrip())
    failures.check(code == 0, "Ardour's VST3 scanner exited with %d on %s" % (code, bundle))
    failures.check("Found Plugin: Sorvel" in output and
                   'uid="499079CAA81F4E4B84E90557246577D6" name="Sorvel" vendor="quellbrook"'
                   in output, "Ardour's VST3 scanner does not report Sorvel in %s" % bundle)


def check_ardour_lists(failures, env, work, bundles):
    """Ardour, with no plug-in path set, lists the plug-in from its default folders."""
    listing = os.path.join(work, "ardour-plugins.txt")
    code, output = run([LUA_SESSION, LISTING_SCRIPT, listing, os.path.join(work, "probe-session")],
                       env, timeout=180)
    if not failures.check(code == 0 and os.path.exists(listing),
                          "ardour7-lua exited with %d:\n%s" % (code, output)):
        return
    with open(listing) as f:
        plugins = [line.rstrip("\n").split("|") for line in f]
    print("Ardour lists: " + ", ".join("|".join(p) for p in plugins if "Sorvel" in p[1]))
    failures.check(["LXVST", "Sorvel", "/usr/lib/lxvst/Sorvel.so"] in
                   [p[:3] for p in plugins],
                   "Ardour does not list /usr/lib/lxvst/Sorvel.so without LXVST_PATH")
    if "sorvel.lv2" in bundles:
        failures.check(any(p[0] == "LV2" and p[1] == "Sorvel" for p in plugins),
                       "Ardour does not list the LV2 plug-in without LV2_PATH")
    if "Sorvel.vst3" in bundles:
        failures.check(["VST3", "Sorvel",
                        "/usr/lib/vst3/Sorvel.vst3/Contents/x86_64-linux/Sorvel.so"] in
                       [p[:3] for p in plugins],
                       "Ardour does not list /usr/lib/vst3/Sorvel.vst3 without VST3_PATH")


def check_lv2ls(failures, root, env, on_machine):
    bundle = os.path.join(root, BUNDLES["sorvel.lv2"], "sorvel.lv2")
    with open(os.path.join(bundle, "manifest.ttl")) as f:
        uris = set(re.findall(r"<([a-z]+:[^>]+)>", f.read()))
    lv2_env = dict(env)
    if not on_machine:
        lv2_env["LV2_PATH"] = os.path.dirname(bundle)
    code, output = run(["lv2ls"], lv2_env)
    listed = set(output.split())
    failures.check(code == 0 and uris & listed,
                   "lv2ls does not list the bundle's plug-in %r" % sorted(uris))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--cpack", default="cpack")
    parser.add_argument("--version", required=True)
    parser.add_argument("--sorvel", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--scratch-root", action="store_true",
                        help="extract into the work folder even when root")
    args = parser.parse_args()

    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    home = os.path.join(work, "home")
    os.makedirs(home)
    env = clean_environment(home)
    failures = Failures()

    deb = make_package(failures, args.cpack, args.build, work)
    if deb is None:
        return 1
    bundles = built_bundles(args.build)
    print("plug-in bundles in the build: %r" % bundles)
    check_control(failures, deb, args.version)
    entries = package_contents(failures, deb)
    page_built = os.path.isfile(os.path.join(args.build, "web", "page", "sorvel.wasm"))
    check_contents(failures, entries, bundles, page_built)
    check_lintian(failures, deb)

    on_machine = os.geteuid() == 0 and not args.scratch_root and not installed_on_machine()
    if on_machine:
        root = "/"
        present_before = {path for path in entries if os.path.lexists("/" + path)}
    else:
        root = os.path.join(work, "root")
        print("not root, or %s is installed already: extracting into %s; Ardour's default "
              "folders are not checked" % (PACKAGE, root))
    try:
        if on_machine:
            code, output = run(["dpkg", "-i", deb])
        else:
            code, output = run(["dpkg-deb", "-x", deb, root])
        print(output.rstrip())
        if failures.check(code == 0, "installing the package failed (exit status %d)" % code):
            check_tool(failures, root, args.version, args.sorvel, work)
            check_ardour_scanner(failures, root, env)
            if "Sorvel.vst3" in bundles:
                check_vst3_scanner(failures, root, env)
            if on_machine:
                check_ardour_lists(failures, env, work, bundles)
            if "sorvel.lv2" in bundles:
                check_lv2ls(failures, root, env, on_machine)
    finally:
        if on_machine and installed_on_machine():
            code, output = run(["dpkg", "--purge", PACKAGE])
            print(output.rstrip())
            failures.check(code == 0, "dpkg --purge exited with %d" % code)
    if on_machine:
        failures.check(not installed_on_machine(), "%s is still installed" % PACKAGE)
        left = sorted(path for path in entries
                      if path not in present_before and os.path.lexists("/" + path))
        failures.check(not left, "left behind after removal: %r" % left)

    if failures.messages:
        print("%d failure(s); kept %s" % (len(failures.messages), work))
        return 1
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Acceptance test: Ardour 7 hosts the Linux plug-in Sorvel.so, the VST3 bundle or the LV2
bundle, headless.

1. Ardour's own scanner reads the VST or VST3 plug-in's identity (LV2 needs no scan).
2. ardour7-lua builds a 48 kHz session with a stereo track fed by a generator script,
   exports the signal alone, inserts Sorvel, sets its controls, exports through it,
   saves, reloads and reads the controls back.
3. `sorvel render` processes the exported input with the same settings; its output
   must match Ardour's export sample for sample, up to what the unknown noise seeds
   can change (see compare_outputs).

Everything lands in a throwaway folder (HOME, plug-in folder, session), removed after
a pass and kept after a failure for inspection.

ardour_acceptance.py --plugin PATH/Sorvel.so --sorvel PATH/sorvel --work DIR [--keep]
ardour_acceptance.py --format lv2 --plugin PATH/sorvel.lv2 --sorvel PATH/sorvel --work DIR
ardour_acceptance.py --format vst3 --plugin PATH/Sorvel.vst3 --sorvel PATH/sorvel --work DIR
"""
import argparse
import base64
import glob
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "reference"))

import test_signal  # noqa: E402
from sorvel_reference import coefficients  # noqa: E402

ARDOUR_LIBRARIES = "/usr/lib/ardour7"
ARDOUR_DATA = "/usr/share/ardour7"
SCANNER = os.path.join(ARDOUR_LIBRARIES, "ardour-vst-scanner")
VST3_SCANNER = os.path.join(ARDOUR_LIBRARIES, "ardour-vst3-scanner")
# What /usr/bin/ardour7-lua runs; called directly so that ARDOUR_DATA_PATH is ours.
LUA_SESSION = os.path.join(ARDOUR_LIBRARIES, "luasession")
FLOAT_FORMAT = "BWAV 32float Export.format"
PRESET_FILE = "sorvel_float_wav.preset"
PRESET_ID = "5c0b7a0e-2f4d-4a51-9d3e-8e1f6b2a7c44"
GENERATOR_SCRIPT = "sorvel_test_signal.lua"
SESSION_SCRIPT = "sorvel_session.lua"
PLUGIN_NAME = "Sorvel"
RATE = 48000

UNIQUE_ID = struct.unpack(">i", b"srvl")[0]
LV2_URI = "urn:quellbrook:sorvel"
VST3_CLASS_ID = "499079CAA81F4E4B84E90557246577D6"
# What differs between the two formats as Ardour hosts them. An LV2 plug-in's
# parameters are all its ports: eight controls and four audio ports.
FORMATS = {
    "lxvst": {"type": "LXVST", "processor": "lxvst", "parameters": 8,
              "listed": "%s | quellbrook | %d | Effect" % ("Sorvel", UNIQUE_ID)},
    "lv2": {"type": "LV2", "processor": "lv2", "parameters": 12,
            "listed": "%s | quellbrook | %s | Equaliser Plugin" % ("Sorvel", LV2_URI)},
    "vst3": {"type": "VST3", "processor": "vst3", "parameters": 8,
             "listed": "%s | quellbrook | %s | Fx|EQ" % ("Sorvel", VST3_CLASS_ID)},
}
PARAMETER_NAMES = ["High", "HMid", "LMid", "Bass", "HighF", "HMidF", "LMidF", "BassF"]
# Every control but LMid moves away from 0.5. The crossover settings give hold lengths
# 1, 8 and 4 at 48 kHz, all dividing Ardour's cycle length (see check_hold_phases).
SETTINGS = {"High": 0.8, "HMid": 0.3, "Bass": 0.2,
            "HighF": 0.6, "HMidF": 0.25, "LMidF": 0.4, "BassF": 0.85}

GUARD_THRESHOLD = 1.18e-23
# Largest replacement of a guarded sample: the largest noise state times 1.18e-17.
GUARD_LARGEST = 4294967295.0 * 1.18e-17

TIMEOUT_SECONDS = 240


class Failures:
    def __init__(self):
        self.messages = []

    def check(self, condition, message):
        if not condition:
            self.messages.append(message)
            print("FAIL: " + message)
        return condition


def to_single(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def single_bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def single_ulp(x):
    """Spacing of single-precision values at the magnitude of x."""
    if x == 0.0:
        return 2.0 ** -149
    _, exponent = math.frexp(abs(x))
    return 2.0 ** max(exponent - 24, -149)


def read_float_wav(path):
    """(rate, channels as lists) of a 32-bit float WAV, whatever other chunks it has."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(path + ": not a WAV file")
    position, layout, samples = 12, None, None
    while position + 8 <= len(data):
        chunk, size = struct.unpack("<4sI", data[position:position + 8])
        body = data[position + 8:position + 8 + size]
        if chunk == b"fmt ":
            layout = struct.unpack("<HHIIHH", body[:16])
        elif chunk == b"data":
            samples = body
        position += 8 + size + (size & 1)
    if layout is None or samples is None:
        raise ValueError(path + ": no fmt or data chunk")
    tag, channel_count, rate, _, _, bits = layout
    if tag not in (3, 0xFFFE) or bits != 32:
        raise ValueError("%s: not 32-bit float (format %d, %d bits)" % (path, tag, bits))
    values = struct.unpack("<%df" % (len(samples) // 4), samples)
    return rate, [list(values[c::channel_count]) for c in range(channel_count)]


def run(command, env, log_path, timeout=TIMEOUT_SECONDS):
    """Runs a host tool with no terminal and no input; its output goes to log_path."""
    with open(log_path, "w") as log:
        completed = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT, timeout=timeout)
    with open(log_path) as log:
        return completed.returncode, log.read()


def prepare(work, plugin_path, plugin_format):
    if os.path.exists(work):
        shutil.rmtree(work)
    home = os.path.join(work, "home")
    plugin_folder = os.path.join(work, plugin_format)
    os.makedirs(os.path.join(home, ".config", "ardour7", "scripts"))
    os.makedirs(os.path.join(home, ".config", "ardour7", "export"))
    os.makedirs(plugin_folder)
    if plugin_format == "lv2":
        installed = os.path.join(plugin_folder, "sorvel.lv2")
        shutil.copytree(plugin_path, installed)
    elif plugin_format == "vst3":
        installed = os.path.join(plugin_folder, "Sorvel.vst3")
        shutil.copytree(plugin_path, installed)
        # As for Sorvel.so below: older than the scan cache the scanner writes.
        earlier = time.time() - 10
        for folder, _, files in os.walk(installed):
            for path in [folder] + [os.path.join(folder, f) for f in files]:
                os.utime(path, (earlier, earlier))
    else:
        installed = os.path.join(plugin_folder, "Sorvel.so")
        shutil.copyfile(plugin_path, installed)
        # Ardour leaves out a plug-in whose file has the same modification second as its
        # scan cache entry.
        earlier = time.time() - 10
        os.utime(installed, (earlier, earlier))
    shutil.copyfile(os.path.join(HERE, GENERATOR_SCRIPT),
                    os.path.join(home, ".config", "ardour7", "scripts", GENERATOR_SCRIPT))
    shutil.copyfile(os.path.join(HERE, PRESET_FILE),
                    os.path.join(home, ".config", "ardour7", "export", PRESET_FILE))
    return home, plugin_folder, installed


def prepare_data_folder(work):
    """Ardour's data folder with a single export format, the stock 32-bit float WAV.

    Ardour 7.3's headless export corrupts its heap now and then (free(): invalid pointer
    in ExportGraphBuilder::reset, or a crash when the export profile is released) when
    it loads the stock export formats and presets; it crashed in about one run in five
    here, one in ten with the MP3 formats left out, and never in 30 runs with this
    single format."""
    data = os.path.join(work, "ardour-data")
    os.makedirs(os.path.join(data, "export"))
    for entry in os.listdir(ARDOUR_DATA):
        if entry != "export":
            os.symlink(os.path.join(ARDOUR_DATA, entry), os.path.join(data, entry))
    shutil.copyfile(os.path.join(ARDOUR_DATA, "export", FLOAT_FORMAT),
                    os.path.join(data, "export", FLOAT_FORMAT))
    return data


def ardour_environment(home, plugin_folder):
    env = dict(os.environ)
    for name in ("VST_PATH", "LXVST_PATH", "VST3_PATH", "LV2_PATH", "DISPLAY",
                 "JACK_DEFAULT_SERVER"):
        env.pop(name, None)
    env["HOME"] = home
    # The plug-in's folder is on its own format's path only (lilv reads every
    # entry of an LV2 folder as a bundle and complains about anything else);
    # the other formats get an empty folder, so no installed plug-in joins in.
    # The system's LV2 folder holds the core vocabulary bundles, which name the
    # plug-in classes.
    plugin_format = os.path.basename(plugin_folder)
    empty = os.path.join(home, "no-plugins")
    os.makedirs(empty, exist_ok=True)
    env["LXVST_PATH"] = plugin_folder if plugin_format == "lxvst" else empty
    env["VST3_PATH"] = plugin_folder if plugin_format == "vst3" else empty
    env["LV2_PATH"] = (plugin_folder + ":" if plugin_format == "lv2" else "") + "/usr/lib/lv2"
    env["LD_LIBRARY_PATH"] = ARDOUR_LIBRARIES
    return env


def session_environment(home, plugin_folder, data):
    """The environment /usr/bin/ardour7-lua sets up, with our data folder."""
    env = ardour_environment(home, plugin_folder)
    env["ARDOUR_DATA_PATH"] = data
    env["ARDOUR_CONFIG_PATH"] = "/etc/ardour7"
    env["ARDOUR_DLL_PATH"] = ARDOUR_LIBRARIES
    env["VAMP_PATH"] = os.path.join(ARDOUR_LIBRARIES, "vamp")
    return env


def scan(failures, work, home, plugin_folder, installed):
    env = ardour_environment(home, plugin_folder)
    code, output = run([SCANNER, "-f", installed], env, os.path.join(work, "scan.log"))
    print(output.rstrip())
    if not failures.check(code == 0, "ardour-vst-scanner exited with %d" % code):
        return
    caches = glob.glob(os.path.join(home, ".cache", "ardour7", "vst", "*.v2i"))
    if not failures.check(len(caches) == 1, "expected one scan cache file, found %r" % caches):
        return
    infos = ElementTree.parse(caches[0]).getroot().findall("VST2Info")
    if not failures.check(len(infos) == 1, "expected one VST2Info, found %d" % len(infos)):
        return
    info = infos[0].attrib
    print("scanner reports: " + " ".join('%s="%s"' % item for item in sorted(info.items())))
    expected = {"name": PLUGIN_NAME, "creator": "quellbrook", "id": str(UNIQUE_ID),
                "category": "Effect", "n_inputs": "2", "n_outputs": "2",
                "n_midi_inputs": "0", "n_midi_outputs": "0", "is_instrument": "0",
                "can_process_replace": "1", "has_editor": "0"}
    for key, value in expected.items():
        failures.check(info.get(key) == value,
                       "scanner: %s is %r, expected %r" % (key, info.get(key), value))


def scan_vst3(failures, work, home, plugin_folder, installed):
    env = ardour_environment(home, plugin_folder)
    code, output = run([VST3_SCANNER, "-f", "-v", installed], env,
                       os.path.join(work, "scan.log"))
    print(output.rstrip())
    if not failures.check(code == 0, "ardour-vst3-scanner exited with %d" % code):
        return
    caches = glob.glob(os.path.join(home, ".cache", "ardour7", "vst", "*.v3i"))
    if not failures.check(len(caches) == 1, "expected one scan cache file, found %r" % caches):
        return
    infos = ElementTree.parse(caches[0]).getroot().findall("VST3Info")
    if not failures.check(len(infos) == 1, "expected one VST3Info, found %d" % len(infos)):
        return
    info = infos[0].attrib
    print("scanner reports: " + " ".join('%s="%s"' % item for item in sorted(info.items())))
    expected = {"uid": VST3_CLASS_ID, "name": PLUGIN_NAME, "vendor": "quellbrook",
                "category": "Fx|EQ", "version": "1.0.0", "n_inputs": "2", "n_outputs": "2",
                "n_aux_inputs": "0", "n_aux_outputs": "0", "n_midi_inputs": "0",
                "n_midi_outputs": "0"}
    for key, value in expected.items():
        failures.check(info.get(key) == value,
                       "scanner: %s is %r, expected %r" % (key, info.get(key), value))


def parse_results(path):
    results = {}
    with open(path) as f:
        for line in f:
            fields = line.rstrip("\n").split(" ", 1)
            results.setdefault(fields[0], []).append(fields[1] if len(fields) > 1 else "")
    return results


def control_values(results, key):
    values = {}
    for line in results.get(key, []):
        index, value = line.split(" ")
        values[int(index)] = float.fromhex(value)
    return values


def run_session(failures, work, home, plugin_folder, plugin_format, program_chunk=None):
    """Runs the three steps of sorvel_session.lua, one Ardour process each. With
    program_chunk, the reload takes the plug-in's state from it instead of the chunk
    Ardour saved."""
    data = prepare_data_folder(work)
    session = os.path.join(work, "session")
    results_path = os.path.join(work, "results.txt")
    arguments = ["%d=%r" % (PARAMETER_NAMES.index(name), value) for name, value in SETTINGS.items()]
    env = session_environment(home, plugin_folder, data)
    for step in ("create", "plugin", "reload"):
        if step == "reload" and plugin_format in ("lxvst", "vst3") and \
                not spoil_saved_control_values(failures, session, program_chunk):
            return None, session
        command = [LUA_SESSION, os.path.join(HERE, SESSION_SCRIPT), step, session, results_path,
                   PLUGIN_NAME, str(test_signal.LENGTH), PRESET_ID,
                   FORMATS[plugin_format]["type"]] + arguments
        # Ardour 7.3 headless now and then aborts on a corrupted heap of its own
        # ("free(): invalid next size", "double free or corruption"): seen in the
        # create step, before any plug-in of ours is loaded, and at the end of the
        # plugin step after everything was saved. A step that Ardour aborts gets
        # one more try from the session and results it started with; a second
        # crash fails the test. The plug-ins' own memory safety is checked under
        # the sanitizers and fuzzers, not here.
        before = snapshot(session, results_path)
        for attempt in range(2):
            started = time.monotonic()
            code, output = run(command, env, os.path.join(work, "ardour-%s.log" % step))
            print("ardour7-lua step %s took %.1f s" % (step, time.monotonic() - started))
            if code >= 0 or attempt == 1:
                break
            print("ardour7-lua step %s crashed (%d); once more from where it started:\n%s" %
                  (step, code, output))
            restore(before, session, results_path)
        if not failures.check(code == 0, "ardour7-lua step %s exited with %d:\n%s" %
                              (step, code, output)):
            return None, session
        results = parse_results(results_path)
        if not failures.check(step in results.get("done", []),
                              "step %s stopped early:\n%s" % (step, output)):
            return None, session
    return results, session


def snapshot(session, results_path):
    """The session folder (copied beside it) and the results so far, before a step."""
    copy = session + ".before"
    shutil.rmtree(copy, ignore_errors=True)
    if os.path.exists(session):
        shutil.copytree(session, copy, symlinks=True)
    results = None
    if os.path.exists(results_path):
        with open(results_path) as f:
            results = f.read()
    return copy, results


def restore(before, session, results_path):
    copy, results = before
    shutil.rmtree(session, ignore_errors=True)
    if os.path.exists(copy):
        shutil.copytree(copy, session, symlinks=True)
    if results is None:
        if os.path.exists(results_path):
            os.remove(results_path)
    else:
        with open(results_path, "w") as f:
            f.write(results)


def saved_sorvel_processor(failures, tree):
    processors = [p for p in tree.iter("Processor")
                  if p.get("type") in ("lxvst", "lv2", "vst3") and p.get("name") == PLUGIN_NAME]
    if failures.check(len(processors) == 1, "saved session has %d Sorvel processors" %
                      len(processors)):
        return processors[0]
    return None


def program_file_chunk(failures, sorvel, work):
    """The chunk of the VST program file (.fxp) `sorvel preset save` writes for SETTINGS,
    after checking the file's header: what a user would load into a host."""
    path = os.path.join(work, "settings.fxp")
    command = [sorvel, "preset", "save", path, "--name", "Acceptance"]
    for name, value in SETTINGS.items():
        command += ["--set", "%s=%r" % (name, value)]
    code, output = run(command, dict(os.environ), os.path.join(work, "preset.log"))
    if not failures.check(code == 0, "sorvel preset save failed: " + output):
        return None
    with open(path, "rb") as f:
        data = f.read()
    magic, size, kind, _, plugin_id, _, programs, name, chunk_size = \
        struct.unpack(">4si4si4sii28si", data[:60])
    if not failures.check(magic == b"CcnK" and kind == b"FPCh" and plugin_id == b"srvl" and
                          size == len(data) - 8 and programs == 8 and
                          name.rstrip(b"\0") == b"Acceptance" and
                          chunk_size == len(data) - 60,
                          "program file header %s" % data[:60].hex()):
        return None
    return data[60:]


def spoil_saved_control_values(failures, session, program_chunk=None):
    """Besides the chunk, Ardour saves each control's value as a Controllable element
    (and a VST3 plug-in's as a Port as well). Overwriting those with 0.125 before the
    reload leaves the chunk as the only record of the settings, so the values read back
    show that the chunk restored them. A program file's chunk, which must equal the one
    Ardour saved for the same settings, then takes the saved one's place: the reload
    loads the tool's program file."""
    path = os.path.join(session, "sorvel.ardour")
    tree = ElementTree.parse(path)
    processor = saved_sorvel_processor(failures, tree)
    if processor is None:
        return False
    if program_chunk is not None:
        chunks = list(processor.iter("chunk"))
        if not failures.check(len(chunks) == 1 and
                              base64.b64decode(chunks[0].text.strip()) == program_chunk,
                              "the program file's chunk %s is not the one Ardour saved" %
                              program_chunk.hex()):
            return False
        chunks[0].text = base64.b64encode(program_chunk).decode("ascii")
        print("reload takes the state from the program file sorvel wrote")
    controls = [c for c in processor.iter("Controllable") if c.get("parameter") is not None]
    if not failures.check(len(controls) == 8, "saved Sorvel processor has %d controls" %
                          len(controls)):
        return False
    for control in controls:
        control.set("value", "0.125")
    # A VST3 processor keeps a copy of each value as a port as well.
    for port in processor.iter("Port"):
        port.set("value", "0.125")
    tree.write(path, encoding="UTF-8", xml_declaration=True)
    return True


def check_session_report(failures, results, plugin_format):
    failures.check(results["rate"] == [str(RATE)], "session rate %r" % results["rate"])
    listed = [line for line in results.get("listed", []) if line.startswith(PLUGIN_NAME + " |")]
    failures.check(listed == [FORMATS[plugin_format]["listed"]],
                   "Ardour's plug-in list shows %r" % listed)
    failures.check(results["parameter_count"] == [str(FORMATS[plugin_format]["parameters"])],
                   "parameter count %r" % results["parameter_count"])
    failures.check(results["control_count"] == ["8"],
                   "control count %r" % results["control_count"])

    print("parameters as Ardour lists them (index, lower, upper, normal, name):")
    names = []
    for line in results.get("parameter", []):
        index, lower, upper, normal, name = line.split(" ", 4)
        names.append(name)
        print("  %s %s %s %s %s" % (index, float.fromhex(lower), float.fromhex(upper),
                                    float.fromhex(normal), name))
        failures.check((float.fromhex(lower), float.fromhex(upper)) == (0.0, 1.0),
                       "parameter %s range %s..%s" % (index, lower, upper))
    failures.check(names == PARAMETER_NAMES, "parameter names %r" % names)

    expected_set = {i: 0.5 for i in range(8)}
    for name, value in SETTINGS.items():
        expected_set[PARAMETER_NAMES.index(name)] = to_single(value)
    stages = [("initial", {i: 0.5 for i in range(8)}), ("set", expected_set),
              ("after_export", expected_set), ("reloaded", expected_set)]
    for key, expected in stages:
        got = control_values(results, key)
        for i in range(8):
            ok = i in got and to_single(got[i]) == got[i] and \
                single_bits(got[i]) == single_bits(expected[i])
            failures.check(ok, "%s control %s is %r, expected %r bit for bit" %
                           (key, PARAMETER_NAMES[i], got.get(i), expected[i]))
    reloaded = sorted(control_values(results, "reloaded").items())
    print("controls read back after reload: " +
          ", ".join("%s=%r" % (PARAMETER_NAMES[i], v) for i, v in reloaded))

    chain = results.get("chain", [""])[0].split("|")
    failures.check("Sorvel Test Signal" in chain and PLUGIN_NAME in chain and
                   chain.index("Sorvel Test Signal") < chain.index(PLUGIN_NAME),
                   "generator must run before the plug-in: %r" % chain)
    failures.check(results.get("reloaded_plugin") == [PLUGIN_NAME],
                   "after reload the track holds %r" % results.get("reloaded_plugin"))


def check_saved_lv2_state(failures, session):
    """Ardour keeps an LV2 plug-in's saved state in a Turtle file of its own in the
    session folder; it must carry the controls as the plug-in's 32-byte chunk."""
    files = glob.glob(os.path.join(session, "plugins", "**", "state.ttl"), recursive=True)
    chunks = []
    for path in files:
        with open(path) as f:
            text = f.read()
        chunks += re.findall(r"<%s#controls>\s+\"([A-Za-z0-9+/=]+)\"" % re.escape(LV2_URI), text)
    if not failures.check(len(chunks) >= 1, "no saved Sorvel state in %r" % files):
        return
    expected = [to_single(SETTINGS.get(name, 0.5)) for name in PARAMETER_NAMES]
    for chunk in chunks:
        failures.check(base64.b64decode(chunk) == struct.pack("<8f", *expected),
                       "saved state %s, expected the eight controls %r" %
                       (base64.b64decode(chunk).hex(), expected))
    print("saved LV2 state: %d copies of the 32-byte chunk" % len(chunks))


def check_saved_chunk(failures, session):
    """The saved session must carry the controls as the plug-in's 32-byte chunk."""
    processor = saved_sorvel_processor(failures,
                                       ElementTree.parse(os.path.join(session, "sorvel.ardour")))
    if processor is None:
        return
    chunks = list(processor.iter("chunk"))
    if not failures.check(len(chunks) == 1, "saved Sorvel processor has no <chunk>"):
        return
    chunk = base64.b64decode(chunks[0].text.strip())
    expected = [to_single(SETTINGS.get(name, 0.5)) for name in PARAMETER_NAMES]
    failures.check(chunk == struct.pack("<8f", *expected),
                   "saved chunk %s, expected the eight controls %r" % (chunk.hex(), expected))


def vst3_state_parts(data):
    """The parts of a saved VST3 state in the format's preset layout: "VST3", version,
    the class ID in hex, the offset of a list of (4-character id, offset, size)."""
    if len(data) < 48 or data[:4] != b"VST3":
        return None, {}
    class_id = data[8:40].decode("ascii", "replace")
    (list_at,) = struct.unpack("<q", data[40:48])
    if data[list_at:list_at + 4] != b"List":
        return class_id, {}
    (count,) = struct.unpack("<i", data[list_at + 4:list_at + 8])
    parts = {}
    for i in range(count):
        at = list_at + 8 + 20 * i
        name, offset, size = struct.unpack("<4sqq", data[at:at + 20])
        parts[name.decode("ascii", "replace")] = data[offset:offset + size]
    return class_id, parts


def check_saved_vst3_state(failures, session):
    """The saved session must carry the controls as the plug-in's 32-byte chunk, as the
    state of the component and of the controller."""
    processor = saved_sorvel_processor(failures,
                                       ElementTree.parse(os.path.join(session, "sorvel.ardour")))
    if processor is None:
        return
    chunks = list(processor.iter("chunk"))
    if not failures.check(len(chunks) == 1, "saved Sorvel processor has no <chunk>"):
        return
    class_id, parts = vst3_state_parts(base64.b64decode(chunks[0].text.strip()))
    failures.check(class_id == VST3_CLASS_ID, "saved state names class %r" % class_id)
    expected = struct.pack("<8f", *[to_single(SETTINGS.get(name, 0.5))
                                    for name in PARAMETER_NAMES])
    for part in ("Comp", "Cont"):
        failures.check(parts.get(part) == expected,
                       "saved %s state %s, expected the eight controls %s" %
                       (part, (parts.get(part) or b"").hex(), expected.hex()))
    print("saved VST3 state: component and controller each hold the 32-byte chunk")


def check_input_export(failures, path):
    """Ardour's export of the generator alone must be the test signal from sample 0 on,
    bit for bit: it is the input of the reference render, and it shows that nothing
    between the generator and the export file (fader, panner, master bus) changes a
    sample or shifts the start."""
    rate, exported = read_float_wav(path)
    expected = test_signal.channels()
    failures.check(rate == RATE, "input export rate %d" % rate)
    if not failures.check(len(exported) == 2 and len(exported[0]) == test_signal.LENGTH,
                          "input export has %d channels of %d frames" %
                          (len(exported), len(exported[0]) if exported else 0)):
        return None
    for c in range(2):
        wrong = [n for n in range(test_signal.LENGTH) if exported[c][n] != expected[c][n]]
        if wrong:
            first = wrong[0]
            shift = next((s for s in range(-2048, 2049)
                          if 0 <= first + s < test_signal.LENGTH and
                          exported[c][first + s:first + s + 64] == expected[c][first:first + 64]),
                         None)
            failures.check(False, "input export channel %d differs from the test signal at %d "
                           "samples, first at %d (%r instead of %r; matching shift %r)" %
                           (c, len(wrong), first, exported[c][first], expected[c][first], shift))
    print("input export: %d frames, sample 0 = (%r, %r), identical to the test signal" %
          (len(exported[0]), exported[0][0], exported[1][0]))
    return exported


def hold_lengths():
    controls = [SETTINGS.get(name, 0.5) for name in PARAMETER_NAMES]
    return coefficients(controls, float(RATE))


def check_hold_phases(failures, results, co):
    """Ardour runs every plug-in on each cycle while the transport is stopped, so Sorvel
    has processed an unknown number of silent samples when the export begins, and
    nothing resets its hold phases. They equal a fresh engine's when every hold length
    divides the length of every one of those cycles."""
    cycle = int(results["stopped_cycle_gcd"][0])
    lengths = co["lengths"]
    print("hold lengths at %d Hz: %r; stopped cycles are multiples of %d samples" %
          (RATE, lengths, cycle))
    return failures.check(cycle > 0 and all(cycle % n == 0 for n in lengths),
                          "hold lengths %r do not all divide Ardour's cycle length %d" %
                          (lengths, cycle))


def cascade_bound(co):
    """Bound on how much one stage can scale the largest magnitude of its input history.
    Each crossover's smoothed value is a positively weighted combination of its input's
    hold averages with total weight 2 × (0.5 − 0.082 × step) × 0.99999999 × scale,
    and a stage output is
    gH·x + (gHM − gH)·s1 + (gLM − gHM)·s2 + (gB − gLM)·s3."""
    g_high, g_hmid, g_lmid, g_bass = co["gains"]
    weights = [2.0 * (0.5 - step * 0.082) * 0.99999999 * abs(scale)
               for step, scale in zip(co["steps"], co["scales"])]
    s1 = weights[0]
    s2 = s1 * weights[1]
    s3 = s2 * weights[2]
    return (abs(g_high) + abs(g_hmid - g_high) * s1 + abs(g_lmid - g_hmid) * s2 +
            abs(g_bass - g_lmid) * s3)


def compare_outputs(failures, inputs, ardour, reference, co):
    """Compares Ardour's export through Sorvel with `sorvel render` of the same input.

    The two engines differ only in their noise seeds (Ardour's process has drawn from
    rand before creating the plug-in) and in what Ardour fed the plug-in before the
    export began (silence). The seeds reach the output in two ways:
    - the dither adds at most 3.5187e-16 × 2^e, about 2^-27 of a unit in the last place,
      before rounding to single precision: it can move a sample by one unit only when
      the double result lies that close to a rounding boundary;
    - a guarded input sample (|x| < 1.18e-23, and the silence before the export) is
      replaced by state × 1.18e-17, anywhere between 1.18e-17 and 5.07e-8, so the two
      cascades see inputs up to 5.07e-8 apart there. The cascade is linear: three stages
      scale that difference by at most cascade_bound³, and it stays in the crossover
      memory until the points holding it are shifted out, at most 4 holds of each
      crossover per stage: 12 × (L1 + L2 + L3) samples.
    So within that window after a guarded input a sample may differ by
    cascade_bound³ × 5.07e-8 plus one unit of single-precision rounding, and anywhere
    else by one unit at most (the dither)."""
    stage = cascade_bound(co)
    window = 12 * sum(co["lengths"])
    guard_tolerance = stage ** 3 * GUARD_LARGEST * (1.0 + 1e-9)
    print("tolerance near guarded input: %.4g (= %.6f^3 x %.4g) plus one single-precision "
          "unit, for %d samples after each guarded input sample" %
          (guard_tolerance, stage, GUARD_LARGEST, window))
    totals = {"compared": 0, "identical": 0, "near_guard": 0, "elsewhere": 0}
    largest_near_guard = 0.0
    largest_units_elsewhere = 0.0
    for c in range(2):
        last_guarded = -1  # the silence Ardour processed before the export
        silent_outputs = 0
        for n in range(len(inputs[c])):
            x, a, r = inputs[c][n], ardour[c][n], reference[c][n]
            if abs(x) < GUARD_THRESHOLD:
                last_guarded = n
                if a == 0.0:
                    silent_outputs += 1
            totals["compared"] += 1
            if single_bits(a) == single_bits(r):
                totals["identical"] += 1
                continue
            difference = abs(a - r)
            unit = single_ulp(max(abs(a), abs(r)))
            if n - last_guarded <= window:
                totals["near_guard"] += 1
                largest_near_guard = max(largest_near_guard, difference)
                failures.check(difference <= guard_tolerance + unit,
                               "channel %d sample %d: Ardour %r, sorvel render %r, input %r: "
                               "beyond the guard tolerance" % (c, n, a, r, x))
            else:
                totals["elsewhere"] += 1
                largest_units_elsewhere = max(largest_units_elsewhere, difference / unit)
                failures.check(difference <= unit,
                               "channel %d sample %d: Ardour %r, sorvel render %r, input %r: "
                               "more than one unit apart far from any guarded input" %
                               (c, n, a, r, x))
        failures.check(silent_outputs == 0, "channel %d: %d outputs of guarded input are "
                       "exactly zero" % (c, silent_outputs))
    different = totals["compared"] - totals["identical"]
    print("compared %d samples: %d identical, %d differ: %d within the guard window (largest "
          "difference %.4g), %d elsewhere (largest %.3g units)" %
          (totals["compared"], totals["identical"], different, totals["near_guard"],
           largest_near_guard, totals["elsewhere"], largest_units_elsewhere))
    return totals


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--plugin", required=True,
                        help="the built Sorvel.so, Sorvel.vst3 or sorvel.lv2")
    parser.add_argument("--format", choices=sorted(FORMATS), default="lxvst",
                        help="lxvst (Sorvel.so, default), vst3 or lv2 (the bundle folders)")
    parser.add_argument("--sorvel", required=True, help="the built sorvel tool")
    parser.add_argument("--work", required=True, help="throwaway folder (recreated)")
    parser.add_argument("--keep", action="store_true", help="keep the folder after a pass")
    options = parser.parse_args()
    work = os.path.abspath(options.work)

    needed = (SCANNER, LUA_SESSION, os.path.join(ARDOUR_DATA, "export", FLOAT_FORMAT))
    if not all(os.path.exists(path) for path in needed):
        print("FAIL: Ardour 7 is not installed (need %s); tools/setup-debian.sh installs the "
              "Debian package 'ardour'" % ", ".join(needed))
        return 1
    for path in (options.plugin, options.sorvel):
        if not os.path.exists(path):
            print("FAIL: %s does not exist" % path)
            return 1

    failures = Failures()
    started = time.monotonic()
    home, plugin_folder, installed = prepare(work, options.plugin, options.format)
    if options.format == "lxvst":
        scan(failures, work, home, plugin_folder, installed)
    elif options.format == "vst3":
        scan_vst3(failures, work, home, plugin_folder, installed)
    program_chunk = program_file_chunk(failures, options.sorvel, work) \
        if options.format == "lxvst" else None
    results, session = run_session(failures, work, home, plugin_folder, options.format,
                                   program_chunk) if not failures.messages else (None, None)
    if results:
        check_session_report(failures, results, options.format)
        if options.format == "lv2":
            check_saved_lv2_state(failures, session)
        elif options.format == "vst3":
            check_saved_vst3_state(failures, session)
        else:
            check_saved_chunk(failures, session)
        co = hold_lengths()
        phases_aligned = check_hold_phases(failures, results, co)
        inputs = check_input_export(failures, os.path.join(session, "export", "input.wav"))
        if inputs and phases_aligned:
            reference_path = os.path.join(work, "reference.wav")
            block = results["block"][0]
            command = [options.sorvel, "render", os.path.join(session, "export", "input.wav"),
                       reference_path, "--engine", "stereo32", "--block", block]
            for name, value in SETTINGS.items():
                command += ["--set", "%s=%r" % (name, value)]
            print("reference: " + " ".join(command))
            code, output = run(command, dict(os.environ), os.path.join(work, "render.log"))
            if failures.check(code == 0, "sorvel render failed: " + output):
                _, reference = read_float_wav(reference_path)
                rate, ardour = read_float_wav(os.path.join(session, "export", "plugin.wav"))
                if failures.check(rate == RATE and len(ardour) == 2 and
                                  len(ardour[0]) == test_signal.LENGTH,
                                  "plug-in export has the wrong shape"):
                    compare_outputs(failures, inputs, ardour, reference, co)

    print("took %.1f s" % (time.monotonic() - started))
    if failures.messages:
        print("%d checks failed; files kept in %s" % (len(failures.messages), work))
        return 1
    if not options.keep:
        shutil.rmtree(work)
    print("Ardour hosts Sorvel: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

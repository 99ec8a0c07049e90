#!/usr/bin/env python3
"""Fails when an include points the wrong way: platform knows nothing of the engine or the
client, and inside the client each folder includes only folders at or below its level.

The client's levels:
  0  net, data                    transport and start-up data; know nothing of the game
  1  world, interface, requests   the game's state: the world, the windows and the requests
                                  they send
  2  handlers, scenes             the drivers: answers to server messages and window events,
                                  the scenes, player control
  3  shell                        the program: start-up, shut-down, window procedure, frame
                                  loop, shortcuts, hook installation
Folders on one level include one another, except that world includes no window
(interface/windows): the windows read the world, not the other way round. Nor does a message
header (handlers/*Messages.h): a record a window keeps lives below the window, in interface/. Nothing includes a
level above its own, and a client folder missing from the table is a fault."""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)

# Client folders by level; net and data, at the bottom, include no other client folder.
levels = {"net": 0, "data": 0,
          "world": 1, "interface": 1, "requests": 1,
          "handlers": 2, "scenes": 2,
          "shell": 3}
client_folders = tuple(f + "/" for f in levels)

def sources(folder):
    for path in sorted((root / folder).rglob("*")):
        if path.suffix in (".cpp", ".h"):
            yield path, include.findall(path.read_text(errors="replace"))

faults = []
for path, names in sources("platform"):
    for name in names:
        if name.startswith(("QuorGameEngine/",) + client_folders):
            faults.append(f"{path.relative_to(root)}: includes {name}")
for path, names in sources("engine"):
    for name in names:
        if name.startswith(client_folders):
            faults.append(f"{path.relative_to(root)}: includes {name}")
for folder in sorted(p.name for p in (root / "client").iterdir() if p.is_dir()):
    if folder not in levels:
        faults.append(f"client/{folder}: a client folder without a level")
for path, names in sources("client"):
    parts = path.relative_to(root / "client").parts
    if len(parts) == 1:
        faults.append(f"{path.relative_to(root)}: a client source outside the level folders")
        continue
    folder = parts[0]
    if folder not in levels:
        continue
    for name in names:
        if folder == "world" and name.startswith("interface/windows/"):
            faults.append(f"{path.relative_to(root)}: includes {name} (world may not include a window)")
            continue
        if folder == "handlers" and path.name.endswith("Messages.h") and name.startswith("interface/windows/"):
            faults.append(f"{path.relative_to(root)}: includes {name} (a message header may not include a window)")
            continue
        target = name.split("/")[0]
        if target not in levels or target == folder:
            continue
        if levels[target] > levels[folder] or levels[folder] == 0:
            faults.append(f"{path.relative_to(root)}: includes {name} ({folder} may not include {target})")

if faults:
    print("includes that point the wrong way:", *faults, sep="\n  ")
    sys.exit(1)

#!/usr/bin/env python3
"""Compares satprobe's JSON lines with gpsdecode's decoding of the same stream.

Usage: compare_gpsdecode.py OURS GPSDECODE
Both files hold one JSON object per line. gpsdecode's messages must be ours, in the same order,
with the same class, type and length, the same station id where gpsdecode gives one, and the
same station position in 1005, 1006 and RTCM 2 type 3, the same station indicators (1005,
1006), antenna and receiver descriptors (1007, 1008, 1033) and text (1029). Before an RTCM 2 stream's first message gpsdecode may still be finding the
word sync that satprobe already has; those leading messages of ours must then belong to the same
station and run on into gpsdecode's first by sequence number. Prints each difference found and
exits 1 if there is any.
"""
import json
import sys

RTCM2_SYNC_LEAD = 3  # messages gpsdecode may pass over while it finds the RTCM 2 word sync
# The messages whose station position satprobe reports (RTCM 2 type 24's it does not decode).
POSITION_MESSAGES = {("RTCM3", 1005), ("RTCM3", 1006), ("RTCM2", 3)}
# The fields of the messages both decode whole, beside the station position.
DESCRIPTORS = ("desc", "setup_id", "serial", "receiver", "firmware")
TYPED_KEYS = {
    ("RTCM3", 1005): ("system", "refstation", "sro"),
    ("RTCM3", 1006): ("system", "refstation", "sro"),
    ("RTCM3", 1007): DESCRIPTORS,
    ("RTCM3", 1008): DESCRIPTORS,
    ("RTCM3", 1033): DESCRIPTORS,
    ("RTCM3", 1029): ("mjd", "sec", "len", "units", "msg"),
}


def read(path):
    with open(path, encoding="utf-8") as lines:
        return [json.loads(line) for line in lines if line.strip()]


def main():
    ours, theirs = read(sys.argv[1]), read(sys.argv[2])
    problems = []
    if not theirs:
        problems.append("gpsdecode decoded nothing")
    lead = len(ours) - len(theirs)
    rtcm2 = bool(theirs) and theirs[0]["class"] == "RTCM2"
    if lead < 0 or lead > (RTCM2_SYNC_LEAD if rtcm2 else 0):
        problems.append(f"{len(ours)} messages against gpsdecode's {len(theirs)}")
        lead = max(0, lead)
    for i in range(lead):
        first = ours[lead]
        if ours[i].get("station_id") != first.get("station_id"):
            problems.append(f"leading message {i}: another station")
        if (ours[i]["seqnum"] + lead - i) % 8 != first["seqnum"]:
            problems.append(f"leading message {i}: its sequence number does not run on")
    for i, (mine, other) in enumerate(zip(ours[lead:], theirs)):
        keys = ("class", "type", "length", "station_id", "zcount", "seqnum", "station_health")
        keys += TYPED_KEYS.get((other["class"], other["type"]), ())
        for key in keys:
            if key in other and mine.get(key) != other[key]:
                problems.append(f"message {i} (type {other['type']}): {key} {mine.get(key)!r}, gpsdecode {other[key]!r}")
        for key in ("x", "y", "z", "h"):
            if (other["class"], other["type"]) not in POSITION_MESSAGES:
                continue
            if key in other and (key not in mine or abs(mine[key] - other[key]) > 0.00051):
                problems.append(f"message {i} (type {other['type']}): {key} {mine.get(key)!r}, gpsdecode {other[key]!r}")
    for problem in problems[:40]:
        print(problem)
    print(f"{len(ours)} messages, gpsdecode {len(theirs)}, {len(problems)} differences")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Halvoren's view and conversion kernels beside OpenCV, measured so that the figures hold.

Each kernel is timed as a whole process pinned to one core (taskset), ours and each peer in
turn, round after round (seven by default), so that both meet the same machine; every line
gives the minimum and the median of the rounds in output megapixels a second, the ratio of
the medians, and the load average before and after. The peers are what a program built on
OpenCV would do:
- window view: a nearest remap with the maps built once, and with the maps built each frame
  (as a drag needs them);
- canvas view: a nearest remap at twice the size, then area averaging in linear light (our
  canvas's filter) and, beside it, in gamma;
- sphere to cube and cube to sphere: our four-sample pattern (four nearest remaps at a quarter
  and three quarters of each pixel, averaged in linear light), and OpenCV's bilinear remap.
With --all-cores the same is done on every core the process may use.

Usage: /usr/bin/python3 bench/compare_with_opencv.py [BUILD_DIR] [--rounds N] [--cpu N]
       [--all-cores]                                            (BUILD_DIR: build/release)
Needs python3-opencv and numpy.
"""
import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import time

try:
    import cv2
    import numpy as np
except ImportError:
    sys.exit("compare_with_opencv: python3-opencv and numpy are needed")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def face_coordinates(x, y, z, side):
    """Atlas coordinates (faces Front, Back, Left, Right, Up, Down side by side) of the
    directions, each face side pixels square, as the cube's conventions place them."""
    ax, ay, az = np.abs(x), np.abs(y), np.abs(z)
    face = np.where((ax >= ay) & (ax >= az), np.where(x < 0, 2, 3),
                    np.where(ay >= az, np.where(y > 0, 4, 5), np.where(z < 0, 0, 1)))
    major = np.maximum(np.maximum(ax, ay), az)
    s = np.select([face == 0, face == 1, face == 2, face == 3, face == 4],
                  [x, -x, -z, z, x], x) / major
    t = np.select([face == 4, face == 5], [z, -z], -y) / major
    u = (s + 1) * side / 2 - 0.5 + face * side
    v = (t + 1) * side / 2 - 0.5
    return u.astype(np.float32), v.astype(np.float32)


def view_map(width, height, heading, pitch, horizontal_fov):
    tx = 2 * math.tan(horizontal_fov / 2)
    ty = tx * height / width
    xs = (np.arange(width) + 0.5) / width * tx - tx / 2
    ys = ty / 2 - (np.arange(height) + 0.5) / height * ty
    px, py = np.meshgrid(xs, ys)
    pz = -np.ones_like(px)
    cp, sp, ch, sh = math.cos(pitch), math.sin(pitch), math.cos(heading), math.sin(heading)
    y1 = py * cp - pz * sp
    z1 = py * sp + pz * cp
    x2 = px * ch + z1 * sh
    z2 = -px * sh + z1 * ch
    return face_coordinates(x2, y1, z2, 1024)


def sphere_to_cube_map(side, width, height, dx=0.5, dy=0.5):
    """For every pixel of the six faces, where its sample at (dx, dy) within it lies in a
    width x height sphere."""
    s, t = np.meshgrid((np.arange(side) + dx) / side * 2 - 1, (np.arange(side) + dy) / side * 2 - 1)
    one = np.ones_like(s)
    faces = [(s, -t, -one), (-s, -t, one), (-one, -t, -s), (one, -t, s), (s, one, t),
             (s, -one, -t)]
    us, vs = [], []
    for x, y, z in faces:
        longitude = np.arctan2(x, -z)
        latitude = np.arctan2(y, np.hypot(x, z))
        us.append(((longitude / (2 * math.pi) + 0.5) * width - 0.5).astype(np.float32))
        vs.append(((0.5 - latitude / math.pi) * height - 0.5).astype(np.float32))
    return np.hstack(us), np.hstack(vs)


def cube_to_sphere_map(width, height, side, dx=0.5, dy=0.5):
    longitude = ((np.arange(width) + dx) / width - 0.5) * 2 * math.pi
    latitude = (0.5 - (np.arange(height) + dy) / height) * math.pi
    lon, lat = np.meshgrid(longitude, latitude)
    return face_coordinates(np.sin(lon) * np.cos(lat), np.sin(lat), -np.cos(lon) * np.cos(lat),
                            side)


def fixed(maps, nearest):
    """The maps in OpenCV's fastest form, fixed point, converted once."""
    return cv2.convertMaps(maps[0], maps[1], cv2.CV_16SC2, nninterpolation=nearest)


LINEAR = np.floor((np.arange(256) / 255.0) ** 2.2 * 4095 + 0.5).astype(np.uint16)
GAMMA = np.floor((np.arange(4096) / 4095.0) ** (1 / 2.2) * 255 + 0.5).astype(np.uint8)


def views():
    return {"straight": (0.0, 0.0), "turned": (0.785, 0.0), "corner": (2.3, 0.6)}


def timed(run, pixels, seconds=0.4):
    """Output megapixels a second of run, the median of its repetitions over a while."""
    run()
    rates = []
    end = time.perf_counter() + seconds
    while time.perf_counter() < end or len(rates) < 3:
        start = time.perf_counter()
        run()
        rates.append(pixels / (time.perf_counter() - start) / 1e6)
    return statistics.median(rates)


def four_sample_maps(maps_of):
    """The four nearest maps of our pattern: samples at a quarter and three quarters."""
    return [fixed(maps_of(dx, dy), True) for dx in (0.25, 0.75) for dy in (0.25, 0.75)]


def to_linear(picture):
    return cv2.LUT(picture, LINEAR)


def to_gamma(linear):
    return np.take(GAMMA, linear)


def linear_average(pictures):
    """The average of four pictures in linear light, truncated, as ours is."""
    total = to_linear(pictures[0])
    for picture in pictures[1:]:
        total = cv2.add(total, to_linear(picture))
    return to_gamma(np.right_shift(total, 2))


def peer(kernel):
    """One peer's rate on this process's threads (cv2.setNumThreads set by the caller)."""
    random = np.random.default_rng(1)
    faces = random.integers(0, 256, (1024, 6 * 1024, 3), dtype=np.uint8)
    family, _, variant = kernel.partition(":")
    if family.startswith("window "):
        heading, pitch = views()[family[len("window "):]]
        if variant == "maps each frame":
            return timed(lambda: cv2.remap(faces, *fixed(view_map(1920, 1080, heading, pitch,
                                                                  1.5), True),
                                           cv2.INTER_NEAREST), 1920 * 1080)
        mx, my = fixed(view_map(1920, 1080, heading, pitch, 1.5), True)
        return timed(lambda: cv2.remap(faces, mx, my, cv2.INTER_NEAREST), 1920 * 1080)
    if family == "canvas turned":
        mx, my = fixed(view_map(3840, 2160, 0.785, 0.0, 1.5), True)
        if variant == "in gamma":
            return timed(lambda: cv2.resize(cv2.remap(faces, mx, my, cv2.INTER_NEAREST),
                                            (1920, 1080), interpolation=cv2.INTER_AREA),
                         1920 * 1080)

        return timed(lambda: to_gamma(cv2.resize(to_linear(cv2.remap(faces, mx, my,
                                                                      cv2.INTER_NEAREST)),
                                                 (1920, 1080), interpolation=cv2.INTER_AREA)),
                     1920 * 1080)
    if family == "sphere to cube 8192":
        picture = random.integers(0, 256, (4096, 8192, 3), dtype=np.uint8)
        if variant == "bilinear":
            mx, my = fixed(sphere_to_cube_map(2048, 8192, 4096), False)
            return timed(lambda: cv2.remap(picture, mx, my, cv2.INTER_LINEAR), 6 * 2048 * 2048)
        maps = four_sample_maps(lambda dx, dy: sphere_to_cube_map(2048, 8192, 4096, dx, dy))
        return timed(lambda: linear_average([cv2.remap(picture, mx, my, cv2.INTER_NEAREST)
                                             for mx, my in maps]), 6 * 2048 * 2048)
    if family == "cube to sphere 8192":
        atlas = random.integers(0, 256, (2048, 6 * 2048, 3), dtype=np.uint8)
        if variant == "bilinear":
            mx, my = fixed(cube_to_sphere_map(8192, 4096, 2048), False)
            return timed(lambda: cv2.remap(atlas, mx, my, cv2.INTER_LINEAR), 8192 * 4096)
        maps = four_sample_maps(lambda dx, dy: cube_to_sphere_map(8192, 4096, 2048, dx, dy))
        return timed(lambda: linear_average([cv2.remap(atlas, mx, my, cv2.INTER_NEAREST)
                                             for mx, my in maps]), 8192 * 4096)
    raise SystemExit(f"compare_with_opencv: no peer {kernel}")


# Our benchmark of each kernel: binary, filter on one thread, filter on all.
OURS = {
    "window straight": ("bench_view_rendering", "^windowView/width:1920/height:1080/view:0$", None),
    "window turned": ("bench_view_rendering", "^windowView/width:1920/height:1080/view:1$", None),
    "window corner": ("bench_view_rendering", "^windowView/width:1920/height:1080/view:2$", None),
    "canvas turned": ("bench_view_rendering", "^sentView/width:1920/height:1080/view:1/threads:1/",
                      "^sentView/width:1920/height:1080/view:1/threads:0/"),
    "sphere to cube 8192": ("bench_conversions", "^sphereToCubeBench/width:8192/threads:1/kernel:2/",
                            "^sphereToCubeBench/width:8192/threads:0/kernel:2/"),
    "cube to sphere 8192": ("bench_conversions", "^cubeToSphereBench/width:8192/threads:1/kernel:2/",
                            "^cubeToSphereBench/width:8192/threads:0/kernel:2/"),
}
PEERS = {
    "window straight": ["", "maps each frame"], "window turned": ["", "maps each frame"],
    "window corner": ["", "maps each frame"], "canvas turned": ["in linear light", "in gamma"],
    "sphere to cube 8192": ["four samples", "bilinear"],
    "cube to sphere 8192": ["four samples", "bilinear"],
}


def pinned(cpus, command):
    return ["taskset", "-c", cpus] + command


def our_rate(build, kernel, cpus, all_cores):
    binary, one, every = OURS[kernel]
    out = subprocess.run(pinned(cpus, [os.path.join(build, "bench", "geometry", binary),
                                       "--benchmark_filter=" + (every if all_cores else one),
                                       "--benchmark_format=json",
                                       "--benchmark_min_time=0.4"]),
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"][0]["Mpix/s"]


def peer_rate(kernel, variant, cpus, threads):
    out = subprocess.run(pinned(cpus, [sys.executable, os.path.abspath(__file__), "--peer",
                                       kernel + ":" + variant, "--threads", str(threads)]),
                         check=True, capture_output=True, text=True).stdout
    return float(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--cpu", type=int, default=2)
    parser.add_argument("--all-cores", action="store_true")
    parser.add_argument("--kernel", action="append")
    parser.add_argument("--peer")
    parser.add_argument("--threads", type=int, default=1)
    options = parser.parse_args()
    if options.peer:
        cv2.setNumThreads(options.threads)
        print(peer(options.peer))
        return
    cores = sorted(os.sched_getaffinity(0))
    cpus = ",".join(map(str, cores)) if options.all_cores else str(options.cpu)
    threads = len(cores) if options.all_cores else 1
    where = f"{len(cores)} cores" if options.all_cores else f"core {options.cpu}"
    print(f"Mpix/s out, on {where}, {options.rounds} rounds of ours and each peer in turn")
    for kernel in options.kernel or OURS:
        if options.all_cores and OURS[kernel][2] is None:
            continue
        before = os.getloadavg()[0]
        rounds = {"ours": []}
        for _ in range(options.rounds):
            rounds["ours"].append(our_rate(options.build, kernel, cpus, options.all_cores))
            for variant in PEERS[kernel]:
                rounds.setdefault(variant, []).append(peer_rate(kernel, variant, cpus, threads))
        after = os.getloadavg()[0]
        ours = statistics.median(rounds["ours"])
        print(f"\n{kernel} (load {before:.1f} to {after:.1f})")
        for name, rates in rounds.items():
            median = statistics.median(rates)
            label = "Halvoren" if name == "ours" else "OpenCV " + (name or "prebuilt maps")
            ratio = "" if name == "ours" else f"   ours/peer {ours / median:5.2f}x"
            print(f"  {label:<30} min {min(rates):8.1f}   median {median:8.1f}{ratio}")


if __name__ == "__main__":
    main()

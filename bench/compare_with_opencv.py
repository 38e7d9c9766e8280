#!/usr/bin/env python3
"""Halvoren's view and conversion kernels beside OpenCV's remap with prebuilt maps.

The peer is what a program built on OpenCV would do with the maps computed once: a nearest
remap for the window view, a nearest remap at twice the size plus area averaging for the
canvas view, and a linear remap for the sphere conversions, from and into the six faces laid
side by side in one picture; the maps are in OpenCV's fixed-point form, its fastest. Only
the remap is timed, on one thread and on all. Halvoren's
figures come from its release benchmarks run in the same session, so the ratios compare
runs made moments apart on the same machine.

Usage: bench/compare_with_opencv.py [BUILD_DIR]       (default: build/release)
Needs python3-opencv and numpy.
"""
import json
import math
import os
import subprocess
import sys
import time

try:
    import cv2
    import numpy as np
except ImportError:
    sys.exit("compare_with_opencv: python3-opencv and numpy are needed")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release")


def best_seconds(run, repeats=7):
    best = math.inf
    for _ in range(repeats):
        start = time.perf_counter()
        run()
        best = min(best, time.perf_counter() - start)
    return best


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


def sphere_to_cube_map(side, width, height):
    """For every pixel of the six faces, where it lies in a width x height sphere."""
    c = (np.arange(side) + 0.5) / side * 2 - 1
    s, t = np.meshgrid(c, c)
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


def cube_to_sphere_map(width, height, side):
    longitude = ((np.arange(width) + 0.5) / width - 0.5) * 2 * math.pi
    latitude = (0.5 - (np.arange(height) + 0.5) / height) * math.pi
    lon, lat = np.meshgrid(longitude, latitude)
    return face_coordinates(np.sin(lon) * np.cos(lat), np.sin(lat), -np.cos(lon) * np.cos(lat),
                            side)


def fixed(maps, nearest):
    """The maps in OpenCV's fastest form, fixed point, converted once."""
    return cv2.convertMaps(maps[0], maps[1], cv2.CV_16SC2, nninterpolation=nearest)


def peer_rates(threads):
    cv2.setNumThreads(threads)
    random = np.random.default_rng(1)
    rates = {}
    faces = random.integers(0, 256, (1024, 6 * 1024, 3), dtype=np.uint8)
    for name, heading, pitch in [("straight", 0.0, 0.0), ("turned", 0.785, 0.0),
                                 ("corner", 2.3, 0.6)]:
        mx, my = fixed(view_map(1920, 1080, heading, pitch, 1.5), True)
        seconds = best_seconds(lambda: cv2.remap(faces, mx, my, cv2.INTER_NEAREST))
        rates["window " + name] = 1920 * 1080 / seconds / 1e6
    mx, my = fixed(view_map(3840, 2160, 0.785, 0.0, 1.5), True)
    seconds = best_seconds(lambda: cv2.resize(cv2.remap(faces, mx, my, cv2.INTER_NEAREST),
                                              (1920, 1080), interpolation=cv2.INTER_AREA))
    rates["canvas turned"] = 1920 * 1080 / seconds / 1e6
    sphere = random.integers(0, 256, (4096, 8192, 3), dtype=np.uint8)
    mx, my = fixed(sphere_to_cube_map(2048, 8192, 4096), False)
    seconds = best_seconds(lambda: cv2.remap(sphere, mx, my, cv2.INTER_LINEAR), 3)
    rates["sphere to cube 8192"] = 6 * 2048 * 2048 / seconds / 1e6
    atlas = random.integers(0, 256, (2048, 6 * 2048, 3), dtype=np.uint8)
    mx, my = fixed(cube_to_sphere_map(8192, 4096, 2048), False)
    seconds = best_seconds(lambda: cv2.remap(atlas, mx, my, cv2.INTER_LINEAR), 3)
    rates["cube to sphere 8192"] = 8192 * 4096 / seconds / 1e6
    return rates


def our_rates():
    def run(binary, pattern):
        out = subprocess.run([os.path.join(BUILD, "bench", "geometry", binary),
                              "--benchmark_filter=" + pattern, "--benchmark_format=json",
                              "--benchmark_min_time=0.5"],
                             check=True, capture_output=True, text=True).stdout
        return {b["name"]: b["Mpix/s"] for b in json.loads(out)["benchmarks"]}

    views = run("bench_view_rendering", "^(windowView|sentView)/")
    conversions = run("bench_conversions", "^(sphereToCube|cubeToSphere)Bench/")
    rates = {1: {}, 0: {}}
    window = "windowView/width:1920/height:1080/view:"
    for name, view in [("straight", 0), ("turned", 1), ("corner", 2)]:
        rates[1]["window " + name] = views[f"{window}{view}"]
    for threads in (1, 0):
        rates[threads]["canvas turned"] = views[
            f"sentView/width:1920/height:1080/view:1/threads:{threads}/real_time"]
        for name, bench in [("sphere to cube 8192", "sphereToCubeBench"),
                            ("cube to sphere 8192", "cubeToSphereBench")]:
            # The kernel the conversions choose by default (AVX2 where there is one).
            matching = [v for k, v in sorted(conversions.items(),
                                             key=lambda item: "kernel:2" not in item[0])
                        if k.startswith(f"{bench}/8192/{threads}") or
                        k.startswith(f"{bench}/width:8192/threads:{threads}/")]
            if matching:
                rates[threads][name] = matching[0]
    return rates


def main():
    ours = our_rates()
    for threads, label in [(1, "one thread"), (0, "all threads")]:
        peer = peer_rates(1 if threads == 1 else os.cpu_count())
        print(f"\n{label}: Mpix/s out    Halvoren   OpenCV remap   ratio")
        for name, rate in ours[threads].items():
            if name in peer:
                print(f"  {name:<24} {rate:9.1f} {peer[name]:12.1f} {rate / peer[name]:9.2f}x")


if __name__ == "__main__":
    main()

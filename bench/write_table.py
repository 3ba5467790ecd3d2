#!/usr/bin/env python3
"""Writes the README's performance tables from the raw results of bench/run.sh.

    bench/write_table.py RESULTS_DIR [README]

Prints the tables; with README, also puts them between its two table markers. Every number
comes from the results: medians over the repetitions of one run.
"""
import json
import os
import statistics
import sys

BEGIN = "<!-- performance table: written by bench/write_table.py from the last make bench -->"
END = "<!-- end of the performance table -->"

SCREEN_NAMES = {
    "title": "title",
    "level_map": "level map",
}
COUNTS = [100, 1000, 10000, 100000]
SIZES = ["1024x768", "1920x1080", "3840x2160"]
# The particle samples in the order of bench/particle_bench.cpp.
SAMPLES = ["autumn", "sparks", "sleep", "peppershot", "ring", "blending", "waterFountain",
           "explosion", "blackhole", "star"]
EXPLOSION = 7


def medians(path):
    """Benchmark name -> the median aggregate's entry (times in milliseconds)."""
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        report = json.load(f)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    out = {}
    for b in report.get("benchmarks", []):
        if b.get("aggregate_name") != "median" or b.get("error_occurred"):
            continue
        name = b["run_name"].split("/iterations:")[0].replace("/manual_time", "")
        entry = dict(b)
        entry["ms"] = b["real_time"] * scale[b.get("time_unit", "ns")]
        out[name] = entry
    return out


def lines(path):
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [line.split() for line in f if line.strip()]


def median_of(path):
    values = [float(v[0]) for v in lines(path)]
    return statistics.median(values) if values else None


def number(v, digits=2):
    if v is None:
        return "n/a"
    if v >= 100:
        return f"{v:,.0f}"
    if v >= 10:
        return f"{v:.1f}"
    return f"{v:.{digits}f}"


def screen_label(name):
    return SCREEN_NAMES.get(name, name.replace("_", " "))


def tables(results):
    bench = medians(os.path.join(results, "bench.json"))
    skeleton = medians(os.path.join(results, "skeleton.json"))
    machine = {v[0]: " ".join(v[1:]) for v in lines(os.path.join(results, "machine.txt"))}
    out = []

    out.append(f"Last run: {machine.get('date', '?')}, {machine.get('processor', '?')}, "
               f"{machine.get('threads', '?')} hardware threads, load average "
               f"{machine.get('load', '?')} at the start; every figure is the median of "
               f"{machine.get('repetitions', '?')} runs.")
    out.append("")

    # Sprites beside testsprite2.
    sprites = {}
    for driver, mode, n, ours, theirs in lines(os.path.join(results, "sprites.txt")):
        sprites.setdefault((driver, mode, int(n)), ([], []))
        sprites[(driver, mode, int(n))][0].append(float(ours))
        sprites[(driver, mode, int(n))][1].append(float(theirs))

    def ratios(driver, mode):
        cells = []
        for n in COUNTS:
            if (driver, mode, n) not in sprites:
                cells.append("n/a")
                continue
            ours, theirs = (statistics.median(v) for v in sprites[(driver, mode, n)])
            cells.append(f"{ours / theirs:.2f}" if theirs > 0 else "n/a")
        return " / ".join(cells)

    copy = bench.get("BM_FrameCopy/1024x768", {}).get("ms")
    screens = []
    for name in bench:
        parts = name.split("/")
        if parts[0] == "BM_DrawnFrame" and parts[2] == SIZES[0]:
            screens.append(parts[1])

    def drawn(screen, size):
        e = bench.get(f"BM_DrawnFrame/{screen}/{size}")
        return (e["ms"], e.get("worst_ms")) if e else (None, None)

    def slowest(size, in_copies=False):
        best = None
        for s in screens:
            med, worst = drawn(s, size)
            if med is None:
                continue
            if in_copies and copy:
                med, worst = med / copy, worst / copy
            if best is None or worst > best[2]:
                best = (s, med, worst)
        if best is None:
            return "n/a"
        unit = "" if in_copies else " ms"
        return f"{number(best[1])}{unit}, worst {number(best[2])}{unit} ({screen_label(best[0])})"

    def particle(sample, threads):
        e = bench.get(f"BM_ParticleSampleFrame/{sample}/{threads}")
        return e["ms"] if e else None

    machine_threads = min(8, int(machine.get("threads", "8") or 8))
    idle = median_of(os.path.join(results, "idle_cpu.txt"))

    out.append("| Figure | Last run | Goal |")
    out.append("|---|---|---|")
    for driver, label in (("dummy", "dummy video"), ("x11", "Xvfb")):
        out.append(f"| ours / testsprite2, blended, 100 / 1,000 / 10,000 / 100,000 sprites, "
                   f"{label} | {ratios(driver, 'blend')} | ≥ 1.5 at every count |")
        out.append(f"| ours / testsprite2, opaque, the same counts, {label} | "
                   f"{ratios(driver, 'none')} | ≥ 2.0 at every count |")
    out.append(f"| fully drawn frame at 1024 × 768, one thread, slowest screen, in cached frame "
               f"copies (median, worst of its cycle) | {slowest(SIZES[0], True)} | ≤ 20 |")
    out.append(f"| 1920 × 1080, two threads, slowest screen | {slowest(SIZES[1])} | ≤ 8 ms |")
    out.append(f"| 3840 × 2160, two threads, slowest screen | {slowest(SIZES[2])} | ≤ 16.7 ms |")
    out.append(f"| explosion sample, two drawing threads / one ({machine_threads}: "
               f"{number(particle(EXPLOSION, 0))} ms) | {number(particle(EXPLOSION, 2))} / "
               f"{number(particle(EXPLOSION, 1))} ms | ≤ 8 / ≤ 16.7 ms |")
    out.append(f"| idle window on the title (Xvfb), processor time | "
               f"{'n/a' if idle is None else f'{idle:.0f}% of a core'} | ≤ 15% |")
    out.append("")

    # Every screen.
    out.append(f"One cached 1024 × 768 frame copy: {number(copy, 3)} ms. Drawn frames: median "
               f"(worst) of a cycle; drag and idle: one simulated frame.")
    out.append("")
    out.append("| Screen | 1024 × 768, one thread, in frame copies | 1024 × 768, ms | "
               "1920 × 1080, two threads, ms | 3840 × 2160, two threads, ms | drag frame, "
               "drawn, ms | idle frame, µs | allocations per frame (idle, drag, drawn) |")
    out.append("|---|---|---|---|---|---|---|---|")
    for s in screens:
        cells = [screen_label(s)]
        med, worst = drawn(s, SIZES[0])
        cells.append(f"{number(med / copy)} ({number(worst / copy)})" if copy and med else "n/a")
        for size in SIZES:
            med, worst = drawn(s, size)
            cells.append(f"{number(med)} ({number(worst)})" if med is not None else "n/a")
        drag = bench.get(f"BM_SceneFrame/{s}/drag")
        idle_frame = bench.get(f"BM_SceneFrame/{s}/idle")
        cells.append(number(drag["ms"]) if drag else "n/a")
        cells.append(number(idle_frame["ms"] * 1e3) if idle_frame else "n/a")
        allocs = [bench.get(f"BM_SceneFrame/{s}/idle", {}).get("allocs/frame"),
                  bench.get(f"BM_SceneFrame/{s}/drag", {}).get("allocs/frame"),
                  max((bench.get(f"BM_DrawnFrame/{s}/{z}", {}).get("allocs/frame", 0)
                       for z in SIZES), default=None)]
        cells.append(", ".join("n/a" if a is None else f"{a:.2g}" for a in allocs))
        out.append("| " + " | ".join(cells) + " |")
    out.append("")

    # Particle samples.
    out.append(f"| Particle sample, one frame at 1024 × 768, ms | one thread | two threads | "
               f"{machine_threads} threads |")
    out.append("|---|---|---|---|")
    for i, sample in enumerate(SAMPLES):
        cells = [number(particle(i, t)) for t in (1, 2, 0)]
        out.append(f"| {sample} | " + " | ".join(cells) + " |")
    out.append("")

    # The rest.
    eased = bench.get("BM_FrameOfEasedSprites/500")
    autoplay = bench.get("BM_Autoplay")
    aquarium = skeleton.get("BM_AquariumSkeletonsFrame")
    drawn_skeletons = skeleton.get("BM_AquariumSkeletonsDrawn")
    headless = median_of(os.path.join(results, "startup_headless.txt"))
    window = median_of(os.path.join(results, "startup_window.txt"))
    out.append("| Other figures | Last run |")
    out.append("|---|---|")
    if eased:
        out.append(f"| 500 sprites in eased steps: frame, cost per active action | "
                   f"{number(eased['ms'] * 1e3)} µs, {eased.get('ns/action', 0) * 1e9:.1f} ns |")
    if aquarium:
        out.append(f"| the aquarium's sixteen skeletons: one frame (pose, vertices, box); "
                   f"drawn | {number(aquarium['ms'] * 1e3)} µs; "
                   f"{number(drawn_skeletons['ms'] * 1e3) if drawn_skeletons else 'n/a'} µs |")
    if autoplay:
        out.append(f"| `--autoplay` of every level, simulated / wall time | "
                   f"{autoplay.get('sim/wall', 0):,.0f}× |")
    out.append(f"| start-up to the first frame, headless; window under Xvfb | "
               f"{number(headless)} ms; {number(window)} ms |")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    text = tables(sys.argv[1])
    print(text)
    if len(sys.argv) > 2:
        readme = sys.argv[2]
        with open(readme) as f:
            content = f.read()
        start, end = content.find(BEGIN), content.find(END)
        if start < 0 or end < start:
            sys.exit(f"{readme} has no performance table markers")
        content = content[:start + len(BEGIN)] + "\n" + text + content[end:]
        with open(readme, "w") as f:
            f.write(content)
        print(f"written into {readme}")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes tests/sim/exact_trig_cases.inc: arguments with their sine and cosine
rounded to the nearest double, worked out with mpmath at 256 bits (Debian's
python3-mpmath, which only this script needs: the install step leaves it out).

The rows are the galaxy's hardest arguments (of every galaxy the dialog
accepts, on every screen height, those whose sine or cosine lies nearest a
rounding boundary), the hardest of some published hard-to-round cases, small
arguments whose values lie on a boundary to within 2^-53 ulp by construction,
arguments next to multiples of pi/2, the limits of the shortcuts and of the
domain, and random samples. Takes a few minutes: it goes through some 28
million arguments.
"""
import heapq
import math
import multiprocessing
import os
import random

from mpmath import mp, mpf, cos_sin, cbrt, sqrt, pi, log

mp.prec = 256
HARDEST = 16

# From published searches for arguments in [2^-3, pi] whose sine (the first
# list) or cosine (the second) has 46 to 59 equal bits after the rounding bit.
PUBLISHED_SIN = """
0x1.005023d32fee5p+1 0x1.0102947e7003bp-3 0x1.0192deafac33fp+0 0x1.034c2318b3f2dp+0 0x1.03749c462134ep-3
0x1.04394261cffa6p-1 0x1.043e268ba402ap+1 0x1.05149eefb774ap-1 0x1.0518fffe634f2p-2 0x1.057e5c72ad274p+0
0x1.05eeb68fa23d4p-1 0x1.05f9d4d29a671p-1 0x1.065665ef772cbp-1 0x1.07d5978b896fcp+0 0x1.07edc73037d32p+1
0x1.08c495b034a31p+0 0x1.093026e62d889p+1 0x1.0aedf4dd4ccf8p-2 0x1.0b3887aeaa9eep-3 0x1.0ba1b997d2e32p+0
0x1.0c907e3aeb72cp-2 0x1.0d3cfe901eecep-3 0x1.0d80ff9981295p+0 0x1.0e9f8bb095163p+1 0x1.0eb0a4929f5afp-1
0x1.0f211dba7b48ep-3 0x1.0f94413988ba3p-1 0x1.104614176463ep+0 0x1.1065078d33361p+1 0x1.10b4048d92a67p+1
0x1.11cc1fc3e23b1p-3 0x1.1398b2271821p+0 0x1.156eb7ebe052ep-1 0x1.164149539c81dp+1 0x1.17ea5cdc2dfabp-2
0x1.18c6d8a224c1ap-3 0x1.191e692fcac47p-2 0x1.191e9dee26198p-3 0x1.19b39fb3a447ep-2 0x1.1ac89839232a9p-3
0x1.1acbd0dc6d5c2p-1 0x1.1b44eae436cb3p-1 0x1.1c63df63d59dp-2 0x1.1cbccdb599edp-2 0x1.1da5d5a23306dp+0
0x1.1ef3fcf9c2943p-1 0x1.1fa6b462b1c81p+1 0x1.1faa24029ef88p-2 0x1.203cb9cfd8df4p-1 0x1.21deffc5e2111p-2
0x1.222e07323e776p-1 0x1.2272b995ca84ap-2 0x1.229c6ccf46682p-2 0x1.23f40dccdef72p+0 0x1.25dcb19204258p-3
0x1.2645db00c9b84p+1 0x1.273a233829bc6p+0 0x1.276d5c5c9df2cp+1 0x1.28fef55a2d3a4p-1 0x1.29b798b1566fcp+1
0x1.2b355124f0498p-1 0x1.2b3f86f782cdfp-3 0x1.2cbe1bf2e4468p-2 0x1.2daf8e028c6c9p+0 0x1.2e8439fd922dep+1
0x1.2ebea3f228638p+1 0x1.2eec2492cd293p-1 0x1.2f2cc9bd434fbp+1 0x1.2f30447b2a812p-2 0x1.2fc3d8d81b559p-3
0x1.2fe531ebd1be7p-2 0x1.30298cd0ac51bp-2 0x1.303e1f5abbc63p-3 0x1.306705e372fb7p+1 0x1.31186acde9643p-2
0x1.31a22ec73dd62p+1 0x1.3202fc34125edp-3 0x1.33f34f531009dp-3 0x1.34b19761f1f4bp+0 0x1.371594f92fd3ap-3
0x1.3721d2f8b5805p-1 0x1.39a95a2c262ecp-3 0x1.39ef0f2c94fd9p-3 0x1.3ada488786eacp-1 0x1.3af769a61402cp-2
0x1.3aff240e7a743p+1 0x1.3b727649b9393p+0 0x1.3fad7c8a838d2p-1 0x1.4057b989ba51dp-2 0x1.407f8eb75c76p+1
0x1.4085c64d5e72ap-3 0x1.4598e584b6597p-2 0x1.45bd134f258cp-2 0x1.46552b86d2836p+1 0x1.46c69bc213672p-2
0x1.48ec07043dc8dp-3 0x1.49a4334fee0f3p+1 0x1.4b6ccc52c899cp-1 0x1.4bcc0c8872f76p+1 0x1.4bd5ae7357bc8p-3
0x1.4dea6a76b5613p-3 0x1.4e644e05f6f29p+1 0x1.4fe4ec9e946a4p-2 0x1.504e02d68ac0bp-1 0x1.5473f39abf1e6p+0
0x1.547e3c7a54b9ap-3 0x1.54ae5f22747a7p-3 0x1.54b3504c6b4a3p-1 0x1.553151fbcd204p+0 0x1.556dd5f9b78e2p-3
0x1.55b92c74d29cbp+1 0x1.57006c1b011c8p+0 0x1.57103291e1dc5p-1 0x1.5723548f77d75p-1 0x1.5737aafdabdf3p-1
0x1.57d2baabad457p+1 0x1.5a6f19f60d638p-1 0x1.5be9b845889efp-3 0x1.5bfca0aa697edp-3 0x1.5c322c932742dp-3
0x1.5c68997fe1bdap+0 0x1.5d9b876341713p+1 0x1.5e5fe5d033da6p+0 0x1.5f4b582359617p-2 0x1.5f89ae3484752p-3
0x1.62237044f17fep-3 0x1.63ee34129c226p-1 0x1.64114261c604fp-3 0x1.6417b6cbed906p-1 0x1.657e99b004799p-3
0x1.65ddbedbb99d2p-1 0x1.685e3181dbe4bp-3 0x1.6a8730cd13abcp-1 0x1.6ae78685ff6d4p-3 0x1.6b750f7a7c116p-2
0x1.6e240ad3dcd12p-3 0x1.6ebdedd37ba17p+1 0x1.6f623e27cdb79p-1
"""
PUBLISHED_COS = """
0x1.00147eec5cfa5p+0 0x1.00786b0bf421p-2 0x1.0155dcbae56fdp-2 0x1.0203b71ba100fp-1 0x1.062a2f8ff7e5p+0
0x1.065be6e6ee03cp-1 0x1.06beb681df3acp-3 0x1.0813eb8986375p-1 0x1.090379dc5cdf1p-2 0x1.0a260a6d5e26p-3
0x1.0bfbedfb16285p+0 0x1.0c86069092edcp+0 0x1.0d55af1ee4d59p-2 0x1.0d726986bc5f6p-1 0x1.0f16c6f632009p+0
0x1.0f5ba326bf09fp-3 0x1.0fa725e4c5992p-3 0x1.0fb6b9c0eec57p-1 0x1.103de347f44b2p-2 0x1.11a08114c99bcp+0
0x1.11ba803f22334p-1 0x1.146de9a66c2e3p+0 0x1.15842cb04f9cep-2 0x1.15ffb712e0068p-2 0x1.1baf00b2f6b01p-1
0x1.1c2d9650ac5f2p+0 0x1.1d34977ff1f78p-3 0x1.1e400c741b302p+0 0x1.1e93589c45b0bp-3 0x1.1f7ef6ffd562p+0
0x1.1fff16e5ba0e3p-2 0x1.21745c6355307p-1 0x1.217532b8faae7p+0 0x1.21c6f0699a3fdp+0 0x1.220ac2d73f088p-2
0x1.22b826533dc99p+0 0x1.2348a840c4061p-3 0x1.24844c6d40d56p-1 0x1.24f0918070c1fp-2 0x1.273ebd3a4814fp-1
0x1.2792c2b861fcbp-2 0x1.27af0c8a68e7bp-3 0x1.28b84886ff618p-1 0x1.28f2eb01c4439p-3 0x1.2b0899b756771p+0
0x1.2be3882b6c0d8p-3 0x1.2d6b3e43fd3c7p-1 0x1.2dacf636e1032p-1 0x1.2e00e6cd06767p-2 0x1.2e0ae5857311dp+0
0x1.2ebb1ad94a7fep-2 0x1.30bed7646b2aep+0 0x1.3561f5bf797bcp+0 0x1.35b3a711dc35ap-1 0x1.35c1fe2237f1cp+0
0x1.3737da81c30f1p-2 0x1.3a84c7fd4e55ap-3 0x1.3aca9ac4d718dp+0 0x1.3b5014b5ccae6p+0 0x1.3dfd2710f8618p+0
0x1.41bf5603f5ddp+0 0x1.430f568ab515fp-3 0x1.432ef7d6894f7p-3 0x1.44a6045114759p-2 0x1.45c1a864fbec2p+0
0x1.463d6847941efp-3 0x1.48228de97ee2p-1 0x1.48260d7181265p-1 0x1.49103b48e235ap-3 0x1.4928e67e3718ep-2
0x1.4abfff12ff688p-2 0x1.4c302d61cc84ep-2 0x1.4dc063f1180aep-2 0x1.4f8cfd94bf1bdp-2 0x1.4fdb840109affp-1
0x1.507de94d91399p-1 0x1.51391b9872e9dp-3 0x1.5193f76d73c29p-1 0x1.522e45e58fbbep+0 0x1.5504c91eb9e32p+0
0x1.5568be5477317p-1 0x1.560bf25c4fb09p-3 0x1.563a7624c613bp-3 0x1.580cbeee3b848p-2 0x1.59ca078738629p-3
0x1.5b504e3a7cb6ap-1 0x1.5f680156ed209p-2 0x1.5fb9cf33f5119p-1 0x1.5fc24160e975ep-2 0x1.60e8be543e6c8p-2
0x1.6175430384addp-3 0x1.62140864c6b4bp-2 0x1.64af4ea49404p+0 0x1.673b9fe297c3ep+0 0x1.679e49ab6dc28p-1
0x1.682bb611ae95bp-2 0x1.69ff229757ca1p-2 0x1.6af7ebb63caecp-3 0x1.6b87ec3ad8729p+0 0x1.6b8a6273d7c21p+0
0x1.6c4eb71399f89p-3
"""
SCREEN_HEIGHTS = (199, 349, 479)  # MaxY of the 200-, 350- and 480-line modes
MAX_STARS = 1500
LIMIT = 2.0**20


def distance_to_midpoint(y):
    """How far y lies from the nearest midpoint between doubles, in ulps."""
    f = float(y)
    gap = abs(math.nextafter(f, math.inf if y > f else -math.inf) - f)
    return abs(abs(y - f) / gap - mpf(0.5))


def spoke_arguments(spokes):
    """The galaxy's angles, in radians, for one spoke count: the positions'
    once, the velocities' for every star count and screen height."""
    for j in range(1, spokes + 1):
        yield 360.0 * (j - 1) / spokes / 57.2958
    for max_y in SCREEN_HEIGHTS:
        span = max_y // 4 - 10
        for rings in range(1, MAX_STARS // spokes + 1):
            dr = span / (rings - 1) if rings >= 2 else 0.0
            for i in range(1, rings + 1):
                r = (i - 1) * dr + 10.0
                v = math.sqrt(5.0 / r)
                tau = (v / (2 * r)) * 57.2957795131
                for j in range(1, spokes + 1):
                    theta = 360.0 * (j - 1) / spokes
                    yield (theta - tau) * 3.14159265359 / 180


def hardest_of_spokes(spokes):
    sines, cosines = [], []
    for x in spoke_arguments(spokes):
        c, s = cos_sin(mpf(x))
        # Negated distances: the heaps keep the nearest.
        for heap, y in ((sines, s), (cosines, c)):
            item = (-distance_to_midpoint(y), x)
            if len(heap) < HARDEST:
                heapq.heappush(heap, item)
            elif item > heap[0]:
                heapq.heapreplace(heap, item)
    return sines, cosines


def hardest(items):
    """The HARDEST distinct arguments of (negated distance, x) pairs."""
    nearest = {}
    for d, x in items:
        nearest[x] = max(d, nearest.get(x, d))
    return sorted(heapq.nlargest(HARDEST, nearest, key=nearest.get))


def hardest_of_galaxy():
    sines, cosines = [], []
    with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
        for s, c in pool.imap_unordered(hardest_of_spokes, range(MAX_STARS, 0, -1)):
            sines += s
            cosines += c
    return hardest(sines), hardest(cosines)


def hardest_published():
    sines = [(-distance_to_midpoint(cos_sin(mpf(x))[1]), x) for x in map(float.fromhex, PUBLISHED_SIN.split())]
    cosines = [(-distance_to_midpoint(cos_sin(mpf(x))[0]), x) for x in map(float.fromhex, PUBLISHED_COS.split())]
    return hardest(sines), hardest(cosines)


def nearest_doubles(x, spread):
    f = float(x)
    for _ in range(spread):
        f = math.nextafter(f, -math.inf)
    out = []
    for _ in range(2 * spread + 1):
        out.append(f)
        f = math.nextafter(f, math.inf)
    return out


def hardest_near(x, value):
    return min(nearest_doubles(x, 3), key=lambda d: distance_to_midpoint(value(mpf(d))))


def small_boundary_cases():
    """sin x = x - x^3/6 crosses a midpoint below x where x^3/6 is m + 1/2
    ulps of x, and cos x = 1 - x^2/2 one below 1 where x^2/2 is m + 1/2 ulps
    below 1; the nearest doubles lie within 2^-53 ulp of it."""
    sin_of = lambda d: cos_sin(d)[1]
    cos_of = lambda d: cos_sin(d)[0]
    sines = [hardest_near(cbrt(6 * (mpf(m) + 0.5) * mpf(2) ** (e - 52)), sin_of)
             for e, ms in ((-26, [0]), (-25, [1, 2, 3, 4])) for m in ms]
    cosines = [hardest_near(sqrt(2 * (mpf(m) + 0.5) * mpf(2) ** -53), cos_of) for m in range(4)]
    return sines + cosines


def quarter_turn_cases():
    """Doubles next to multiples of pi/2, where the reduced argument is tiny,
    and next to odd multiples of pi/4, where the multiple taken changes."""
    out = []
    for k in (1, 2, 3, 4, 5, 8, 1000, 100000, 667544):
        out += nearest_doubles(k * pi / 2, 1)
    for k in (1, 3, 5, 7):
        out += nearest_doubles(k * pi / 4, 1)
    return out


def limit_cases():
    out = []
    for x in (2.0**-27, 2.0**-26, LIMIT):
        out += [math.nextafter(x, 0.0), x, math.nextafter(x, math.inf)]
    return [x for x in out if x <= LIMIT] + [5e-324, 2.0**-1022]


def samples():
    rng = random.Random(20261222)
    galaxy = [rng.uniform(-0.036, 2 * math.pi) for _ in range(200)]
    wide = [rng.choice((-1, 1)) * 2.0 ** rng.uniform(-26, 20) for _ in range(60)]
    return galaxy + wide


def row(x):
    c, s = cos_sin(mpf(x))
    text = "{%s, %s, %s}," % (float.hex(x), float.hex(float(s)), float.hex(float(c)))
    near = min(distance_to_midpoint(s), distance_to_midpoint(c))
    if near < mpf(2) ** -16:
        text += "  // 2^%.1f ulp from a midpoint" % float(log(near, 2))
    return text


def main():
    hard_sines, hard_cosines = hardest_of_galaxy()
    published_sines, published_cosines = hardest_published()
    groups = [
        ("The galaxy's arguments whose sine lies nearest a rounding boundary.", hard_sines),
        ("The galaxy's arguments whose cosine lies nearest a rounding boundary.", hard_cosines),
        ("Published hard cases of the sine.", published_sines),
        ("Published hard cases of the cosine.", published_cosines),
        ("Small arguments whose sine or cosine lies on a boundary to 2^-53 ulp.", small_boundary_cases()),
        ("Next to multiples of pi/2 and odd multiples of pi/4.", quarter_turn_cases()),
        ("Around the shortcuts' limits and the domain's end; subnormals.", limit_cases()),
        ("Random: 200 over the galaxy's range, 60 over the domain.", samples()),
    ]
    path = os.path.join(os.path.dirname(__file__), "..", "tests", "sim", "exact_trig_cases.inc")
    with open(path, "w") as out:
        out.write("// SPDX-License-Identifier: GPL-3.0-or-later\n")
        out.write("// Written by scripts/exact_trig_cases.py: x, sin x, cos x, rounded to nearest.\n")
        for title, xs in groups:
            out.write("// %s\n" % title)
            out.writelines(row(x) + "\n" for x in xs)


if __name__ == "__main__":
    main()

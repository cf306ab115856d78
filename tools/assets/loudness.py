"""Loudness as a listener hears it: K-weighting, momentary and integrated loudness with gating,
loudness range, and a high-pass that keeps loops seamless. Levels are in LUFS (loudness units
relative to full scale); a full-scale 1 kHz sine measures about -3 LUFS."""
import math

from synth import RATE


def _k_weighting(rate):
    """The two biquads of the K curve: a high shelf (+4 dB above ~1.7 kHz, the head's effect)
    and a high-pass near 38 Hz. Returns [(b0, b1, b2, a1, a2), ...]."""
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (gain / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = ((vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    high = (1.0, -2.0, 1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    return [shelf, high]


def biquad(samples, coeffs, state=None):
    """Direct form II transposed; state (z1, z2) carries across calls. Returns (out, state)."""
    b0, b1, b2, a1, a2 = coeffs
    z1, z2 = state or (0.0, 0.0)
    out = [0.0] * len(samples)
    for i, x in enumerate(samples):
        y = b0 * x + z1
        z1 = b1 * x - a1 * y + z2
        z2 = b2 * x - a2 * y
        out[i] = y
    return out, (z1, z2)


def butter_highpass(cutoff, rate=RATE):
    """Second-order Butterworth high-pass."""
    k = math.tan(math.pi * cutoff / rate)
    q = 1 / math.sqrt(2)
    a0 = 1 + k / q + k * k
    return (1 / a0, -2 / a0, 1 / a0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)


def highpass(samples, cutoff=20.0, loop=False):
    """Removes DC and rumble below the cutoff. With loop, the filter runs round the loop twice
    and keeps the second pass, so the last sample still flows into the first."""
    c = butter_highpass(cutoff)
    if not loop:
        return biquad(samples, c)[0]
    _, state = biquad(samples, c)
    return biquad(samples, c, state)[0]


def weighted(samples, rate=RATE):
    out = samples
    for c in _k_weighting(rate):
        out, _ = biquad(out, c)
    return out


def _lufs(mean_square):
    return -0.691 + 10 * math.log10(mean_square) if mean_square > 0 else -math.inf


def _block_powers(sq, block, hop):
    """Mean square of every window of `block` samples, `hop` apart."""
    prefix = [0.0]
    for v in sq:
        prefix.append(prefix[-1] + v)
    return [(prefix[s + block] - prefix[s]) / block for s in range(0, len(sq) - block + 1, hop)]


def momentary_max(samples, rate=RATE):
    """Loudest 400 ms window of a short sound (silence around it), hopped every 10 ms: how
    loud an effect lands."""
    block = int(0.4 * rate)
    pad = [0.0] * block
    sq = [v * v for v in weighted(pad + list(samples) + pad, rate)]
    return _lufs(max(_block_powers(sq, block, rate // 100)))


def integrated(samples, rate=RATE):
    """Gated integrated loudness: 400 ms blocks overlapping by 75 %, an absolute gate at
    -70 LUFS and a relative one 10 LU under the loudness of the blocks that pass it."""
    sq = [v * v for v in weighted(samples, rate)]
    blocks = [p for p in _block_powers(sq, int(0.4 * rate), int(0.1 * rate)) if _lufs(p) > -70]
    if not blocks:
        return -math.inf
    gate = _lufs(sum(blocks) / len(blocks)) - 10
    kept = [p for p in blocks if _lufs(p) > gate]
    return _lufs(sum(kept) / len(kept))


def loudness_range(samples, rate=RATE):
    """Spread of the 3 s short-term loudness (10th to 95th percentile of the windows above a
    gate 20 LU under their mean), in LU: how much a song's sections contrast."""
    sq = [v * v for v in weighted(samples, rate)]
    st = [p for p in _block_powers(sq, 3 * rate, rate // 10) if _lufs(p) > -70]
    if not st:
        return 0.0
    gate = _lufs(sum(st) / len(st)) - 20
    levels = sorted(_lufs(p) for p in st if _lufs(p) > gate)

    def pct(q):
        return levels[min(len(levels) - 1, int(round(q * (len(levels) - 1))))]
    return pct(0.95) - pct(0.10)


def dc(samples):
    return sum(samples) / max(len(samples), 1)


# sample peaks stay 1.5 dB under full scale, which keeps the peaks between samples under -1 dB
CEILING = 10 ** (-1.5 / 20)


def to_loudness(samples, target, measure, what="sound"):
    """Scales samples so that measure(samples) is target LUFS; a sound whose peaks would then
    pass the ceiling is a recipe to mend (too spiky for its loudness), not one to clip."""
    gain = 10 ** ((target - measure(samples)) / 20)
    out = [v * gain for v in samples]
    peak = max(abs(v) for v in out)
    if peak > CEILING:
        raise ValueError(f"{what}: peaks at {20 * math.log10(peak):.1f} dBFS at {target:g} LUFS")
    return out

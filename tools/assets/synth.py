"""Small synthesis kit shared by the sound effects and the music: oscillators, envelopes,
filters, and WAV writing (44.1 kHz, 16-bit mono)."""
import math
import random
import struct
import wave

RATE = 44100


def n(seconds):
    return int(round(seconds * RATE))


def _blep(t, dt):
    """Polynomial band-limited step residue: rounds a wave's jump off over one sample each
    side, so high notes do not fold back as harsh aliasing."""
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def wave_value(kind, phase, duty=0.5, dt=0.0):
    """One sample of a periodic wave at phase in [0, 1); dt is the phase step per sample
    (frequency / rate), which smooths the jumps of the square and the saw."""
    if kind == "square":
        # a pulse of uneven duty sits off centre by 2 * duty - 1; taking that off keeps it
        # free of DC, so it neither pushes the speaker nor eats headroom
        v = (1.0 if phase < duty else -1.0) - (2 * duty - 1)
        if dt > 0:
            v += _blep(phase, dt) - _blep((phase - duty) % 1.0, dt)
        return v
    if kind == "tri":
        return 4 * abs(phase - 0.5) - 1
    if kind == "saw":
        v = 2 * phase - 1
        if dt > 0:
            v -= _blep(phase, dt)
        return v
    if kind == "sine":
        return math.sin(2 * math.pi * phase)
    raise ValueError(kind)


def osc(kind, freq, seconds, duty=0.5, seed=0, phase=0.0):
    """freq: a number or a function of time in seconds. Returns a list of samples in [-1, 1]."""
    out = []
    f = freq if callable(freq) else (lambda t, v=freq: v)
    rnd = random.Random(seed)
    held = 0.0
    for i in range(n(seconds)):
        t = i / RATE
        step = f(t) / RATE
        prev = phase
        phase = (phase + step) % 1.0
        if kind == "noise":  # sample-and-hold noise: its freq sets how grainy it is
            if phase < prev:
                held = rnd.uniform(-1, 1)
            out.append(held)
        else:
            out.append(wave_value(kind, phase, duty, min(step, 0.5)))
    return out


def white(seconds, seed=0):
    r = random.Random(seed)
    return [r.uniform(-1, 1) for _ in range(n(seconds))]


def env(samples, attack=0.002, decay=None, curve=4.0, hold=0.0):
    """Attack ramp, optional hold, then an exponential-ish fall to silence at the end."""
    total = len(samples)
    a, h = n(attack), n(hold)
    out = []
    for i, v in enumerate(samples):
        if i < a:
            g = i / max(a, 1)
        elif i < a + h:
            g = 1.0
        else:
            rest = total - a - h
            t = (i - a - h) / max(rest, 1)
            g = (1 - t) ** curve if decay is None else math.exp(-(i - a - h) / RATE / decay) * (1 - t)
        out.append(v * g)
    return out


def lowpass(samples, cutoff):
    """One-pole low-pass; cutoff may be a function of time."""
    out, y = [], 0.0
    c = cutoff if callable(cutoff) else (lambda t, v=cutoff: v)
    for i, v in enumerate(samples):
        k = 1 - math.exp(-2 * math.pi * c(i / RATE) / RATE)
        y += k * (v - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [a - b for a, b in zip(samples, low)]


def mix(*parts):
    """Mixes (samples, gain, offset_seconds) parts."""
    length = max(len(p[0]) + n(p[2] if len(p) > 2 else 0) for p in parts)
    out = [0.0] * length
    for p in parts:
        s, g = p[0], p[1]
        o = n(p[2]) if len(p) > 2 else 0
        for i, v in enumerate(s):
            out[o + i] += v * g
    return out


def concat(*parts):
    out = []
    for p in parts:
        out += p
    return out


def fades(samples, fade_in=0.002, fade_out=0.008):
    """Short fades so no sound starts or ends with a click."""
    s = list(samples)
    a, b = n(fade_in), n(fade_out)
    for i in range(min(a, len(s))):
        s[i] *= i / a
    for i in range(min(b, len(s))):
        s[-1 - i] *= i / b
    return s


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
                               for v in samples))


def read_wav(path):
    with wave.open(path, "rb") as w:
        data = w.readframes(w.getnframes())
    return [v / 32767 for v in struct.unpack("<%dh" % (len(data) // 2), data)]


def semitone(base, k):
    return base * 2 ** (k / 12)

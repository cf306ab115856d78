"""Renders the note-level scores in scores/ into seamlessly looping songs.

Every note is written into a buffer of exactly the song's length at (start mod length), so a
note's tail that runs past the end sounds again at the start; the echo runs over the loop
twice and the second pass is kept. The last sample therefore flows into the first.

Score format (scores/song*.txt): `title`, `bpm`, `meter` (beats a bar, 4 by default), `voice
NAME INSTRUMENT PARAM GAIN` for lead, arp, bass and pad (INSTRUMENTS below; PARAM is a pulse's
duty), `kit` (the drum sounds, KITS below) and `echo DELAY FEEDBACK MIX` (the lead's echo:
delay in sixteenths), `form` (section names in play order; "A+" plays A with a harmony voice
under the lead, "A^2" plays it two semitones up), then per `section NAME BARS`: `chords` (one a
bar), `arp` (up16, up8, broken, gallop, pedal16, triplet, stab, waltz, harp, none), `bass`
(root8, pump, half, synco, gallop, drone, waltz, walk), `pad on`, `level` (the section's level
in dB, 0 by default), `accent` (how the section is marked: crash on its first beat, swell
rising through the bar before it, or none), drum lines (kick, snare, hat, ohat, clap, rim,
shaker, tom, cowbell: a step a character, x a hit, o a soft one), `fill KIND PATTERN` (that
drum's pattern in the section's last bar) and `lead` bars of eighth notes (`A4`, `C#5`, `Bb4`;
`.` rest, `-` hold), or `lead rest`.
"""
import math
import os
import random
import re

import loudness
from synth import RATE, wave_value

HERE = os.path.dirname(os.path.abspath(__file__))
NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
QUALITY = {"": [0, 4, 7], "m": [0, 3, 7], "7": [0, 4, 7, 10], "m7": [0, 3, 7, 10],
           "maj7": [0, 4, 7, 11], "sus": [0, 5, 7], "dim": [0, 3, 6], "5": [0, 7]}


def midi(name):
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", name)
    if not m:
        raise ValueError(f"bad note {name}")
    k = NOTE[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)]
    return 12 * (int(m.group(3)) + 1) + k


def chord(sym):
    m = re.fullmatch(r"([A-G])([#b]?)(.*)", sym)
    root = NOTE[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)]
    return root, QUALITY[m.group(3)]


def freq(m):
    return 440.0 * 2 ** ((m - 69) / 12)


def parse(path):
    song = {"voices": {}, "sections": {}, "form": [], "kit": "tight", "echo": (3, 0.45, 0.5), "meter": 4}
    sec = None
    with open(path) as f:
        for raw in f:
            line = raw.rstrip()
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            key, _, rest = line.strip().partition(" ")
            rest = rest.strip()
            if key == "title":
                song["title"] = rest
            elif key == "bpm":
                song["bpm"] = float(rest)
            elif key == "meter":
                song["meter"] = int(rest)
            elif key == "voice":
                name, wave, duty, gain = rest.split()
                assert wave in INSTRUMENTS, (path, wave)
                song["voices"][name] = (wave, float(duty), float(gain))
            elif key == "kit":
                assert rest in KITS, (path, rest)
                song["kit"] = rest
            elif key == "echo":
                delay, feedback, amount = rest.split()
                song["echo"] = (int(delay), float(feedback), float(amount))
            elif key == "level":
                sec["level"] = float(rest)
            elif key == "form":
                song["form"] = rest.split()
            elif key == "section":
                name, bars = rest.split()
                sec = {"bars": int(bars), "lead": [], "pad": "off", "arp": "none", "bass": "root8", "level": 0.0,
                       "accent": "none", "drums": {}, "fill": {}}
                song["sections"][name] = sec
            elif key == "chords":
                sec["chords"] = rest.split()
            elif key in ("arp", "bass", "pad", "accent"):
                sec[key] = rest
            elif key in DRUMS:
                sec["drums"][key] = rest.replace(" ", "")
            elif key == "fill":
                kind, _, pattern = rest.partition(" ")
                assert kind in DRUMS, (path, kind)
                sec["fill"][kind] = pattern.replace(" ", "")
            elif key == "lead":
                if rest != "rest":
                    for bar in rest.strip("|").split("|"):
                        toks = bar.split()
                        assert len(toks) == 2 * song["meter"], (path, bar)
                        sec["lead"].append(toks)
            else:
                raise ValueError(f"{path}: unknown line {line!r}")
    steps = 4 * song["meter"]
    for name, s in song["sections"].items():
        assert len(s["chords"]) == s["bars"], (path, name)
        assert not s["lead"] or len(s["lead"]) == s["bars"], (path, name)
        assert s["accent"] in ("crash", "swell", "none"), (path, name)
        for k, pattern in list(s["drums"].items()) + list(s["fill"].items()):
            assert len(pattern) == steps and set(pattern) <= set("xo."), (path, name, k)
    for token in song["form"]:
        assert section_of(token)[0] in song["sections"], (path, token)
    return song


def section_of(token):
    """'B^2+' -> ('B', harmony, semitones up)."""
    m = re.fullmatch(r"([A-Za-z0-9]+?)((?:\^-?\d+)?)(\+?)", token)
    assert m, token
    return m.group(1), bool(m.group(3)), int(m.group(2)[1:] or 0)


# The drum sounds of a song. kick: (resting Hz, added Hz at the hit, how fast it falls, seconds,
# click); snare: (body Hz, seconds, noise brightness 0..1, body share); hat: (seconds, gain);
# tom: the high tom's Hz (a fill falls from it toward the floor tom).
KITS = {
    "tight": {"kick": (45, 120, 40, 0.16, 0.0), "snare": (190, 0.14, 0.5, 0.5), "hat": (0.035, 1.0), "tom": 130},
    # short and clicky, a bright crack of a snare: for the fast one
    "punchy": {"kick": (58, 190, 65, 0.11, 0.35), "snare": (230, 0.10, 0.8, 0.35), "hat": (0.022, 1.1),
               "tom": 170},
    # a long low boom and a dark, wide snare: for the heavy one
    "heavy": {"kick": (36, 95, 16, 0.38, 0.1), "snare": (150, 0.24, 0.3, 0.65), "hat": (0.06, 0.8), "tom": 95},
    # a drum machine: a long sub kick that glides down, a thin snare, crisp hats
    "electro": {"kick": (42, 110, 22, 0.34, 0.05), "snare": (210, 0.16, 0.7, 0.3), "hat": (0.028, 0.9),
                "tom": 150},
    # brushes and a felt beater: a soft thud, a hushed sweep of a snare
    "brush": {"kick": (52, 55, 25, 0.22, 0.0), "snare": (170, 0.26, 0.2, 0.12), "hat": (0.05, 0.55), "tom": 110},
    # dry and tight, a snappy high snare that carries ghost notes
    "funk": {"kick": (54, 140, 50, 0.13, 0.2), "snare": (260, 0.11, 0.9, 0.4), "hat": (0.02, 1.0), "tom": 140},
}
# every drum a score can write, at its gain; "o" in a pattern is a soft hit at 40 %
DRUMS = {"kick": 0.55, "snare": 0.33, "hat": 0.18, "ohat": 0.13, "clap": 0.34, "rim": 0.2, "shaker": 0.13,
         "tom": 0.42, "cowbell": 0.1}
SOFT = 0.4
# samples over which a drum's noise comes in: struck at full level it would click, and a hit on a
# song's first sample would jump at the loop's seam
ONSET = 22

INSTRUMENTS = ("square", "tri", "saw", "sine", "pwm", "organ", "bell", "epiano", "pluck", "fuzz", "brass")


def voice_sample(kind, phase, dt, t, duty, st):
    """One sample of an instrument at phase (its own state in st), t seconds into the note."""
    if kind == "pwm":  # a pulse whose width sweeps slowly: a shimmering, chorused edge
        return wave_value("square", phase, 0.5 + 0.3 * math.sin(2 * math.pi * 0.8 * t), dt)
    if kind == "organ":  # drawbars: the fundamental and three harmonics, steady as a pipe
        p = 2 * math.pi * phase
        return 0.6 * math.sin(p) + 0.3 * math.sin(2 * p) + 0.18 * math.sin(3 * p) + 0.1 * math.sin(4 * p)
    if kind == "bell":  # FM at a 3.5 ratio whose brightness dies away: glass, a music box
        st["m"] = (st.get("m", 0.0) + dt * 3.5) % 1.0
        depth = 2.0 * math.exp(-t * 7) + 0.25
        return math.sin(2 * math.pi * phase + depth * math.sin(2 * math.pi * st["m"]))
    if kind == "epiano":  # FM at 1:1, a soft bark at the attack mellowing to a sine
        depth = 1.3 * math.exp(-t * 8) + 0.15
        return math.sin(2 * math.pi * phase + depth * math.sin(2 * math.pi * phase))
    if kind in ("pluck", "brass"):
        f = dt * RATE
        if kind == "pluck":  # a saw through a low-pass that shuts fast after the pick: a clav
            cutoff = f * (1.2 + 12 * math.exp(-t * 22))
        else:  # the low-pass opens over the attack and half closes: a horn swelling
            cutoff = f * (1.5 + 5 * min(t / 0.07, 1.0) * (0.55 + 0.45 * math.exp(-t * 5)))
        k = 1 - math.exp(-2 * math.pi * min(cutoff, 16000) / RATE)
        st["y"] = st.get("y", 0.0) + k * (wave_value("saw", phase, 0, dt) - st.get("y", 0.0))
        return st["y"] * 1.5
    if kind == "fuzz":  # a saw and its octave driven into a rounded clip, then tamed: a snarl
        x = wave_value("saw", phase, 0, dt) + 0.5 * math.sin(4 * math.pi * phase)
        k = 1 - math.exp(-2 * math.pi * 4500 / RATE)
        st["y"] = st.get("y", 0.0) + k * (math.tanh(2.5 * x) - st.get("y", 0.0))
        return st["y"]
    return wave_value(kind, phase, duty, dt)


class Song:
    def __init__(self, score):
        self.score = score
        self.beats = score["meter"]
        self.steps, self.eighths = 4 * self.beats, 2 * self.beats
        self.bar_seconds = self.beats * 60.0 / score["bpm"]
        self.bars = sum(score["sections"][section_of(s)[0]]["bars"] for s in score["form"])
        self.length = int(round(self.bars * self.bar_seconds * RATE))
        self.buf = [0.0] * self.length
        self.echo = [0.0] * self.length
        self.kit = KITS[score["kit"]]
        self.level = 1.0  # the gain of the section being written

    def at(self, bar, step, per_bar):
        return int(round((bar + step / per_bar) * self.bar_seconds * RATE))

    def note(self, start, seconds, f, wave, duty, gain, attack=0.004, release=0.05, vib=0.0,
             decay=None, target=None, bend=0.0):
        """Adds one note into the loop buffer (wrapping past the end)."""
        buf = target if target is not None else self.buf
        total = int((seconds + release) * RATE)
        a = max(int(attack * RATE), 1)
        hold = int(seconds * RATE)
        r = max(int(release * RATE), 1)
        phase = 0.0
        L = self.length
        two_pi = 2 * math.pi
        st = {}
        for i in range(total):
            t = i / RATE
            ff = f * (1 + vib * math.sin(two_pi * 5.5 * t) * min(t / 0.25, 1)) * (1 + bend * math.exp(-t * 30))
            dt = ff / RATE
            phase = (phase + dt) % 1.0
            v = voice_sample(wave, phase, dt, t, duty, st)
            g = min(i / a, 1.0)
            if decay:
                g *= max(decay, math.exp(-t * 3.0))
            if i >= hold:
                g *= max(0.0, 1 - (i - hold) / r)
            buf[(start + i) % L] += v * g * gain * self.level

    def noise(self, start, seconds, gain, rnd, smooth=1.0, highpass=True, shape=3.0, attack=0.0):
        """A burst of noise (wrapping past the end): differenced for a hiss, low-passed by smooth."""
        total = int(seconds * RATE)
        a = int(attack * RATE)
        prev = lp = 0.0
        for i in range(total):
            nz = rnd.uniform(-1, 1)
            x = nz - prev if highpass else nz
            prev = nz
            lp += smooth * (x - lp)
            g = (i / a) ** 2 if i < a else (1 - (i - a) / max(total - a, 1)) ** shape * min(i / ONSET, 1.0)
            self.buf[(start + i) % self.length] += lp * g * gain

    def tone(self, start, seconds, f0, f1, gain, shape=2.0):
        """A sine gliding from f0 to f1 Hz over its length, dying away (toms, a cowbell's body)."""
        total = int(seconds * RATE)
        phase = 0.0
        for i in range(total):
            phase += (f1 + (f0 - f1) * math.exp(-i / RATE * 18)) / RATE
            self.buf[(start + i) % self.length] += math.sin(2 * math.pi * phase) * (1 - i / total) ** shape * gain

    def drum(self, start, kind, gain, rnd, step=0):
        L = self.length
        gain *= self.level
        if kind == "kick":
            rest, sweep, fall, seconds, click = self.kit["kick"]
            total = int(seconds * RATE)
            phase = 0.0
            for i in range(total):
                t = i / RATE
                phase += (rest + sweep * math.exp(-t * fall)) / RATE
                g = (1 - i / total) ** 2
                v = math.sin(2 * math.pi * phase)
                if click:  # a short noise tick on the beater's strike, eased in over half a millisecond
                    v += click * rnd.uniform(-1, 1) * math.exp(-t * 900) * min(i / ONSET, 1.0)
                self.buf[(start + i) % L] += v * g * gain
        elif kind == "snare":
            body, seconds, bright, share = self.kit["snare"]
            total = int(seconds * RATE)
            lp = 0.0
            k = 0.25 + 0.7 * bright
            for i in range(total):
                t = i / RATE
                nz = rnd.uniform(-1, 1)
                lp += k * (nz - lp)
                tone = math.sin(2 * math.pi * body * t) * math.exp(-t * 30)
                g = (1 - i / total) ** 2.5 * min(i / ONSET, 1.0)
                self.buf[(start + i) % L] += (lp * (1.3 - share) + tone * share) * g * gain
        elif kind == "crash":
            self.noise(start, 0.9, gain, rnd, smooth=0.6)
        elif kind == "clap":  # three hands a hair apart, then the room
            for j in range(3):
                self.noise(start + int(j * 0.009 * RATE), 0.012, gain * 0.8, rnd, smooth=0.45, shape=1)
            self.noise(start + int(0.027 * RATE), 0.13, gain, rnd, smooth=0.45, shape=2.5)
        elif kind == "rim":  # a stick across the rim: a hard, hollow click
            self.tone(start, 0.035, 1900, 1700, gain * 0.8, shape=3)
            self.noise(start, 0.012, gain * 0.6, rnd, smooth=0.9)
        elif kind == "shaker":  # a grainy swish that leans in
            self.noise(start, 0.07, gain, rnd, smooth=0.7, attack=0.025, shape=2)
        elif kind == "ohat":
            self.noise(start, self.kit["hat"][0] * 6, gain * self.kit["hat"][1] * 0.5, rnd, shape=2)
        elif kind == "tom":  # the later in the bar, the lower: a fill runs down the toms
            f = self.kit["tom"] * (1.3 - 0.6 * step / self.steps)
            self.tone(start, 0.28, f * 1.6, f, gain)
        elif kind == "cowbell":
            for f in (562, 845):
                self.tone(start, 0.16, f, f, gain * 0.7, shape=3)
        else:
            seconds, hat_gain = self.kit["hat"]
            self.noise(start, seconds, gain * hat_gain * 0.5, rnd)

    def swell(self, start, seconds, gain, rnd):
        """Noise rising into the next section, brightening as it comes: a lead-in, not a hit."""
        total = int(seconds * RATE)
        prev = lp = 0.0
        for i in range(total):
            u = i / total
            nz = rnd.uniform(-1, 1)
            lp += (0.08 + 0.5 * u) * ((nz - prev) - lp)
            prev = nz
            g = u ** 3 * (1 - max(0.0, u - 0.96) / 0.04)
            self.buf[(start + i) % self.length] += lp * g * gain * self.level

    def render(self):
        sc = self.score
        rnd = random.Random(sc["title"])
        bar = 0
        v = sc["voices"]
        for token in sc["form"]:
            # "A+" plays section A again with a second voice a chord tone below the lead
            name, harmony, up = section_of(token)
            s = sc["sections"][name]
            self.level = 10 ** (s["level"] / 20)
            if s["accent"] == "crash":
                self.drum(self.at(bar, 0, 1), "crash", 0.22, rnd)
            elif s["accent"] == "swell":
                self.swell(self.at(bar - 1, 0, 1), self.bar_seconds, 0.5, rnd)
            for b in range(s["bars"]):
                root, ivs = chord(s["chords"][b])
                root += up
                self.bass(bar, root, ivs, s["bass"], v["bass"])
                self.arp(bar, root, ivs, s["arp"], v["arp"])
                if s["pad"] == "on" and v["pad"][2] > 0:
                    for k in ivs[:3]:
                        self.note(self.at(bar, 0, 1), self.bar_seconds * 0.98, freq(48 + 12 + (root + k) % 12),
                                  v["pad"][0], v["pad"][1], v["pad"][2], attack=0.3, release=0.3, vib=0.004)
                last = b == s["bars"] - 1
                for kind, gain in DRUMS.items():
                    pattern = s["drums"].get(kind, "")
                    if last:  # a fill leads into the next section
                        pattern = s["fill"].get(kind, pattern)
                    for i, ch in enumerate(pattern):
                        if ch != ".":
                            self.drum(self.at(bar, i, self.steps), kind, gain * (SOFT if ch == "o" else 1), rnd, i)
                if s["lead"]:
                    toks = s["lead"][b] if not up else [self.shift(t, up) for t in s["lead"][b]]
                    self.lead(bar, toks, v["lead"])
                    if harmony:
                        self.harmony(bar, toks, root, ivs, v["arp"])
                bar += 1
        self.apply_echo()
        return self.buf

    @staticmethod
    def shift(tok, up):
        """A lead token moved up by some semitones (rests and holds stay)."""
        if tok in (".", "-"):
            return tok
        m = midi(tok) + up
        names = ["C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"]
        return f"{names[m % 12]}{m // 12 - 1}"

    def notes_of(self, toks):
        """(eighth, note name, length in eighths) of each note of a bar of lead tokens."""
        i = 0
        while i < self.eighths:
            if toks[i] in (".", "-"):
                i += 1
                continue
            length = 1
            while i + length < self.eighths and toks[i + length] == "-":
                length += 1
            yield i, toks[i], length
            i += length

    def lead(self, bar, toks, voice):
        wave, duty, gain = voice
        eighth = self.bar_seconds / self.eighths
        for i, t, length in self.notes_of(toks):
            start = self.at(bar, i, self.eighths)
            f = freq(midi(t))
            self.note(start, eighth * length * 0.92, f, wave, duty, gain * 0.65, attack=0.006, release=0.06,
                      vib=0.006 if length > 1 else 0.0, decay=0.55)
            # a second voice a few cents sharp thickens the lead
            self.note(start, eighth * length * 0.92, f * 1.004, wave, duty, gain * 0.45, attack=0.006,
                      release=0.06, vib=0.006 if length > 1 else 0.0, decay=0.55)
            # the same note, quieter, into the echo line
            self.note(start, eighth * length * 0.92, f, wave, duty, gain * 0.5, attack=0.006,
                      release=0.06, decay=0.55, target=self.echo)

    def harmony(self, bar, toks, root, ivs, voice):
        """The lead's rhythm on the nearest chord tone at least a tone below each note."""
        wave, duty, gain = voice
        pcs = {(root + k) % 12 for k in ivs}
        eighth = self.bar_seconds / self.eighths
        for i, t, length in self.notes_of(toks):
            m = midi(t) - 3
            while m % 12 not in pcs:
                m -= 1
            self.note(self.at(bar, i, self.eighths), eighth * length * 0.9, freq(m), wave, duty, gain * 1.4,
                      attack=0.01, release=0.06, decay=0.5)

    def bass(self, bar, root, ivs, style, voice):
        wave, duty, gain = voice
        base = 36 + root % 12
        fifth = base + 7
        sixteenth = self.bar_seconds / self.steps
        n, half = self.steps, self.steps // 2
        if style == "root8":
            hits = [(i * 2, base, 1.7) for i in range(self.eighths)]
        elif style == "pump":
            hits = [(i * 2, base + (12 if i % 2 else 0), 1.7) for i in range(self.eighths)]
        elif style == "half":
            hits = [(0, base, half - 0.5), (half, fifth, half - 0.5)]
        elif style == "synco":
            hits = [(0, base, 2.5), (3, base + 12, 1.5), (6, base, 1.5), (8, fifth, 1.7),
                    (11, base + 12, 1.5), (14, base + 10, 1.5)]
        elif style == "gallop":
            hits = [(b * 4 + o, base + (12 if b % 2 and o else 0), 0.9) for b in range(4) for o in (0, 2, 3)]
        elif style == "drone":  # one long low note a bar, the octave under it sounding too
            hits = [(0, base, n - 0.5), (0, base - 12, n - 0.5)]
        elif style == "waltz":  # the root held over the first two beats, the fifth on the third
            hits = [(0, base, 7.5), (8, fifth - 12, 3.5)]
        elif style == "walk":  # a walking line: root, third, fifth, then a step toward the next bar
            hits = [(b * 4, base + k, 3.2) for b, k in enumerate((0, ivs[1], 7, 10 if ivs[1] == 3 else 9))]
        else:
            hits = []
        assert all(step < n for step, _, _ in hits), (style, self.beats)
        for step, m, dur in hits:
            self.note(self.at(bar, step, n), sixteenth * dur, freq(m), wave, duty, gain, attack=0.004,
                      release=0.03, bend=0.02)
            if wave != "sine":  # a sine sub under every bass note keeps the low end round
                self.note(self.at(bar, step, n), sixteenth * dur, freq(m), "sine", 0, gain * 0.5,
                          attack=0.004, release=0.03)

    def arp(self, bar, root, ivs, style, voice):
        wave, duty, gain = voice
        tones = [60 + root % 12 + k for k in ivs]
        tones = tones + [t + 12 for t in tones]
        n, e = self.steps, self.eighths
        if style == "up16":
            steps, per = [(i, tones[i % len(tones)]) for i in range(n)], n
        elif style == "up8":
            steps, per = [(i, tones[i % len(tones)]) for i in range(e)], e
        elif style == "broken":
            pat = [0, 2, 1, 3, 0, 2, 1, 2]
            steps, per = [(i, tones[pat[i % 8] % len(tones)]) for i in range(e)], e
        elif style == "gallop":  # an eighth and two sixteenths a beat, falling through the chord
            down = tones[::-1]
            steps, per = [(b * 4 + o, down[(b * 3 + j) % len(down)]) for b in range(self.beats)
                          for j, o in enumerate((0, 2, 3))], n
        elif style == "pedal16":  # the low root between every chord tone going up
            up = tones[1:]
            steps, per = [(i, tones[0] if i % 2 == 0 else up[(i // 2) % len(up)]) for i in range(n)], n
        elif style == "triplet":  # eighth-note triplets rolling down from the top
            down = tones[::-1]
            steps, per = [(i, down[i % len(down)] - 12) for i in range(3 * self.beats)], 3 * self.beats
        elif style == "harp":  # eighths up through two octaves and back, the top one ringing
            ring = tones + tones[-2:0:-1]
            steps, per = [(i, ring[i % len(ring)]) for i in range(e)], e
        elif style in ("stab", "waltz"):
            # stab: the whole chord, short, on the off-beats; waltz: on every beat but the first
            beats = range(self.beats) if style == "stab" else range(1, self.beats)
            dur = self.bar_seconds / n
            for i in [b * 4 + (2 if style == "stab" else 0) for b in beats]:
                for m in tones[:len(ivs)]:
                    self.note(self.at(bar, i, n), dur * (0.8 if style == "stab" else 2.5), freq(m), wave, duty,
                              gain * 0.6, attack=0.002, release=0.04, decay=0.25)
            return
        else:
            return
        dur = self.bar_seconds / per
        for i, m in steps:
            self.note(self.at(bar, i, per), dur * (1.6 if style == "harp" else 0.7), freq(m), wave, duty, gain,
                      attack=0.003, release=0.03, decay=0.3)

    def apply_echo(self):
        """A feedback echo (a dotted eighth unless the score says otherwise), run round the loop
        twice so it wraps cleanly."""
        L = self.length
        steps, feedback, amount = self.score["echo"]
        delay = int(self.bar_seconds / 16 * steps * RATE)
        line = [0.0] * L
        for _ in range(2):
            for i in range(L):
                j = i - delay
                line[i] = (line[j] if j >= 0 else line[j + L]) * feedback + self.echo[(i - delay) % L] * 0.55
        # gentle low-pass on the echo so it sits behind the dry lead, also wrapped
        y = 0.0
        out = [0.0] * L
        for _ in range(2):
            for i in range(L):
                y += 0.25 * (line[i] - y)
                out[i] = y
        for i in range(L):
            self.buf[i] += out[i] * amount


# every song is mastered to one integrated loudness, well under the effects
SONG_LUFS = -26.0


def render_song(path):
    song = Song(parse(path))
    buf = loudness.highpass(song.render(), 20.0, loop=True)
    buf = loudness.to_loudness(buf, SONG_LUFS, loudness.integrated, os.path.basename(path))
    return buf, song.length / RATE

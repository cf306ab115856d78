"""Renders the note-level scores in scores/ into seamlessly looping songs.

Every note is written into a buffer of exactly the song's length at (start mod length), so a
note's tail that runs past the end sounds again at the start; the echo runs over the loop
twice and the second pass is kept. The last sample therefore flows into the first.

Score format (scores/song*.txt): `title`, `bpm`, `voice NAME WAVE DUTY GAIN` for lead, arp,
bass and pad, optionally `kit` (the drum sounds: tight, punchy, heavy) and `echo DELAY
FEEDBACK MIX` (the lead's echo: delay in sixteenths), `form` (section names in play order;
"A+" repeats A with a harmony voice), then per `section NAME BARS`: `chords` (one a bar), `arp`
(up16, up8, broken, gallop, pedal16, triplet, stab, none), `bass` (root8, pump, half, synco,
gallop, drone), `pad on`, `level` (the section's level in dB, 0 by default), drum lines
`kick`/`snare`/`hat` (16 steps, x = hit; the last bar of a section with a snare becomes a fill)
and `lead` bars of eight eighth notes (`A4`, `C#5`, `Bb4`; `.` rest, `-` hold), or `lead rest`.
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
    song = {"voices": {}, "sections": {}, "form": [], "kit": "tight", "echo": (3, 0.45, 0.5)}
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
            elif key == "voice":
                name, wave, duty, gain = rest.split()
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
                sec = {"bars": int(bars), "lead": [], "pad": "off", "arp": "none", "bass": "root8", "level": 0.0}
                song["sections"][name] = sec
            elif key == "chords":
                sec["chords"] = rest.split()
            elif key in ("arp", "bass", "pad"):
                sec[key] = rest
            elif key in ("kick", "snare", "hat"):
                sec[key] = rest.replace(" ", "")
            elif key == "lead":
                if rest != "rest":
                    for bar in rest.strip("|").split("|"):
                        toks = bar.split()
                        assert len(toks) == 8, (path, bar)
                        sec["lead"].append(toks)
            else:
                raise ValueError(f"{path}: unknown line {line!r}")
    for name, s in song["sections"].items():
        assert len(s["chords"]) == s["bars"], (path, name)
        assert not s["lead"] or len(s["lead"]) == s["bars"], (path, name)
        for k in ("kick", "snare", "hat"):
            assert len(s.get(k, "." * 16)) == 16, (path, name, k)
    return song


# The drum sounds of a song. kick: (resting Hz, added Hz at the hit, how fast it falls, seconds,
# click); snare: (body Hz, seconds, noise brightness 0..1, body share); hat: (seconds, gain).
KITS = {
    "tight": {"kick": (45, 120, 40, 0.16, 0.0), "snare": (190, 0.14, 0.5, 0.5), "hat": (0.035, 1.0)},
    # short and clicky, a bright crack of a snare: for the fast one
    "punchy": {"kick": (58, 190, 65, 0.11, 0.35), "snare": (230, 0.10, 0.8, 0.35), "hat": (0.022, 1.1)},
    # a long low boom and a dark, wide snare: for the heavy one
    "heavy": {"kick": (36, 95, 16, 0.38, 0.1), "snare": (150, 0.24, 0.3, 0.65), "hat": (0.06, 0.8)},
}


class Song:
    def __init__(self, score):
        self.score = score
        self.bar_seconds = 4 * 60.0 / score["bpm"]
        self.bars = sum(score["sections"][s.rstrip("+")]["bars"] for s in score["form"])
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
        for i in range(total):
            t = i / RATE
            ff = f * (1 + vib * math.sin(two_pi * 5.5 * t) * min(t / 0.25, 1)) * (1 + bend * math.exp(-t * 30))
            dt = ff / RATE
            phase = (phase + dt) % 1.0
            v = wave_value(wave, phase, duty, dt)
            g = min(i / a, 1.0)
            if decay:
                g *= max(decay, math.exp(-t * 3.0))
            if i >= hold:
                g *= max(0.0, 1 - (i - hold) / r)
            buf[(start + i) % L] += v * g * gain * self.level

    def drum(self, start, kind, gain, rnd):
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
                if click:  # a short noise tick on the beater's strike
                    v += click * rnd.uniform(-1, 1) * math.exp(-t * 900)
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
                g = (1 - i / total) ** 2.5
                self.buf[(start + i) % L] += (lp * (1.3 - share) + tone * share) * g * gain
        elif kind == "crash":
            total = int(0.9 * RATE)
            prev = lp = 0.0
            for i in range(total):
                nz = rnd.uniform(-1, 1)
                hp = nz - prev
                prev = nz
                lp += 0.6 * (hp - lp)
                g = (1 - i / total) ** 3
                self.buf[(start + i) % L] += lp * g * gain
        else:
            seconds, hat_gain = self.kit["hat"]
            gain *= hat_gain
            total = int(seconds * RATE)
            prev = 0.0
            for i in range(total):
                nz = rnd.uniform(-1, 1)
                hp = nz - prev
                prev = nz
                g = (1 - i / total) ** 3
                self.buf[(start + i) % L] += hp * 0.5 * g * gain

    def render(self):
        sc = self.score
        rnd = random.Random(sc["title"])
        bar = 0
        step16 = self.bar_seconds / 16
        v = sc["voices"]
        for token in sc["form"]:
            # "A+" plays section A again with a second voice a chord tone below the lead
            s = sc["sections"][token.rstrip("+")]
            harmony = token.endswith("+")
            self.level = 10 ** (s["level"] / 20)
            for b in range(s["bars"]):
                root, ivs = chord(s["chords"][b])
                self.bass(bar, root, ivs, s["bass"], v["bass"])
                self.arp(bar, root, ivs, s["arp"], v["arp"])
                if s["pad"] == "on" and v["pad"][2] > 0:
                    for k in ivs[:3]:
                        self.note(self.at(bar, 0, 1), self.bar_seconds * 0.98, freq(48 + 12 + (root + k) % 12),
                                  "tri", 0, v["pad"][2], attack=0.3, release=0.3, vib=0.004)
                last = b == s["bars"] - 1
                busy = "x" in s.get("snare", "")
                if b == 0 and busy:
                    self.drum(self.at(bar, 0, 16), "crash", 0.22, rnd)
                for kind, gain in (("kick", 0.55), ("snare", 0.33), ("hat", 0.18)):
                    pattern = s.get(kind, "." * 16)
                    if last and busy:  # a fill leads into the next section
                        pattern = {"kick": pattern[:12] + "x...", "snare": pattern[:12] + ".xxx",
                                   "hat": pattern[:12] + "...."}[kind]
                    for i, ch in enumerate(pattern):
                        if ch == "x":
                            g = gain * (0.6 + 0.1 * (i - 12)) if last and busy and kind == "snare" and i > 12 else gain
                            self.drum(self.at(bar, i, 16), kind, g, rnd)
                if s["lead"]:
                    self.lead(bar, s["lead"][b], v["lead"])
                    if harmony:
                        self.harmony(bar, s["lead"][b], root, ivs, v["arp"])
                bar += 1
        self.apply_echo()
        return self.buf

    @staticmethod
    def notes_of(toks):
        """(eighth, note name, length in eighths) of each note of a bar of lead tokens."""
        i = 0
        while i < 8:
            if toks[i] in (".", "-"):
                i += 1
                continue
            length = 1
            while i + length < 8 and toks[i + length] == "-":
                length += 1
            yield i, toks[i], length
            i += length

    def lead(self, bar, toks, voice):
        wave, duty, gain = voice
        eighth = self.bar_seconds / 8
        for i, t, length in self.notes_of(toks):
            start = self.at(bar, i, 8)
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
        eighth = self.bar_seconds / 8
        for i, t, length in self.notes_of(toks):
            m = midi(t) - 3
            while m % 12 not in pcs:
                m -= 1
            self.note(self.at(bar, i, 8), eighth * length * 0.9, freq(m), wave, duty, gain * 1.4,
                      attack=0.01, release=0.06, decay=0.5)

    def bass(self, bar, root, ivs, style, voice):
        wave, duty, gain = voice
        base = 36 + root % 12
        fifth = base + 7
        sixteenth = self.bar_seconds / 16
        if style == "root8":
            hits = [(i * 2, base, 1.7) for i in range(8)]
        elif style == "pump":
            hits = [(i * 2, base + (12 if i % 2 else 0), 1.7) for i in range(8)]
        elif style == "half":
            hits = [(0, base, 7.5), (8, fifth, 7.5)]
        elif style == "synco":
            hits = [(0, base, 2.5), (3, base + 12, 1.5), (6, base, 1.5), (8, fifth, 1.7),
                    (11, base + 12, 1.5), (14, base + 10, 1.5)]
        elif style == "gallop":
            hits = [(b * 4 + o, base + (12 if b % 2 and o else 0), 0.9) for b in range(4) for o in (0, 2, 3)]
        elif style == "drone":  # one long low note a bar, the octave under it sounding too
            hits = [(0, base, 15.5), (0, base - 12, 15.5)]
        else:
            hits = []
        for step, m, dur in hits:
            self.note(self.at(bar, step, 16), sixteenth * dur, freq(m), wave, duty, gain, attack=0.004,
                      release=0.03, bend=0.02)
            if wave != "sine":  # a sine sub under every bass note keeps the low end round
                self.note(self.at(bar, step, 16), sixteenth * dur, freq(m), "sine", 0, gain * 0.5,
                          attack=0.004, release=0.03)

    def arp(self, bar, root, ivs, style, voice):
        wave, duty, gain = voice
        tones = [60 + root % 12 + k for k in ivs]
        tones = tones + [t + 12 for t in tones]
        if style == "up16":
            steps, per = [(i, tones[i % len(tones)]) for i in range(16)], 16
        elif style == "up8":
            steps, per = [(i, tones[i % len(tones)]) for i in range(8)], 8
        elif style == "broken":
            pat = [0, 2, 1, 3, 0, 2, 1, 2]
            steps, per = [(i, tones[pat[i] % len(tones)]) for i in range(8)], 8
        elif style == "gallop":  # an eighth and two sixteenths a beat, falling through the chord
            down = tones[::-1]
            steps, per = [(b * 4 + o, down[(b * 3 + j) % len(down)]) for b in range(4)
                          for j, o in enumerate((0, 2, 3))], 16
        elif style == "pedal16":  # the low root between every chord tone going up
            up = tones[1:]
            steps, per = [(i, tones[0] if i % 2 == 0 else up[(i // 2) % len(up)]) for i in range(16)], 16
        elif style == "triplet":  # eighth-note triplets rolling down from the top
            down = tones[::-1]
            steps, per = [(i, down[i % len(down)] - 12) for i in range(12)], 12
        elif style == "stab":  # the whole chord, short, on the off-beats
            dur = self.bar_seconds / 16
            for i in (2, 6, 10, 14):
                for m in tones[:len(ivs)]:
                    self.note(self.at(bar, i, 16), dur * 0.8, freq(m), wave, duty, gain * 0.6, attack=0.002,
                              release=0.04, decay=0.25)
            return
        else:
            return
        dur = self.bar_seconds / per
        for i, m in steps:
            self.note(self.at(bar, i, per), dur * 0.7, freq(m), wave, duty, gain, attack=0.003,
                      release=0.03, decay=0.3)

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

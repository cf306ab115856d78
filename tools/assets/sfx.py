"""Every sound effect of the game, each a short recipe over synth.py."""
import math
import random

from synth import (concat, env, highpass, lowpass, mix, n, osc, semitone, white)


def tone(kind, f, dur, **kw):
    duty = kw.pop("duty", 0.5)
    return env(osc(kind, f, dur, duty=duty), **kw)


def blip():
    """A page turn: a soft papery flick that rises, with a small wooden tick under it."""
    d = 0.07
    flick = lowpass(highpass(white(d, 21), 1800), lambda t: 4000 + 60000 * t)
    g = lambda i: math.sin(math.pi * min(i / n(d), 1.0)) ** 1.5
    flick = [v * g(i) for i, v in enumerate(flick)]
    tick = tone("tri", lambda t: 420 + 1800 * t, 0.03, attack=0.001, curve=2.5)
    return mix((flick, 1.2), (tick, 0.5, 0.012))


def boomerang():
    woosh = lowpass(white(0.32, 1), lambda t: 500 + 2500 * math.sin(math.pi * t / 0.32))
    whirl = osc("tri", lambda t: 300 + 120 * math.sin(2 * math.pi * 18 * t), 0.32)
    g = lambda i: math.sin(math.pi * i / n(0.32))
    return [(a * 1.4 + b * 0.35) * g(i) for i, (a, b) in enumerate(zip(woosh, whirl))]


def bounce():
    return mix((tone("square", lambda t: 700 - 900 * t, 0.06, duty=0.5, curve=3), 0.5),
               (tone("sine", 350, 0.06, curve=2), 0.4))


def bump():
    thump = tone("sine", lambda t: 180 - 400 * t, 0.12, curve=2)
    ding = tone("tri", 1320, 0.18, curve=3)
    return mix((thump, 0.8), (ding, 0.35, 0.01))


def bumper():
    body = tone("sine", lambda t: 520 * (1 - 0.35 * min(t / 0.12, 1)), 0.2, curve=2.5)
    bite = tone("square", lambda t: 1040 * (1 - 0.3 * min(t / 0.05, 1)), 0.06, duty=0.3, curve=3)
    return mix((body, 0.7), (bite, 0.3))


def burn():
    crackle = highpass(white(0.24, 2), 2500)
    pops = osc("noise", 900, 0.24, seed=3)
    s = [a * 0.7 + b * 0.3 for a, b in zip(crackle, pops)]
    return env(s, attack=0.004, curve=1.8)


def buzzer():
    one = tone("square", 110, 0.13, duty=0.4, attack=0.004, curve=0.6)
    two = tone("saw", 116, 0.13, attack=0.004, curve=0.6)
    buzz = [a * 0.6 + b * 0.4 for a, b in zip(one, two)]
    return concat(buzz, [0.0] * n(0.04), buzz)


def charge_laser():
    """An eye charging: a rising whine that swells in smoothly, wavers a little, and lets go
    with a short release, so it can come back every few seconds without grating."""
    d = 0.9
    f = lambda t: 240 * 2 ** (2.0 * t / d) * (1 + 0.01 * math.sin(2 * math.pi * 30 * t))
    whine = mix((osc("tri", f, d), 0.7), (osc("saw", lambda t: f(t) * 1.003, d), 0.3))
    whine = lowpass(whine, lambda t: 700 + 2200 * t / d)
    total, release = n(d), n(0.08)
    out = []
    for i, v in enumerate(whine):
        t = i / total
        swell = math.sin(0.5 * math.pi * min(t / 0.45, 1.0)) ** 2  # an S-shaped swell, no edge
        trem = 0.88 + 0.12 * math.sin(2 * math.pi * (5 + 5 * t) * i / 44100)
        tail = min(1.0, (total - i) / release)
        out.append(v * swell * trem * math.sin(0.5 * math.pi * tail))
    return out


def clink():
    parts = [(tone("sine", f, 0.16, decay=d), g) for f, d, g in
             ((2200, 0.05, 0.5), (3470, 0.035, 0.35), (5130, 0.02, 0.25))]
    return mix(*parts)


def critical():
    out = []
    for i in range(4):
        f = 988 if i % 2 == 0 else 740
        out += tone("square", f, 0.11, duty=0.5, attack=0.003, curve=0.5)
        out += [0.0] * n(0.02)
    return lowpass(out, 3000)


def explosion():
    """A ship blows up: a short noise crack, a mid-range body and a long low tail."""
    d = 0.9
    crack = env(highpass(white(0.03, 4), 2500), attack=0.0005, curve=3)
    body = lowpass(highpass(white(0.3, 5), 250), lambda t: 2200 * math.exp(-t * 8) + 500)
    body = env(body, attack=0.002, decay=0.09)
    thump = tone("sine", lambda t: 110 * math.exp(-t * 6) + 42, 0.45, attack=0.002, decay=0.16)
    tail = lowpass(lowpass(white(d, 6), lambda t: 420 * math.exp(-t * 2.5) + 90), 300)
    tail = env(tail, attack=0.01, decay=0.35)
    grit = env(lowpass(osc("noise", lambda t: 900 * math.exp(-t * 3) + 60, d, seed=7), 900), decay=0.25)
    s = mix((crack, 0.7), (body, 1.2), (thump, 0.9, 0.004), (tail, 3.0), (grit, 0.35))
    return [math.tanh(1.8 * v) for v in s]  # driven hard, as a blast is: the peaks round off


def fireball():
    roar = lowpass(white(0.38, 6), lambda t: 300 + 2200 * t)
    whoosh = osc("noise", lambda t: 200 + 900 * t, 0.38, seed=7)
    s = [a * 1.2 + b * 0.3 for a, b in zip(roar, whoosh)]
    return env(s, attack=0.03, curve=1.5)


def game_over():
    notes = [(72, 0.16), (67, 0.16), (63, 0.16), (60, 0.16), (55, 0.5)]
    out = []
    for k, d in notes:
        f = semitone(261.63, k - 60)
        a = tone("square", f, d, duty=0.25, attack=0.005, curve=1.2)
        b = tone("tri", f / 2, d, attack=0.005, curve=1.2)
        out += [x * 0.5 + y * 0.5 for x, y in zip(a, b)]
    vib = osc("sine", 5, len(out) / 44100)
    return [v * (1 - 0.15 * (1 + w) * (i > len(out) - n(0.5))) for i, (v, w) in enumerate(zip(out, vib))]


def glass():
    """A glass piece shatters: a bright crash, then a spray of tiny shards falling apart."""
    d = 0.41
    crash = env(highpass(white(0.12, 8), 1500), attack=0.0005, decay=0.03)
    rnd = random.Random(81)
    shards = []
    for k in range(34):
        at = 0.005 + 0.33 * (rnd.random() ** 1.8)  # thick at first, then a few stragglers
        length = rnd.uniform(0.006, 0.025)
        f = rnd.uniform(2800, 9000)
        ping = mix((tone("sine", f, length, attack=0.0005, curve=2), 0.6),
                   (tone("sine", f * rnd.uniform(1.37, 1.61), length, attack=0.0005, curve=3), 0.4))
        grain = env(highpass(white(length, 100 + k), 3500), attack=0.0005, curve=2)
        shards.append((mix((ping, 0.7), (grain, 0.6)), rnd.uniform(0.25, 0.6) * (1 - at / d) ** 0.7, at))
    out = mix((crash, 0.9), *shards)
    return out[:n(d)] + [0.0] * max(0, n(d) - len(out))


def highscore():
    out = []
    for k in (60, 64, 67, 72, 76, 79):
        f = semitone(261.63, k - 60)
        out += [a * 0.5 + b * 0.3 for a, b in zip(tone("square", f, 0.09, duty=0.25, curve=0.8),
                                                   tone("sine", 2 * f, 0.09, curve=1))]
    last = semitone(261.63, 84 - 60)
    trill = osc("square", lambda t: last * (1 + 0.03 * math.sin(2 * math.pi * 12 * t)), 0.5, duty=0.25)
    out += env(trill, attack=0.005, curve=1.5)
    return [v * 0.8 for v in out]


def iceball():
    parts = []
    for i, k in enumerate((88, 95, 91, 100)):
        f = semitone(261.63, k - 60)
        parts.append((tone("sine", f, 0.22, decay=0.06), 0.5, 0.04 * i))
    air = env(highpass(white(0.3, 9), 5000), attack=0.02, curve=2)
    return mix(*parts, (air, 0.3))


def laser():
    return mix((tone("square", lambda t: 1500 * math.exp(-t * 14) + 180, 0.18, duty=0.3, curve=1.5), 0.6),
               (tone("saw", lambda t: 1510 * math.exp(-t * 14) + 182, 0.18, curve=1.5), 0.25))


def paddle():
    """Ball off the paddle: a round, rubbery knock that drops a little in pitch."""
    body = lowpass(tone("square", lambda t: 560 - 900 * t, 0.09, attack=0.001, curve=1.6), 2200)
    knock = tone("sine", lambda t: 280 - 500 * t, 0.09, attack=0.001, curve=1.4)
    return mix((body, 0.7), (knock, 0.5))


def paddle_hurt():
    """The paddle is hit: a short harsh crunch, noisy and distorted, dropping fast."""
    buzz = osc("square", lambda t: 170 * math.exp(-t * 5) + 50, 0.3, duty=0.5)
    buzz = [math.tanh(3 * v) for v in lowpass(buzz, 2500)]
    crunch = lowpass(osc("noise", lambda t: 4000 * math.exp(-t * 9) + 400, 0.3, seed=10), 5000)
    s = mix((buzz, 0.5), (crunch, 0.8))
    return env(s, attack=0.001, curve=2.2)


def parry():
    ring = mix((tone("sine", 1568, 0.4, decay=0.12), 0.5), (tone("sine", 2349, 0.4, decay=0.08), 0.35),
               (tone("sine", 3136, 0.3, decay=0.05), 0.2))
    hit = env(highpass(white(0.05, 11), 2000), curve=2)
    sweep = tone("square", lambda t: 600 + 6000 * t, 0.08, duty=0.25, curve=2)
    return mix((ring, 1.0), (hit, 0.5), (sweep, 0.15))


def powerup():
    out = []
    for i, k in enumerate((67, 71, 74, 79, 83, 86)):
        f = semitone(261.63, k - 60)
        out += tone("square", f, 0.055, duty=0.5 - 0.05 * i, attack=0.002, curve=0.6)
    tail = tone("tri", semitone(261.63, 91 - 60), 0.2, curve=2)
    return concat([v * 0.6 for v in out], tail)


def purchase():
    a = tone("square", semitone(261.63, 83 - 60), 0.08, duty=0.25, curve=0.5)
    b = tone("square", semitone(261.63, 88 - 60), 0.3, duty=0.25, decay=0.09)
    shine = env(highpass(white(0.3, 12), 6000), attack=0.01, curve=3)
    return mix((concat(a, b), 0.55), (shine, 0.2, 0.08))


def select():
    """A menu press: one bright, firm click of a pulse, pitched and dry."""
    return mix((lowpass(tone("square", 1175, 0.05, duty=0.5, attack=0.001, curve=1.3), 6000), 0.8),
               (tone("sine", 2350, 0.02, attack=0.001, curve=2), 0.25))


def slow_down():
    """Slow motion starts: a smooth chord gliding down like a tape winding to a stop, its
    wobble slowing with it."""
    d = 0.7
    glide = lambda t: 2 ** (-2.0 * (t / d) ** 0.7)
    wob = lambda t: 1 + 0.012 * math.sin(2 * math.pi * (9 - 7 * t / d) * t)
    parts = [(osc("tri", lambda t, r=r: 660 * r * glide(t) * wob(t), d), g) for r, g in
             ((1.0, 0.6), (1.5, 0.35), (2.0, 0.2))]
    s = lowpass(mix(*parts), lambda t: 3000 - 2500 * t / d)
    return env(s, attack=0.02, curve=0.9)


def speed_up():
    """Slow motion ends: the same chord winding back up to speed."""
    d = 0.6
    glide = lambda t: 2 ** (2.0 * (t / d) ** 1.4 - 2.0)
    parts = [(osc("tri", lambda t, r=r: 660 * r * glide(t), d), g) for r, g in
             ((1.0, 0.6), (1.5, 0.35), (2.0, 0.2))]
    s = lowpass(mix(*parts), lambda t: 600 + 2500 * t / d)
    return env(s, attack=0.03, curve=0.8)


def squash():
    """A glued ball is let go: a bright, dry elastic pop that springs upward."""
    pop = tone("sine", lambda t: 380 + 2200 * min(t / 0.05, 1) ** 0.6, 0.12, attack=0.001, curve=1.8)
    twang = tone("tri", lambda t: 1100 * (1 + 0.06 * math.sin(2 * math.pi * 28 * t)), 0.1, attack=0.002, curve=2)
    return mix((pop, 0.75), (twang, 0.3, 0.02))


def squish():
    """Glue catches a ball: a low, wet splat that sinks."""
    blob = tone("sine", lambda t: 260 * math.exp(-t * 9) + 70, 0.16, attack=0.002, curve=1.6)
    wet = env(lowpass(white(0.16, 14), lambda t: 1600 * math.exp(-t * 18) + 250), attack=0.002, curve=1.5)
    return mix((blob, 0.8), (wet, 1.2))


SOUNDS = {
    "snd_blip": blip, "snd_boomerang": boomerang, "snd_bounce": bounce, "snd_bump": bump,
    "snd_bumper": bumper, "snd_burn": burn, "snd_buzzer": buzzer, "snd_charge_laser": charge_laser,
    "snd_clink": clink, "snd_critical": critical, "snd_explosion": explosion, "snd_fireball": fireball,
    "snd_game_over": game_over, "snd_glass": glass, "snd_highscore": highscore, "snd_iceball": iceball,
    "snd_laser": laser, "snd_paddle": paddle, "snd_paddle_hurt": paddle_hurt, "snd_parry": parry,
    "snd_powerup": powerup, "snd_purchase": purchase, "snd_select": select, "snd_slow_down": slow_down,
    "snd_speed_up": speed_up, "snd_squash": squash, "snd_squish": squish,
}

# How loud each effect lands (its loudest 400 ms), in LU from the common level, by how much the
# player must notice it: the explosion and the game over on top; then what a player must not
# miss (a ship's last eye, a powerup caught, a hit taken, a new best); the game's events; the
# menu's answers; the sounds that play all the time; and, well in the background, the laser
# charge, which restarts every few seconds. Each step stands clear of the next.
COMMON_LUFS = -21.0
TIERS = [
    ("blast", 4.0, ["snd_explosion"]),
    ("ending", 3.0, ["snd_game_over"]),
    ("alert", 1.5, ["snd_critical", "snd_powerup", "snd_paddle_hurt", "snd_highscore"]),
    ("event", 0.0, ["snd_boomerang", "snd_bumper", "snd_burn", "snd_fireball", "snd_glass", "snd_iceball",
                    "snd_laser", "snd_parry", "snd_purchase", "snd_slow_down", "snd_speed_up", "snd_squash",
                    "snd_squish"]),
    ("menu", -1.25, ["snd_blip", "snd_bump", "snd_buzzer"]),
    ("frequent", -2.5, ["snd_bounce", "snd_paddle", "snd_select", "snd_clink"]),
    ("background", -8.0, ["snd_charge_laser"]),
]
OFFSETS = {name: off for _, off, names in TIERS for name in names}
assert sorted(OFFSETS) == sorted(SOUNDS), "every effect sits in exactly one tier"


def level(name):
    return COMMON_LUFS + OFFSETS[name]

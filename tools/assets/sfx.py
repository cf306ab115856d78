"""Every sound effect of the game, each a short recipe over synth.py."""
import math

from synth import (concat, env, highpass, lowpass, mix, n, osc, semitone, white)


def tone(kind, f, dur, **kw):
    duty = kw.pop("duty", 0.5)
    return env(osc(kind, f, dur, duty=duty), **kw)


def blip():
    return mix((tone("square", lambda t: 880 + 2400 * t, 0.07, duty=0.25, curve=2), 0.6),
               (tone("sine", 1760, 0.05, curve=3), 0.3))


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
    d = 0.9
    f = lambda t: 240 * 2 ** (2.2 * t / d) * (1 + 0.02 * math.sin(2 * math.pi * 30 * t))
    whine = osc("saw", f, d)
    whine = lowpass(whine, lambda t: 800 + 3000 * t / d)
    trem = [v * (0.6 + 0.4 * math.sin(2 * math.pi * (6 + 18 * i / n(d)) * i / 44100))
            for i, v in enumerate(whine)]
    rise = [v * min(1.0, (i / n(d)) * 1.5) for i, v in enumerate(trem)]
    return env(rise, attack=0.05, curve=0.3)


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
    rumble = lowpass(white(0.9, 4), lambda t: 2400 * math.exp(-t * 5) + 120)
    thump = tone("sine", lambda t: 90 * math.exp(-t * 3) + 30, 0.5, curve=2)
    grit = osc("noise", lambda t: 1500 * math.exp(-t * 4) + 200, 0.9, seed=5)
    s = mix((rumble, 1.3), (thump, 0.8), (lowpass(grit, 1200), 0.4))
    return env(s, attack=0.002, curve=2.2)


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
    shards = mix(*[(tone("sine", f, 0.35, decay=0.04 + 0.02 * i), 0.3, 0.015 * i) for i, f in
                   enumerate((3100, 4420, 2650, 5300, 3870))])
    crash = env(highpass(white(0.3, 8), 3000), attack=0.001, curve=3)
    return mix((shards, 0.8), (crash, 0.6))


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
    return mix((tone("tri", lambda t: 520 - 600 * t, 0.09, curve=2.5), 0.8),
               (tone("square", 1040, 0.025, duty=0.25, curve=2), 0.2))


def paddle_hurt():
    crunch = tone("saw", lambda t: 380 * math.exp(-t * 6), 0.3, curve=1.2)
    grit = env(lowpass(white(0.3, 10), 2500), curve=3)
    return lowpass(mix((crunch, 0.7), (grit, 0.5)), 4000)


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
    return mix((tone("tri", 760, 0.05, curve=2), 0.7), (tone("square", 1520, 0.02, duty=0.25, curve=2), 0.2))


def slow_down():
    d = 0.7
    f = lambda t: 600 * 2 ** (-2.5 * t / d)
    s = mix((osc("saw", f, d), 0.4), (osc("square", lambda t: f(t) * 1.5, d, duty=0.3), 0.25))
    return env(lowpass(s, lambda t: 3500 - 3000 * t / d), attack=0.01, curve=0.7)


def speed_up():
    d = 0.6
    f = lambda t: 150 * 2 ** (2.5 * t / d)
    s = mix((osc("saw", f, d), 0.4), (osc("square", lambda t: f(t) * 1.5, d, duty=0.3), 0.25))
    return env(lowpass(s, lambda t: 500 + 3000 * t / d), attack=0.02, curve=0.7)


def squash():
    pop = tone("sine", lambda t: 300 + 900 * t, 0.12, curve=2)
    wet = env(lowpass(white(0.12, 13), 1800), curve=2.5)
    return mix((pop, 0.7), (wet, 0.6))


def squish():
    blob = tone("sine", lambda t: 500 * math.exp(-t * 10) + 140, 0.16, curve=2)
    wet = env(lowpass(white(0.16, 14), lambda t: 2500 - 12000 * t if t < 0.15 else 700), curve=2)
    return mix((blob, 0.8), (wet, 0.5))


SOUNDS = {
    "snd_blip": blip, "snd_boomerang": boomerang, "snd_bounce": bounce, "snd_bump": bump,
    "snd_bumper": bumper, "snd_burn": burn, "snd_buzzer": buzzer, "snd_charge_laser": charge_laser,
    "snd_clink": clink, "snd_critical": critical, "snd_explosion": explosion, "snd_fireball": fireball,
    "snd_game_over": game_over, "snd_glass": glass, "snd_highscore": highscore, "snd_iceball": iceball,
    "snd_laser": laser, "snd_paddle": paddle, "snd_paddle_hurt": paddle_hurt, "snd_parry": parry,
    "snd_powerup": powerup, "snd_purchase": purchase, "snd_select": select, "snd_slow_down": slow_down,
    "snd_speed_up": speed_up, "snd_squash": squash, "snd_squish": squish,
}

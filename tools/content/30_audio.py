"""Renders every sound clip of the game from the recipes in content/audio/clips.json.

Each clip becomes out/resources/Audios/<clip>.wav (16-bit PCM, 44100 Hz, mono), the
place where the sound manager looks a clip up by its name.  Effects and music are
synthesised with sox, voices are spoken by espeak-ng and dressed with sox; the recipe
format is described in content/audio/README.md.

Every clip that is rendered is also measured, because nobody can listen to a build:
its length must be the length its recipe promises (the engine ends a sound after its
clip's length), it must not be silent, it must carry no DC offset, a one-shot must
start and end in silence (no click), and a loop must join without a step.  A clip
that fails is reported by name and its output removed, so the next build tries again.
"""
import json
import math
import operator
import os
import re
import shlex
import subprocess
import tempfile
import wave
from array import array
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

RATE = 44100
KINDS = ("sox", "music", "voice")
# Clip names are file names in the resource folder and are looked up as written.
CLIP_NAME = re.compile(r"[a-z0-9_]+")

# Loudness: every clip is normalised to its peak target, but never beyond a ceiling on
# its loudest 0.4 s, ear-weighted (close to a "momentary loudness" meter), so that no
# effect can come out louder than the music under it.
DEFAULT_PEAK_DB = -3.0
DEFAULT_LOUDNESS_CAP_DB = -16.0
LOUDNESS_WINDOW = 0.4
# A recipe whose mix needs more than this to reach its level is all but silent; lifting
# it would only lift its noise.
MAX_BOOST_DB = 40.0

# The renderer's own edges: a one-shot always fades in and out over a few
# milliseconds, whatever its recipe does, so a recipe cannot click.
EDGE_IN = 0.004
EDGE_OUT = 0.012

# Validation limits.
MIN_PEAK = 0.05            # anything quieter than this at its loudest counts as silent
MAX_DC = 0.01              # mean amplitude
EDGE_SAMPLE = 0.003        # one-shots: |first| and |last| sample
EDGE_RAMP = 0.6            # one-shots: the first millisecond stays below this share of the peak
TAIL_SILENCE = 0.05        # one-shots: |sample| in the last 2 ms
QUIET = 0.003              # -50 dBFS: where a one-shot counts as having died away
LOOP_EDGE = 0.05           # music loops: |first| and |last| sample
VOICE_LENGTH_SLACK = 0.25  # voices: the speech engine decides their exact length


class RecipeError(Exception):
    pass


# --------------------------------------------------------------------- helpers

def _run(args, data=None):
    args = [str(a) for a in args]
    if args[0] == "sox":
        # Repeatable mode: sox seeds its noise and dither generators with a fixed number, so
        # the same recipe renders the same bytes in every build (and passes or fails the
        # checks below the same way every time).
        args.insert(1, "-R")
    try:
        proc = subprocess.run(args, input=data, capture_output=True, timeout=300)
    except FileNotFoundError:
        raise RecipeError(f"{args[0]} is not installed (scripts/install-deps installs it)")
    except subprocess.TimeoutExpired:
        raise RecipeError(f"{args[0]} did not finish in time")
    err = proc.stderr.decode("utf-8", "replace")
    if proc.returncode != 0:
        lines = [l for l in err.strip().splitlines() if l.strip()]
        raise RecipeError(f"{args[0]} failed: {lines[-1] if lines else 'exit status %d' % proc.returncode}")
    if args[0] == "sox" and "clipped" in err:
        # Intermediate clipping is audible distortion; the recipe must leave headroom.
        line = next(l for l in err.splitlines() if "clipped" in l)
        raise RecipeError(f"sox clipped while rendering ({line.strip()}); lower the gain of a part")
    return proc


def _raw(path):
    """sox arguments that read or write a raw 32-bit float mono file."""
    return ["-t", "f32", "-r", RATE, "-c", "1", path]


def _samples(seconds):
    return int(round(seconds * RATE))


def _fragment(text, what):
    if not isinstance(text, str) or not text.strip():
        raise RecipeError(f"field \"{what}\" must be a non-empty sox effects text")
    try:
        return shlex.split(text)
    except ValueError as e:
        raise RecipeError(f"field \"{what}\": {e}")


def _number(entry, key, what, default=None, positive=False):
    value = entry.get(key, default)
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise RecipeError(f"field \"{what}\" must be a number")
    if positive and value <= 0:
        raise RecipeError(f"field \"{what}\" must be greater than 0")
    return float(value)


def _read_f32(path):
    data = array("f")
    data.frombytes(Path(path).read_bytes())
    return data


def _mix_into(buf, samples, start, gain):
    """Adds `samples` × gain into `buf` from index `start` (buf grows if needed)."""
    end = start + len(samples)
    if end > len(buf):
        buf.extend(array("d", bytes(8 * (end - len(buf)))))
    buf[start:end] = array("d", map(operator.add, buf[start:end], map(gain.__mul__, samples)))


# --------------------------------------------------------------------- effects

def _render_sox(entry, tmp):
    """Parts rendered one by one, mixed by sox, then the whole mix's effects."""
    length = _number(entry, "length", "length", positive=True)
    loop = bool(entry.get("loop", False))
    n = _samples(length)
    parts = entry.get("parts")
    if not isinstance(parts, list) or not parts:
        raise RecipeError("field \"parts\" must be a non-empty list")
    paths = []
    end = 0
    for i, part in enumerate(parts):
        what = f"parts[{i}]"
        if not isinstance(part, dict):
            raise RecipeError(f"field \"{what}\" must be an object")
        frag = _fragment(part.get("sox"), what + ".sox")
        if frag[0] != "synth":
            raise RecipeError(f"field \"{what}.sox\" must start with synth")
        at = _number(part, "at", what + ".at", 0.0)
        if at < 0:
            raise RecipeError(f"field \"{what}.at\" must not be negative")
        gain = _number(part, "gain", what + ".gain", 0.0)
        voices = int(_number(part, "voices", what + ".voices", 1, positive=True))
        path = tmp / f"part{i}.f32"
        # With several tones the synth gives each its own channel; fold them into one.
        args = ["sox", "-r", RATE, "-c", voices, "-n"] + _raw(path) + frag
        args += ["remix", "-"] if voices > 1 else []
        args += ["gain", gain] if gain else []
        args += ["pad", f"{at}"] if at > 0 else []
        _run(args)
        paths.append(path)
        end = max(end, path.stat().st_size // 4)
    # A loop's parts run on by `crossfade` seconds; that overhang is laid over the loop's
    # start, so the end flows into the beginning without a step.
    xf = _samples(_number(entry, "crossfade", "crossfade", 0.05, positive=True)) if loop else 0
    if loop and not _samples(0.01) <= xf <= n // 2:
        raise RecipeError("field \"crossfade\" must be at least 0.01 s and at most half the loop")
    if end > n + xf + _samples(0.01):
        raise RecipeError(f"its parts run to {end / RATE:.3f} s, past its length {length} s"
                          + (f" and its crossfade of {xf / RATE:g} s" if loop else ""))
    post = _fragment(entry["post"], "post") if "post" in entry else []

    mixed = tmp / "mix.f32"
    if len(paths) == 1:
        args = ["sox"] + _raw(paths[0])
    else:
        args = ["sox", "-m"]
        for p in paths:
            args += _raw(p)
    if not loop:
        _run(args + _raw(mixed) + ["pad", "0", f"{length}", "gain", "-6"] + post +
             ["highpass", "20", "trim", "0", f"{n}s"])
        return mixed, n
    once, head, tail, body, joined = (tmp / f"{s}.f32" for s in ("once", "head", "tail", "body", "joined"))
    _run(args + _raw(once) + ["gain", "-3", "pad", "0", f"{(n + xf) / RATE}", "trim", "0", f"{n + xf}s"])
    _run(["sox"] + _raw(once) + _raw(head) + ["trim", "0", f"{xf}s", "fade", "q", f"{xf}s"])
    _run(["sox"] + _raw(once) + _raw(tail) + ["trim", f"{n}s", f"{xf}s", "fade", "q", "0", f"{xf}s", f"{xf}s"])
    _run(["sox"] + _raw(once) + _raw(body) + ["trim", f"{xf}s", f"{n - xf}s"])
    _run(["sox", "-m", "-v", "1"] + _raw(head) + ["-v", "1"] + _raw(tail) + _raw(joined))
    _run(["sox"] + _raw(joined) + _raw(body) + _raw(once))
    # The loop is then filtered as if it had been playing for a while: rendered twice
    # in a row with the second copy kept, so reverbs and filters carry their state
    # across the join exactly as they will when the engine repeats the clip.
    _run(["sox"] + _raw(once) + _raw(once) + _raw(mixed) + ["gain", "-3"] + post +
         ["highpass", "20", "trim", f"{n}s", f"{n}s"])
    return mixed, n


# --------------------------------------------------------------------- music

NOTE_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def _frequency(note):
    if len(note) < 2 or note[0].upper() not in NOTE_STEPS:
        raise ValueError(note)
    step = NOTE_STEPS[note[0].upper()]
    rest = note[1:]
    if rest[0] == "#":
        step, rest = step + 1, rest[1:]
    elif rest[0] == "b" and len(rest) > 1:
        step, rest = step - 1, rest[1:]
    octave = int(rest)
    midi = 12 * (octave + 1) + step
    return 440.0 * 2 ** ((midi - 69) / 12)


def _parse_track(text, what):
    """'C5:1 E5+G5:0.5@-6 r:2 | x:0.25' -> [(beat, beats, [freqs] or None, gain dB)]."""
    if not isinstance(text, str):
        raise RecipeError(f"field \"{what}\" must be a text of notes")
    events = []
    beat = 0.0
    for token in text.split():
        if token == "|":
            continue
        try:
            body, _, gain = token.partition("@")
            pitch, _, dur = body.partition(":")
            beats = float(dur)
            gain_db = float(gain) if gain else 0.0
            if beats <= 0:
                raise ValueError
            if pitch == "r":
                freqs = "rest"
            elif pitch == "x":
                freqs = None          # an unpitched hit (noise instruments)
            else:
                freqs = [_frequency(p) for p in pitch.split("+")]
        except (ValueError, IndexError):
            raise RecipeError(f"field \"{what}\": cannot read the note \"{token}\"")
        if freqs != "rest":
            events.append((beat, beats, freqs, gain_db))
        beat += beats
    return events, beat


def _note_fields(freq, length_samples, slot):
    f = freq or 440.0
    secs = length_samples / RATE
    return {"f": f"{f:.3f}", "fh": f"{f / 2:.3f}", "f2": f"{2 * f:.3f}", "f3": f"{3 * f:.3f}",
            "f4": f"{4 * f:.3f}", "f5": f"{5 * f:.3f}", "f6": f"{6 * f:.3f}",
            "len": f"{length_samples}s", "lens": f"{secs:.4f}", "slot": f"{slot:.4f}",
            "out": f"{max(secs - 0.012, 0.001):.4f}", "half": f"{secs / 2:.4f}"}


def _render_note(layer, freqs, length_samples, slot, cache):
    key = (id(layer), tuple(freqs or ()), length_samples)
    if key in cache:
        return cache[key]
    tones = []
    for f in (freqs or [None]):
        tones += shlex.split(layer["tone"].format(**_note_fields(f, length_samples, slot)))
    fx = shlex.split(layer.get("fx", "").format(**_note_fields(freqs[0] if freqs else None,
                                                                length_samples, slot)))
    channels = len(freqs) if freqs else 1
    args = ["sox", "-r", RATE, "-c", channels, "-n", "-t", "f32", "-r", RATE, "-c", "1", "-",
            "synth", f"{length_samples}s"] + tones
    if channels > 1:
        args += ["remix", "-"]
    args += fx
    data = array("f")
    data.frombytes(_run(args).stdout)
    cache[key] = data
    return data


def _render_music(entry, doc, tmp):
    length = _number(entry, "length", "length", positive=True)
    tempo = _number(entry, "tempo", "tempo", positive=True)
    beats = _number(entry, "beats", "beats", positive=True)
    loop = bool(entry.get("loop", False))
    spb = 60.0 / tempo * RATE              # samples per beat
    n = _samples(length)
    body = int(round(beats * spb))
    if loop and abs(body - n) > _samples(0.001):
        raise RecipeError(f"a loop of {beats:g} beats at {tempo:g} per minute lasts "
                          f"{body / RATE:.3f} s, not its length {length} s")
    if not loop and body > n:
        raise RecipeError(f"its {beats:g} beats last {body / RATE:.3f} s, more than its length {length} s")
    instruments = doc.get("instruments", {})
    tracks = entry.get("tracks")
    if not isinstance(tracks, list) or not tracks:
        raise RecipeError("field \"tracks\" must be a non-empty list")
    buf = array("d", bytes(8 * n))
    cache = {}
    for t, track in enumerate(tracks):
        what = f"tracks[{t}]"
        if not isinstance(track, dict):
            raise RecipeError(f"field \"{what}\" must be an object")
        inst_name = track.get("instrument")
        inst = instruments.get(inst_name)
        if not isinstance(inst, dict) or not isinstance(inst.get("layers"), list):
            raise RecipeError(f"field \"{what}.instrument\": no instrument \"{inst_name}\"")
        events, total = _parse_track(track.get("notes"), what + ".notes")
        if abs(total - beats) > 1e-6:
            raise RecipeError(f"field \"{what}.notes\" holds {total:g} beats, not {beats:g}")
        track_gain = _number(track, "gain", what + ".gain", 0.0)
        release = _number(inst, "release", f"instruments.{inst_name}.release", 0.0)
        for beat, dur, freqs, gain_db in events:
            start = int(round(beat * spb))
            slot = int(round((beat + dur) * spb)) - start
            note_len = slot + _samples(release)
            for layer in inst["layers"]:
                # A struck instrument rings for its own time whatever the note's value.
                layer_len = _samples(layer["fixed"]) if "fixed" in layer else note_len
                try:
                    samples = _render_note(layer, freqs, layer_len, slot / RATE, cache)
                except (KeyError, IndexError, ValueError) as e:
                    raise RecipeError(f"instrument \"{inst_name}\": bad template ({e})")
                db = track_gain + gain_db + float(layer.get("gain", 0.0))
                _mix_into(buf, samples, start, 10 ** (db / 20))
    if loop:
        # Notes that ring past the end of the loop sound again over its start, the way
        # they will when the engine repeats it.
        tail = buf[n:]
        del buf[n:]
        for off in range(0, len(tail), n):
            chunk = tail[off:off + n]
            _mix_into(buf, chunk, 0, 1.0)
    peak = max(max(buf), -min(buf)) or 1.0
    scale = 0.5 / peak                     # headroom for the effects sox applies next
    data = array("f", (v * scale for v in buf)).tobytes()
    post = _fragment(entry["post"], "post") if "post" in entry else []
    mixed = tmp / "mix.f32"
    if loop:
        _run(["sox", "-t", "f32", "-r", RATE, "-c", "1", "-"] + _raw(mixed) + post +
             ["highpass", "20", "trim", f"{n}s", f"{n}s"], data + data)
    else:
        _run(["sox", "-t", "f32", "-r", RATE, "-c", "1", "-"] + _raw(mixed) +
             ["pad", "0", f"{length}"] + post + ["highpass", "20", "trim", "0", f"{n}s"], data)
    return mixed, n


# --------------------------------------------------------------------- voices

def _render_voice(entry, tmp):
    text = entry.get("say", entry.get("text"))
    if not isinstance(text, str) or not text.strip():
        raise RecipeError("field \"text\" must be the words to speak")
    voice = entry.get("voice")
    if not isinstance(voice, str) or not voice:
        raise RecipeError("field \"voice\" must name an espeak-ng voice")
    pitch = int(_number(entry, "pitch", "pitch", 50))
    speed = int(_number(entry, "speed", "speed", 175, positive=True))
    spoken = tmp / "spoken.wav"
    # The text goes in on stdin, so no text can ever be taken for an option.
    _run(["espeak-ng", "-v", voice, "-p", pitch, "-s", speed, "-w", spoken, "--stdin"],
         text.encode("utf-8"))
    post = _fragment(entry["post"], "post") if "post" in entry else []
    mixed = tmp / "mix.f32"
    # Cut the speech engine's own leading and trailing silence, then leave a hair of
    # room before the first sound and after the last for the edge fades.
    _run(["sox", spoken] + _raw(mixed) +
         ["silence", "1", "0.01", "0.3%", "reverse", "silence", "1", "0.01", "0.3%", "reverse",
          "gain", "-6", "rate", "-h", RATE, "pad", "0.01", "0.06"] + post + ["highpass", "20"])
    return mixed, mixed.stat().st_size // 4


# --------------------------------------------------------------------- finish

def _db(value):
    return 20 * math.log10(value) if value > 0 else -math.inf


def _levels(path, loop):
    """Peak and loudest-window RMS of a raw float clip, both in dBFS.

    The window slides in 10 ms steps; a one-shot counts as followed by silence (a short
    pop is heard as softer than a long tone of the same peak), a loop as followed by
    its own start."""
    data = _read_f32(path)
    if not data:
        raise RecipeError("the recipe renders nothing")
    peak = max(max(data), -min(data))
    hop = RATE // 100
    blocks = [math.fsum(map(operator.mul, data[i:i + hop], data[i:i + hop])) for i in range(0, len(data), hop)]
    width = int(LOUDNESS_WINDOW * 100)
    blocks += blocks[:width] if loop else [0.0] * width
    run = math.fsum(blocks[:width])
    loudest = run
    for i in range(width, len(blocks)):
        run += blocks[i] - blocks[i - width]
        loudest = max(loudest, run)
    return _db(peak), _db(math.sqrt(max(loudest, 0.0) / (width * hop)))


def _finish(mixed, n, entry, out_wav, loop, levels):
    peak_db, _ = _levels(mixed, loop)
    if not math.isfinite(peak_db):
        raise RecipeError("the recipe renders to silence")
    # Loudness is judged on a copy weighted the way the ear hears it: little below
    # 40 Hz, a few dB more above 1.5 kHz (so a bright ding counts for more than a bass).
    weighted = mixed.with_name("weighted.f32")
    _run(["sox"] + _raw(mixed) + _raw(weighted) + ["gain", "-10", "highpass", "40", "treble", "4", "1500"])
    loud_db = _levels(weighted, loop)[1] + 10
    target = _number(entry, "level", "level", levels["peak"])
    gain = min(target - peak_db, levels["cap"] - loud_db)
    if gain > MAX_BOOST_DB:
        raise RecipeError(f"the recipe is all but silent (its mix peaks at {peak_db:.1f} dBFS)")
    tmp_wav = out_wav.with_name("." + out_wav.name)
    args = ["sox"] + _raw(mixed) + ["-r", RATE, "-c", "1", "-b", "16", "-e", "signed-integer",
                                    tmp_wav, "gain", f"{gain:.2f}"]
    if not loop:
        args += ["fade", "h", f"{EDGE_IN}", f"{n}s", f"{EDGE_OUT}"]
    _run(args)
    os.replace(tmp_wav, out_wav)
    return peak_db + gain, loud_db + gain


def _validate(path, entry, kind, loop):
    """Measures the written clip; returns a short description or raises RecipeError."""
    declared = float(entry["length"])
    length = float(_run(["soxi", "-D", path]).stdout.decode().strip())
    slack = max(0.15, VOICE_LENGTH_SLACK * declared) if kind == "voice" else 0.002
    if abs(length - declared) > slack:
        raise RecipeError(f"the clip lasts {length:.3f} s, but its field \"length\" says {declared} s")
    stat = _run(["sox", path, "-n", "stat"]).stderr.decode()
    values = {}
    for line in stat.splitlines():
        key, _, value = line.partition(":")
        values[key.strip()] = value.strip()
    top = float(values.get("Maximum amplitude", "0"))
    low = float(values.get("Minimum amplitude", "0"))
    if max(top, -low) < MIN_PEAK:
        raise RecipeError(f"the clip is silent (peak {max(top, -low):.4f})")
    dc = float(values.get("Mean    amplitude", values.get("Mean amplitude", "0")))
    if abs(dc) > MAX_DC:
        raise RecipeError(f"the clip has a DC offset of {dc:.4f}")
    with wave.open(str(path), "rb") as w:
        if w.getframerate() != RATE or w.getsampwidth() != 2:
            raise RecipeError("the clip is not 16-bit PCM at 44100 Hz")
        pcm = array("h")
        pcm.frombytes(w.readframes(w.getnframes()))
    full = 32768.0
    if loop:
        jump = abs(pcm[0] - pcm[-1]) / full
        # A join is clean when it steps no further than the clip itself does from one
        # sample to the next almost everywhere.
        steps = sorted(map(abs, map(operator.sub, pcm[1:], pcm[:-1])))
        usual = steps[int(len(steps) * 0.99)] / full
        if jump > max(usual, 0.002):
            raise RecipeError(f"the loop join steps by {jump:.4f} (the clip's own steps reach {usual:.4f})")
        if kind == "music" and max(abs(pcm[0]), abs(pcm[-1])) / full > LOOP_EDGE:
            raise RecipeError("the music loop does not start and end near silence")
    else:
        peak = max(top, -low)
        first, last = abs(pcm[0]) / full, abs(pcm[-1]) / full
        ms = RATE // 1000
        ramp = max(max(pcm[:ms]), -min(pcm[:ms])) / full
        tail = max(max(pcm[-2 * ms:]), -min(pcm[-2 * ms:])) / full
        if first > EDGE_SAMPLE or last > EDGE_SAMPLE or ramp > EDGE_RAMP * peak or tail > TAIL_SILENCE:
            raise RecipeError(f"the clip does not start and end in silence (first {first:.4f}, "
                              f"first ms {ramp:.3f}, last 2 ms {tail:.3f}, last {last:.4f})")
        # Sound that stops long before the clip ends keeps a registered sound busy for
        # nothing; the length should be where the sound really dies away.
        quiet = QUIET * full
        last = len(pcm) - 1
        while last > 0 and abs(pcm[last]) < quiet:
            last -= 1
        if len(pcm) - last > max(0.2 * len(pcm), 0.25 * RATE):
            raise RecipeError(f"the clip falls silent at {last / RATE:.2f} s of its {length:.2f} s; shorten its length")
    return length, max(top, -low), dc


def _render(name, entry, doc, out_dir, levels):
    kind = entry.get("kind")
    loop = bool(entry.get("loop", False))
    _number(entry, "length", "length", positive=True)
    with tempfile.TemporaryDirectory(prefix="audio-") as tmpdir:
        tmp = Path(tmpdir)
        if kind == "sox":
            mixed, n = _render_sox(entry, tmp)
        elif kind == "music":
            mixed, n = _render_music(entry, doc, tmp)
        elif kind == "voice":
            if loop:
                raise RecipeError("a voice cannot loop")
            mixed, n = _render_voice(entry, tmp)
        else:
            raise RecipeError(f"field \"kind\" must be one of {', '.join(KINDS)}")
        out_wav = out_dir / f"{name}.wav"
        out_wav.parent.mkdir(parents=True, exist_ok=True)
        peak, loud = _finish(mixed, n, entry, out_wav, loop, levels)
    try:
        length, _, dc = _validate(out_wav, entry, kind, loop)
    except RecipeError:
        out_wav.unlink(missing_ok=True)
        raise
    return f"{kind} {length:.2f} s, peak {peak:.1f} dBFS, loudest 0.4 s {loud:.1f} dBFS, dc {dc:+.4f}"


# The languages a voice is spoken in besides its own; the game plays the clip of the child's
# language from Audios/<language>/ and the clip itself where there is none.
LANGUAGES = ("en", "zh-Hans", "zh-Hant", "ja", "ko")


def variants(name, entry):
    """(file stem under Audios/, recipe) for a clip and each of its language variants: a
    voice's "languages" maps a language to the fields it says differently (text, say, voice,
    pitch, speed, length, post); every other field is the clip's own."""
    yield name, entry
    langs = entry.get("languages") if entry.get("kind") == "voice" else None
    if langs is None:
        return
    if not isinstance(langs, dict):
        raise RecipeError("field \"languages\" must be an object of language variants")
    for lang, fields in langs.items():
        if lang not in LANGUAGES or not isinstance(fields, dict):
            raise RecipeError(f"languages: \"{lang}\" must be one of {', '.join(LANGUAGES)} with an object of fields")
        merged = {k: v for k, v in entry.items() if k not in ("languages", "say")}
        merged.update(fields)
        yield f"{lang}/{name}", merged


def build(src: Path, out: Path, ctx):
    recipes = src / "audio" / "clips.json"
    if not recipes.is_file():
        return
    try:
        doc = json.loads(recipes.read_text(encoding="utf-8"))
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        ctx.error(f"{recipes}: not valid JSON: {e}")
        return
    clips = doc.get("clips") if isinstance(doc, dict) else None
    if not isinstance(clips, dict) or not clips:
        ctx.error(f"{recipes}: field \"clips\" must be an object of clip recipes")
        return
    levels = {"peak": DEFAULT_PEAK_DB, "cap": DEFAULT_LOUDNESS_CAP_DB}
    for key, field in (("peak", "peak_db"), ("cap", "loudness_cap_db")):
        value = doc.get(field, levels[key])
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            ctx.error(f"{recipes}: field \"{field}\" must be a number")
            return
        levels[key] = float(value)

    out_dir = out / "resources" / "Audios"
    out_dir.mkdir(parents=True, exist_ok=True)
    wanted = set()
    for name, entry in clips.items():
        if isinstance(entry, dict):
            try:
                wanted.update(stem for stem, _ in variants(name, entry))
            except RecipeError:
                pass  # reported with the clip below
    # Clips that no recipe names any more would still be found by name at run time.
    for old in out_dir.glob("**/*.wav"):
        if old.relative_to(out_dir).with_suffix("").as_posix() not in wanted:
            old.unlink()
            ctx.log(f"audio removed {old.relative_to(out_dir)}")

    script = Path(__file__).resolve()
    todo = []
    for name, entry in clips.items():
        if not CLIP_NAME.fullmatch(name):
            ctx.error(f"{recipes}: clip \"{name}\": a clip name is lower case letters, digits and underscores")
            continue
        if not isinstance(entry, dict):
            ctx.error(f"{recipes}: clip \"{name}\": the recipe must be an object")
            continue
        try:
            for stem, recipe in variants(name, entry):
                if ctx.stale(out_dir / f"{stem}.wav", recipes, script):
                    todo.append((stem, recipe))
        except RecipeError as e:
            ctx.error(f"{recipes}: clip \"{name}\": {e}")
    if not todo:
        return
    # Longest jobs first, so two cores finish together.
    weight = {"music": 0, "voice": 1, "sox": 2}
    todo.sort(key=lambda item: weight.get(item[1].get("kind"), 3))
    workers = max(2, os.cpu_count() or 2)
    with ThreadPoolExecutor(max_workers=workers) as pool:
        jobs = [(name, pool.submit(_render, name, entry, doc, out_dir, levels)) for name, entry in todo]
        for name, job in jobs:
            try:
                ctx.log(f"audio {name}: {job.result()}")
                continue
            except RecipeError as e:
                ctx.error(f"{recipes}: clip \"{name}\": {e}")
            except Exception as e:  # a recipe shaped in a way no check foresaw
                ctx.error(f"{recipes}: clip \"{name}\": cannot read the recipe ({type(e).__name__}: {e})")
            # No output from an old recipe may pass for this one.
            (out_dir / f"{name}.wav").unlink(missing_ok=True)

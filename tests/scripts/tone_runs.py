"""The tones in a recording of 16-bit samples: the runs of samples that are
not silence, gaps shorter than 20 ms counting as glitches inside one tone.
Used by sdl_window_sound.sh and by the window benchmark."""


def tone_runs(samples, rate, first=0):
    """(first, last) sample index of each tone from sample `first` on."""
    runs, start, last = [], None, None
    for n in range(first, len(samples)):
        if samples[n] == 0:
            continue
        if start is not None and n - last > rate // 50:
            runs.append((start, last))
            start = None
        if start is None:
            start = n
        last = n
    if start is not None:
        runs.append((start, last))
    return runs

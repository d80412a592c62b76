#!/usr/bin/env python3
"""Makes Avviso.mp3, the display's alert sound: a soft two-note chime
(a bell-like "ding-dong", G5 then E5) of about 1.6 seconds.

Needs python3 and lame (apt-get install lame). Run from this folder:
    python3 crea_avviso.py
It writes Avviso.wav, encodes it to Avviso.mp3 and removes the WAV.
"""
import math
import os
import struct
import subprocess
import wave

FREQUENZA = 44100
DURATA = 1.6


def campana(t, nota, inizio):
    """One bell strike: a few inharmonic partials, quick attack, long decay."""
    t = t - inizio
    if t < 0:
        return 0.0
    attacco = min(1.0, t / 0.006)
    parziali = ((1.0, 1.0, 2.2), (2.0, 0.35, 3.4), (3.01, 0.12, 5.0), (4.2, 0.05, 7.0))
    valore = 0.0
    for rapporto, ampiezza, smorzamento in parziali:
        valore += ampiezza * math.exp(-smorzamento * t) * math.sin(2 * math.pi * nota * rapporto * t)
    return attacco * valore


def main():
    sol5, mi5 = 783.99, 659.25
    campioni = []
    n = int(FREQUENZA * DURATA)
    for i in range(n):
        t = i / FREQUENZA
        v = 0.55 * campana(t, sol5, 0.0) + 0.55 * campana(t, mi5, 0.42)
        # fade out the last 80 ms so the file never ends on a click
        coda = (n - i) / FREQUENZA
        if coda < 0.08:
            v *= coda / 0.08
        campioni.append(max(-1.0, min(1.0, v * 0.6)))

    with wave.open("Avviso.wav", "wb") as uscita:
        uscita.setnchannels(1)
        uscita.setsampwidth(2)
        uscita.setframerate(FREQUENZA)
        uscita.writeframes(b"".join(struct.pack("<h", int(c * 32767)) for c in campioni))

    subprocess.run(["lame", "--quiet", "-m", "m", "-b", "96", "--tt", "Avviso",
                    "Avviso.wav", "Avviso.mp3"], check=True)
    os.remove("Avviso.wav")


if __name__ == "__main__":
    main()

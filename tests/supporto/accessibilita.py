#!/usr/bin/python3
"""The eyes of the tests that drive the real program on an X server: reads
what the accessibility bus (AT-SPI) says of a running copy, as a screen
reader would, and answers where a control is and what it says.

One request per line on standard input, one answer per line on standard
output, both JSON. Requests:
  {"cmd": "trova", "pid": N, "nomi": [...], "ruoli": [...], "finestra": "...",
   "prefisso": false, "attesa": S}
      waits up to S seconds for a control of copy N that is on screen, whose
      name is one of "nomi" (or starts with one, with "prefisso"), whose role
      is one of "ruoli" (any when empty) and whose window title contains
      "finestra" (any when missing); the newest window wins. Answers
      {"ok": true, "nome", "ruolo", "x", "y", "w", "h"} with the part of the
      control that is visible (clipped to the boxes around it), or
      {"ok": false, "errore", "visibili"} listing what was on screen.
  {"cmd": "assente", ...same...}  waits until no such control is on screen.
  {"cmd": "nomi", "pid": N}       everything named on screen, for a message.
"""
import json
import sys
import time

import pyatspi


def applicazione(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def riquadro(oggetto):
    e = oggetto.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return [e.x, e.y, e.width, e.height]


def interseca(a, b):
    x0, y0 = max(a[0], b[0]), max(a[1], b[1])
    x1, y1 = min(a[0] + a[2], b[0] + b[2]), min(a[1] + a[3], b[1] + b[3])
    return [x0, y0, max(0, x1 - x0), max(0, y1 - y0)]


def visita(oggetto, titolo, limite, trovati):
    """Every control on screen under `oggetto`, with its window title and
    its box clipped to the boxes of the controls around it."""
    try:
        if not oggetto.getState().contains(pyatspi.STATE_SHOWING):
            return
        box = riquadro(oggetto)
        if box[2] > 0 and box[3] > 0:
            box = interseca(box, limite) if limite else box
            limite = box
        trovati.append((oggetto.name or "", oggetto.getRoleName(), titolo, box))
        figli = oggetto.childCount
    except Exception:
        # A control that went away while being read.
        return
    for i in range(figli):
        try:
            figlio = oggetto.getChildAtIndex(i)
        except Exception:
            continue
        if figlio is not None:
            visita(figlio, titolo, limite, trovati)


def controlli(pid):
    app = applicazione(pid)
    if app is None:
        return None
    trovati = []
    for i in range(app.childCount):
        try:
            finestra = app.getChildAtIndex(i)
            titolo = finestra.name or ""
        except Exception:
            continue
        visita(finestra, titolo, None, trovati)
    return trovati


def corrisponde(controllo, richiesta):
    nome, ruolo, titolo, box = controllo
    nomi = richiesta.get("nomi", [])
    if richiesta.get("prefisso"):
        if not any(nome.startswith(n) for n in nomi):
            return False
    elif nome not in nomi:
        return False
    ruoli = richiesta.get("ruoli") or []
    if ruoli and ruolo not in ruoli:
        return False
    finestra = richiesta.get("finestra")
    if finestra and finestra not in titolo:
        return False
    return box[2] > 0 and box[3] > 0


def nominati(trovati):
    return ["%s %r [%s]" % (r, n, t.strip()) for n, r, t, _ in (trovati or []) if n][:200]


def esegui(richiesta):
    cmd = richiesta.get("cmd")
    pid = int(richiesta.get("pid", 0))
    if cmd == "nomi":
        return {"ok": True, "visibili": nominati(controlli(pid))}
    scadenza = time.monotonic() + float(richiesta.get("attesa", 5))
    while True:
        trovati = controlli(pid)
        adatti = [c for c in (trovati or []) if corrisponde(c, richiesta)]
        if cmd == "trova" and adatti:
            nome, ruolo, titolo, box = adatti[-1]
            return {"ok": True, "nome": nome, "ruolo": ruolo, "finestra": titolo,
                    "x": box[0], "y": box[1], "w": box[2], "h": box[3]}
        if cmd == "assente" and trovati is not None and not adatti:
            return {"ok": True}
        if time.monotonic() >= scadenza:
            motivo = "no running copy with pid %d on the accessibility bus" % pid if trovati is None \
                else ("not on screen" if cmd == "trova" else "still on screen")
            return {"ok": False, "errore": motivo, "visibili": nominati(trovati)}
        time.sleep(0.1)


def main():
    print(json.dumps({"ok": True, "pronto": True}), flush=True)
    for riga in sys.stdin:
        riga = riga.strip()
        if not riga:
            continue
        try:
            risposta = esegui(json.loads(riga))
        except Exception as errore:
            risposta = {"ok": False, "errore": "%s: %s" % (type(errore).__name__, errore), "visibili": []}
        print(json.dumps(risposta), flush=True)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""smistaturni-web under bad input: a folder whose files are pipes and links to
/dev/zero, huge and countless headers, a client that dribbles its request,
200 half-open connections, 1,000 requests a second for ten seconds. The
server stays up, answers at once, serves nothing of the folder and keeps its
memory bounded.

usage: assalto.py SMISTATURNI_WEB
"""
import datetime
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SERVER = sys.argv[1]
del sys.argv[1]
MEMORIA_MASSIMA_KB = 80 * 1024


def porta_libera():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def richiesta(porta, dati, attesa=5):
    """The whole answer to `dati`, read until the server closes."""
    with socket.create_connection(('127.0.0.1', porta), timeout=attesa) as s:
        s.sendall(dati)
        risposta = b''
        while True:
            try:
                parte = s.recv(65536)
            except ConnectionResetError:
                break
            if not parte:
                break
            risposta += parte
        return risposta


class Assalto(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cartella = tempfile.mkdtemp(prefix='smweb-assalto-')
        anno = datetime.date.today().year
        os.symlink('/dev/zero', os.path.join(cls.cartella, 'Smistaturni.ini'))
        os.symlink('/dev/zero', os.path.join(cls.cartella, 'Logo.jpg'))
        os.mkfifo(os.path.join(cls.cartella, '%d.ufa' % anno))
        os.mkfifo(os.path.join(cls.cartella, 'Diario%d.csv' % anno))
        os.symlink('/dev/urandom', os.path.join(cls.cartella, '%d.ufb' % anno))
        os.mkfifo(os.path.join(cls.cartella, 'unins000.dll'))
        cls.porta = porta_libera()
        cls.server = subprocess.Popen([SERVER, '--cartella', cls.cartella, '--porta', str(cls.porta),
                                       '--indirizzo', '127.0.0.1'])
        cls.memoria = 0
        fine = time.time() + 10
        while time.time() < fine:
            try:
                richiesta(cls.porta, b'GET / HTTP/1.1\r\n\r\n', 1)
                return
            except OSError:
                time.sleep(0.1)
        raise AssertionError('the server did not answer')

    @classmethod
    def tearDownClass(cls):
        if cls.server.poll() is None:
            os.kill(cls.server.pid, signal.SIGTERM)
            cls.server.wait(10)
        shutil.rmtree(cls.cartella, ignore_errors=True)

    def vivo(self):
        """The server is running, answers the board page at once (two seconds on a loaded machine), and its memory is in bounds."""
        self.assertIsNone(self.server.poll(), 'the server died')
        inizio = time.time()
        risposta = richiesta(self.porta, b'GET / HTTP/1.1\r\nHost: x\r\n\r\n')
        self.assertTrue(risposta.startswith(b'HTTP/1.1 200 '), risposta[:80])
        self.assertIn(b'SERVIAMO IL N.', risposta)
        self.assertLess(time.time() - inizio, 2.0)
        with open('/proc/%d/status' % self.server.pid) as f:
            rss = int(next(r for r in f if r.startswith('VmRSS:')).split()[1])
        self.__class__.memoria = max(self.memoria, rss)
        self.assertLess(rss, MEMORIA_MASSIMA_KB)

    def test_cartella_di_tubi(self):
        # The readings go on (the pipes and devices are refused, never read).
        time.sleep(2.5)
        eventi = b''
        with socket.create_connection(('127.0.0.1', self.porta), timeout=5) as s:
            s.sendall(b'GET /eventi/sala HTTP/1.1\r\n\r\n')
            while b'"dati"' not in eventi:
                eventi += s.recv(65536)
        self.assertIn(b'"numero":""', eventi)
        self.assertIn(b'"logo":0', eventi)
        for percorso in (b'/logo.jpg', b'/Smistaturni.ini', b'/unins000.dll'):
            self.assertTrue(richiesta(self.porta, b'GET ' + percorso + b' HTTP/1.1\r\n\r\n').startswith(b'HTTP/1.1 404 '))
        with socket.create_connection(('127.0.0.1', self.porta), timeout=5) as s:
            s.sendall(b'GET /eventi/A1 HTTP/1.1\r\n\r\n')
            eventi = b''
            while b'"dati"' not in eventi:
                eventi += s.recv(65536)
        self.assertIn(b'"trovato":false', eventi)
        self.vivo()

    def test_richieste_cattive(self):
        casi = [
            (b'POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc', b'405'),
            (b'PUT /x HTTP/1.1\r\n\r\n', b'405'),
            (b'GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n', b'400'),
            (b'GET\r\n\r\n', b'400'),
            (b'GET / SPDY/3\r\n\r\n', b'400'),
            (b'GET / HTTP/1.1\r\nsenza due punti\r\n\r\n', b'400'),
            (b'GET / HTTP/1.1\r\nX: ' + b'a' * 20000 + b'\r\n\r\n', b'431'),
            (b'GET / HTTP/1.1\r\n' + b'X-A: b\r\n' * 100 + b'\r\n', b'431'),
            (b'GET /' + b'a' * 20000 + b' HTTP/1.1\r\n\r\n', b'431'),
            (b'GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\n\r\n', b'404'),
            (b'GET /..\\..\\etc\\passwd HTTP/1.1\r\n\r\n', b'404'),
            (b'GET /biglietto/A0 HTTP/1.1\r\n\r\n', b'404'),
            (b'GET /biglietto/J1 HTTP/1.1\r\n\r\n', b'404'),
            (b'GET /eventi/../../etc/passwd HTTP/1.1\r\n\r\n', b'404'),
        ]
        for dati, stato in casi:
            inizio = time.time()
            risposta = richiesta(self.porta, dati)
            self.assertTrue(risposta.startswith(b'HTTP/1.1 ' + stato), (dati[:40], risposta[:60]))
            self.assertLess(time.time() - inizio, 2.0, dati[:40])
            self.assertIn(b'X-Content-Type-Options: nosniff\r\n', risposta)
            self.assertNotIn(b'root:', risposta)
        # A megabyte of header: the server stops reading at its bound and hangs up.
        with socket.create_connection(('127.0.0.1', self.porta), timeout=5) as s:
            try:
                s.sendall(b'GET / HTTP/1.1\r\nX: ' + b'a' * 1000000)
            except OSError:
                pass
        testa = richiesta(self.porta, b'HEAD / HTTP/1.1\r\n\r\n')
        self.assertIn(b'Content-Security-Policy: ', testa)
        self.assertIn(b'Referrer-Policy: no-referrer', testa)
        self.assertTrue(testa.endswith(b'\r\n\r\n'), 'HEAD has no body')
        self.vivo()

    def test_lento_e_mezzo_aperto(self):
        lento = socket.create_connection(('127.0.0.1', self.porta), timeout=10)
        mezzi = [socket.create_connection(('127.0.0.1', self.porta)) for _ in range(200)]
        for i, s in enumerate(mezzi):
            if i % 2:
                s.sendall(b'GET / HTTP/1.1\r\n')
        self.vivo()
        # A client that dribbles its request a byte at a time is cut off.
        inizio = time.time()
        chiuso = False
        while time.time() - inizio < 9:
            try:
                lento.sendall(b'X')
                lento.settimeout(1)
                if lento.recv(1024) == b'':
                    chiuso = True
                    break
            except socket.timeout:
                continue
            except OSError:
                chiuso = True
                break
        self.assertTrue(chiuso, 'a dribbling client is held for ever')
        self.assertLess(time.time() - inizio, 8)
        # Past the cap on clients that have not sent their request, the oldest go.
        altri = [socket.create_connection(('127.0.0.1', self.porta)) for _ in range(600)]
        self.vivo()
        for s in mezzi + altri:
            s.close()
        lento.close()

    def test_raffica(self):
        fatte = []
        errori = []

        def spara(quante, fino):
            n = 0
            for _ in range(quante):
                if time.time() > fino:
                    break
                try:
                    r = richiesta(self.porta, b'GET /stile.css HTTP/1.1\r\n\r\n')
                    if r.startswith(b'HTTP/1.1 200 '):
                        n += 1
                    else:
                        errori.append(r[:40])
                except OSError as e:
                    errori.append(str(e))
            fatte.append(n)

        for secondo in range(10):
            inizio = time.time()
            fili = [threading.Thread(target=spara, args=(100, inizio + 1.0)) for _ in range(10)]
            for f in fili:
                f.start()
            for f in fili:
                f.join()
            if secondo % 3 == 0:
                self.vivo()
            riposo = 1.0 - (time.time() - inizio)
            if riposo > 0:
                time.sleep(riposo)
        print('answered %d requests in ten seconds, %d failed, peak memory %d KiB'
              % (sum(fatte), len(errori), self.memoria))
        self.assertGreater(sum(fatte), 2000)
        self.assertLess(len(errori), sum(fatte) / 100 + 1, errori[:5])
        self.vivo()


if __name__ == '__main__':
    unittest.main(verbosity=2)

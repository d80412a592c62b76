#!/usr/bin/python3
"""The waiting room in a real headless Chromium, as a new user would try it.

usage: sala.py SMISTATURNI_WEB SMWEB_PROVA SCHERMATE_DIR

A program folder with office A's tickets A2-A8 waiting today (and A1 left
waiting from yesterday, which is ahead of nobody), the server started on it
beside 200 half-open connections; then the board at 1920x1080 and 1080x1920,
calls and a recall made through the data layer, the customer's page at
390x844, and the server restarted under an open page.
"""
import datetime
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

SERVER, PROVA, SCHERMATE = sys.argv[1:4]
del sys.argv[1:4]


def porta_libera():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class Sala(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cartella = tempfile.mkdtemp(prefix='smweb-')
        with open(os.path.join(cls.cartella, 'Smistaturni.ini'), 'wb') as f:
            f.write('[Dati Ente]\r\nDenominazione=Studio Associato Bianchi\r\nIndirizzo=Via Garibaldi 12, Torino\r\n'
                    'Recapiti=Tel. 011 555 1234\r\nOrari=Lun-Ven 9:00-13:00\r\n'.encode('cp1252'))
        ieri = (datetime.date.today() - datetime.timedelta(days=1)).strftime('%d/%m/%Y')
        cls.prova('biglietto', 'A', ieri)
        for _ in range(2, 9):
            cls.prova('biglietto', 'A')
        cls.prova('biglietto', 'B')
        cls.porta = porta_libera()
        cls.base = 'http://127.0.0.1:%d' % cls.porta
        cls.server = None
        cls.avvia_server()
        # Clients that connect and never finish their request, held all along.
        cls.mezzi = []
        for i in range(200):
            s = socket.create_connection(('127.0.0.1', cls.porta))
            if i % 2:
                s.sendall(b'GET / HTTP/1.1\r\nHost: x\r\n')
            cls.mezzi.append(s)
        cls.profilo = tempfile.mkdtemp(prefix='smweb-chromium-')
        opzioni = webdriver.ChromeOptions()
        opzioni.binary_location = '/usr/bin/chromium'
        for o in ('--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync',
                  '--autoplay-policy=no-user-gesture-required', '--user-data-dir=' + cls.profilo,
                  '--window-size=1920,1080', '--hide-scrollbars'):
            opzioni.add_argument(o)
        if os.geteuid() == 0:
            opzioni.add_argument('--no-sandbox')
        cls.browser = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=opzioni)

    @classmethod
    def tearDownClass(cls):
        try:
            cls.browser.quit()
        finally:
            for s in cls.mezzi:
                s.close()
            cls.ferma_server()
            shutil.rmtree(cls.cartella, ignore_errors=True)
            shutil.rmtree(cls.profilo, ignore_errors=True)

    @classmethod
    def prova(cls, *argomenti):
        comando = [PROVA, argomenti[0], cls.cartella] + list(argomenti[1:])
        return subprocess.run(comando, check=True, capture_output=True, text=True).stdout.strip()

    @classmethod
    def avvia_server(cls):
        cls.server = subprocess.Popen([SERVER, '--cartella', cls.cartella, '--porta', str(cls.porta),
                                       '--indirizzo', '127.0.0.1'])
        fine = time.time() + 10
        while time.time() < fine:
            try:
                urllib.request.urlopen(cls.base + '/', timeout=1).read()
                return
            except OSError:
                time.sleep(0.1)
        raise AssertionError('the server did not answer')

    @classmethod
    def ferma_server(cls):
        if cls.server and cls.server.poll() is None:
            os.kill(cls.server.pid, signal.SIGTERM)
            cls.server.wait(10)

    def aspetta(self, condizione, secondi):
        """Seconds until `condizione()` held, or fails after `secondi`."""
        inizio = time.time()
        while time.time() - inizio < secondi:
            if condizione():
                return time.time() - inizio
            time.sleep(0.05)
        self.fail('not within %.1f s' % secondi)

    def scritta(self, id_):
        return self.browser.execute_script('var e = document.getElementById(arguments[0]);'
                                           'return e && !e.hidden ? e.textContent : null;', id_)

    def schermo(self, larghezza, altezza):
        self.browser.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': larghezza, 'height': altezza, 'deviceScaleFactor': 1, 'mobile': False})

    def misura_numero(self, larghezza, altezza, nome):
        self.schermo(larghezza, altezza)
        time.sleep(0.4)
        m = self.browser.execute_script(
            'var t = document.createRange(); t.selectNodeContents(document.getElementById("numero"));'
            'var r = t.getBoundingClientRect();'
            'var c = document.getElementById("chiamata").getBoundingClientRect();'
            'return [r.height, parseFloat(getComputedStyle(document.getElementById("numero")).fontSize),'
            ' document.documentElement.scrollHeight, document.documentElement.scrollWidth, r.right, c.right,'
            ' innerWidth, innerHeight];')
        self.browser.save_screenshot(os.path.join(SCHERMATE, nome))
        altezza_box, carattere, alto, largo, destra, destra_area, iw, ih = m
        self.assertEqual((iw, ih), (larghezza, altezza))
        self.assertGreaterEqual(altezza_box, altezza / 5)
        self.assertGreaterEqual(carattere, altezza / 5)
        self.assertLessEqual(alto, altezza, 'the board scrolls')
        self.assertLessEqual(largo, larghezza, 'the board scrolls sideways')
        self.assertLessEqual(destra, destra_area)

    def test_1_tabellone(self):
        b = self.browser
        b.get(self.base + '/')
        self.aspetta(lambda: self.scritta('denominazione') == 'Studio Associato Bianchi', 3)
        self.assertIn('SERVIAMO IL N.', b.find_element('tag name', 'body').text)
        self.assertEqual(self.scritta('orari'), 'ORARI :   Lun-Ven 9:00-13:00')
        avvisi = lambda: int(b.execute_script('return Number(document.body.dataset.avvisi || 0)'))
        self.assertEqual(avvisi(), 0)

        self.prova('chiama', 'A', 'A2')
        tempo = self.aspetta(lambda: self.scritta('numero') == 'A2', 1.5)
        print('call shown after %.2f s' % tempo)
        self.assertEqual(self.scritta('ufficio'), 'UFFICIO A')
        self.assertEqual(self.scritta('operatore'), 'Rossi')
        self.assertEqual(avvisi(), 1)
        self.aspetta(lambda: b.execute_script('return document.body.dataset.suoni') == '1', 2)
        self.assertIsNotNone(self.scritta('avviso'), 'the alert covers the call area')
        b.save_screenshot(os.path.join(SCHERMATE, 'web_sala_avviso.png'))
        self.aspetta(lambda: self.scritta('avviso') is None, 2)

        self.prova('chiama', 'B', 'B1')
        self.aspetta(lambda: self.scritta('numero') == 'B1', 1.5)
        self.assertEqual(avvisi(), 2)
        self.assertEqual(b.execute_script('return document.querySelector("#precedenti li").textContent'),
                         'UFFICIO A - Biglietto n. A2')
        # The same number called again after another, and straight again.
        self.prova('chiama', 'A', 'A2')
        self.aspetta(lambda: self.scritta('numero') == 'A2', 1.5)
        self.assertEqual(avvisi(), 3)
        time.sleep(1.2)
        self.prova('chiama', 'A', 'A2')
        self.aspetta(lambda: avvisi() == 4, 1.5)
        time.sleep(1.2)
        self.assertEqual(avvisi(), 4, 'one call, one alert')

        self.misura_numero(1920, 1080, 'web_sala_1920x1080.png')
        self.misura_numero(1080, 1920, 'web_sala_1080x1920.png')

    def test_2_biglietto(self):
        b = self.browser
        self.schermo(390, 844)
        b.get(self.base + '/biglietto/A5')
        # A1 is yesterday's, A2 has been called (still waiting): A2, A3, A4 are ahead.
        self.aspetta(lambda: self.scritta('davanti') == '3', 3)
        self.assertEqual(self.scritta('numero'), 'A5')
        self.assertEqual(self.scritta('ufficio'), 'UFFICIO A')
        self.assertIsNone(self.scritta('turno'))
        b.save_screenshot(os.path.join(SCHERMATE, 'web_biglietto_attesa_390x844.png'))
        self.assertIsNone(self.scritta('stima'), 'no service today yet: no estimate')
        self.prova('servi', 'A2')
        self.aspetta(lambda: self.scritta('davanti') == '2', 1.5)
        # A2 took seconds from its call to its service: two ahead, a minute at most.
        self.assertEqual(self.scritta('stima'), 'Attesa stimata: circa 1 minuto')
        self.prova('chiama', 'A', 'A5')
        self.aspetta(lambda: self.scritta('turno') == 'È il suo turno: UFFICIO A', 1.5)
        self.assertIsNone(self.scritta('attesa'))
        b.save_screenshot(os.path.join(SCHERMATE, 'web_biglietto_390x844.png'))
        self.prova('servi', 'A5')
        self.aspetta(lambda: self.scritta('finito') == 'Servito', 1.5)
        b.get(self.base + '/biglietto/A99')
        self.aspetta(lambda: self.scritta('finito') == 'Biglietto non trovato', 3)

    def test_3_ritorno_del_server(self):
        b = self.browser
        self.schermo(1920, 1080)
        b.get(self.base + '/')
        self.aspetta(lambda: self.scritta('numero') == 'A5', 3)
        self.ferma_server()
        self.aspetta(lambda: self.scritta('scollegato') is not None, 5)
        self.prova('chiama', 'A', 'A6')
        time.sleep(1)
        self.__class__.avvia_server()
        self.aspetta(lambda: self.scritta('numero') == 'A6', 8)
        self.assertIsNone(self.scritta('scollegato'))
        self.assertIsNone(self.scritta('irraggiungibile'))
        # The folder gone (a share that dropped) and back: the page says so, keeps
        # what it showed, and follows again.
        via = self.cartella + '.via'
        os.rename(self.cartella, via)
        try:
            self.aspetta(lambda: self.scritta('irraggiungibile') is not None, 4)
            self.assertEqual(self.scritta('numero'), 'A6')
        finally:
            os.rename(via, self.cartella)
        self.prova('chiama', 'A', 'A7')
        self.aspetta(lambda: self.scritta('numero') == 'A7', 3)
        self.assertIsNone(self.scritta('irraggiungibile'))

    def test_4_nulla_della_cartella(self):
        for percorso in ('/Smistaturni.ini', '/../Smistaturni.ini', '/%2e%2e/Smistaturni.ini',
                         '/%252e%252e/Smistaturni.ini', '/..%2fSmistaturni.ini', '/biglietto/../Smistaturni.ini',
                         '//Smistaturni.ini', '/2026.ufa', '/%d.ufa' % datetime.date.today().year,
                         '/unins000.dll', '/biglietto/A1/../../Smistaturni.ini', '/eventi/../Smistaturni.ini',
                         '/logo.jpg/..', '/.%2e/Smistaturni.ini', '/Logo.jpg'):
            with socket.create_connection(('127.0.0.1', self.porta), timeout=5) as s:
                s.sendall(b'GET ' + percorso.encode() + b' HTTP/1.1\r\nHost: x\r\n\r\n')
                risposta = b''
                while True:
                    parte = s.recv(65536)
                    if not parte:
                        break
                    risposta += parte
            self.assertRegex(risposta.split(b'\r\n')[0], rb'^HTTP/1\.1 40[04] ', percorso)
            self.assertNotIn(b'Bianchi', risposta, percorso)
            self.assertNotIn(b'Paghe', risposta, percorso)


if __name__ == '__main__':
    os.makedirs(SCHERMATE, exist_ok=True)
    unittest.main(verbosity=2)

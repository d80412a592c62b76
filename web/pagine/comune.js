'use strict';
// What both pages share: the stream of events from the server, which comes
// back by itself after the server or the network has been away, and the
// server's clock.

var Smistaturni = (function () {
  var scarto = 0; // server clock minus this device's clock, in ms

  function adesso() { return new Date(Date.now() + scarto); }

  function due(n) { return (n < 10 ? '0' : '') + n; }
  function testoData(d) { return due(d.getDate()) + '/' + due(d.getMonth() + 1) + '/' + d.getFullYear(); }
  function testoOra(d) { return due(d.getHours()) + ':' + due(d.getMinutes()) + ':' + due(d.getSeconds()); }

  function testo(id, t) {
    var e = document.getElementById(id);
    if (e && e.textContent !== t) e.textContent = t;
  }

  // Opens `percorso` and hands each event's data to `riceve`. The server says
  // something at least every ten seconds: a stream silent for longer is dead
  // even when the browser has not noticed, and is opened again.
  function ascolta(percorso, riceve) {
    var fonte = null;
    var ultimo = 0;
    var scollegato = document.getElementById('scollegato');

    function segna() {
      ultimo = Date.now();
      if (scollegato) scollegato.hidden = true;
    }
    function apri() {
      if (fonte) fonte.close();
      fonte = new EventSource(percorso);
      ultimo = Date.now();
      fonte.onmessage = function (e) {
        segna();
        var m;
        try { m = JSON.parse(e.data); } catch (err) { return; }
        scarto = m.adesso - Date.now();
        var cartella = document.getElementById('irraggiungibile');
        if (cartella) cartella.hidden = m.dati.raggiungibile !== false;
        riceve(m.dati);
      };
      fonte.addEventListener('ping', function (e) {
        segna();
        var t = Number(e.data);
        if (t > 0) scarto = t - Date.now();
      });
      fonte.onerror = function () {
        if (scollegato) scollegato.hidden = false;
        // A closed stream (an answer that was not a stream) is not tried
        // again by the browser: it is here.
        if (fonte.readyState === EventSource.CLOSED) setTimeout(apri, 2000);
      };
    }
    setInterval(function () {
      if (Date.now() - ultimo > 25000) {
        if (scollegato) scollegato.hidden = false;
        apri();
      }
    }, 5000);
    apri();
  }

  return { adesso: adesso, testoData: testoData, testoOra: testoOra, testo: testo, ascolta: ascolta };
})();

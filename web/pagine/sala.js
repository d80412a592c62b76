'use strict';
// The waiting-room board: the current call as large as the screen allows,
// and at each new call (or a recall) the alert over the call area for a
// second, the chime and, where the browser has an Italian voice, the call said aloud.

(function () {
  var S = Smistaturni;
  var chiamata = null; // the server's count of calls, as last shown
  var versioneLogo = -1;
  var avvisi = 0;
  var suoni = 0; // chimes the browser really started
  var suono = new Audio('/avviso.mp3');
  var chiusura = null;

  function orologio() {
    S.testo('ora', 'ORE  ' + S.testoOra(S.adesso()));
  }

  // The number at the largest size its box holds, up to its design size.
  function adatta() {
    var n = document.getElementById('numero');
    n.style.fontSize = '';
    var massimo = parseFloat(getComputedStyle(n).fontSize);
    var larghezza = n.clientWidth * 0.94;
    var testo = document.createRange();
    testo.selectNodeContents(n);
    var dimensione = massimo;
    while (testo.getBoundingClientRect().width > larghezza && dimensione > 12) {
      dimensione *= 0.92;
      n.style.fontSize = dimensione + 'px';
    }
  }

  function voce() {
    if (!('speechSynthesis' in window)) return null;
    var voci = window.speechSynthesis.getVoices();
    for (var i = 0; i < voci.length; ++i)
      if (voci[i].lang && voci[i].lang.toLowerCase().indexOf('it') === 0) return voci[i];
    return null;
  }

  function avvisa(annuncio) {
    ++avvisi;
    document.body.dataset.avvisi = String(avvisi);
    var a = document.getElementById('avviso');
    a.hidden = false;
    clearTimeout(chiusura);
    chiusura = setTimeout(function () { a.hidden = true; }, 1000);
    try {
      suono.currentTime = 0;
      var p = suono.play();
      if (p && p.then)
        p.then(function () { document.body.dataset.suoni = String(++suoni); }, function () {});
    } catch (e) { /* a browser that may not play sound on its own */ }
    var v = voce();
    if (v && annuncio) {
      var u = new SpeechSynthesisUtterance(annuncio);
      u.voice = v;
      u.lang = v.lang;
      window.speechSynthesis.speak(u);
    }
  }

  function mostra(d) {
    S.testo('denominazione', d.denominazione);
    S.testo('indirizzo', d.indirizzo);
    S.testo('recapiti', d.recapiti);
    S.testo('orari', 'ORARI :   ' + d.orari);
    S.testo('numero', d.numero);
    S.testo('ufficio', d.ufficio);
    S.testo('operatore', d.operatore);
    S.testo('servizi', d.servizi);
    var righe = document.getElementById('precedenti').children;
    for (var i = 0; i < righe.length; ++i) {
      var t = d.precedenti[i] || '';
      if (righe[i].textContent !== t) righe[i].textContent = t;
    }
    if (d.logo !== versioneLogo) {
      versioneLogo = d.logo;
      document.getElementById('logo').src = d.logo ? '/logo.jpg?v=' + d.logo : '/logo_vuoto.svg';
    }
    adatta();
    if (chiamata !== null && d.chiamata !== chiamata) avvisa(d.annuncio);
    chiamata = d.chiamata;
    document.body.dataset.chiamata = String(chiamata);
  }

  S.testo('data-servizio', 'CHIAMATA CLIENTI DEL ' + S.testoData(S.adesso()));
  orologio();
  setInterval(orologio, 250);
  window.addEventListener('resize', adatta);
  S.ascolta('/eventi/sala', function (d) {
    S.testo('data-servizio', 'CHIAMATA CLIENTI DEL ' + S.testoData(S.adesso()));
    mostra(d);
  });
})();

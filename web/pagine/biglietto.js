'use strict';
// The customer's page: how far the queue has gone, and the moment the
// ticket is called.

(function () {
  var S = Smistaturni;
  var numero = decodeURIComponent(location.pathname.split('/').pop());
  var chiamato = false;

  function mostra(d) {
    S.testo('denominazione', d.denominazione || '');
    S.testo('numero', d.numero);
    S.testo('ufficio', d.ufficio);
    S.testo('corrente', d.corrente || '- - -');
    S.testo('corrente-ufficio', d.correnteUfficio || '');
    var attesa = d.trovato && d.stato === 'attesa';
    document.getElementById('attesa').hidden = !attesa;
    if (attesa) S.testo('davanti', String(d.davanti));
    var stima = attesa && d.attesaMinuti !== undefined;
    document.getElementById('stima').hidden = !stima;
    if (stima)
      S.testo('stima', d.attesaMinuti === 1 ? 'Attesa stimata: circa 1 minuto'
                                            : 'Attesa stimata: circa ' + d.attesaMinuti + ' minuti');
    var turno = d.trovato && d.stato === 'chiamato';
    document.getElementById('turno').hidden = !turno;
    if (turno) S.testo('turno', 'È il suo turno: ' + d.ufficio);
    if (turno && !chiamato && navigator.vibrate) navigator.vibrate([400, 200, 400]);
    chiamato = turno;
    document.body.classList.toggle('tocca', turno);
    var finito = '';
    if (!d.trovato) finito = 'Biglietto non trovato';
    else if (d.stato === 'servito') finito = 'Servito';
    else if (d.stato === 'assente') finito = 'Non presente';
    document.getElementById('finito').hidden = !finito;
    S.testo('finito', finito);
    document.title = (turno ? 'È il suo turno - ' : '') + 'Biglietto ' + d.numero;
  }

  S.testo('numero', numero);
  function orologio() { S.testo('ora', S.testoOra(S.adesso())); }
  orologio();
  setInterval(orologio, 1000);
  S.ascolta('/eventi/' + encodeURIComponent(numero), mostra);
})();

#include "data/TestiGuida.h"

#include "data/Installazione.h"

namespace TestiGuida {
namespace {
// The first CR LF ends a paragraph's last line and the second makes the empty line. It has to be
// two full pairs, as the paragraphs carry no line break of their own.
const QString Separatore = QStringLiteral("\r\n\r\n");

// The paragraphs of the guide; the first seventeen word for word as every
// copy of the program has them.
const std::array<QString, NumeroParagrafi> &Testi()
{
    static const std::array<QString, NumeroParagrafi> testi = {
        // 1
        QStringLiteral("Smistaturni Pro 3.0 è un software facile e intuitivo rivolto a studi professionali o associati per erogare biglietti smistaturni per uno o più uffici o sportelli e gestire la chiamata progressiva dei clienti in sala d'attesa. ")
            % QStringLiteral("Il programma si compone di diverse applicazioni interagenti che consentono di impostare giornalmente i nomi degli operatori assegnati a ciascun ufficio o sportello, di rilasciare a ogni cliente un biglietto con il numero progressivo di chiamata, di attivare le postazioni di lavoro degli operatori e di avviare il display smistaturni in sala d'attesa per gestire la chiamata dei clienti che aspettano il proprio turno."),
        // 2
        QStringLiteral("Smistaturni Pro 3.0 permette di gestire fino a dieci uffici o sportelli e si adatta a qualsiasi struttura lavorativa condivisa da più professionisti che forniscono servizi uguali o diversi. ")
            % QStringLiteral("E' un software progettato soprattutto per studi associati di commercialisti, consulenti del lavoro, ingegneri, geometri, avvocati, medici, dentisti e così via. ")
            % QStringLiteral("Il programma va utilizzato in una rete locale e va installato una sola volta in una cartella condivisa sul computer che funziona da server. ")
            % QStringLiteral("Sulle postazioni client della LAN sarà sufficiente inserire un link al file eseguibile dell'applicazione presente nella cartella condivisa e, in questo modo, i dati potranno essere aggiornati da ciascun operatore. ")
            % QStringLiteral("Inoltre, in sala d'attesa si dovrà mettere un computer client, collegato a un monitor preferibilmente di grandi dimensioni, da cui lanciare l'applicazione che visualizza sul display i numeri progressivi dei clienti chiamati dai singoli operatori."),
        // 3
        QStringLiteral("L'applicazione Impostazione Uffici è studiata per inserire il logo, la denominazione, l'indirizzo e i recapiti del proprio studio associato e gli orari di apertura al pubblico da visualizzare sul monitor in sala d'attesa. ")
            % QStringLiteral("In questo ambiente è anche possibile impostare per ogni ufficio il nome dell'operatore e i servizi erogati in giornata. ")
            % QStringLiteral("Tali dati appariranno nella finestra di lavoro per la stampa dei biglietti smistaturni e ciò consentirà di individuare facilmente l'ufficio erogante il servizio richiesto."),
        // 4
        QStringLiteral("La prima operazione da effettuare all'inizio della giornata lavorativa sarà quindi quella di associare alle singole postazioni di lavoro gli operatori con i relativi servizi forniti, nel caso in cui essi non coincidano con quelli del giorno precedente. ")
            % QStringLiteral("I dati, il logo e i recapiti del proprio studio associato, che si presuppone siano sempre gli stessi, vanno ovviamente inseriti una sola volta, a meno che non subiscano variazioni."),
        // 5
        QStringLiteral("Per inserire il logo della ditta, basta fare clic sul riquadro dell'immagine presente in alto a sinistra e caricare il file grafico in formato Jpeg o Bitmap. ")
            % QStringLiteral("I dati testuali relativi alla ditta inseriti negli appositi campi si salveranno in automatico alla chiusura della schermata. ")
            % QStringLiteral("Per impostare i nomi degli operatori e i servizi erogati, bisogna fare clic sull'etichetta di ogni postazione di lavoro, compilare i campi di testo e premere il pulsante Applica e chiudi."),
        // 6
        QStringLiteral("L'applicazione Stampa Biglietti mostra in apertura una finestra con dei riquadri che rappresentano i dieci uffici dello studio associato, ciascuno con l'indicazione del nome dell'operatore incaricato e dei servizi erogati. ")
            % QStringLiteral("Per garantire un utilizzo corretto, è buona norma far gestire l'erogazione dei biglietti numerati da un addetto al servizio di segreteria la cui postazione di lavoro dovrebbe essere collocata nel luogo di accettazione dei clienti."),
        // 7
        QStringLiteral("Dopo aver selezionato un ufficio in base al servizio richiesto dal cliente, nella nuova schermata che appare bisogna premere il pulsante Assegna numero per attribuire un numero progressivo al biglietto. ")
            % QStringLiteral("Tale numero inizierà con una lettera coincidente con quella che indica l'ufficio, seguita dal numero progressivo fornito automaticamente dal software. ")
            % QStringLiteral("A questo punto bisogna fare clic sul pulsante con la scritta Stampa biglietto. ")
            % QStringLiteral("Una volta effettuata la stampa del biglietto smistaturni su carta, sarà possibile uscire dalla schermata premendo il pulsante Chiudi e quindi provvedere, se necessario, all'erogazione di un nuovo biglietto."),
        // 8
        QStringLiteral("Se si vuole azzerare la numerazione dei biglietti per l'ufficio selezionato facendola ripartire da 1, bisogna usare il pulsante con l'icona del cestino in basso a sinistra, il quale permette di eliminare l'archivio dei biglietti emessi."),
        // 9
        QStringLiteral("Il biglietto stampato su carta contiene, in alto, il nome dell'operatore con il tipo di servizio fornito; al centro, il numero progressivo in grandi caratteri per essere facilmente leggibile e, in basso, l'indicazione dell'ufficio presso cui il cliente dovrà recarsi. ")
            % QStringLiteral("In calce compaiono anche la data e l'ora di stampa, unitamente a un promemoria che ricorda al cliente di conservare il biglietto e di esibirlo all'operatore al momento della chiamata."),
        // 10
        QStringLiteral("L'emissione dei biglietti crea in automatico gli elenchi dei clienti visibili agli operatori dei singoli uffici. ")
            % QStringLiteral("Ciascun operatore avrà quindi la possibilità di sapere in ogni momento quanti clienti sono in attesa."),
        // 11
        QStringLiteral("L'applicazione Chiamata Clienti consente di accedere a due diversi ambienti di lavoro: il primo va utilizzato da ciascun operatore per servire i clienti del proprio ufficio, il secondo consente di attivare il display smistaturni in sala d'attesa."),
        // 12
        QStringLiteral("Per servire un cliente in attesa, l'operatore deve prima di tutto attivare la propria postazione di lavoro premendo il pulsante relativo al numero di ufficio che gli è stato assegnato nel giorno corrente. ")
            % QStringLiteral("Nella finestra successiva, deve quindi selezionare un cliente tra quelli in attesa. ")
            % QStringLiteral("A tal fine, basta premere il pulsante Seleziona cliente in attesa e fare doppio clic sul nominativo presente nell'elenco che appare. ")
            % QStringLiteral("A questo punto, l'operatore deve premere il pulsante Chiama cliente sul display ed attendere che lo stesso si presenti. ")
            % QStringLiteral("Dopo aver prestato il servizio richiesto, l'operatore deve premere il pulsante Cliente servito. ")
            % QStringLiteral("Fatto ciò, la schermata si aggiornerà in automatico e l'operatore potrà servire un nuovo cliente. ")
            % QStringLiteral("Al termine della giornata di lavoro, l'operatore dovrà premere il pulsante Chiudi ufficio."),
        // 13
        QStringLiteral("Per attivare il monitor che consentirà ai clienti in sala d'attesa di controllare la progressione dei numeri chiamati dagli operatori, bisogna premere il pulsante Attiva display smistaturni lanciando l'applicazione dal computer client collegato al monitor posizionato nella stessa sala. ")
            % QStringLiteral("Il cliente dovrà fare attenzione al numero progressivo che apparirà sul monitor sotto la dicitura \"SERVIAMO IL NUMERO\". ")
            % QStringLiteral("Ogni nuova chiamata è annunciata da un segnale acustico e da un messaggio visivo che appare per qualche istante. ")
            % QStringLiteral("Ogni volta che l'operatore chiama un cliente, sul display compare, oltre al numero di biglietto, l'ufficio presso cui recarsi, il nome del professionista e il tipo di servizio erogato. ")
            % QStringLiteral("Il monitor visualizza, inoltre, i dati relativi alle quattro chiamate precedenti."),
        // 14
        QStringLiteral("Come già accennato, Smistaturni Pro 3.0 deve essere utilizzato in una rete locale per poter condividere gli archivi fra più postazioni di lavoro."),
        // 15
        QStringLiteral("Tutti gli archivi che servono al funzionamento di Smistaturni Pro 3.0 risiedono nella stessa cartella. ")
            % QStringLiteral("Pertanto, la copia di tale cartella su chiavetta USB o su dispositivo esterno è il metodo più veloce per effettuare il backup dei dati archiviati."),
        // 16: built in Paragrafo(), as it names the initial password.
        QString(),
        // 17
        QStringLiteral("Smistaturni Pro 3.0 è quindi lo strumento ideale per tutti gli uffici degli studi associati che hanno bisogno di un sistema veloce per gestire con semplicità i flussi dei clienti in attesa. ")
            % QStringLiteral("L'utente rimarrà piacevolmente sorpreso nel constatare come il software richieda tempi di apprendimento praticamente nulli."),
        // 18: a ticket whose customer does not come.
        QStringLiteral("Se il cliente chiamato non si presenta, l'operatore può segnare il suo biglietto come non presente. ")
            % QStringLiteral("Nella finestra di lavoro dell'ufficio, dopo aver selezionato il cliente o dopo averlo chiamato sul display, basta premere il pulsante \"NON PRESENTE\" e confermare: il biglietto viene registrato come ASSENTE e la postazione è subito pronta per un nuovo cliente. ")
            % QStringLiteral("Lo stesso si può fare dall'elenco dei clienti in attesa, che si apre con il pulsante \"SELEZIONA CLIENTE IN ATTESA\": basta fare clic con il tasto destro del mouse sulla scheda del biglietto e confermare. ")
            % QStringLiteral("Un biglietto segnato come non presente non compare più tra i clienti in attesa e nelle statistiche viene contato tra i non presenti."),
        // 19: the grey lines of the waiting list.
        QStringLiteral("Nell'elenco dei clienti in attesa, le schede dei biglietti emessi nei giorni precedenti e non ancora serviti compaiono in grigio, quelle dei biglietti del giorno in nero. ")
            % QStringLiteral("Di solito si tratta di clienti che non sono stati chiamati prima della chiusura dell'ufficio: una scheda grigia si può comunque richiamare con un doppio clic, come tutte le altre, oppure segnare come non presente con il tasto destro del mouse. ")
            % QStringLiteral("Per togliere in una sola volta dagli elenchi di tutti gli uffici i biglietti rimasti dai giorni passati, si usa il pulsante \"Segna non presenti i biglietti dei giorni passati\" della finestra delle statistiche."),
        // 20: the display's full screen.
        QStringLiteral("Il display smistaturni si può mostrare a schermo intero, senza bordi né barre, premendo il tasto F11 sulla tastiera del computer collegato al monitor della sala d'attesa; premendo di nuovo F11, oppure il tasto Esc, il display torna nella sua finestra. ")
            % QStringLiteral("La stessa scelta si trova alla voce \"Schermo intero\" del menu che appare facendo clic sul display con il tasto destro del mouse. ")
            % QStringLiteral("A schermo intero il puntatore del mouse scompare, per non coprire i numeri chiamati. ")
            % QStringLiteral("Il computer della sala d'attesa ricorda la scelta e, la volta successiva, riapre il display nello stesso modo."),
        // 21: the spoken announcement.
        QStringLiteral("Oltre al segnale acustico, il display può annunciare a voce ogni nuova chiamata con una frase come \"Numero B 7, Ufficio B\", pronunciata subito dopo il segnale. ")
            % QStringLiteral("Per attivare o disattivare l'annuncio vocale, basta fare clic sul display con il tasto destro del mouse e scegliere la voce \"Annuncio vocale\"; anche questa scelta viene ricordata dal computer della sala d'attesa. ")
            % QStringLiteral("Parla soltanto il display visibile sul monitor, mai le postazioni degli operatori. ")
            % QStringLiteral("Se il computer non dispone di una voce di sintesi, in basso sul display compare per un minuto la scritta \"Annuncio vocale non disponibile: si sente solo il segnale acustico.\" e le chiamate restano annunciate dal segnale acustico e dal messaggio visivo."),
        // 22: the statistics window, what it counts.
        QStringLiteral("Il pulsante \"STATISTICHE\" della schermata iniziale apre la finestra delle statistiche, che conta i biglietti degli archivi e ricava i tempi dal diario delle chiamate. ")
            % QStringLiteral("Nel campo \"Periodo:\" si sceglie Oggi, Un giorno, Settimana, Mese, Anno oppure Dal … al …; per i periodi diversi da Oggi si scrive, o si sceglie dal calendario, un giorno nel campo \"Dal:\" (la settimana, il mese o l'anno sono quelli che lo contengono) e, per un intervallo, l'ultimo giorno nel campo \"Al:\". ")
            % QStringLiteral("Con le caselle accanto a \"Uffici:\" si scelgono gli uffici da contare, poi si preme il pulsante \"Calcola\". ")
            % QStringLiteral("La tabella riporta, per ciascun ufficio e in totale, i biglietti emessi, serviti, non presenti e ancora in attesa; l'attesa media, l'attesa mediana e l'attesa entro la quale è stato chiamato il 90% dei clienti, misurate dalla stampa del biglietto alla prima chiamata; il tempo medio di servizio, dall'ultima chiamata al clic su \"CLIENTE SERVITO\". ")
            % QStringLiteral("Nella scheda Per operatore la tabella riporta, per ciascun operatore, i biglietti serviti e non presenti, l'attesa media dei clienti che ha chiamato e il tempo medio di servizio. ")
            % QStringLiteral("Un biglietto chiamato in un giorno successivo a quello della stampa non entra nei tempi di attesa di nessuno dei due giorni e viene contato a parte, sotto la tabella; il suo servizio conta nel giorno in cui è stato prestato. ")
            % QStringLiteral("Ogni postazione scrive gli orari del diario con l'orologio della cartella condivisa: se l'orologio di un computer è avanti o indietro di più di un minuto, all'avvio un messaggio lo segnala e la schermata iniziale lo ricorda finché non viene corretto. ")
            % QStringLiteral("Se nel diario una chiamata risulta scritta prima della stampa del biglietto, o un servizio prima della chiamata, perché gli orologi dei computer non erano allineati, quell'attesa o quel tempo di servizio non è valido: non entra nei tempi ed è contato a parte, sotto la tabella, in totale e per ufficio. ")
            % QStringLiteral("I due grafici mostrano i biglietti emessi per ora del giorno e per giorno del periodo."),
        // 23: the statistics window, what it does with them.
        QStringLiteral("Il pulsante \"Esporta CSV\" salva i risultati in un file CSV, che si apre con un qualsiasi foglio di calcolo: nella finestra che appare si sceglie la cartella e il nome del file. ")
            % QStringLiteral("La finestra si apre nella cartella Documenti; se il file esiste già, il programma chiede conferma prima di sostituirlo. ")
            % QStringLiteral("Nella cartella del programma, dove sono conservati impostazioni, password, archivi e diari, non viene mai salvato nulla: in questo caso un messaggio avvisa che il file CSV non è stato scritto. ")
            % QStringLiteral("Il file contiene anche i dati per operatore e quelli dei grafici, per giorno e per ora, con i tempi in ore, minuti e secondi. ")
            % QStringLiteral("Il pulsante \"Stampa\" stampa la tabella e i grafici del periodo. ")
            % QStringLiteral("Il pulsante \"Segna non presenti i biglietti dei giorni passati\", dopo una conferma, segna come non presenti tutti i biglietti ancora in attesa emessi prima di oggi, in tutti gli uffici, che così scompaiono dagli elenchi dei clienti in attesa; un messaggio indica poi quanti biglietti sono stati segnati."),
    };
    return testi;
}

// A second run with Primo > Ultimo is none.
struct TDefinizione {
    TArgomentoGuida Argomento;
    const char16_t *Titolo;
    std::array<TTratto, 2> Tratti;
};

constexpr TTratto Nessuno{1, 0};

// The calling menu's topic ends with the later paragraphs on not-present
// tickets, past days' tickets, full screen and the voice.
constexpr std::array<TDefinizione, 4> Definizioni = {{
    {TArgomentoGuida::Generale, u"Uno sguardo a Smistaturni Pro 3.0.", {{{1, NumeroParagrafi}, Nessuno}}},
    {TArgomentoGuida::ImpostazioneUffici, u"Applicazione Impostazione Uffici.", {{{3, 5}, Nessuno}}},
    {TArgomentoGuida::StampaBiglietti, u"Applicazione Stampa Biglietti.", {{{6, 10}, Nessuno}}},
    {TArgomentoGuida::ChiamataClienti, u"Applicazione Chiamata Clienti.", {{{11, 13}, {18, 21}}}},
}};

// Goes through the table by topic value and not by index, so the rows need not follow the order of
// the enumeration. The reference points into the constant table and does not expire.
const TDefinizione &Definizione(TArgomentoGuida argomento)
{
    for (const TDefinizione &definizione : Definizioni)
        if (definizione.Argomento == argomento)
            return definizione;
    // A topic without a row gets the general one instead of an error: its title would be the
    // general title and its text all seventeen paragraphs. A topic newly added to the enumeration
    // needs its own row to avoid this.
    return Definizioni.front();
}
} // namespace

// The single door to the texts: it checks the number, composes paragraph 16 and takes the others
// from the array. Numbers 1 and 17 are the first and last accepted; 0 and 18 give an empty text.
QString Paragrafo(int numero)
{
    // Must come before the array is indexed, since operator[] does no check of its own: 0 would
    // read index -1 and 18 would read index 17, both outside the array.
    if (numero < 1 || numero > NumeroParagrafi)
        return QString();
    // Slot 15 of the array is an empty placeholder that keeps paragraph 17 at index 16. Without
    // this branch the placeholder would be returned and the guide would show a gap. Taking the
    // password from the installation's constant keeps the guide in step with it when the constant
    // changes.
    if (numero == 16)
        return QStringLiteral("L'accesso al software è protetto da una password aggiornabile dall'utente "
                              "che può essere cambiata tutte le volte che si desidera. "
                              "Per il primo accesso al programma, bisogna utilizzare la parola chiave \"")
               % QString::fromUtf8(Installazione::PasswordIniziale)
               % QStringLiteral("\" (scritta senza le virgolette).");
    // From the number to the index: paragraph 1 is entry 0, paragraph 17 is entry 16.
    return Testi()[numero - 1];
}

// The topics in the order in which a caller going through them meets them. This list is separate
// from Definizioni, so a new topic has to be entered in both.
const std::array<TArgomentoGuida, 4> &Argomenti()
{
    static const std::array<TArgomentoGuida, 4> argomenti = {
        TArgomentoGuida::Generale, TArgomentoGuida::ImpostazioneUffici,
        TArgomentoGuida::StampaBiglietti, TArgomentoGuida::ChiamataClienti};
    return argomenti;
}

QString Titolo(TArgomentoGuida argomento)
{
    // fromUtf16 reads up to the closing null of the literal and copies it, so the result does not
    // depend on the table.
    return QString::fromUtf16(Definizione(argomento).Titolo);
}

QList<TTratto> Tratti(TArgomentoGuida argomento)
{
    QList<TTratto> tratti;
    for (const TTratto &tratto : Definizione(argomento).Tratti)
        if (tratto.Primo <= tratto.Ultimo)
            tratti.append(tratto);
    return tratti;
}

QList<int> NumeriParagrafi(TArgomentoGuida argomento)
{
    QList<int> numeri;
    for (const TTratto &tratto : Tratti(argomento))
        for (int numero = tratto.Primo; numero <= tratto.Ultimo; ++numero)
            numeri.append(numero);
    return numeri;
}

QStringList Paragrafi(TArgomentoGuida argomento)
{
    QStringList paragrafi;
    for (int numero : NumeriParagrafi(argomento))
        paragrafi << Paragrafo(numero);
    return paragrafi;
}

QString Testo(TArgomentoGuida argomento)
{
    // join() puts the separator between entries only. The office setup topic has paragraphs 3, 4
    // and 5, so its text holds two separators and neither starts nor ends with one.
    return Paragrafi(argomento).join(Separatore);
}
} // namespace TestiGuida

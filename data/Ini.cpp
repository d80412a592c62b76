#include "data/Ini.h"

#include "data/Blocco.h"
#include "data/Cp1252.h"
#include "data/Errori.h"
#include "data/FileCondiviso.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>
#include <array>
#include <optional>

// Rules of the files:
// - lines end with CR LF (a bare LF is accepted on reading); Windows-1252 text;
// - "[name]" opens a section; "key=value" is a key line of the section above;
// - names compare without regard to letter case, accented capitals included;
// - a value is what follows the first "=", blanks removed at both ends, then
//   one pair of enclosing single or double quotes removed, at most 2047
//   characters;
// - a write replaces the value of an existing key, adds a missing key after
//   the last line of its section, appends a missing section at the end, and
//   writes every other line back as it was.

namespace {
// Times a change is made again after its writer lost the lock on the way.
constexpr int GiriModifica = 4;


constexpr qsizetype LunghezzaMassimaValore = LunghezzaMassimaIni;

// Case folding of Windows-1252 bytes.
const std::array<unsigned char, 256> &Minuscole()
{
    static const std::array<unsigned char, 256> tabella = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[b] = static_cast<unsigned char>(b);
        for (int b = 'A'; b <= 'Z'; ++b)
            t[b] = static_cast<unsigned char>(b + 0x20);
        for (int b = 0xC0; b <= 0xDE; ++b)
            if (b != 0xD7)
                t[b] = static_cast<unsigned char>(b + 0x20);
        t[0x8A] = 0x9A; // Š
        t[0x8C] = 0x9C; // Œ
        t[0x8E] = 0x9E; // Ž
        t[0x9F] = 0xFF; // Ÿ
        return t;
    }();
    return tabella;
}

bool UgualiSenzaMaiuscole(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    const auto &m = Minuscole();
    for (qsizetype i = 0; i < a.size(); ++i)
        if (m[static_cast<unsigned char>(a[i])] != m[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

QByteArrayView TagliaSpazi(QByteArrayView testo)
{
    qsizetype inizio = 0;
    qsizetype fine = testo.size();
    while (inizio < fine && static_cast<unsigned char>(testo[inizio]) <= 0x20)
        ++inizio;
    while (fine > inizio && static_cast<unsigned char>(testo[fine - 1]) <= 0x20)
        --fine;
    return testo.sliced(inizio, fine - inizio);
}

// The section name of a "[name]" line.
std::optional<QByteArrayView> NomeSezione(QByteArrayView riga)
{
    const QByteArrayView r = TagliaSpazi(riga);
    if (r.isEmpty() || r[0] != '[')
        return std::nullopt;
    const qsizetype chiusa = r.indexOf(']');
    if (chiusa < 0)
        return std::nullopt;
    return TagliaSpazi(r.sliced(1, chiusa - 1));
}

bool ESezione(QByteArrayView riga, QByteArrayView nome)
{
    const auto s = NomeSezione(riga);
    return s && UgualiSenzaMaiuscole(*s, nome);
}

bool EChiave(QByteArrayView riga, QByteArrayView chiave)
{
    const qsizetype uguale = riga.indexOf('=');
    return uguale >= 0 && UgualiSenzaMaiuscole(TagliaSpazi(riga.first(uguale)), chiave);
}

QString Valore(QByteArrayView riga)
{
    QByteArrayView v = TagliaSpazi(riga.sliced(riga.indexOf('=') + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    return Cp1252::Decodifica(v.data(), qMin(v.size(), LunghezzaMassimaValore));
}

// A UTF-8 byte-order mark left by a hand edit: not part of the first line.
constexpr char MarcaUtf8[] = "\xEF\xBB\xBF";

// Calls `riga(view)` for each line of `testo` until it returns true. CR LF,
// a bare LF and a bare CR all end a line, as for Windows' own reader.
template<typename F>
void PerOgniRiga(const QByteArray &testo, F &&riga)
{
    const char *p = testo.constData();
    const qsizetype n = testo.size();
    qsizetype inizio = testo.startsWith(MarcaUtf8) ? 3 : 0;
    while (inizio < n) {
        qsizetype fine = inizio;
        while (fine < n && p[fine] != '\n' && p[fine] != '\r')
            ++fine;
        if (riga(QByteArrayView(p + inizio, fine - inizio)))
            return;
        if (fine + 1 < n && p[fine] == '\r' && p[fine + 1] == '\n')
            ++fine;
        inizio = fine + 1;
    }
}

// A section or key name in Windows-1252, without a heap allocation for the
// usual short names (the display reads eight keys every second).
class TNome {
public:
    explicit TNome(const QString &nome)
    {
        for (const QChar c : nome) {
            const int b = Cp1252::Byte(c.unicode());
            if (b < 0 || c.isSurrogate()) { // closest equivalents: the slow way
                const QByteArray codificato = Cp1252::Codifica(nome);
                m_byte.clear();
                m_byte.append(codificato.constData(), codificato.size());
                return;
            }
            m_byte.append(char(b));
        }
    }
    operator QByteArrayView() const { return QByteArrayView(m_byte.constData(), m_byte.size()); }

private:
    QVarLengthArray<char, 64> m_byte;
};

QString LeggiDaTesto(const QByteArray &testo, const QString &sezione, const QString &chiave,
                     const QString &predefinito)
{
    const TNome s(sezione);
    const TNome k(chiave);
    bool dentro = false;
    std::optional<QString> trovato;
    PerOgniRiga(testo, [&](QByteArrayView riga) {
        if (const auto nome = NomeSezione(riga)) {
            if (dentro)
                return true; // the first section of that name is the one
            dentro = UgualiSenzaMaiuscole(*nome, s);
            return false;
        }
        if (dentro && EChiave(riga, k)) {
            trovato = Valore(riga);
            return true;
        }
        return false;
    });
    return trovato ? *trovato : predefinito;
}

// Reads never fail: anything unreadable is a missing file.
QByteArray LeggiFile(const QString &percorso)
{
    return FileCondiviso::Leggi(percorso).value_or(QByteArray());
}

QString PercorsoCompleto(const QString &percorso)
{
    return QDir::toNativeSeparators(QFileInfo(percorso).absoluteFilePath());
}

// A value is one line: a line break in it would start lines of its own.
QByteArray UnaRiga(const QString &valore)
{
    QByteArray v = Cp1252::Codifica(valore);
    v.replace('\r', ' ');
    v.replace('\n', ' ');
    return v;
}

} // namespace

QString ValoreRiletto(const QString &valore)
{
    // The very path of a write and a read.
    const QByteArray riga = QByteArray("k=") + UnaRiga(valore);
    return Valore(riga);
}

// --- TDocumentoIni ---

TDocumentoIni TDocumentoIni::DaTesto(const QByteArray &testo)
{
    TDocumentoIni documento;
    PerOgniRiga(testo, [&](QByteArrayView riga) {
        documento.m_righe.append(riga.toByteArray());
        return false;
    });
    return documento;
}

QByteArray TDocumentoIni::Testo() const
{
    QByteArray testo;
    qsizetype dimensione = 0;
    for (const QByteArray &riga : m_righe)
        dimensione += riga.size() + 2;
    testo.reserve(dimensione);
    for (const QByteArray &riga : m_righe) {
        testo += riga;
        testo += "\r\n";
    }
    return testo;
}

QString TDocumentoIni::ReadString(const QString &sezione, const QString &chiave,
                                  const QString &predefinito) const
{
    const TNome s(sezione);
    const TNome k(chiave);
    qsizetype i = 0;
    while (i < m_righe.size() && !ESezione(m_righe[i], s))
        ++i;
    for (++i; i < m_righe.size() && !NomeSezione(m_righe[i]); ++i)
        if (EChiave(m_righe[i], k))
            return Valore(m_righe[i]);
    return predefinito;
}

void TDocumentoIni::WriteString(const QString &sezione, const QString &chiave, const QString &valore)
{
    const QByteArray s = UnaRiga(sezione);
    const QByteArray k = UnaRiga(chiave);
    const QByteArray v = UnaRiga(valore);

    qsizetype intestazione = 0;
    while (intestazione < m_righe.size() && !ESezione(m_righe[intestazione], s))
        ++intestazione;
    if (intestazione == m_righe.size()) {
        m_righe.append('[' + s + ']');
        m_righe.append(k + '=' + v);
        return;
    }
    qsizetype ultima = intestazione; // last non-blank line of the section
    qsizetype i = intestazione + 1;
    for (; i < m_righe.size() && !NomeSezione(m_righe[i]); ++i) {
        QByteArray &riga = m_righe[i];
        if (EChiave(riga, k)) {
            // The key keeps its spelling; only the value changes.
            riga = TagliaSpazi(QByteArrayView(riga).first(riga.indexOf('='))).toByteArray() + '=' + v;
            return;
        }
        if (!TagliaSpazi(riga).isEmpty())
            ultima = i;
    }
    m_righe.insert(ultima + 1, k + '=' + v);
}

// --- TIniFile ---

TIniFile::TIniFile(QString percorso) : m_percorso(std::move(percorso)) {}

QString TIniFile::ReadString(const QString &sezione, const QString &chiave,
                             const QString &predefinito) const
{
    return LeggiDaTesto(LeggiFile(m_percorso), sezione, chiave, predefinito);
}

QString TIniFile::TInstantanea::ReadString(const QString &sezione, const QString &chiave,
                                           const QString &predefinito) const
{
    return LeggiDaTesto(m_testo, sezione, chiave, predefinito);
}

TIniFile::TInstantanea TIniFile::Instantanea() const
{
    TInstantanea istantanea;
    istantanea.m_testo = LeggiFile(m_percorso);
    return istantanea;
}

TEsito<TIniFile::TInstantanea> TIniFile::ProvaInstantanea() const
{
    TEsito<FileCondiviso::TLetto> letto = FileCondiviso::LeggiProvato(m_percorso);
    if (!letto)
        return letto.Errore();
    TInstantanea istantanea;
    istantanea.m_testo = std::move(letto->Dati);
    return istantanea;
}

TRiuscita TIniFile::WriteString(const QString &sezione, const QString &chiave, const QString &valore)
{
    return Modifica([&](TDocumentoIni &documento) { documento.WriteString(sezione, chiave, valore); });
}

TRiuscita TIniFile::WriteStrings(const QList<TValoreIni> &valori)
{
    return Modifica([&](TDocumentoIni &documento) {
        for (const TValoreIni &v : valori)
            documento.WriteString(v.Sezione, v.Chiave, v.Valore);
    });
}

TRiuscita TIniFile::Modifica(const std::function<void(TDocumentoIni &)> &modifica)
{
    const auto fallito = [this](TMotivo motivo) {
        return Fallimento(motivo, QStringLiteral("Unable to write to ") + PercorsoCompleto(m_percorso));
    };
    // A holder that stood still and lost its lock replaced nothing: the
    // change is made again on what the file holds now (another desk's newer
    // writes kept), under a new lock.
    for (int giro = 0; giro < GiriModifica; ++giro) {
        // A read-only folder refuses the lock, a read-only file the replacement.
        TBlocco blocco(m_percorso);
        if (!blocco.Acquisito())
            return fallito(blocco.Motivo());

        // Under the lock: nobody else replaces the file between this read and
        // the replacement below, so no other workstation's write is lost. What
        // cannot be read (or proved whole) is never replaced.
        const TEsito<FileCondiviso::TLetto> letto =
            FileCondiviso::LeggiProvato(m_percorso, FileCondiviso::LimiteTesto, FileCondiviso::TContesto::SottoBlocco);
        if (!letto)
            return fallito(letto.Motivo());
        TDocumentoIni documento = TDocumentoIni::DaTesto(letto->Dati);
        modifica(documento);

        // Readers see the whole old file or the whole new one, never a part.
        const TRiuscita sostituito =
            FileCondiviso::Sostituisci(m_percorso, documento.Testo(), [&] { return blocco.PrimaDiScrivere(); });
        if (sostituito)
            return {};
        if (sostituito.Motivo() != TMotivo::Fermato)
            return fallito(sostituito.Motivo());
    }
    return fallito(TMotivo::Fermato);
}

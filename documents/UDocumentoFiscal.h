#pragma once

// What the road (CTRC) and air house (CTA) issue share: the questions and messages they ask
// through their screen, the tax preview they show, the series of an issuing group and the
// electronic-regime checks.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace korv::db {
class Connection;
class Field;
}

enum class TipoMensagemFiscal { Aviso, Informacao, Erro, Pergunta };

// Set by the screen that carries the issue (the transport-document screens). A hook left empty
// answers "no" to questions and shows nothing: the hidden engines of the tests and tools.
struct GanchosDocumentoFiscal {
    // A message box; for a question, true when answered yes.
    std::function<bool(const QString& texto, TipoMensagemFiscal tipo)> mensagem;
    // The parties' fiscal check of an ND (shows its own failure).
    std::function<bool(int grupo, int nd)> validaFiscal;
    // Prints the ND's converted document (report, printer text or DACTE, as the screen chooses).
    std::function<void(int grupo, int nd)> imprime;
    // Queues the ND's CT-e and opens its history page.
    std::function<void(int grupo, int nd)> enfileiraCTe;
    // Fetches and prints or shows the ND's DACTE; `quieto` hides refusals.
    std::function<void(int grupo, int nd, bool quieto)> imprimeCTe;
    // The fiscal-change notice of an undone conversion.
    std::function<void(int grupo, int nd)> enviaControle;
    // The web session id the database procedures take.
    std::function<QString()> sessaoWeb;
};

struct PreviaFiscal {
    QString aliquota, base, calculo, valor, aliquotaIss, valorIss, cfop, decreto, comentario;
    bool permiteEditarAliquota = false;
};

struct SeriesDocumento {
    QStringList series;
    QString selecionada;
    QString modelo;  // the group's report model (road documents), trimmed
};

// The series the issuing group's road (or, `aereo`, air) documents use and the group's own CTA
// series, which is selected.
SeriesDocumento CarregaSeriesDocumento(korv::db::Connection& conexao, int grupoDoc, bool aereo);

// The company group that issues the ND's CT-e (`grupoLogado` when none) with its series, in one
// request.
SeriesDocumento CarregaSeriesEmissor(korv::db::Connection& conexao, const QString& sessao, int grupo, int nd,
                                     int grupoLogado, bool aereo, int& grupoDoc);

// Whether the user may issue CT-e of the modal from the screen; any failure answers false.
bool PermiteEmitirCTe(korv::db::Connection& conexao, int grupo, const QString& usuario, bool aereo);

// Whether the ND already has an authorised CT-e of the modal (only its DACTE is wanted).
bool CTeEmOrdem(korv::db::Connection& conexao, int grupo, int nd, bool aereo);

// A value in the preview's "0.00" form.
QString FormataPrevia(const korv::db::Field& valor);

// The ICMS rate sent to the database: -1 unless the clerk may type it and typed a number.
double AliquotaInformada(bool editavel, const QString& digitada);

// Whether the text is a whole number (blanks around refused).
bool NumeroInteiro(const QString& texto);

#pragma once

// The occurrence export of one shipper, without a window: the pattern chosen writes the standard
// file of dbo.stored_oen, the client's return-file model, the two DHL files, the Scopus records or
// the Dupont workbook, optionally followed by the CONEMB of the same shipper and period. The
// screen TFTXTOEN fills the options and installs the hooks; every path gives its controls back.
//
// The session lists the procedures read (auxservico, auxnd) are rebuilt by every run, so that a
// list of an earlier run never narrows a later one. A file's batch number is drawn in the same
// transaction as the file is written: a run that writes nothing uses none.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace korv::db {
class Connection;
}

enum class PadraoOcoren { Proceda, Proprio, DHL, Scopus, Dupont, Toyota, Simpress, DhlOtmFfm, Nenhum };

// "Proceda", "Próprio" ... in the order of the screen's choice.
const QStringList& TextosPadraoOcoren();

struct TOpcoesOcoren {
    QString cnpj;
    QString periodo;  // sixteen digits: ddmmyyyy of the start and of the end
    PadraoOcoren padrao = PadraoOcoren::Proceda;
    bool conemb = false;
    bool raiz = true;        // "Ativar radical do CNPJ"
    QStringList servicos;    // service ids
    QStringList nds;         // "group-number"
};

struct TTelaOcoren {
    std::function<void(const QString& texto, const QString& titulo, int icone)> mensagem;
    // Without a hook the answer is No.
    std::function<bool(const QString& texto, const QString& titulo)> pergunta;
    std::function<void(const QString&)> log;
    std::function<void(const QString&)> status;
    std::function<void(int feitos, int total)> progresso;
    // The pattern choice and "Gerar" on or off.
    std::function<void(bool)> habilita;
    // The file written shown in the text editor; without a hook nothing opens.
    std::function<void(const QString&)> abreArquivo;
    // The folder the Dupont workbook's folder "dupont" goes in (the system folder when empty).
    QString pastaDupont;
    // The folder the files go to (the working folder's "OCOREN" when empty).
    QString pasta;
};

struct TResultadoOcoren {
    QString caminho;          // the file written, empty when none
    QString caminhoCONEMB;
    PadraoOcoren padrao = PadraoOcoren::Proceda;  // the pattern that ran (Toyota and Simpress run Proceda)
    bool enviadoFtp = false;
};

class TGeracaoOcoren {
public:
    TGeracaoOcoren(korv::db::Connection& conexao, TTelaOcoren tela);
    TResultadoOcoren Gera(const TOpcoesOcoren& opcoes, const QDateTime& agora = QDateTime::currentDateTime());

private:
    void mensagem(const QString& texto, const QString& titulo, int icone);
    bool pergunta(const QString& texto, const QString& titulo);
    void log(const QString& texto);
    void status(const QString& texto);
    bool preparaListas(const TOpcoesOcoren& opcoes);
    void geraDhl(const TOpcoesOcoren& opcoes, const QString& inicio, const QString& fim, const QDateTime& agora,
                 TResultadoOcoren& r);
    void geraScopus(const TOpcoesOcoren& opcoes, const QDateTime& inicio, const QDateTime& fim, const QDateTime& agora,
                    TResultadoOcoren& r);
    void GeraOcorenProceda(const TOpcoesOcoren& opcoes, const QString& inicio, const QString& fim, bool ftp,
                     bool clienteFtp, const QDateTime& agora, TResultadoOcoren& r);
    QString pasta() const;

    korv::db::Connection& m_conexao;
    TTelaOcoren m_tela;
};

// The whole text file, lines ended by CR LF, Windows-1252, replacing a file of that name once
// it is complete.
void GravaArquivoTextoEDI(const QString& caminho, const QStringList& linhas);

#pragma once

// The air house document (CTA) of a dispatch note: the ND check with its tax preview and the
// handling of an earlier conversion, the check of the house number, and Imprimir's conversion,
// reprint or undo. The screen TFRelHouse and the hidden callers (through its ImprimeHouseND)
// share it; questions and prints go through the screen's hooks.

#include <QDateTime>
#include <QString>

#include "documents/UDocumentoFiscal.h"

struct OpcoesEmissaoHouse {
    int grupo = 0, nd = 0, numero = 0;  // presets
    bool pergunta = true;
    bool reimprimeSilencioso = false;
    bool somenteFaturado = false;
    bool aceitaFaturado = false;
    bool semImpressao = false;
    bool eletronico = false;
    int copias = 0;
};

class TEmissaoHouse {
public:
    TEmissaoHouse(korv::db::Connection& conexao, GanchosDocumentoFiscal ganchos);

    enum class Campo { Nenhum, Grupo, ND, House };

    QString grupo, nd, house;
    int grupoLogado = 0;
    QString setor;
    int grupoDoc = 0;
    SeriesDocumento series;
    QString aliquotaDigitada;
    bool aliquotaEditavel = false;
    PreviaFiscal previa;
    QString chaveCTe, statusCTe;
    bool alterarHabilitado = false;
    bool imprimirHabilitado = true;
    Campo foco = Campo::Nenhum;

    OpcoesEmissaoHouse opcoes;
    bool convertido = false;
    QString ultimaHouse = QStringLiteral("0");
    bool impresso = false;
    bool executaChecaND = true;

    // Prints the house (the screen's ImprimeCTA): the DACTE in the electronic mode, else the
    // house print; `emissao` is the document's issue time.
    std::function<void(const QString& house, const QDateTime& emissao)> imprimeHouse;

    bool ChecaND();
    bool ChecaHouse();
    void Imprimir();
    void DefineGrupoDoc(int grupoDoc);
    double AliquotaInformada() const;

private:
    bool mensagem(const QString& texto, TipoMensagemFiscal tipo);
    void imprimeCTA(const QDateTime& emissao);
    void reimprime();
    void previaFiscal();

    bool m_aninhado = false;  // the Imprimir the ND check runs for an earlier conversion
    korv::db::Connection& m_conexao;
    GanchosDocumentoFiscal m_ganchos;
};

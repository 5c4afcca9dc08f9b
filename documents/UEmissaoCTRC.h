#pragma once

// The road transport document (CTRC) of a dispatch note: the ND check with its tax preview, the
// check of the number to give, and Imprimir's choice between converting, reprinting, undoing,
// queuing the CT-e or doing nothing. The screen TFRelCtrc and the hidden callers (through its
// ImprimeCtrcND) share it; questions and prints go through the screen's hooks.

#include <QString>
#include <optional>

#include "documents/UDocumentoFiscal.h"

struct OpcoesEmissaoCTRC {
    int grupo = 0, nd = 0, numero = 0;  // presets: copied into the fields when any is not 0
    bool pergunta = true;
    bool reimprimeSilencioso = false;
    bool aceitaFaturado = false;
    bool semImpressao = false;  // forced off while reprinting silently
    bool eletronico = false;
    int copias = 0;
    bool danfes = false;
};

class TEmissaoCTRC {
public:
    TEmissaoCTRC(korv::db::Connection& conexao, GanchosDocumentoFiscal ganchos);

    enum class Campo { Nenhum, Grupo, ND, Numero };

    // The screen's fields, read and written by the engine.
    QString grupo, nd, numero;
    int grupoLogado = 0;
    QString usuario, setor;      // the logged user and the sector (its first letter)
    QStringList isentosFatura;   // logins never refused as invoiced
    int grupoDoc = 0;
    SeriesDocumento series;
    QString aliquotaDigitada;    // read only while the rate may be typed
    bool aliquotaEditavel = false;
    PreviaFiscal previa;
    QString chaveCTe, statusCTe;
    bool alterarHabilitado = false;
    Campo foco = Campo::Nenhum;  // where the screen puts the focus after the action

    OpcoesEmissaoCTRC opcoes;
    bool convertido = false;

    // Leaving the ND field; false when the check stopped.
    bool ChecaND();
    // Leaving the number field.
    bool ChecaNumero();
    void Imprimir();
    // The ND check's issuing group and its series.
    void DefineGrupoDoc(int grupoDoc);
    // The rate sent to the database: -1 unless the clerk may type it and typed a number.
    double AliquotaInformada() const;

private:
    bool mensagem(const QString& texto, TipoMensagemFiscal tipo);
    bool pergunta(const QString& texto);
    bool converte(const QString& numero);
    void limpaPrevia();
    bool isentoFatura() const;
    bool faturada();

    std::optional<bool> m_faturada;  // read by the last ND check

    korv::db::Connection& m_conexao;
    GanchosDocumentoFiscal m_ganchos;
};

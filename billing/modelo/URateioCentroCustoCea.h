#pragma once

// The apportionment of one invoice of the retail customer over its own cost centres, without
// widgets: the header (a copy of the invoice with its default cost centre and mode), the NDs the
// header took from the invoice, the NFs of the selected ND, and the rows that give quantities of
// an NF to a cost centre. The screen TFCadCEA_Rateio_CentroCusto shows one; the user is reached
// only through the hooks of `TelaRateioCea`.
//
// Rows are preset from what the clerk last typed: the NF picked in the ND's NF list (its first
// NF when the ND is selected), the ND's default origin and destination, and the cost centre of
// the last row saved, so that an ND's rows mostly need only the quantity.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

// The sizes of a row's texts.
constexpr int kTamanhoNfCea = 7;
constexpr int kTamanhoOrigemCea = 3;
constexpr int kTamanhoDestinoCea = 1;

// The fields the screen puts the focus on when the model asks.
enum class CampoRateioCea { NumeroFatura, NumeroNF, Origem, Destino, CentroCusto, Quantidade, IncluirCabecalho, IncluirLinha };

struct TelaRateioCea {
    // A message with its icon (the message-box icon numbers); without a hook it is only kept in
    // UltimaMensagem.
    std::function<void(const QString& texto, int icone)> mensagem;
    // A Yes/No question; without a hook the answer is No.
    std::function<bool(const QString& pergunta)> pergunta;
    // Where the clerk types next; without a hook the focus stays where it is.
    std::function<void(CampoRateioCea campo)> foco;
};

// What the next new row is preset with.
struct LinhaLembradaCea {
    QString nf, origem, destino, centro;
};

class TRateioCentroCustoCea : public QObject {
    Q_OBJECT
public:
    explicit TRateioCentroCustoCea(korv::db::Connection* conexao, QObject* parent = nullptr);

    korv::db::Dataset* Qry_Fatura;   // the header (an edit buffer that never writes)
    korv::db::Dataset* Qry_ND;       // the NDs of the invoice
    korv::db::Dataset* Qry_NF;       // the NFs of the selected ND
    korv::db::Dataset* Qry_Rateio;   // the rows of the selected ND (an edit buffer too)
    TelaRateioCea Tela;

    QString Acao;          // "I", "A" or "E" of the header or row being worked on
    int GrupoLembrado = 0;  // the group chosen in the header's group lookup (0 = none)
    LinhaLembradaCea Lembrados;
    QString UltimaMensagem;

    bool CabecalhoAberto() const;
    bool CabecalhoEmEdicao() const;
    bool LinhaEmEdicao() const;
    int Grupo() const;
    int Numero() const;

    // --- Header ----------------------------------------------------------------------------------
    // Opens the header of the invoice with its NDs and the selected ND's NFs and rows.
    void Abre(int grupo, int numero);
    void Fecha();
    // A new header: mode "F" and the remembered group (the logged one until another is chosen).
    void IncluirCabecalho(int grupoLogado);
    bool AlterarCabecalho();
    void CancelarCabecalho();
    // Leaving "Nº Fatura": the invoice's letter, issue date and client, or the number refused.
    void SaiNumeroFatura();
    // The group lookup's answer; nullopt when it was cancelled.
    void EscolheGrupo(std::optional<int> grupo);
    void GravarCabecalho();
    void ExcluirCabecalho();

    // --- Rows of the selected ND ----------------------------------------------------------------
    void IncluirLinha();
    bool AlterarLinha();
    void CancelarLinha();
    // Leaving "Origem" or "Destino": the typed text is remembered for the next row.
    void SaiOrigem(const QString& texto);
    void SaiDestino(const QString& texto);
    // Leaving "Centro Custo": an unknown cost centre is refused and emptied.
    void SaiCentroCusto();
    // A cost centre chosen in its lookup or register; an empty answer changes nothing.
    void EscolheCentroCusto(const QString& codigo);
    // Saves the row: a new one takes the ND's next sequence, an altered one is replaced by a new
    // row in the same call (a refused replacement keeps the old row). A refusal leaves the row
    // as typed, still being inserted or altered.
    void GravarLinha();
    void ExcluirLinha();

    // --- Import of rows from a sheet -------------------------------------------------------------
    // The session table the sheet is read into, created or emptied.
    void PreparaImportacao();
    // The rows applied: the lists are read again.
    void AposImportacao();

private:
    void mensagem(const QString& texto, int icone);
    void foco(CampoRateioCea campo);
    QString texto(const korv::db::Dataset& dataset, const char* campo) const;
    void selecionaNd();
    void fechaNd();
    void acrescentaLinha();
    // Runs a row procedure (when given) together with reading the ND's NFs, rows and defaults
    // again: one round trip.
    void releNd(korv::db::Dataset* procedimento);
    void executaLinha(const QString& tipo, int sequencia, LinhaLembradaCea valores, const korv::db::Variant& quantidade);
    void retomaLinha(const QString& tipo, int sequencia, const LinhaLembradaCea& valores, const korv::db::Variant& quantidade);

    korv::db::Connection* m_conexao;
    korv::db::Dataset* m_padroes;       // the default origin and destination of the selected ND
    korv::db::Dataset* m_gravaLinha;    // the row procedure, read as a query
    korv::db::Dataset* m_gravaCabecalho;
};

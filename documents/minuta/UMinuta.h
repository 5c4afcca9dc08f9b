#pragma once

// The minuta: a light dispatch note without freight, kept as a NOTA_DESPACHO row of type "M"
// under the company group configured for the branch's minutas. Widget-free: its datasets, the
// defaults of a new one, who may change it, the parties filled from the client register, the
// redispatch and SUFRAMA flags, the NF and cubage rows with their totals and the calculated
// mark, the link to its pick-up, the save (one transaction, under the version check) and the
// reversal. The screen TFCadMinuta views it and installs the hooks.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"

class TEditorRegistro;
namespace korv::db {
class Connection;
class StoredProc;
}

enum class ParteMinuta { Remetente, Destinatario, Terceiro };

// Who may change which minutas (dbo.configuracao_minuta).
struct RegrasAlteracaoMinuta {
    int grupoAlteraTodas = 1;
    int grupoAlteravelTodos = 88;
    QString setorSomenteLiberadas = QStringLiteral("O");
};

class TMinuta : public QObject {
    Q_OBJECT
public:
    explicit TMinuta(korv::db::Connection* conexao, QObject* parent = nullptr);
    ~TMinuta() override;

    korv::db::Connection& Conexao() const { return *m_conexao; }

    korv::db::Dataset* Qry_NotaDespacho;
    korv::db::Dataset* Qry_NotaFiscal;
    korv::db::Dataset* Qry_Cubagem;

    // --- Held state ---------------------------------------------------------------------------
    QString Acao;                  // "I" after Incluir, "A" after Alterar or during a reversal
    QString PadraoCubagem;         // kg per cubic metre, up to three digits; empty at first
    QString SiglaNovaMinuta;       // the sigla of the last minuta saved by insertion here
    QString RedespachoOrigem = QStringLiteral("N");
    QString RedespachoDestino = QStringLiteral("N");
    QString UltimaDataNF;          // "dd/mm/yyyy"
    QString RealizacaoColeta;      // "dd/mm/yyyy hh:mm" typed in the realisation panel
    QString GrupoColeta;           // the sigla typed in the pick-up group box
    QString Emissao;               // the emission edit, "dd/mm/yyyy hh:mm"
    QStringList SiglasRemetente, SiglasDestinatario, FonesRemetente, FonesDestinatario;
    RegrasAlteracaoMinuta Regras;
    QStringList Conteudos, Embalagens;  // the contents and packagings a note may show

    // --- What the minuta asks of its screen (each may be empty: No, nothing shown) -------------
    std::function<bool(const QString& pergunta)> pergunta;
    std::function<void(int aba)> selecionaAba;  // 0 "Lançamento", 1 "Valores"
    std::function<void(const QString& campo)> foca;
    std::function<void()> mostraRealizacaoColeta;

    // --- Opening ------------------------------------------------------------------------------
    bool Carrega(int grupo, int numero);
    bool CarregaRetorno();  // by RetornoPesquisa1 and RetornoPesquisa2
    void Fecha();
    bool Aberta() const { return Qry_NotaDespacho->isActive() && !Qry_NotaDespacho->isEmpty(); }
    bool EmEdicao() const;
    bool Inserindo() const { return Qry_NotaDespacho->state() == korv::db::DatasetState::Insert; }
    QString TextoStatus() const;
    static QString TextoStatusMinuta(const QString& status);

    // --- Life ---------------------------------------------------------------------------------
    void Incluir();
    // False, after its message, when the minuta may not be changed.
    bool Alterar();
    void Cancelar();

    // --- Parties ------------------------------------------------------------------------------
    void SaidaParte(ParteMinuta parte);
    void LimpaParte(ParteMinuta parte);
    // The client lookup or register chose `cnpj` (empty: cancelled) for the party.
    void EscolheCliente(ParteMinuta parte, const QString& cnpj);
    // Earlier senders or recipients: their returned registers fill the party.
    void AplicaParteAnterior(ParteMinuta parte);
    // The city typed for the party is checked and takes its registered spelling.
    bool SaidaCidade(ParteMinuta parte);
    void RegraSuframa();

    // --- NF and cubage rows -------------------------------------------------------------------
    void CarregaPadraoCubagemMinuta();
    void SaidaColunaNotaFiscal(const QString& campo);
    void Calcular();
    bool Calculada() const { return m_calculada == 1; }
    bool MarcaDefinida() const { return m_calculada >= 0; }
    void DefineCalculada(bool calculada);
    // A key typed into an input of the totals: not calculated any more, totals from rows zeroed.
    void EntradaDigitada();
    void InvalidaCalculoMinuta();

    // --- Pick-up ------------------------------------------------------------------------------
    // Links the pick-up (group sigla, number); false when refused or abandoned.
    bool VinculaColeta(const QString& siglaGrupo, const QString& numero);
    bool ColetaTravada() const { return m_coletaTravada; }
    void LimpaColeta();

    // --- Save ---------------------------------------------------------------------------------
    // The checks of a page change; false after the refusal's message.
    bool ConfereTroca();
    // Checks and saves; false after a refusal (the minuta stays as typed).
    bool Gravar();

    // --- Reversal -----------------------------------------------------------------------------
    // The refusals before the reversal panel opens, then its question; true in edit for the panel.
    bool IniciaEstorno();
    // The reason and the authorised user (any group); false after the refusal's message.
    bool ConfirmaEstorno(const QString& motivo, const QString& grupo, const QString& usuario, const QString& senha);

    // The first 14 NF numbers, each followed by "-"; `mais` when there are more.
    QString ListaNotasImpressao(bool* mais = nullptr) const;

    // The cubed weight of a row of those measures by the standard, rounded unless the tariff
    // type is "E" (halves to the even number).
    static korv::db::Currency PesoCubado(qint64 comprimento, qint64 altura, qint64 largura, qint64 volumes,
                                         qint64 padrao, bool expressa);

signals:
    void calculadaMudou();
    void listasMudaram();
    void coletaTravadaMudou(bool travada);
    void minutaAberta();

private:
    void Qry_NotaDespachoAfterInsert(korv::db::Dataset& nd);
    void abre(const korv::db::Variant& grupo, const korv::db::Variant& numero);
    void Qry_CubagemBeforePost(korv::db::Dataset& cubagem);
    void Qry_NotaFiscalBeforePost(korv::db::Dataset& nota);
    void redespacho(ParteMinuta parte);
    void recarregaListas(ParteMinuta parte, const QString& cnpj);
    // Locks (true) or unlocks the pick-up controls.
    void HabilitaColetaMinuta(bool travada);
    bool confereParaGravar();
    void gravaTudo(int& grupo, int& numero);
    void PreparaGravacaoMinuta(korv::db::Dataset& gravacao);
    void TotalizaNotasMinuta();
    void CalculaCubagemMinuta();
    bool recusa(const QString& mensagem, int aba, const QString& campo = {});

    korv::db::Connection* m_conexao;
    std::unique_ptr<TEditorRegistro> m_versao;
    int m_calculada = -1;  // -1 neither (the screen just opened), 0 no, 1 yes
    bool m_coletaTravada = false;
    int m_suspensaoCubagem = 0;
};

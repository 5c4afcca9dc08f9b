#pragma once

// The dispatch note (ND) as one document, without widgets: its header and detail datasets, the
// defaults of a new note, the copy of the last note saved that seeds the next one, the modes in
// which other screens drive it, and its own calculation context. The screen TFCadNotaDespacho
// shows one; the quotation, the batch recalculation, the simplified issue and the AWB screen
// drive the same model without widgets.

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>

#include "dispatch/UFuncoesND.h"
#include "dispatch/UServicoND.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"

// The copy of the last ND saved in a screen (empty after the screen is created).
struct UltimaNDGravadaND {
    bool vazia = true;
    korv::db::Variant numero;
    QString tipoNdCtrc;
    QString tipoTabela;
    QString embalagem;
    QString conteudo;
    korv::db::Variant codColeta;
    korv::db::Variant codGrupoColeta;
    QString cifFob;
    QString avista;
    int grupo = 0;
    QString sigla;
    // The paying party's columns, by field name (sender, recipient or third party).
    QMap<QString, korv::db::Variant> pagador;
};

class TNotaDespacho : public QObject {
    Q_OBJECT
public:
    explicit TNotaDespacho(korv::db::Connection* conexao, QObject* parent = nullptr);
    ~TNotaDespacho() override;

    korv::db::Connection& Conexao() const { return *m_conexao; }
    ContextoFreteND& Contexto() { return m_contexto; }
    const ContextoFreteND& Contexto() const { return m_contexto; }

    // Header and details; the details take the header's key as COD_GRUPOEMPRESA and NUM_ND
    // (the vehicle classes NUMERO_ND).
    korv::db::Dataset* Qry_NotaDespacho;
    korv::db::Dataset* Qry_NotaFiscal;
    korv::db::Dataset* Qry_Cubagem;
    korv::db::Dataset* Qry_Pgtos;
    korv::db::Dataset* Qry_Pedido;
    korv::db::Dataset* QryNotaDespachoVeiculoClassificacao;

    // --- Held state --------------------------------------------------------------------------
    QString Acao;  // "I" after a new note, "A" after a change or during a reversal
    UltimaNDGravadaND UltimaNDGravada;
    bool NumeracaoSequencial = false;
    int GrupoMantido = 0;  // the company group of the next ND (0: the logged one)
    QString SiglaGrupoMantida;
    bool ModoAutomatico = false;
    bool ModoSilencioso = false;
    bool ExigeQtdePecas = false;
    bool BuscaInterativa = true;
    QString NDPredefinidaNumero;
    QString NDPredefinidaGrupo;
    // What the service step and the surcharge-set checks ask of the screen showing this ND;
    // empty for a hidden ND.
    TelaServicoND TelaServico;

    // --- Opening and closing -----------------------------------------------------------------
    // Opens the ND and its details; false (everything closed) when there is no such ND.
    bool CarregaND(const QString& grupo, const QString& numero);
    // Loads the ND whose key stands in RetornoPesquisa1 (group) and RetornoPesquisa2 (number).
    bool CarregaNDRetorno();
    void FechaND();
    bool Aberta() const;
    // Resolves the preset key (NDPredefinida) into RetornoPesquisa1 and RetornoPesquisa2; both
    // empty when the ND does not exist.
    void ResolveNDPredefinida();
    // Key "SIGLA-NUMERO" of an ND by the group's sigla: the group code ("" when unknown).
    QString CodigoGrupoDaSigla(const QString& sigla) const;

    // --- New note and change ---------------------------------------------------------------------
    // Opens the header and details empty and appends a new ND filled with the defaults.
    void NovaND();
    // Puts the loaded ND in edit; a stored "W" becomes "L".
    void AlteraND();
    // Cancels the edit of header and details.
    void CancelaND();
    // The tariff kinds the ND may take, in the order of the choice.
    QStringList TiposTabela() const { return m_contexto.Escolha.valores; }
    // After the number of a CTRC entered as ND is typed: the message when that CTRC is already
    // an ND (nothing written), otherwise EXT_COD_CTRC takes the number and the text is empty.
    QString ConfereCTRCComoND();

    // --- Status --------------------------------------------------------------------------------
    static QString TextoStatusND(const QString& status);
    QString TextoStatus() const;

    // --- After a save ------------------------------------------------------------------------------
    // Copies the open ND into UltimaNDGravada and keeps its company group for the next ND.
    void GuardaUltimaNDGravada();

    // --- Calculated state ---------------------------------------------------------------------------
    bool Calculada() const { return m_calculada; }
    void DefineCalculada(bool calculada);

    // --- Calculation and save ---------------------------------------------------------------------
    // The calculation run and the save are the pricing and save steps installed here; without
    // them the action is refused with a clear message and nothing changes.
    std::function<void(TNotaDespacho&)> ExecutaCalculo;
    std::function<void(TNotaDespacho&)> ExecutaGravacao;
    void Calcular();
    void Gravar();

signals:
    void calculadaMudou(bool calculada);
    void escolhaTarifaMudou();
    // A new ND was filled with its defaults; `herdouColeta` when it inherited a pick-up number.
    void novaNDPreenchida(bool herdouColeta);

public:
    // Tells the view that the tariff-kind choice or the tariff page changed.
    void AvisaEscolhaTarifa() { emit escolhaTarifaMudou(); }

private:
    void preencheNovaND(korv::db::Dataset& nd);
    void herdaUltimaND(korv::db::Dataset& nd);
    void abreDetalhes(const korv::db::Variant& grupo, const korv::db::Variant& numero);

    korv::db::Connection* m_conexao;
    ContextoFreteND m_contexto;
    bool m_calculada = true;
};

// Fills the header's record procedure (STORED_IAE_NOTA_DESPACHO) from the ND: "@TIPO" the
// action, "@ACAO_WEB" "N", "@LINHA" every column of the row (texts cut to their column), and the
// in-out parameters from their fields. Does not run it.
void PreencheStoredND(korv::db::StoredProc& stored, korv::db::Dataset& nd, const QString& acao);

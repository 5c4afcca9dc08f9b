#pragma once

// The freight calculation library of the dispatch note: what every pricing step shares. The
// steps address the ND through its dataset (fields by name, letter case ignored) and keep what
// lives between steps in the ND's own calculation context, so two ND screens and a hidden ND
// never see each other's values.

#include <QHash>
#include <QVariantMap>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"

// One offered service of an ND: 16 texts in the order the service choice fills them.
struct ServicoOferecidoND {
    enum Coluna {
        ID_SERVICO, TP_TARIFA, SIG_GRUPOCLIENTE, MOD_TARIFA, TX_EMERGENCIA, RECALC_ND_CONFRETE, TX_ENTREGA,
        TX_EMBALAGEM, TX_OUTROS, TX_KMRODADO, PERMITE_REDESPACHO_VIA_SEDEX, DESATIVA_TX_EMERGENCIA,
        EXIGE_KM_RODADO, EXIGE_QT_PECAS, EXIGE_KM_RODADO_SOMENTE_INTERIOR, TX_EMERGENCIA_SOMENTE_INTERIOR,
        QuantidadeColunas
    };
    std::array<QString, QuantidadeColunas> textos;
    // What the service dialog shows: "description - id" and the service type.
    QString descricao;
    QString tipoServico;

    const QString& texto(Coluna coluna) const { return textos[coluna]; }
    // A flag is set only when its text is exactly "True".
    bool marcado(Coluna coluna) const { return textos[coluna] == QLatin1String("True"); }
    static ServicoOferecidoND deTextos(const QStringList& textos);
};

// The tariff-kind choice of the ND (the screen's radio group DBRGr_Tipo) and the tariff page that
// shows: kept here so that a hidden ND has them too; the screen shows them.
struct EscolhaTarifaND {
    QStringList itens;    // captions: "Aérea", "Rodoviária", "Fracionada", "Expressa"
    QStringList valores;  // letters, in the same order
    QString selecionado;  // the selected letter (empty: none)
    // The letter whose tariff page is shown; empty when every tariff page is hidden.
    QString abaVisivel;
};

// Which charge controls the applied service locks (the screen shows them so).
struct TravasServicoND {
    bool outrosTravado = false;      // DBCheck9
    bool kmTravado = false;          // DBEdt_V12
    bool redespachoTravado = false;  // DBCheck6 and DBEdt_V6
    bool emergenciaTravada = false;  // DBCheck5 and DBEdt_V5
};

// What the pricing steps keep between steps, for one ND.
struct ContextoFreteND {
    QString FobDirigidoND = QStringLiteral("N");
    QString TipoTarifaGeneralidadeND;
    QString PadraoCubagemND;
    korv::db::Currency DescontoAdValoremND;
    korv::db::Currency DescontoTotalND;
    bool ServicoAplicadoND = false;
    bool ExigeFatorCubagemND = false;
    std::vector<ServicoOferecidoND> ServicosOferecidosND;
    int ServicoEscolhidoND = -1;
    bool ModoCotacaoND = false;
    bool ValorInformadoND = false;
    bool PermiteRedespachoSedexND = false;
    bool CalculoEmAndamentoND = false;
    QString TipoTarifaPadraoND;
    QString GrupoTarifaPadraoND;
    QString ModeloTarifaPadraoND;
    bool ClassificacaoVeiculoPendenteND = false;
    bool ArredondaVolumeAtual = false;
    EscolhaTarifaND Escolha;
    // What the tariff step's last pass added to ACRESCIMO_VALOR and to OUTROS_VALOR, so that a
    // further pass replaces its share instead of adding it again. A share is forgotten
    // (EsqueceParcelasTarifaND) when something else writes the component afresh: the surcharges
    // step, the user, another note.
    struct ParcelaTarifaND {
        bool somada = false;
        korv::db::Currency valor;
    };
    ParcelaTarifaND AcrescimoTarifaND, OutrosTarifaND;
    TravasServicoND Travas;
    // A tariff a chosen service was switched to above a weight limit: the service choice puts the
    // service's own tariff back at the start of every run, and the switch is made again, without
    // stopping, while the service and the taxed weight are the ones it was made for.
    struct TrocaTarifaLimiteND {
        QString servico;
        korv::db::Currency peso;
        QString tipo, grupo, modelo;           // the service's own tariff
        QString tipoAux, grupoAux;             // the tariff used instead
        int modeloAux = 0;
    };
    std::optional<TrocaTarifaLimiteND> TrocaTarifaLimite;
    // The screen fixed the pre-issue state itself; applying a service leaves it alone.
    bool PreEmissaoFixadaND = false;
    // Answers of look-ups that cannot change while one calculation runs (such as a service's
    // description), kept for that run only: engaged by the run, empty outside it.
    std::optional<QHash<QString, korv::db::Variant>> ConsultasDoCalculoND;
    // The city codes the last place refresh resolved (origin, destination), each with the exact
    // name and state it is the code of: good only while the note still names that city.
    struct CidadeResolvidaND {
        QString cidade;
        QString uf;
        korv::db::Variant codigo;
    };
    std::vector<CidadeResolvidaND> CidadesResolvidasND;
    // The offered services asked together with the run's place refresh, with the note as it stood
    // then, and the key of that question (ChaveServicosOferecidosND): the service step takes them
    // when it would ask the same, else asks again. Kept for one run.
    std::shared_ptr<korv::db::Dataset> ServicosAntecipadosND;
    QString ChaveServicosAntecipadosND;

    // The chosen offered service (null when none is chosen).
    const ServicoOferecidoND* ServicoEscolhido() const;
};

// The single value a look-up answers, asked once per calculation run: inside a run a second ask
// with the same text and values is answered from the run's memory; outside a run it is asked.
korv::db::Variant ValorDoCalculoND(ContextoFreteND& contexto, korv::db::Connection& conexao, const QString& sql,
                                   const QVariantList& valores);
// The same for a look-up of one row: its columns in order (empty without a row).
QVariantList LinhaDoCalculoND(ContextoFreteND& contexto, korv::db::Connection& conexao, const QString& sql,
                              const QVariantList& valores);
// The same by column name (an empty map without a row).
QVariantMap LinhaNomeadaDoCalculoND(ContextoFreteND& contexto, korv::db::Connection& conexao, const QString& sql,
                                    const QVariantList& valores);
// A workstation setting (LeIni) read once per calculation run: a run's later asks take its first
// answer instead of looking at the settings file again; outside a run it is read every time.
QString ConfiguracaoDoCalculoND(ContextoFreteND& contexto, const QString& secao, const QString& chave,
                                const QString& padrao);
// Puts the answer of a look-up into the run's memory, as if it had been asked: a request that
// answers several look-ups at once hands each its answer. Nothing outside a run.
void LembraNoCalculoND(ContextoFreteND& contexto, const QString& sql, const QVariantList& valores,
                       const korv::db::Variant& resposta);
// The key under which the run's memory keeps a look-up: the statement and the values it is sent
// with (their types included).
QString ChaveConsultaCalculoND(const QString& sql, const QVariantList& valores);
// The answer the run's memory holds for a look-up, without asking it.
std::optional<korv::db::Variant> LembradoNoCalculoND(const ContextoFreteND& contexto, const QString& sql,
                                                     const QVariantList& valores);
// The code of a city by name and state (dbo.getcidade), as the run's place refresh resolved it:
// the later steps of the run send it beside the name, and the database asks only when it is
// null (outside a run, or a name the refresh did not resolve).
void LembraCodigoCidadeND(ContextoFreteND& contexto, const QString& cidade, const QString& uf,
                          const korv::db::Variant& codigo);
korv::db::Variant CodigoCidadeLembradoND(const ContextoFreteND& contexto, const QString& cidade, const QString& uf);
// The same for what the place refresh answered of a route given by its city codes, paid by
// `cnpj`: the payer's locality of one end (dbo.stored_define_localizacao; `destino` the
// destination's) and the route's redispatch (dbo.getredespachondorig, for the note's cargo status
// and origin ND). Null when the refresh did not answer it for exactly that route.
struct RotaLembradaND {
    korv::db::Variant codigoOrigem;
    korv::db::Variant codigoDestino;
    QString cnpj;
};
void LembraLocalizacaoRotaND(ContextoFreteND& contexto, const RotaLembradaND& rota, bool destino,
                             const korv::db::Variant& localizacao);
korv::db::Variant LocalizacaoRotaLembradaND(const ContextoFreteND& contexto, const RotaLembradaND& rota, bool destino);
void LembraRedespachoRotaND(ContextoFreteND& contexto, const RotaLembradaND& rota, const QVariantList& origemCarga,
                            const korv::db::Variant& redespacho);
korv::db::Variant RedespachoRotaLembradoND(const ContextoFreteND& contexto, const RotaLembradaND& rota,
                                           const QVariantList& origemCarga);

// --- Roundings: the two must not be confused ----------------------------------------------------
// Half up to whole units: 0.5 is added and the fraction dropped (2.5 -> 3, 2.4 -> 2, -2.5 -> -2).
korv::db::Currency ArredondaMeioAcimaND(korv::db::Currency valor);
// To the nearest value with the given decimals (0..4), a half going to the even neighbour
// (2.5 -> 2, 3.5 -> 4; 0.125 -> 0.12 with two decimals).
korv::db::Currency ArredondaParND(korv::db::Currency valor, int decimais = 0);

// --- Tariff kinds -------------------------------------------------------------------------------
struct TipoTarifaND {
    const char* letra;
    const char* item;
    const char* campoGrupo;
    const char* campoModelo;
    const char* aba;
};
// "A", "R", "C", "E" in the order of the radio group; null for any other letter.
const TipoTarifaND* TipoTarifaPorLetra(const QString& letra);
const std::array<TipoTarifaND, 4>& TiposTarifaND();

// A datum of the ND's payer: kind "C" the tax id, any other its name. The payer follows
// CIF_FOB ("T" third party, "C" sender, "F" recipient; anything else gives an empty text); with
// `fobDirigido` on and the context's FobDirigidoND "S", a recipient or third party payer gives
// the sender's datum.
QString DadoPagadorND(const ContextoFreteND& contexto, const korv::db::Dataset& nd, const QString& tipo,
                      bool fobDirigido);
// Whether the client's FOB-dirigido rule applies (the client applies it and has no commercial
// agreement); when not, FobDirigidoND becomes "N" (it never becomes "S" here).
bool VerificaFobDirigido(ContextoFreteND& contexto, korv::db::Connection& conexao, const QString& cnpj);
// The group (or model, as text) field of the ND's tariff kind. The model of a "C" ND without
// model, and of an ND without a known kind, is "0"; other kinds without model give "".
QString CampoGrupoTarifa(const korv::db::Dataset& nd);
QString CampoModeloTarifa(const korv::db::Dataset& nd);
// The group (selector "S") or model field of the ND's kind; without a known kind, `atual`.
QString CampoTarifaND(const korv::db::Dataset& nd, const QString& seletor, const QString& atual = {});
// Writes a tariff into the ND ("A", "R", "C", "E": kind, group and model; "G" the surcharge set;
// other letters nothing), then updates the tariff pages.
void AtribuiTarifaND(ContextoFreteND& contexto, korv::db::Dataset& nd, const QString& letra, int modelo,
                     const QString& grupo);
// Adds the kind's item to the choice when it is missing, then selects it.
void SelecionaTipoTabelaND(ContextoFreteND& contexto, const QString& letra);
// Shows only the page of the selected kind, unless nothing is selected or the ND is pre-issued.
void AtualizaAbasTarifaND(ContextoFreteND& contexto, const korv::db::Dataset& nd);
// Gives an ND without tariff the default tariff ("A", "PAD", "1" where the context has none).
void AplicaTarifaPadraoND(ContextoFreteND& contexto, korv::db::Dataset& nd);
// An open dataset of every ND column and no row, for scratch records.
std::unique_ptr<korv::db::Dataset> CriaNotaDespachoVazia(korv::db::Connection& conexao);

// Ends a calculation run that cannot go on: the message (unless empty) goes through the system
// message box, the run's `reabilita` action enables Calcular again, and a silent abort ends the
// event. Nothing written is rolled back.
[[noreturn]] void PararCalculoND(const QString& mensagem, int icone, const std::function<void()>& reabilita);
// A notice of the calculation that does not stop it, under its own title: kept as the last
// message in quiet mode, so a hidden or batch run never waits on a box.
void AvisoCalculoND(const QString& texto, const QString& titulo = QStringLiteral("Korvelta"));

/*
 * Records why a dispatch note was not invoiced and shows the earlier justifications of that note
 * below the fields. Qry holds the record being shown or typed, QryMotivos feeds the reason combo,
 * and QryHistorico fills the grid. The parameters of Qry, read through chave, are the single
 * source for which note is on screen. Whenever Qry settles in Browse or Inactive, the history is
 * reloaded from them, and a new record is prefilled from them.
 */
#include "billing/tela/UCadJutificaNdNaoFaturada.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"

using korv::db::DatasetState;

namespace {
// The same value filters the reasons offered and is written to ID_TP_MOTIVO on a new row, so the
// pair of type and reason saved always matches an entry of the combo's list.
constexpr int kTipoMotivoNdNaoFaturada = 15;
}

TFCadJutificaNdNaoFaturada::TFCadJutificaNdNaoFaturada(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadJutificaNdNaoFaturada"));
    setWindowTitle(QStringLiteral("Justifica ND não faturada"));
    Qry->setSql(QStringLiteral("select cod_grupoempresa, numero_nd, seq, id_tp_motivo, id_motivo, dt_hora, usuario, observacao "
                               "from dbo.nota_despacho_justifica_faturamento "
                               "where cod_grupoempresa = :cod_grupoempresa and numero_nd = :numero_nd order by seq desc"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_NOTA_DESPACHO_JUSTIFICA_FATURAMENTO"));

    QryMotivos = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select tp_motivo, seq, ds_motivo, cd_motivo, usua_inclusao, dt_inclusao, usua_alteracao, dt_alteracao "
                       "from dbo.motivos where tp_motivo = %1 order by ds_motivo")
            .arg(kTipoMotivoNdNaoFaturada),
        this);
    QryMotivos->open();
    DBLCB_Motivo = new korv::ui::DBLookupCombo;
    DBLCB_Motivo->setObjectName(QStringLiteral("DBLCB_Motivo"));
    DBLCB_Motivo->setLookup(QryMotivos, QStringLiteral("SEQ"), QStringLiteral("DS_MOTIVO"));
    DBLCB_Motivo->bind(ds, QStringLiteral("ID_MOTIVO"));

    // The declared fields get a container of their own, so that the layout of Painel can stack
    // them above the history.
    auto* campos = new QWidget(Painel);
    DeclaraCampos({{{.campo = "COD_GRUPOEMPRESA", .rotulo = "Grupo", .tipo = TipoCampo::Numero, .obrigatorio = true,
                     .nome = "DbEdt_Grupo", .largura = 6},
                    {.campo = "NUMERO_ND", .rotulo = "Número da ND", .tipo = TipoCampo::Numero, .obrigatorio = true,
                     .nome = "DbEdt_NumeroND", .largura = 10},
                    {.campo = "DT_HORA", .rotulo = "Data da Inclusão", .tipo = TipoCampo::Leitura, .nome = "DbEdt_DataHora",
                     .largura = 16},
                    {.campo = "USUARIO", .rotulo = "Usuário", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Usuario",
                     .largura = 10}},
                   {{.campo = "ID_MOTIVO", .rotulo = "Motivo", .obrigatorio = true, .colunas = 4, .pronto = DBLCB_Motivo}},
                   {{.campo = "OBSERVACAO", .rotulo = "Justificativa", .tipo = TipoCampo::Memo, .obrigatorio = true,
                     .nome = "DbMemo_Justificativa", .colunas = 4}}},
                  campos);

    auto* historico = new QGroupBox(QStringLiteral("Justificativas"), Painel);
    // A reason is matched by type and sequence together, the same pair a new row stores. Being an
    // inner join, it lists a justification only while its reason exists in dbo.motivos.
    QryHistorico = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select m.ds_motivo, j.observacao, j.usuario, j.dt_hora "
                       "from dbo.nota_despacho_justifica_faturamento j "
                       "join dbo.motivos m on m.tp_motivo = j.id_tp_motivo and m.seq = j.id_motivo "
                       "where j.cod_grupoempresa = :g and j.numero_nd = :n order by j.dt_hora desc, j.seq desc"),
        this);
    GrdJustificativas = CriaGradeLista(historico, QStringLiteral("GrdJustificativas"), QryHistorico,
                                       {{QStringLiteral("DS_MOTIVO"), QStringLiteral("Motivo")},
                                        {QStringLiteral("OBSERVACAO"), QStringLiteral("Justificativa")},
                                        {QStringLiteral("USUARIO"), QStringLiteral("Usuário")},
                                        {QStringLiteral("DT_HORA"), QStringLiteral("Data")}});
    (new QVBoxLayout(historico))->addWidget(GrdJustificativas);
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(campos);
    layout->addWidget(historico, 1);

    SetVar({.nivel2 = "Faturamento",
            .nivel3 = "Justificativa de ND não Faturada",
            .paramRetorno1 = "@RETGRUPO",
            .paramRetorno2 = "@RETND",
            .chaveSimples = false,
            .pesquisa = "TFPesqRapidaNotaDespacho"});
    FormCreate();
    // Insert and Edit leave the history as it is while the user types. The return to Browse after
    // a save reloads it, which brings in the row just stored.
    connect(Qry, &korv::db::Dataset::stateChanged, this, [this](DatasetState estado) {
        if (estado == DatasetState::Browse || estado == DatasetState::Inactive)
            ExecutaAcao(this, [this] { QryAfterOpen(); });
    });
    // One note can have several rows in Qry, and moving between them changes no state, so the
    // buttons are refreshed here.
    connect(Qry, &korv::db::Dataset::scrolled, this, [this] { Botoes(); });
}

// Reads the query parameters, not the current row, so the note is known even when it has no
// justification yet. Index 0 is the group and 1 the note: opened on 3 and 4500 with no rows found,
// chave(1) still gives 4500. A missing or null parameter gives a null QVariant.
QVariant TFCadJutificaNdNaoFaturada::chave(int indice) const
{
    const korv::db::Params& parametros = Qry->params();
    if (indice >= parametros.count() || parametros[indice].isNull())
        return {};
    return QVariant(parametros[indice].asInteger());
}

void TFCadJutificaNdNaoFaturada::QryAfterOpen()
{
    // Closed before the test, so that with no note on screen the grid does not keep the list of
    // the previous one.
    QryHistorico->close();
    if (!Qry->isActive() || chave(1).isNull())
        return;
    QryHistorico->setParamValues({chave(0), chave(1)});
    QryHistorico->open();
}

// A new justification is of the note shown; the server numbers and stamps it.
void TFCadJutificaNdNaoFaturada::IncluirClick()
{
    // Both are read before the base call, so they belong to the note on screen whatever starting
    // the insert does to the query.
    const QVariant grupo = chave(0);
    const QVariant nota = chave(1);
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("ID_TP_MOTIVO")).setValue(kTipoMotivoNdNaoFaturada);
    // With no note on screen the two key fields stay empty, and HabilitaCampos leaves them open
    // for typing.
    if (!nota.isNull()) {
        Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(grupo.toInt());
        Qry->fieldByName(QStringLiteral("NUMERO_ND")).setValue(nota.toInt());
    }
}

// The note of a justification is typed for a new one only.
void TFCadJutificaNdNaoFaturada::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // Enabled fields alone are not enough: in the Edit state this is false and the group and note
    // number remain read only.
    const bool inserindo = habilitado && Qry->state() == DatasetState::Insert;
    for (const char* campo : {"COD_GRUPOEMPRESA", "NUMERO_ND"})
        if (auto* edit = Edit(QString::fromLatin1(campo)))
            edit->setReadOnly(!inserindo);
}

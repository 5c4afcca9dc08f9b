/*
 * Keeps the insurance of one waybill, with Qry serving both as the list read from the database and
 * as the buffer for changes. Two lookup queries feed the combos, and the policy query depends on
 * the insurer picked, so abreApolices has to run whenever that choice may have changed.
 * PreparaSeguroAWB stores the key and readies Qry, and MostraSeguro sets the buttons after it is
 * opened; CarregaSeguroAWB does both, and runs again after a save or a deletion.
 */
#include "airwaybills/tela/UCadAWBSeguro.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "airwaybills/tela/UPainelEmbutidoAWB.h"
#include "forms/UHubTelas.h"

TFCadAWBSeguro::TFCadAWBSeguro(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Clientes",
            .nivel4 = "Cadastro de Clientes",
            .paramRetorno1 = "@RET_SIG_TRANSPORTADORA",
            .paramRetorno2 = "@RET_AWB",
            .chaveSimples = false});
    FormCreate();
    // Only Incluir, Excluir, Gravar and Cancelar: the waybill screen owns the rest.
    for (QAbstractButton* botao : {Alterar, Pesquisar, Sair})
        EscondeBotaoDaBarra(botao);
}

void TFCadAWBSeguro::montaTela()
{
    setObjectName(QStringLiteral("FCadAWBSeguro"));
    setWindowTitle(QStringLiteral("Seguro AWB"));
    // The quoted aliases are the very names the grid looks its columns up by, accent included, so
    // they must change together. The two id columns are what the combos write. Policies that have
    // since become inactive stay listed, marked 'Sim', although Qry_Apolice no longer offers them.
    Qry->setSql(QStringLiteral("select s.sig_transportadora, s.awb, s.id_seguradora, s.id_apolice, "
                               "g.ds_seguradora as \"Seguradora\", p.apolice as \"Apólice\", "
                               "case when p.inativa then 'Sim' else 'Não' end as inativa "
                               "from dbo.awb_seguro s join dbo.seguradora g on g.id_seguradora = s.id_seguradora "
                               "join dbo.seguradora_apolice p on p.id_apolice = s.id_apolice "
                               "where s.sig_transportadora = :sig_transportadora and s.awb = :awb "
                               "order by g.ds_seguradora, p.apolice"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_AWB_SEGURO"));
    Qry_Seguradora = new korv::db::Dataset(Qry->connection(),
                                           QStringLiteral("select id_seguradora, ds_seguradora from dbo.seguradora "
                                                          "order by ds_seguradora"),
                                           this);
    Qry_Apolice = new korv::db::Dataset(Qry->connection(),
                                        QStringLiteral("select id_apolice, apolice from dbo.seguradora_apolice "
                                                       "where not inativa and id_seguradora = :s order by apolice"),
                                        this);
    // The combos are created before DeclaraCampos because it receives them ready-made through
    // .pronto.
    DBLCB_Seguradora = new korv::ui::DBLookupCombo(Painel);
    DBLCB_Seguradora->setObjectName(QStringLiteral("DBLCB_Seguradora"));
    DBLCB_Seguradora->setLookup(Qry_Seguradora, QStringLiteral("ID_SEGURADORA"), QStringLiteral("DS_SEGURADORA"));
    DBLCB_Apolice = new korv::ui::DBLookupCombo(Painel);
    DBLCB_Apolice->setObjectName(QStringLiteral("DBLCB_Apolice"));
    DBLCB_Apolice->setLookup(Qry_Apolice, QStringLiteral("ID_APOLICE"), QStringLiteral("APOLICE"));
    DeclaraCampos({
        {{.campo = "SIG_TRANSPORTADORA", .rotulo = "Transp.", .tipo = TipoCampo::Leitura, .nome = "DBEditSigla", .largura = 4},
         {.campo = "AWB", .rotulo = "AWB", .tipo = TipoCampo::Leitura, .nome = "DBEditAwB", .largura = 14}},
        {{.campo = "ID_SEGURADORA", .rotulo = "Seguradora", .obrigatorio = true, .pronto = DBLCB_Seguradora},
         {.campo = "ID_APOLICE", .rotulo = "Apólice", .obrigatorio = true, .pronto = DBLCB_Apolice}},
    });
    DBLCB_Seguradora->bind(ds, QStringLiteral("ID_SEGURADORA"));
    DBLCB_Apolice->bind(ds, QStringLiteral("ID_APOLICE"));
    // Qt emits activated when the user picks an item, not when code changes the combo, so the
    // places that change it from code call abreApolices themselves.
    connect(DBLCB_Seguradora, &QComboBox::activated, this, [this] { abreApolices(); });
    GridSeguro = CriaGradeLista(Painel, QStringLiteral("GridSeguro"), ds,
                                {{QStringLiteral("Seguradora"), QStringLiteral("Seguradora")},
                                 {QStringLiteral("Apólice"), QStringLiteral("Apólice")},
                                 {QStringLiteral("INATIVA"), QStringLiteral("Inativa")}});
    auto* extra = new QVBoxLayout;
    extra->addWidget(GridSeguro, 1);
    poeAbaixoDosCampos(Painel, extra);
    Qry_Seguradora->open();
    abreApolices();
}

// The policies offered are the active ones of the insurer chosen.
void TFCadAWBSeguro::abreApolices()
{
    // A new parameter value counts from the next opening, hence close, set, open. The combo is
    // reloaded last, when the new insurer's rows are there to be read.
    Qry_Apolice->close();
    Qry_Apolice->setParamValues({DBLCB_Seguradora->keyValue()});
    Qry_Apolice->open();
    DBLCB_Apolice->reload();
}

// Qry is closed even when the key turns out empty, so the previous waybill's insurance does not
// linger. The carrier is trimmed and put in capitals, the waybill number just trimmed: " ab " and
// " 123 " become "AB" and "123".
std::vector<korv::db::Dataset*> TFCadAWBSeguro::PreparaSeguroAWB(const QString& transportadora, const QString& awb)
{
    m_transportadora = transportadora.trimmed().toUpper();
    m_awb = awb.trimmed();
    Qry->close();
    if (m_awb.isEmpty())
        return {};
    Qry->setParamValues({m_transportadora, m_awb});
    return {Qry};
}

void TFCadAWBSeguro::MostraSeguro()
{
    HabilitaCampos(false);
    Botoes();
    // Comes after Botoes, whose answer it can only narrow: with no waybill there is nothing to
    // attach a policy to.
    Incluir->setEnabled(Incluir->isEnabled() && !m_awb.isEmpty());
}

void TFCadAWBSeguro::CarregaSeguroAWB(const QString& transportadora, const QString& awb)
{
    // For an empty key the list handed over is empty, so nothing is opened, but MostraSeguro still
    // runs and turns Incluir off.
    korv::db::Dataset::openTogether(PreparaSeguroAWB(transportadora, awb));
    MostraSeguro();
}

void TFCadAWBSeguro::IncluirClick()
{
    if (m_awb.isEmpty())
        return;
    // Qry may still be closed if the key was prepared but the list not opened; it has to be open
    // before a row can be added.
    if (!Qry->isActive()) {
        Qry->setParamValues({m_transportadora, m_awb});
        Qry->open();
    }
    // The insurers and policies as registered now.
    Qry_Seguradora->close();
    Qry_Seguradora->open();
    // The combo must be reloaded after the query is reopened, or it would go on offering the
    // insurers read earlier.
    DBLCB_Seguradora->reload();
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).setAsString(m_transportadora);
    Qry->fieldByName(QStringLiteral("AWB")).setAsString(m_awb);
    // Runs last, with the new row in place, so that the policies offered follow that row's insurer
    // and not the one shown before.
    abreApolices();
}

void TFCadAWBSeguro::GravarClick()
{
    // The insurer and the policy are the two fields declared obrigatorio; they are checked before
    // the inherited save.
    ExigeObrigatorios();
    TFCadModel::GravarClick();
    CarregaSeguroAWB(m_transportadora, m_awb);
}

void TFCadAWBSeguro::ExcluirClick()
{
    // No row has to be located first, as there is no second list beside Qry whose selection would
    // need matching.
    TFCadModel::ExcluirClick();
    CarregaSeguroAWB(m_transportadora, m_awb);
}

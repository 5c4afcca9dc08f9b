/*
 * Keeps one insurance policy at a time on the common record screen, with its insurer chosen from a
 * lookup list. The constructor binds the list to the record's ID_SEGURADORA but leaves its dataset
 * closed; FormShow gives it the connection of the record query and fills it at the first showing.
 * The list is built before DeclaraCampos because it is handed over as a ready-made control.
 */
#include "parties/UCadSeguradoraApolice.h"

#include "platform/ui/DBControls.h"

TFCadSeguradoraApolice::TFCadSeguradoraApolice(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadSeguradoraApolice"));
    setWindowTitle(QStringLiteral("Cadastro Apólice"));
    Qry->setSql(QStringLiteral("select id_apolice, id_seguradora, apolice, dt_validade, corretora, inativa "
                               "from dbo.seguradora_apolice where id_apolice = :id_apolice"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_SEGURADORA_APOLICE"));
    QrySeguradoras = new korv::db::Dataset(this);
    QrySeguradoras->setObjectName(QStringLiteral("Qry_Seguradoras"));
    CbSeguradora = new korv::ui::DBLookupCombo(Painel);
    CbSeguradora->setObjectName(QStringLiteral("DbCb_Seguradora"));
    CbSeguradora->setLookup(QrySeguradoras, QStringLiteral("ID_SEGURADORA"), QStringLiteral("DS_SEGURADORA"));
    CbSeguradora->bind(ds, QStringLiteral("ID_SEGURADORA"));
    DeclaraCampos({
        {{.campo = "ID_APOLICE", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo", .largura = 6},
         {.campo = "ID_SEGURADORA", .rotulo = "Seguradora", .obrigatorio = true, .colunas = 2, .pronto = CbSeguradora}},
        {{.campo = "APOLICE", .rotulo = "Apolice", .obrigatorio = true, .nome = "DbEdt_Apolice", .colunas = 2},
         {.campo = "DT_VALIDADE", .rotulo = "Validade", .tipo = TipoCampo::Data, .nome = "DbEdt_Validade", .largura = 12}},
        {{.campo = "CORRETORA", .rotulo = "Corretora", .nome = "DbEdt_Corretora", .colunas = 2},
         {.campo = "INATIVA", .rotulo = "Inativo", .tipo = TipoCampo::Marca, .nome = "DbChk_Inativo"}},
    });
    Edit(QStringLiteral("APOLICE"))->setMaxLength(30);
    Edit(QStringLiteral("CORRETORA"))->setMaxLength(50);
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Apólice",
            .paramRetorno1 = "@RET_ID_APOLICE",
            .pesquisa = "TFPesqSimplesSeguradoraapolice",
            .retornos = {"ID_APOLICE", "APOLICE"}});
    FormCreate();
}

void TFCadSeguradoraApolice::FormShow()
{
    TFCadModel::FormShow();
    // An active dataset is kept at later showings, so an insurer added meanwhile does not appear
    // through this path. The reload follows the opening, as the combo has nothing to read from a
    // closed dataset.
    if (!QrySeguradoras->isActive()) {
        QrySeguradoras->setConnection(Qry->connection());
        QrySeguradoras->setSql(QStringLiteral("select id_seguradora, ds_seguradora from dbo.seguradora order by ds_seguradora"));
        QrySeguradoras->open();
        CbSeguradora->reload();
    }
}

void TFCadSeguradoraApolice::IncluirClick()
{
    TFCadModel::IncluirClick();
    // Set after the base call has started the new row, so that a policy begins as active and not
    // with an empty flag.
    Qry->fieldByName(QStringLiteral("INATIVA")).setValue(false);
    CbSeguradora->setFocus();
}

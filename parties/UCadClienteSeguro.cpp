/*
 * Edits the insurance policies of one client, which the owner sets through CarregaCliente and
 * which stays in m_cliente for new rows and for reloading after a cancel. The policy combo depends
 * on the insurer of the current row, so abreApolices has to run whenever that insurer may have
 * changed: on a load, a move to another row, a new row or a choice by the user. The mode combo is
 * not bound to the dataset; mostraModal copies the field into it and GravarClick copies it back
 * before the base form saves.
 */
#include "parties/UCadClienteSeguro.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "forms/UHubTelas.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"

namespace {
const QString kCnpjSeguro = QStringLiteral("COD_CNPJ_CPF");
const QString kSeguradoraSeguro = QStringLiteral("ID_SEGURADORA");
const QString kApoliceSeguro = QStringLiteral("ID_APOLICE");
const QString kModalSeguro = QStringLiteral("MODAL");
}  // namespace

TFCadClienteSeguro::TFCadClienteSeguro(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadClienteSeguro"));
    setWindowTitle(QStringLiteral("Apólice de Seguro"));
    // Every row is listed, also one whose policy was made inactive.
    Qry->setSql(QStringLiteral(
        "select s.id, s.cod_cnpj_cpf, s.id_seguradora, s.id_apolice, s.vl_maximo_por_embarque, s.modal, "
        "g.ds_seguradora, p.apolice, case when p.inativa then 'Sim' else 'Não' end as inativa, p.dt_validade "
        "from dbo.cliente_seguro s join dbo.seguradora g on g.id_seguradora = s.id_seguradora "
        "join dbo.seguradora_apolice p on p.id_apolice = s.id_apolice "
        "where s.cod_cnpj_cpf = :cod_cnpj_cpf order by g.ds_seguradora, p.apolice"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CLIENTE_SEGURO"));
    Qry_Seguradora = new korv::db::Dataset(
        Qry->connection(), QStringLiteral("select id_seguradora, ds_seguradora from dbo.seguradora order by ds_seguradora"),
        this);
    Qry_Apolice = new korv::db::Dataset(Qry->connection(),
                                        QStringLiteral("select id_apolice, apolice from dbo.seguradora_apolice "
                                                       "where not inativa and id_seguradora = :s order by apolice"),
                                        this);
    // The combos are made before DeclaraCampos, which receives them ready through .pronto, and are
    // bound to ds once the fields are declared.
    auto* campos = new QWidget(Painel);
    DBLCB_Seguradora = new korv::ui::DBLookupCombo(campos);
    DBLCB_Seguradora->setObjectName(QStringLiteral("DBLCB_Seguradora"));
    DBLCB_Seguradora->setLookup(Qry_Seguradora, kSeguradoraSeguro, QStringLiteral("DS_SEGURADORA"));
    DBLCB_Apolice = new korv::ui::DBLookupCombo(campos);
    DBLCB_Apolice->setObjectName(QStringLiteral("DBLCB_Apolice"));
    DBLCB_Apolice->setLookup(Qry_Apolice, kApoliceSeguro, QStringLiteral("APOLICE"));
    CB_Modal = new QComboBox(campos);
    CB_Modal->setObjectName(QStringLiteral("CB_Modal"));
    CB_Modal->addItems({QStringLiteral("Aéreo"), QStringLiteral("Rodo"), QString()});
    DeclaraCampos({{{.campo = kCnpjSeguro, .rotulo = "CNPJ/CPF", .tipo = TipoCampo::Leitura, .nome = "DbEdt_CnpjCpf",
                     .largura = 16}},
                   {{.campo = kSeguradoraSeguro, .rotulo = "Seguradora", .obrigatorio = true, .pronto = DBLCB_Seguradora},
                    {.campo = kApoliceSeguro, .rotulo = "Apólice", .obrigatorio = true, .pronto = DBLCB_Apolice}},
                   {{.campo = "VL_MAXIMO_POR_EMBARQUE", .rotulo = "Vl.Máx. Embarque", .tipo = TipoCampo::Numero,
                     .nome = "DbEdt_VlMaximo", .largura = 14},
                    {.campo = kModalSeguro, .rotulo = "Modal", .pronto = CB_Modal}}},
                  campos);
    DBLCB_Seguradora->bind(ds, kSeguradoraSeguro);
    DBLCB_Apolice->bind(ds, kApoliceSeguro);
    // Qt sends activated when the user picks an item, not when code sets the index, so moving
    // between rows does not clear a policy.
    connect(DBLCB_Seguradora, &QComboBox::activated, this, [this] { ExecutaAcao(this, [this] { trocaSeguradora(); }); });
    Grade = CriaGradeLista(Painel, QStringLiteral("DBGrid1"), ds,
                           {{"DS_SEGURADORA", "Seguradora"},
                            {"APOLICE", "Apólice"},
                            {"INATIVA", "Inativa"},
                            {"DT_VALIDADE", "Validade"},
                            {"VL_MAXIMO_POR_EMBARQUE", "Vl.Máximo por Embarque"},
                            {"MODAL", "Modal"}});
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(campos);
    layout->addWidget(Grade, 1);
    connect(Qry, &korv::db::Dataset::scrolled, this, [this] {
        // During an edit CB_Modal may hold a choice not yet copied to MODAL, and refreshing it
        // here would overwrite that choice. The buttons are updated in either case.
        if (!EmEdicao(*Qry)) {
            abreApolices();
            mostraModal();
        }
        Botoes();
    });
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Clientes",
            .nivel4 = "Cadastro de Clientes",
            .paramRetorno1 = "@RET_COD_CNPJ_CPF"});
    FormCreate();
    EscondeBotaoDaBarra(Pesquisar);
}

// The policies offered are the active ones of the insurer shown.
void TFCadClienteSeguro::abreApolices()
{
    // The dataset is closed first so that it runs again with the new insurer, and reload makes the
    // combo take the new rows. A row without an insurer binds null, and as a comparison with null
    // is never true in SQL, no policy is offered.
    Qry_Apolice->close();
    Qry_Apolice->setParamValues({Qry->isActive() ? Qry->fieldByName(kSeguradoraSeguro).value() : korv::db::Variant()});
    Qry_Apolice->open();
    DBLCB_Apolice->reload();
}

void TFCadClienteSeguro::trocaSeguradora()
{
    // A policy belongs to one insurer, so the old choice cannot stay when the insurer changes.
    // Outside an edit the field is left alone and the list is just refreshed.
    if (EmEdicao(*Qry))
        Qry->fieldByName(kApoliceSeguro).clear();
    abreApolices();
}

void TFCadClienteSeguro::mostraModal()
{
    // A shows the first item; another value, a null or a closed dataset shows the second.
    const bool aereo = Qry->isActive() && Qry->fieldByName(kModalSeguro).asString() == QLatin1String("A");
    CB_Modal->setCurrentIndex(aereo ? 0 : 1);
}

void TFCadClienteSeguro::CarregaCliente(const QString& cnpj)
{
    // CancelarClick passes m_cliente itself as the argument; this works because trimmed() builds
    // its result before the assignment.
    m_cliente = cnpj.trimmed();
    Qry_Seguradora->close();
    // Without a client an empty key list is passed, not a list holding one blank key.
    Editor().abrePorChaves(m_cliente.isEmpty() ? QStringList{} : QStringList{m_cliente});
    // The insurers are read again at each load, so one registered in the meantime can be chosen.
    // The calls below read the current row and therefore come after it has been opened.
    Qry_Seguradora->open();
    DBLCB_Seguradora->reload();
    abreApolices();
    mostraModal();
    Botoes();
}

void TFCadClienteSeguro::IncluirClick()
{
    TFCadModel::IncluirClick();
    // If the base form did not start an edit, there is no new row to fill.
    if (!EmEdicao(*Qry))
        return;
    Qry->fieldByName(kCnpjSeguro).setValue(m_cliente);
    // The scrolled handler skips rows being edited, so without this call the combo could keep the
    // policies of the row shown before.
    abreApolices();
}

void TFCadClienteSeguro::GravarClick()
{
    // Both keys are checked ahead of the base save. The throw leaves the method, so neither MODAL
    // nor the stored row is touched.
    if (Qry->fieldByName(kSeguradoraSeguro).isNull() || Qry->fieldByName(kApoliceSeguro).isNull()) {
        MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_ICONWARNING);
        throw korv::db::Abort();
    }
    // The mode reaches the record here and not while the user chooses it, so this line has to come
    // before the base save.
    Qry->fieldByName(kModalSeguro).setAsString(CB_Modal->currentIndex() == 0 ? QStringLiteral("A") : QStringLiteral("R"));
    TFCadModel::GravarClick();
    mostraModal();
}

void TFCadClienteSeguro::CancelarClick()
{
    TFCadModel::CancelarClick();
    CarregaCliente(m_cliente);
}

/*
 * Edits one delivery route together with two lists that hang from it, CEP ranges and states. The
 * route record goes through the inherited form and its dataset, while the lists have their own
 * datasets and are written straight away by their own procedures. codigo() ties the parts
 * together: it yields the key of a saved route or null, and both the list readers and the button
 * rules depend on it. After a list changes, the pattern is write, reread the list, then
 * atualizaBotoes, because the delete buttons depend on whether the list has rows.
 */
#include "geography/UCadRota.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/MaskEdit.h"

using korv::db::DatasetState;

namespace {
// Both procedures of the lists may run long on a large path: no statement time-out of their own.
constexpr int kTempoListas = 9999;
}

// montaTela comes first because HabilitaCampos and atualizaBotoes use the edits, buttons and list
// datasets it creates, and those pointers have no initial value before that.
TFCadRota::TFCadRota(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Cadastro", .nivel3 = "Rotas", .paramRetorno1 = "@RETORNA", .tipoMotivo = 0});
    FormCreate();
}

// ---- Layout ---------------------------------------------------------------------------------

void TFCadRota::montaTela()
{
    setObjectName(QStringLiteral("FCadRota"));
    setWindowTitle(QStringLiteral("Cadastro de Rotas"));
    Qry->setSql(QStringLiteral("select codigo, descricao, regiao, cpf, placa, rota_interior, cod_grupoempresa "
                               "from dbo.rotas where codigo = :codigo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_ROTAS"));

    auto* dados = new QWidget(Painel);
    Edt_NomeMotorista = new QLineEdit(dados);
    Edt_NomeMotorista->setObjectName(QStringLiteral("Edt_NomeMotorista"));
    Edt_NomeMotorista->setReadOnly(true);
    auto* motorista = CriaBotaoPesquisa(dados, QStringLiteral("SB_Motorista"), QStringLiteral("Pesquisa de Motorista"));
    auto* grupo = CriaBotaoPesquisa(dados, QStringLiteral("SB_Grupo"), QStringLiteral("Pesquisa de Grupo de Empresa"));
    // Entries with .pronto hand over a widget built beforehand, which is why the two search
    // buttons and the driver's name edit are created above. SB_GRUPO, SB_MOTORISTA and
    // NOME_MOTORISTA are not columns of the route query; they only give these widgets a place in
    // the layout.
    DeclaraCampos({{{.campo = "CODIGO", .rotulo = "&Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo", .largura = 6},
                    {.campo = "DESCRICAO", .rotulo = "&Descrição", .obrigatorio = true, .nome = "DbEdt_Descricao",
                     .colunas = 3}},
                   {{.campo = "REGIAO", .rotulo = "Região", .nome = "DbEdt_Regiao", .colunas = 2},
                    {.campo = "ROTA_INTERIOR", .rotulo = "Rota Interior", .tipo = TipoCampo::Marca, .nome = "DbCk_RotaInterior"},
                    {.campo = "COD_GRUPOEMPRESA", .rotulo = "Grupo", .tipo = TipoCampo::Leitura, .obrigatorio = true,
                     .nome = "DbEdt_Grupo", .largura = 5},
                    {.campo = "SB_GRUPO", .rotulo = "", .pronto = grupo}},
                   {{.campo = "CPF", .rotulo = "CPF Motorista", .nome = "DbEdt_Cpf", .largura = 12},
                    {.campo = "SB_MOTORISTA", .rotulo = "", .pronto = motorista},
                    {.campo = "NOME_MOTORISTA", .rotulo = "Nome do Motorista", .colunas = 2, .pronto = Edt_NomeMotorista}}},
                  dados);

    PageControl = new QTabWidget(Painel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(montaAbaCep(), QStringLiteral("Faixas de CEP"));
    PageControl->addTab(montaAbaUF(), QStringLiteral("UF's"));
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(dados);
    layout->addWidget(PageControl);

    AoClicar(motorista, this, [this] { SB_MotoristaClick(); });
    AoClicar(grupo, this, [this] { SB_GrupoClick(); });
    AoSair(Edit(QStringLiteral("CPF")), this, [this] { CpfExit(); });
    // Connected after both tabs are built, since the handler uses Qry_Cep, Qry_UF and their
    // buttons. A state change rereads the CEP ranges but not the states: these are only closed
    // here when the route closes, and are read by PesquisarClick and percursoUF.
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] {
        ExecutaAcao(this, [this] {
            leFaixas();
            if (Qry->state() == DatasetState::Inactive)
                Qry_UF->close();
            atualizaBotoes();
        });
    });
}

QWidget* TFCadRota::montaAbaCep()
{
    // Created without a parent; addTab in montaTela makes it a child of the tab widget.
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabCep"));
    Edt_CepIni = new korv::ui::MaskEdit(QStringLiteral("00000\\-999;0; "), aba);
    Edt_CepIni->setObjectName(QStringLiteral("Edt_CepIni"));
    Edt_CepFim = new korv::ui::MaskEdit(QStringLiteral("00000\\-999;0; "), aba);
    Edt_CepFim->setObjectName(QStringLiteral("Edt_CepFim"));
    Btn_IncluirCep = new QPushButton(QStringLiteral("Incluir"), aba);
    Btn_IncluirCep->setObjectName(QStringLiteral("Btn_IncluirCep"));
    Btn_ExcluirCep = new QPushButton(QStringLiteral("Excluir"), aba);
    Btn_ExcluirCep->setObjectName(QStringLiteral("Btn_ExcluirCep"));
    // Stays closed until leFaixas gives it a route code. COD_ROTA and SEQ are selected although
    // the grid does not show them, because Btn_ExcluirCepClick needs them to identify the row.
    Qry_Cep = new korv::db::Dataset(Qry->connection(),
                                    QStringLiteral("select cod_rota, seq, cep_ini, cep_fim from dbo.rota_cep "
                                                   "where cod_rota = :codigo order by seq"),
                                    this);
    Qry_Cep->setObjectName(QStringLiteral("Qry_Cep"));
    Grid_Cep = CriaGradeLista(aba, QStringLiteral("Grid_Cep"), Qry_Cep,
                              {{.fieldName = QStringLiteral("CEP_INI"), .title = QStringLiteral("CEP Inicial")},
                               {.fieldName = QStringLiteral("CEP_FIM"), .title = QStringLiteral("CEP Final")}});
    auto* linha = new QHBoxLayout;
    linha->addWidget(Edt_CepIni);
    linha->addWidget(Edt_CepFim);
    linha->addWidget(Btn_IncluirCep);
    linha->addWidget(Btn_ExcluirCep);
    linha->addStretch();
    auto* layout = new QVBoxLayout(aba);
    layout->addLayout(linha);
    layout->addWidget(Grid_Cep);
    AoClicar(Btn_IncluirCep, this, [this] { Btn_IncluirCepClick(); });
    AoClicar(Btn_ExcluirCep, this, [this] { Btn_ExcluirCepClick(); });
    return aba;
}

QWidget* TFCadRota::montaAbaUF()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabUF"));
    Edt_UF = new QLineEdit(aba);
    Edt_UF->setObjectName(QStringLiteral("Edt_UF"));
    Edt_UF->setMaxLength(2);
    // textEdited is emitted for the user's edits and not for setText, so the correction does not
    // call this slot again. Typing "sp" ends as "SP"; text already in capitals is left alone, as
    // setText would move the cursor to the end.
    connect(Edt_UF, &QLineEdit::textEdited, this, [this](const QString& texto) {
        if (texto != texto.toUpper())
            Edt_UF->setText(texto.toUpper());
    });
    Btn_IncluirUF = new QPushButton(QStringLiteral("Incluir"), aba);
    Btn_IncluirUF->setObjectName(QStringLiteral("Btn_IncluirUF"));
    Btn_ExcluirUF = new QPushButton(QStringLiteral("Excluir"), aba);
    Btn_ExcluirUF->setObjectName(QStringLiteral("Btn_ExcluirUF"));
    Qry_UF = new korv::db::Dataset(Qry->connection(), QStringLiteral("select cd_uf from dbo.getrotapercursouf(:id_rota)"), this);
    Qry_UF->setObjectName(QStringLiteral("Qry_UF"));
    // The states come from a database function that gets the same long limit as percursoUF, so
    // reading the path back may take as long as changing it.
    Qry_UF->setCommandTimeout(kTempoListas);
    Grid_UF = CriaGradeLista(aba, QStringLiteral("Grid_UF"), Qry_UF,
                             {{.fieldName = QStringLiteral("CD_UF"), .title = QStringLiteral("UF")}});
    auto* linha = new QHBoxLayout;
    linha->addWidget(Edt_UF);
    linha->addWidget(Btn_IncluirUF);
    linha->addWidget(Btn_ExcluirUF);
    linha->addStretch();
    auto* layout = new QVBoxLayout(aba);
    layout->addLayout(linha);
    layout->addWidget(Grid_UF);
    AoClicar(Btn_IncluirUF, this, [this] { Btn_IncluirUFClick(); });
    AoClicar(Btn_ExcluirUF, this, [this] { Btn_ExcluirUFClick(); });
    return aba;
}

// ---- Behaviour ------------------------------------------------------------------------------

// The route's code while a saved route is shown; null for none or a route being included.
QVariant TFCadRota::codigo() const
{
    if (!Qry->isActive() || Qry->isEmpty() || Qry->state() == DatasetState::Insert)
        return {};
    const korv::db::Field& campo = Qry->fieldByName(QStringLiteral("CODIGO"));
    // A null code must stay a null QVariant. A QVariant built from an integer is not null, even
    // for 0, and the callers would take it for a saved route.
    return campo.isNull() ? QVariant() : QVariant(campo.asInteger());
}

// Closing first means that with no saved route the list ends up closed instead of showing the
// previous route's ranges. The buttons are not refreshed here, so callers follow with
// atualizaBotoes.
void TFCadRota::leFaixas()
{
    Qry_Cep->close();
    if (!codigo().isNull()) {
        Qry_Cep->setParamValues({codigo()});
        Qry_Cep->open();
    }
}

// Works like leFaixas for the states: close, then reopen only when codigo() gives a key.
void TFCadRota::leUFs()
{
    Qry_UF->close();
    if (!codigo().isNull()) {
        Qry_UF->setParamValues({codigo()});
        Qry_UF->open();
    }
}

void TFCadRota::HabilitaCampos(bool habilitado)
{
    // The base class goes first so that the narrower rules of atualizaBotoes have the last word on
    // the list controls. m_emEdicao must be set before that call, which reads it.
    TFCadModel::HabilitaCampos(habilitado);
    m_emEdicao = habilitado;
    atualizaBotoes();
}

// For example, while a new route is being included m_emEdicao is true but codigo() is null, so the
// list controls are off. When route 12 is being changed and has no ranges yet, Btn_IncluirCep is
// on and Btn_ExcluirCep stays off until the first range is added.
void TFCadRota::atualizaBotoes()
{
    const bool carregada = Qry->isActive() && !Qry->isEmpty();
    // The CPF edit follows whether a record is loaded, not whether it is being edited.
    Edit(QStringLiteral("CPF"))->setEnabled(carregada);
    // Ranges and states only for a saved route being changed.
    const bool listas = m_emEdicao && !codigo().isNull();
    // The element type is spelled out because the controls are of different classes, from which a
    // plain braced list could not deduce a common type.
    for (QWidget* controle : std::initializer_list<QWidget*>{Edt_CepIni, Edt_CepFim, Btn_IncluirCep, Edt_UF, Btn_IncluirUF})
        controle->setEnabled(listas);
    Btn_ExcluirCep->setEnabled(listas && Qry_Cep->isActive() && !Qry_Cep->isEmpty());
    Btn_ExcluirUF->setEnabled(listas && Qry_UF->isActive() && !Qry_UF->isEmpty());
}

void TFCadRota::PesquisarClick()
{
    // The states of the previous route are dropped before the search opens, and only a choice
    // brings the list back through leUFs. Without a choice the route itself is closed too.
    Qry_UF->close();
    LimpaRetornoPesquisa(1, 3);
    AbreFormularioPorNome(QStringLiteral("TFPesqRotas"), true);
    const QString escolhida = RetornoPesquisa1.trimmed();
    if (!escolhida.isEmpty()) {
        Editor().abrePorChaves({escolhida});
        // Must follow abrePorChaves, because leUFs takes the key from the route just opened.
        leUFs();
    } else {
        Qry->close();
    }
    CpfExit();
    Botoes();
    atualizaBotoes();
}

void TFCadRota::SB_MotoristaClick()
{
    // The picker's result is written into the route's field, so nothing happens unless the dataset
    // is being edited.
    if (!EmEdicao(*Qry))
        return;
    LimpaRetornoPesquisa(1, 3);
    AbreFormularioPorNome(QStringLiteral("TFPesqSimplesMotorista"), true);
    Qry->fieldByName(QStringLiteral("CPF")).setAsString(RetornoPesquisa1.trimmed());
    // Called directly because filling the field from code is not the same as leaving the CPF edit,
    // which is what normally starts the name lookup.
    CpfExit();
}

// The driver's name is not part of the route query; it is looked up by CPF and only displayed. The
// CPF is taken from the dataset field, not from the text of the edit.
void TFCadRota::CpfExit()
{
    if (!Qry->isActive() || Qry->isEmpty())
        return;
    const QString cpf = Qry->fieldByName(QStringLiteral("CPF")).asString().trimmed();
    if (cpf.isEmpty())
        return;
    Edt_NomeMotorista->setText(ConsultaValor(QStringLiteral("select nome from dbo.motorista where cpf = :cpf"), {cpf}).toString());
}

void TFCadRota::SB_GrupoClick()
{
    if (!EmEdicao(*Qry))
        return;
    // Cleared so that nothing left there by an earlier search reaches this picker.
    CondicaoPesquisa.clear();
    LimpaRetornoPesquisa(1, 3);
    AbreFormularioPorNome(QStringLiteral("TFPesqSimplesGrupoEmpresa"), true);
    // Without a choice the group keeps its value, and StrToInt is not given a blank text.
    if (!RetornoPesquisa1.trimmed().isEmpty())
        Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setAsInteger(StrToInt(RetornoPesquisa1.trimmed()));
}

void TFCadRota::Btn_IncluirCepClick()
{
    const QString inicio = Edt_CepIni->value().trimmed();
    const QString fim = Edt_CepFim->value().trimmed();
    // Both ends of the range are required; with either one blank the click does nothing.
    if (inicio.isEmpty() || fim.isEmpty())
        return;
    ExecutaSql(QStringLiteral("select dbo.stored_iae_rotas_cep(:tipo, :rota, :seq, :ini, :fim, null)"),
               {QStringLiteral("I"), codigo(), 0, inicio, fim});
    // Rereading shows the new row, and the button refresh then turns on Btn_ExcluirCep if this was
    // the first range.
    leFaixas();
    atualizaBotoes();
}

void TFCadRota::Btn_ExcluirCepClick()
{
    if (!Qry_Cep->isActive() || Qry_Cep->isEmpty())
        return;
    // The key comes from the current row of the list, COD_ROTA plus SEQ, so the row selected in
    // the grid is the one removed.
    ExecutaSql(QStringLiteral("select dbo.stored_iae_rotas_cep(:tipo, :rota, :seq, null, null, null)"),
               {QStringLiteral("E"), Qry_Cep->fieldByName(QStringLiteral("COD_ROTA")).value(),
                Qry_Cep->fieldByName(QStringLiteral("SEQ")).value()});
    leFaixas();
    atualizaBotoes();
}

// A refusal of the path comes back as a message; the list stays as it was.
void TFCadRota::percursoUF(const QString& tipo, const QString& uf)
{
    korv::db::Dataset proc(Qry->connection(), QStringLiteral("select ret_msg from dbo.stored_iae_rota_percurso_uf(:tipo, :rota, :uf)"));
    proc.setCommandTimeout(kTempoListas);
    proc.setParamValues({tipo, codigo(), uf});
    proc.open();
    // The procedure reports through RET_MSG. An empty text means the change was accepted and the
    // list is reread; any other text is shown as it is and the method ends before leUFs.
    const QString recusa = proc.field(0).asString();
    if (!recusa.isEmpty()) {
        MensagemSistema(this, recusa, MB_ICONWARNING);
        return;
    }
    leUFs();
    atualizaBotoes();
}

void TFCadRota::Btn_IncluirUFClick()
{
    // Capitals are applied again because the slot on Edt_UF only sees text edited by the user.
    percursoUF(QStringLiteral("I"), Edt_UF->text().trimmed().toUpper());
}

void TFCadRota::Btn_ExcluirUFClick()
{
    if (Qry_UF->isActive() && !Qry_UF->isEmpty())
        percursoUF(QStringLiteral("E"), Qry_UF->fieldByName(QStringLiteral("CD_UF")).asString());
}

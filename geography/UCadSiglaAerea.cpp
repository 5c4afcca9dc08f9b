#include "geography/UCadSiglaAerea.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "geography/UCadLocal.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Look.h"

using korv::db::DatasetState;
using korv::ui::GridColumn;

TFCadSiglaAerea::TFCadSiglaAerea(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Tabela", .nivel3 = "Sigla Aérea", .paramRetorno1 = "@RETORNASIG"});
    FormCreate();
    QueryPtr usuarios = ExecutaSql(QStringLiteral("select usuario from dbo.modulousua order by usuario"));
    CarregaCombo(CB_SacOper, *usuarios, 0, {}, true, QString());
    CB_SacOper->setCurrentIndex(-1);
    AtualizaTela();
}


// ---- Layout ---------------------------------------------------------------------------------

void TFCadSiglaAerea::montaTela()
{
    setObjectName(QStringLiteral("FCadSiglaAerea"));
    setWindowTitle(QStringLiteral("Cadastro de Sigla Aérea"));
    Qry->setSql(QStringLiteral("select * from dbo.siglaaerea where sigla = :sigla"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_SIGLAAEREA"));

    korv::db::Connection* conexao = Qry->connection();
    QryExcecao = new korv::db::Dataset(
        conexao,
        QStringLiteral(
            "select seq, sigla, sig_competencia, usua_inclusao, dt_inclusao "
            "from dbo.siglaaerea_excecao_competencia where sigla = :sigla order by sig_competencia"),
        this);
    QryExcecao->setObjectName(QStringLiteral("QryExcecao"));
    QryBin = new korv::db::Dataset(
        conexao,
        QStringLiteral("select b.sigla, b.id_local, l.ds_local, b.cd_bin, b.usua_inclusao, b.dt_inclusao "
                       "from dbo.siglaaerea_bin b join dbo.local l on l.id_local = b.id_local "
                       "where b.sigla = :sigla order by l.ds_local"),
        this);
    QryBin->setObjectName(QStringLiteral("QryBin"));
    QryHist = new korv::db::StoredProc(conexao, QStringLiteral("getHist_Siglaaerea"), this);
    QryHist->setObjectName(QStringLiteral("QryHist"));
    StoredExcecao =
        new korv::db::StoredProc(conexao, QStringLiteral("STORED_IAE_SIGLAAEREA_EXCECAO_COMPETENCIA"), this);
    StoredExcecao->setObjectName(QStringLiteral("StoredExcecao"));
    StoredBin = new korv::db::StoredProc(conexao, QStringLiteral("STORED_IAE_SIGLAAEREA_BIN"), this);
    StoredBin->setObjectName(QStringLiteral("StoredBin"));
    StoredBin->setCommandTimeout(9999);

    PageControl = new QTabWidget(Painel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabSigla = montaAbaSigla();
    TabBin = montaAbaBin();
    TabAlteracoes = montaAbaAlteracoes();
    PageControl->addTab(TabSigla, QStringLiteral("Sigla Aérea"));
    PageControl->addTab(TabBin, QStringLiteral("BIN"));
    PageControl->addTab(TabAlteracoes, QStringLiteral("Alterações"));
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int indice) {
        if (PageControl->widget(indice) == TabAlteracoes)
            ExecutaAcao(this, [this] { TabAlteracoesShow(); });
    });
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl);
    resize(720, 520);

    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { AtualizaTela(); });
}

QWidget* TFCadSiglaAerea::montaAbaSigla()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabSigla"));
    Lbl_Sigla = CriaRotulo(aba, QStringLiteral("Lbl_Sigla"), QStringLiteral("Sigla"), true);
    DbEdt_Sigla = CriaDBEdit(aba, ds, QStringLiteral("DbEdt_Sigla"), QStringLiteral("SIGLA"));
    DbEdt_Sigla->setMaximumWidth(60);
    DbEdt_GrupoEmpresa =
        CriaDBEdit(aba, ds, QStringLiteral("DbEdt_GrupoEmpresa"), QStringLiteral("COD_GRUPOEMPRESA"));
    AoSair(DbEdt_GrupoEmpresa, this, [this] { DbEdt_GrupoEmpresaExit(); });
    SB_GrupoEmpresa = CriaBotaoPesquisa(aba, QStringLiteral("SB_GrupoEmpresa"),
                                        QStringLiteral("Pesquisa de Grupo de Empresa"));
    AoClicar(SB_GrupoEmpresa, this, [this] { SB_GrupoEmpresaClick(); });
    CB_SacOper = new QComboBox(aba);
    CB_SacOper->setObjectName(QStringLiteral("CB_SacOper"));
    connect(CB_SacOper, &QComboBox::textActivated, this,
            [this] { ExecutaAcao(this, [this] { CB_SacOperExit(); }); });
    DbEdt_Competencia =
        CriaDBEdit(aba, ds, QStringLiteral("DbEdt_Competencia"), QStringLiteral("SIG_COMPETENCIA"));

    auto* cidade = new QGroupBox(aba);
    cidade->setObjectName(QStringLiteral("PnlCidade"));
    DbEdt_CodCidade = CriaDBEdit(cidade, ds, QStringLiteral("DbEdt_CodCidade"), QStringLiteral("COD_CIDADE"));
    DbEdt_CodCidade->setReadOnlyField(true);
    SB_Cidade = CriaBotaoPesquisa(cidade, QStringLiteral("SB_Cidade"), QStringLiteral("Pesquisa de Cidade"));
    AoClicar(SB_Cidade, this, [this] { SB_CidadeClick(); });
    Edt_NomeCidade = new QLineEdit(cidade);
    Edt_NomeCidade->setObjectName(QStringLiteral("Edt_NomeCidade"));
    Edt_NomeCidade->setReadOnly(true);
    auto* cidadeLayout = new QGridLayout(cidade);
    cidadeLayout->addWidget(
        CriaRotulo(cidade, QStringLiteral("Lbl_CodCidade"), QStringLiteral("Código Cidade"), true), 0, 0);
    cidadeLayout->addWidget(DbEdt_CodCidade, 1, 0);
    cidadeLayout->addWidget(SB_Cidade, 1, 1);
    cidadeLayout->addWidget(Edt_NomeCidade, 1, 2);
    cidadeLayout->setColumnStretch(2, 1);

    auto botao = [aba, this](const QString& nome, const QString& legenda, std::function<void()> acao) {
        auto* button = new QPushButton(legenda, aba);
        button->setObjectName(nome);
        AoClicar(button, this, std::move(acao));
        return button;
    };
    Bit_CompModal =
        botao(QStringLiteral("Bit_CompModal"), QStringLiteral("Competência por Modal de Operação"),
              [this] { Bit_CompModalClick(); });
    Bit_CompCliente = botao(QStringLiteral("Bit_CompCliente"), QStringLiteral("Competência por Cliente"),
                            [this] { Bit_CompClienteClick(); });
    Bit_CompClienteCidade =
        botao(QStringLiteral("Bit_CompClienteCidade"), QStringLiteral("Competência por Cliente e Cidade"),
              [this] { Bit_CompClienteCidadeClick(); });
    Bit_CompClienteUF =
        botao(QStringLiteral("Bit_CompClienteUF"), QStringLiteral("Competência por Cliente e UF"),
              [this] { Bit_CompClienteUFClick(); });

    auto* excecoes = new QGroupBox(QStringLiteral("Exceções por Competência"), aba);
    excecoes->setObjectName(QStringLiteral("GB_Excecoes"));
    Edt_SigComp = new QLineEdit(excecoes);
    Edt_SigComp->setObjectName(QStringLiteral("Edt_SigComp"));
    Edt_SigComp->setMaxLength(3);
    Bit_IncluiExcecao = new QPushButton(QStringLiteral("+"), excecoes);
    Bit_IncluiExcecao->setObjectName(QStringLiteral("Bit_IncluiExcecao"));
    AoClicar(Bit_IncluiExcecao, this, [this] { Bit_IncluiExcecaoClick(); });
    Bit_ExcluiExcecao = new QPushButton(QStringLiteral("-"), excecoes);
    Bit_ExcluiExcecao->setObjectName(QStringLiteral("Bit_ExcluiExcecao"));
    AoClicar(Bit_ExcluiExcecao, this, [this] { Bit_ExcluiExcecaoClick(); });
    DBGridExcecao = CriaGradeLista(excecoes, QStringLiteral("DBGridExcecao"), QryExcecao,
                                   {{QStringLiteral("SIG_COMPETENCIA"), QStringLiteral("Comp.")},
                                    {QStringLiteral("DT_INCLUSAO"), QStringLiteral("Dt.Inclusão")},
                                    {QStringLiteral("USUA_INCLUSAO"), QStringLiteral("Responsável")}});
    auto* excecoesLayout = new QGridLayout(excecoes);
    excecoesLayout->addWidget(
        CriaRotulo(excecoes, QStringLiteral("Lbl_SigComp"), QStringLiteral("Sig.Comp.")), 0, 0);
    excecoesLayout->addWidget(Edt_SigComp, 1, 0);
    excecoesLayout->addWidget(Bit_IncluiExcecao, 1, 1);
    excecoesLayout->addWidget(Bit_ExcluiExcecao, 1, 2);
    excecoesLayout->addWidget(DBGridExcecao, 2, 0, 1, 3);

    auto* layout = new QGridLayout(aba);
    layout->addWidget(Lbl_Sigla, 0, 0);
    layout->addWidget(DbEdt_Sigla, 1, 0);
    layout->addWidget(
        CriaRotulo(aba, QStringLiteral("Lbl_Nome"), QStringLiteral("Nome da Sigla ( Não Abreviar)"), true), 0,
        1, 1, 3);
    layout->addWidget(CriaDBEdit(aba, ds, QStringLiteral("DbEdt_Nome"), QStringLiteral("NOME")), 1, 1, 1, 3);
    layout->addWidget(CriaRotulo(aba, QStringLiteral("Lbl_GrupoEmpresa"), QStringLiteral("Grp. Emp."), true),
                      2, 0);
    auto* grupo = new QHBoxLayout;
    grupo->addWidget(DbEdt_GrupoEmpresa);
    grupo->addWidget(SB_GrupoEmpresa);
    layout->addLayout(grupo, 3, 0);
    layout->addWidget(CriaRotulo(aba, QStringLiteral("Lbl_SacOper"), QStringLiteral("Resp. SAC Operacional")),
                      2, 1);
    layout->addWidget(CB_SacOper, 3, 1);
    layout->addWidget(CriaRotulo(aba, QStringLiteral("Lbl_Competencia"), QStringLiteral("Competencia")), 2,
                      2);
    layout->addWidget(DbEdt_Competencia, 3, 2);
    layout->addWidget(CriaRotulo(aba, QStringLiteral("Lbl_Prazo"), QStringLiteral("Prazo")), 2, 3);
    layout->addWidget(CriaDBEdit(aba, ds, QStringLiteral("DbEdt_Prazo"), QStringLiteral("PRZ_REDESPACHO")), 3,
                      3);
    layout->addWidget(cidade, 4, 0, 1, 4);
    layout->addWidget(CriaRotulo(aba, QStringLiteral("Lbl_Vigencia"), QStringLiteral("Vigência")), 5, 0);
    layout->addWidget(CriaDBEdit(aba, ds, QStringLiteral("DbEdt_Vigencia"), QStringLiteral("DT_VIGENCIA")), 6,
                      0);
    layout->addWidget(CriaDBCheck(aba, ds, QStringLiteral("DbChk_Inativo"), QStringLiteral("Inativo"),
                                  QStringLiteral("TP_INATIVO")),
                      6, 1);
    layout->addWidget(CriaDBCheck(aba, ds, QStringLiteral("DbChk_ConfreteUnico"),
                                  QStringLiteral("Impedir duplicidade de CONFRETE"),
                                  QStringLiteral("CONFRETE_RODOVIARIO_UNICO")),
                      6, 2, 1, 2);
    auto* competencias = new QHBoxLayout;
    for (QPushButton* button : {Bit_CompModal, Bit_CompCliente, Bit_CompClienteCidade, Bit_CompClienteUF})
        competencias->addWidget(button);
    layout->addLayout(competencias, 7, 0, 1, 4);
    layout->addWidget(excecoes, 8, 0, 1, 4);
    layout->setRowStretch(8, 1);
    return aba;
}

QWidget* TFCadSiglaAerea::montaAbaBin()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabBin"));
    Edt_CodLocal = new QLineEdit(aba);
    Edt_CodLocal->setObjectName(QStringLiteral("Edt_CodLocal"));
    Edt_CodLocal->setReadOnly(true);
    Edt_NomeLocal = new QLineEdit(aba);
    Edt_NomeLocal->setObjectName(QStringLiteral("Edt_NomeLocal"));
    Edt_NomeLocal->setReadOnly(true);
    SB_Local =
        CriaBotaoPesquisa(aba, QStringLiteral("SB_Local"), QStringLiteral("Cadastro de Local [ Estoque ]"));
    AoClicar(SB_Local, this, [this] { SB_LocalClick(); });
    Edt_Bin = new QLineEdit(aba);
    Edt_Bin->setObjectName(QStringLiteral("Edt_Bin"));
    Edt_Bin->setMaxLength(10);
    Bit_IncluiBin = new QPushButton(QStringLiteral("+"), aba);
    Bit_IncluiBin->setObjectName(QStringLiteral("Bit_IncluiBin"));
    AoClicar(Bit_IncluiBin, this, [this] { Bit_IncluiBinClick(); });
    Bit_ExcluiBin = new QPushButton(QStringLiteral("-"), aba);
    Bit_ExcluiBin->setObjectName(QStringLiteral("Bit_ExcluiBin"));
    AoClicar(Bit_ExcluiBin, this, [this] { Bit_ExcluiBinClick(); });
    DBGridBin = CriaGradeLista(aba, QStringLiteral("DBGridBin"), QryBin,
                               {{QStringLiteral("DS_LOCAL"), QStringLiteral("Local")},
                                {QStringLiteral("CD_BIN"), QStringLiteral("BIN")},
                                {QStringLiteral("DT_INCLUSAO"), QStringLiteral("Dt.Inclusão")},
                                {QStringLiteral("USUA_INCLUSAO"), QStringLiteral("Usuário")}});

    auto* layout = new QGridLayout(aba);
    layout->addWidget(CriaRotulo(aba, QStringLiteral("Lbl_Local"), QStringLiteral("Local")), 0, 0);
    layout->addWidget(Edt_CodLocal, 1, 0);
    layout->addWidget(SB_Local, 1, 1);
    layout->addWidget(Edt_NomeLocal, 1, 2);
    layout->addWidget(CriaRotulo(aba, QStringLiteral("Lbl_Bin"), QStringLiteral("BIN")), 0, 3);
    layout->addWidget(Edt_Bin, 1, 3);
    layout->addWidget(Bit_IncluiBin, 1, 4);
    layout->addWidget(Bit_ExcluiBin, 1, 5);
    layout->addWidget(DBGridBin, 2, 0, 1, 6);
    layout->setColumnStretch(2, 1);
    return aba;
}

QWidget* TFCadSiglaAerea::montaAbaAlteracoes()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabAlteracoes"));
    DBGridHist = CriaGradeLista(aba, QStringLiteral("DBGridHist"), QryHist,
                                {{QStringLiteral("SIGLA"), QStringLiteral("Sigla")},
                                 {QStringLiteral("SIG_COMPETENCIA"), QStringLiteral("Sig. Comp. Atual")},
                                 {QStringLiteral("USUARIO_ALTERACAO"), QStringLiteral("Usuário Alteração")},
                                 {QStringLiteral("ACAO"), QStringLiteral("Ação")},
                                 {QStringLiteral("DT_ALTERACAO_ACAO"), QStringLiteral("Data/Hora")}});
    auto* layout = new QVBoxLayout(aba);
    layout->addWidget(new QLabel(QStringLiteral("Log de Alterações - Sigla Aérea"), aba));
    layout->addWidget(DBGridHist);
    return aba;
}

// ---- State ----------------------------------------------------------------------------------

QString TFCadSiglaAerea::siglaAtual() const
{
    return CampoAtual(*Qry, QStringLiteral("SIGLA"));
}

void TFCadSiglaAerea::AtualizaTela()
{
    const bool edicao = EmEdicao(*Qry);
    const bool inserindo = Qry->state() == DatasetState::Insert;
    Lbl_Sigla->setEnabled(inserindo);
    DbEdt_Sigla->setEnabled(inserindo);
    for (QWidget* controle : std::initializer_list<QWidget*>{SB_GrupoEmpresa, CB_SacOper, SB_Cidade, SB_Local,
                                                             Bit_IncluiBin, Bit_ExcluiBin})
        controle->setEnabled(edicao);
    const bool comCodigo = !siglaAtual().isEmpty() && !inserindo;
    for (QWidget* controle :
         std::initializer_list<QWidget*>{Edt_SigComp, Bit_IncluiExcecao, Bit_ExcluiExcecao, Bit_CompModal,
                                         Bit_CompCliente, Bit_CompClienteCidade, Bit_CompClienteUF})
        controle->setEnabled(comCodigo);
}

void TFCadSiglaAerea::mostraNomeCidade()
{
    Edt_NomeCidade->clear();
    if (!Qry->isActive() || Qry->fieldByName(QStringLiteral("COD_CIDADE")).isNull())
        return;
    Edt_NomeCidade->setText(korv::db::valueToString(
        ConsultaValor(QStringLiteral("select descricao from dbo.cidade where codigo = :codigo"),
                      {Qry->fieldByName(QStringLiteral("COD_CIDADE")).value()})));
}

void TFCadSiglaAerea::mostraCodigo()
{
    const QString sigla = siglaAtual();
    QryExcecao->close();
    QryBin->close();
    QryHist->close();
    if (sigla.isEmpty()) {
        CB_SacOper->setCurrentIndex(-1);
        Edt_NomeCidade->clear();
        return;
    }
    PosicionaCombo(CB_SacOper, Qry->fieldByName(QStringLiteral("SAC_OPER")).asString(), false);
    mostraNomeCidade();
    AbreTabelaSimplesPorChave(*QryExcecao, nullptr, sigla);
    AbreTabelaSimplesPorChave(*QryBin, nullptr, sigla);
}

// ---- Tool bar -------------------------------------------------------------------------------

void TFCadSiglaAerea::IncluirClick()
{
    TFCadModel::IncluirClick();
    Edt_NomeCidade->clear();
    CB_SacOper->setCurrentIndex(-1);
    AtualizaTela();
    DbEdt_Sigla->setFocus();
}

void TFCadSiglaAerea::AlterarClick()
{
    TFCadModel::AlterarClick();
    mostraNomeCidade();
    AtualizaTela();
}

void TFCadSiglaAerea::GravarClick()
{
    Qry->updateRecord();
    if (Qry->fieldByName(QStringLiteral("COD_CIDADE")).isNull()) {
        MensagemSistema(this, QStringLiteral("Informe a cidade vinculada à sigla aérea!"),
                        MB_ICONINFORMATION);
        throw korv::db::Abort();
    }
    ExigeCampos(this, *Qry,
                {QStringLiteral("SIGLA"), QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("NOME")});
    TFCadModel::GravarClick();
    mostraCodigo();
    AtualizaTela();
}

void TFCadSiglaAerea::ExcluirClick()
{
    if (!ExcluiComPergunta(QStringLiteral("- Confirma exclusão")))
        return;
    mostraCodigo();
    AtualizaTela();
}

void TFCadSiglaAerea::CancelarClick()
{
    TFCadModel::CancelarClick();
    mostraCodigo();
    AtualizaTela();
}

void TFCadSiglaAerea::PesquisarClick()
{
    korv::ui::BusyCursor ampulheta;
    const QString sigla = AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea"));
    if (!sigla.isEmpty())
        AbreTabelaSimplesPorChave(*Qry, ds, sigla);
    else
        Qry->close();
    mostraCodigo();
    TFCadModel::PesquisarClick();
    AtualizaTela();
}

void TFCadSiglaAerea::SairClick()
{
    RetornoPesquisa1 = CampoAtual(*Qry, QStringLiteral("SIGLA"));
    RetornoPesquisa2 = CampoAtual(*Qry, QStringLiteral("NOME"));
    RetornoPesquisa3.clear();
    QryExcecao->close();
    QryBin->close();
    TFCadModel::SairClick();
}

// ---- Fields ---------------------------------------------------------------------------------

void TFCadSiglaAerea::DbEdt_GrupoEmpresaExit()
{
    ConfereChaveAoSair(this, *Qry, QStringLiteral("COD_GRUPOEMPRESA"),
                       QStringLiteral("STORED_FK_GRUPOEMPRESA"),
                       QStringLiteral("Grupo de Empresa não Existe."), DbEdt_GrupoEmpresa);
}

void TFCadSiglaAerea::SB_GrupoEmpresaClick()
{
    GravaRetorno(*Qry, QStringLiteral("COD_GRUPOEMPRESA"),
                 AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")));
}

void TFCadSiglaAerea::SB_CidadeClick()
{
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade"));
    GravaRetorno(*Qry, QStringLiteral("COD_CIDADE"), codigo);
    Edt_NomeCidade->setText(codigo.isEmpty() ? QString() : RetornoPesquisa2);
}

void TFCadSiglaAerea::CB_SacOperExit()
{
    if (EmEdicao(*Qry))
        GravaRetorno(*Qry, QStringLiteral("SAC_OPER"), CB_SacOper->currentText());
}

// ---- Competence rules -----------------------------------------------------------------------

bool TFCadSiglaAerea::exigeCompetencia()
{
    if (Qry->isActive() && !CampoVazio(*Qry, QStringLiteral("SIG_COMPETENCIA")))
        return true;
    MensagemSistema(this, QStringLiteral("Preenchimento obrigatório do campo \"Competência\"."),
                    MB_ICONWARNING);
    return false;
}

// The competence screens are presets of one value each (setSigAerea, setSigCompetencia,
// setCodCidade, setSigEstado), called by name since they are opened by class name.
void TFCadSiglaAerea::abreCompetencia(const QString& classe, const char* preset, const QVariant& valor,
                                      bool modal)
{
    QWidget* tela = korv::ui::FormRegistry::create(classe);
    if (!tela) {
        MensagemSistema(this, korv::ui::FormRegistry::unavailableMessage(classe),
                        MB_ICONWARNING);
        return;
    }
    if (modal)
        tela->setParent(this, tela->windowFlags() | Qt::Window);
    if (valor.isValid())
        QMetaObject::invokeMethod(tela, preset, Q_ARG(QVariant, valor));
    MostraFormulario(tela, modal);
    Botoes();
}

void TFCadSiglaAerea::Bit_CompModalClick()
{
    if (exigeCompetencia())
        abreCompetencia(QStringLiteral("TFCadSiglaAereaCompetenciaModal"), "setSigAerea", siglaAtual(),
                        false);
}

void TFCadSiglaAerea::Bit_CompClienteClick()
{
    if (exigeCompetencia())
        abreCompetencia(QStringLiteral("TFCadSiglaAereaCompetenciaCliente"), "setSigCompetencia",
                        Qry->fieldByName(QStringLiteral("SIG_COMPETENCIA")).asString(), false);
}

void TFCadSiglaAerea::Bit_CompClienteCidadeClick()
{
    if (exigeCompetencia())
        abreCompetencia(QStringLiteral("TFCadSiglaAereaCompetenciaClienteCidade"), "setCodCidade",
                        Qry->fieldByName(QStringLiteral("COD_CIDADE")).value(), true);
}

void TFCadSiglaAerea::Bit_CompClienteUFClick()
{
    if (!exigeCompetencia())
        return;
    const korv::db::Variant estado =
        ConsultaValor(QStringLiteral("select sig_estado from dbo.cidade where codigo = :codigo"),
                      {Qry->fieldByName(QStringLiteral("COD_CIDADE")).value()});
    abreCompetencia(QStringLiteral("TFCadSiglaAereaCompetenciaClienteUF"), "setSigEstado",
                    korv::db::isNullValue(estado) ? QVariant() : estado, true);
}

// ---- Exceptions by competence code ------------------------------------------------------------

void TFCadSiglaAerea::executaExcecao(const QString& tipo, const QVariant& seq, const QString& competencia)
{
    StoredExcecao->close();
    korv::db::Params& params = StoredExcecao->parameters();
    params.byName(QStringLiteral("@TIPO")).value = tipo;
    params.byName(QStringLiteral("@SEQ")).value = seq;
    params.byName(QStringLiteral("@SIGLA")).value = siglaAtual();
    params.byName(QStringLiteral("@SIG_COMPETENCIA")).value = competencia;
    StoredExcecao->execute();
    ReabreTabelaSimples(*QryExcecao, nullptr);
}

void TFCadSiglaAerea::Bit_IncluiExcecaoClick()
{
    const bool comLinha = QryExcecao->isActive() && !QryExcecao->isEmpty();
    executaExcecao(QStringLiteral("I"),
                   comLinha ? QryExcecao->fieldByName(QStringLiteral("SEQ")).value() : QVariant(),
                   Edt_SigComp->text().trimmed().toUpper());
}

void TFCadSiglaAerea::Bit_ExcluiExcecaoClick()
{
    if (!QryExcecao->isActive() || QryExcecao->isEmpty())
        return;
    executaExcecao(QStringLiteral("E"), QryExcecao->fieldByName(QStringLiteral("SEQ")).value(),
                   QryExcecao->fieldByName(QStringLiteral("SIG_COMPETENCIA")).asString());
}

// ---- BIN codes ------------------------------------------------------------------------------

void TFCadSiglaAerea::SB_LocalClick()
{
    RetornoPesquisa4.clear();
    auto* locais = new TFCadLocal(this);
    MostraFormulario(locais, true);
    Edt_CodLocal->setText(RetornoPesquisa4);
    Edt_NomeLocal->setText(RetornoPesquisa5);
}

void TFCadSiglaAerea::executaBin(const QString& tipo, const QVariant& local)
{
    StoredBin->close();
    korv::db::Params& params = StoredBin->parameters();
    params.byName(QStringLiteral("@tipo")).value = tipo;
    params.byName(QStringLiteral("@sigla")).value = siglaAtual();
    params.byName(QStringLiteral("@id_local")).value = local;
    params.byName(QStringLiteral("@cd_bin")).value = Edt_Bin->text().trimmed();
    StoredBin->execute();
    const QString recusa = params.byName(QStringLiteral("@ret_msg")).asString().trimmed();
    if (!recusa.isEmpty())
        MensagemSistema(this, recusa, MB_ICONWARNING);
    AbreTabelaSimplesPorChave(*QryBin, nullptr, siglaAtual());
}

void TFCadSiglaAerea::Bit_IncluiBinClick()
{
    const QString local = Edt_CodLocal->text().trimmed();
    executaBin(QStringLiteral("I"), local.isEmpty() ? QVariant() : QVariant(StrToInt(local)));
}

void TFCadSiglaAerea::Bit_ExcluiBinClick()
{
    const bool comLinha = QryBin->isActive() && !QryBin->isEmpty();
    executaBin(QStringLiteral("E"),
               comLinha ? QryBin->fieldByName(QStringLiteral("ID_LOCAL")).value() : QVariant());
}

void TFCadSiglaAerea::TabAlteracoesShow()
{
    QryHist->close();
    if (siglaAtual().isEmpty())
        return;
    QryHist->parameters().byName(QStringLiteral("@SIGLA")).value = siglaAtual();
    QryHist->open();
}

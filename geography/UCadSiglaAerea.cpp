/*
 * Maintains airport codes on a form with three tabs: the record itself with its competence
 * exceptions, its BIN codes per stock location, and a change log. The base form loads and saves
 * the record, while signals of its data source refresh what is not bound to a field: the SAC
 * combo, the city name and the enabled state of the buttons. The exceptions and BIN codes are
 * detail lists linked to the record by SIGLA. The competence buttons share one path: check that
 * the competence is filled in, create a screen by class name, preset one value and show it.
 */
#include "geography/UCadSiglaAerea.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "geography/UCadLocal.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Look.h"

using korv::db::DatasetState;

// montaTela must run first, as it creates CB_SacOper, which is filled here. The combo ends with
// nothing selected, so no user seems chosen before a record is shown; mostraCodigo sets the
// position afterwards.
TFCadSiglaAerea::TFCadSiglaAerea(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Sigla Aérea",
            .paramRetorno1 = "@RETORNASIG",
            .pesquisa = "TFPesqSimplesSiglaAerea",
            .retornos = {"SIGLA", "NOME", ""}});
    FormCreate();
    QueryPtr usuarios = ExecutaSql(QStringLiteral("select usuario from dbo.modulousua order by usuario"));
    CarregaCombo(CB_SacOper, *usuarios, 0, {}, true, QString());
    CB_SacOper->setCurrentIndex(-1);
}

// ---- Layout ---------------------------------------------------------------------------------

void TFCadSiglaAerea::montaTela()
{
    setObjectName(QStringLiteral("FCadSiglaAerea"));
    setWindowTitle(QStringLiteral("Cadastro de Sigla Aérea"));
    Qry->setSql(QStringLiteral("select * from dbo.siglaaerea where sigla = :sigla"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_SIGLAAEREA"));
    // Created before the tabs because montaAbaAlteracoes binds its grid to it. It stays closed
    // until abreHistorico supplies the code.
    QryHist = new korv::db::StoredProc(Qry->connection(), QStringLiteral("getHist_Siglaaerea"), this);
    QryHist->setObjectName(QStringLiteral("QryHist"));

    PageControl = new QTabWidget(Painel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(montaAbaSigla(), QStringLiteral("Sigla Aérea"));
    PageControl->addTab(montaAbaBin(), QStringLiteral("BIN"));
    QWidget* alteracoes = montaAbaAlteracoes();
    PageControl->addTab(alteracoes, QStringLiteral("Alterações"));
    // The log is read on entering its tab, so records can be browsed on the other tabs without
    // running the history procedure. The page is compared by widget instead of by index, so
    // changing the order of the tabs does not break this.
    connect(PageControl, &QTabWidget::currentChanged, this, [this, alteracoes](int indice) {
        if (PageControl->widget(indice) == alteracoes)
            ExecutaAcao(this, [this] { abreHistorico(); });
    });
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl);

    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { mostraCodigo(); });
    // A null field means that the change is not limited to one field, so everything unbound is
    // refreshed. For a single field only COD_CIDADE matters: when the city picker puts in another
    // code, the name beside it follows at once.
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            mostraCodigo();
        else if (campo->name().compare(QLatin1String("COD_CIDADE"), Qt::CaseInsensitive) == 0)
            ExecutaAcao(this, [this] { mostraNomeCidade(); });
    });
}

QWidget* TFCadSiglaAerea::montaAbaSigla()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabSigla"));
    CB_SacOper = new QComboBox(aba);
    CB_SacOper->setObjectName(QStringLiteral("CB_SacOper"));
    // textActivated is emitted for a choice made by the user, not for setCurrentIndex. Positioning
    // the combo from code therefore does not write SAC_OPER back into the record.
    connect(CB_SacOper, &QComboBox::textActivated, this,
            [this] { ExecutaAcao(this, [this] { CB_SacOperExit(); }); });
    Edt_NomeCidade = new QLineEdit(aba);
    Edt_NomeCidade->setObjectName(QStringLiteral("Edt_NomeCidade"));
    Edt_NomeCidade->setReadOnly(true);
    // The name is not a column of the record. mostraNomeCidade fills it from the city code.
    korv::ui::setReadOnlyLook(Edt_NomeCidade, true);

    // COD_CIDADE is declared read-only with a picker and sits in one panel with the city name. The
    // competence buttons and the exceptions list are built while this argument is being put
    // together, so both exist before DeclaraCampos places them.
    DeclaraCampos(
        {
            {{.campo = "SIGLA", .rotulo = "Sigla", .obrigatorio = true, .nome = "DbEdt_Sigla", .largura = 4},
             {.campo = "NOME",
              .rotulo = "Nome da Sigla ( Não Abreviar)",
              .obrigatorio = true,
              .nome = "DbEdt_Nome",
              .colunas = 3}},
            {{.campo = "COD_GRUPOEMPRESA",
              .rotulo = "Grp. Emp.",
              .tipo = TipoCampo::Numero,
              .obrigatorio = true,
              .nome = "DbEdt_GrupoEmpresa",
              .largura = 6,
              .chave = {"STORED_FK_GRUPOEMPRESA", "Grupo de Empresa não Existe."},
              .pesquisa = "TFPesqSimplesGrupoEmpresa"},
             {.campo = "SAC_OPER", .rotulo = "Resp. SAC Operacional", .pronto = CB_SacOper},
             {.campo = "SIG_COMPETENCIA", .rotulo = "Competencia", .nome = "DbEdt_Competencia", .largura = 4},
             {.campo = "PRZ_REDESPACHO",
              .rotulo = "Prazo",
              .tipo = TipoCampo::Numero,
              .nome = "DbEdt_Prazo"}},
            {{.campo = "CIDADE",
              .nome = "PnlCidade",
              .colunas = 4,
              .grupo = {{{.campo = "COD_CIDADE",
                          .rotulo = "Código Cidade",
                          .tipo = TipoCampo::Leitura,
                          .obrigatorio = true,
                          .nome = "DbEdt_CodCidade",
                          .largura = 8,
                          .pesquisa = "TFPesqSimplesCidade"},
                         {.campo = "NOME_CIDADE", .colunas = 3, .pronto = Edt_NomeCidade}}}}},
            {{.campo = "DT_VIGENCIA",
              .rotulo = "Vigência",
              .tipo = TipoCampo::Misto,
              .nome = "DbEdt_Vigencia"},
             {.campo = "TP_INATIVO", .rotulo = "Inativo", .tipo = TipoCampo::Marca, .nome = "DbChk_Inativo"},
             {.campo = "CONFRETE_RODOVIARIO_UNICO",
              .rotulo = "Impedir duplicidade de CONFRETE",
              .tipo = TipoCampo::Marca,
              .nome = "DbChk_ConfreteUnico",
              .colunas = 2}},
            {{.campo = "COMPETENCIAS", .colunas = 4, .pronto = montaCompetencias(aba)}},
            {{.campo = "EXCECOES", .colunas = 4, .pronto = montaExcecoes(aba)}},
        },
        aba);
    return aba;
}

QWidget* TFCadSiglaAerea::montaCompetencias(QWidget* pai)
{
    auto* linha = new QWidget(pai);
    linha->setObjectName(QStringLiteral("PnlCompetencias"));
    auto* layout = new QHBoxLayout(linha);
    layout->setContentsMargins(0, 0, 0, 0);
    // Builds one competence button and adds it to m_competencias, the list AtualizaTela uses to
    // enable them together. A button added without this helper would miss both that and the
    // competence check.
    const auto botao = [this, linha, layout](const char* nome, const char* legenda,
                                             std::function<void()> acao) {
        auto* button = new QPushButton(QString::fromUtf8(legenda), linha);
        button->setObjectName(QLatin1String(nome));
        // The action is moved into the slot because the slot outlives this call and needs its own
        // copy. exigeCompetencia runs first, and when it returns false the screen is not opened.
        AoClicar(button, this, [this, acao = std::move(acao)] {
            if (exigeCompetencia())
                acao();
        });
        layout->addWidget(button);
        m_competencias << button;
    };
    // The record's value is read inside the action, at the moment of the click, so the screen gets
    // the code then shown and not the one present when the form was built.
    botao("Bit_CompModal", "Competência por Modal de Operação", [this] {
        abreCompetencia(QStringLiteral("TFCadSiglaAereaCompetenciaModal"), "setSigAerea",
                        CampoAtual(*Qry, QStringLiteral("SIGLA")), false);
    });
    botao("Bit_CompCliente", "Competência por Cliente", [this] {
        abreCompetencia(QStringLiteral("TFCadSiglaAereaCompetenciaCliente"), "setSigCompetencia",
                        CampoAtual(*Qry, QStringLiteral("SIG_COMPETENCIA")), false);
    });
    // Opened as modal, unlike the two screens before it, so abreCompetencia makes it a child
    // window of this form.
    botao("Bit_CompClienteCidade", "Competência por Cliente e Cidade", [this] {
        abreCompetencia(QStringLiteral("TFCadSiglaAereaCompetenciaClienteCidade"), "setCodCidade",
                        Qry->fieldByName(QStringLiteral("COD_CIDADE")).value(), true);
    });
    botao("Bit_CompClienteUF", "Competência por Cliente e UF", [this] { Bit_CompClienteUFClick(); });
    return linha;
}

QWidget* TFCadSiglaAerea::montaExcecoes(QWidget* pai)
{
    auto* grupo = new QGroupBox(QStringLiteral("Exceções por Competência"), pai);
    grupo->setObjectName(QStringLiteral("GB_Excecoes"));
    // SIGLA links the list to the record shown, and SEQ identifies each exception. SEQ comes back
    // from the procedure in @RETORNASEQ, whereas the BIN list has no such return because its row
    // key, ID_LOCAL, is picked by the user.
    Excecao = new TListaDetalhe(
        this,
        {.sufixo = "Excecao",
         .sql = "select seq, sigla, sig_competencia, usua_inclusao, dt_inclusao "
                "from dbo.siglaaerea_excecao_competencia where sigla = :sigla order by sig_competencia",
         .procedimento = "STORED_IAE_SIGLAAEREA_EXCECAO_COMPETENCIA",
         .ligacoes = {{"SIGLA", "SIGLA"}},
         .chaveMestre = "SIGLA",
         .campoLinha = "SEQ",
         .retornoLinha = "@RETORNASEQ",
         .colunas = {{"SIG_COMPETENCIA", "Comp."},
                     {"DT_INCLUSAO", "Dt.Inclusão"},
                     {"USUA_INCLUSAO", "Responsável"}},
         .campos =
             {{{.campo = "SIG_COMPETENCIA", .rotulo = "Sig.Comp.", .nome = "DbEdt_SigComp", .largura = 4}}},
         .perguntaExclusao = {}},
        grupo);
    auto* layout = new QVBoxLayout(grupo);
    layout->addWidget(Excecao);
    return grupo;
}

TListaDetalhe* TFCadSiglaAerea::montaAbaBin()
{
    // Must exist before the list is described below, as it is passed in as the finished widget of
    // the LOCAL entry.
    SB_Local =
        CriaBotaoPesquisa(this, QStringLiteral("SB_Local"), QStringLiteral("Cadastro de Local [ Estoque ]"));
    AoClicar(SB_Local, this, [this] { SB_LocalClick(); });
    // The BIN codes are kept as part of the airport code's own change.
    Bin = new TListaDetalhe(
        this,
        {.sufixo = "Bin",
         .sql = "select b.sigla, b.id_local, l.ds_local, b.cd_bin, b.usua_inclusao, b.dt_inclusao "
                "from dbo.siglaaerea_bin b join dbo.local l on l.id_local = b.id_local "
                "where b.sigla = :sigla order by l.ds_local",
         .procedimento = "STORED_IAE_SIGLAAEREA_BIN",
         .ligacoes = {{"SIGLA", "SIGLA"}},
         .chaveMestre = "SIGLA",
         .campoLinha = "ID_LOCAL",
         .colunas = {{"DS_LOCAL", "Local"},
                     {"CD_BIN", "BIN"},
                     {"DT_INCLUSAO", "Dt.Inclusão"},
                     {"USUA_INCLUSAO", "Usuário"}},
         .campos = {{{.campo = "ID_LOCAL",
                      .rotulo = "Local",
                      .tipo = TipoCampo::Leitura,
                      .nome = "Edt_CodLocal",
                      .largura = 6},
                     {.campo = "LOCAL", .pronto = SB_Local},
                     {.campo = "DS_LOCAL", .tipo = TipoCampo::Leitura, .nome = "Edt_NomeLocal", .colunas = 2},
                     {.campo = "CD_BIN", .rotulo = "BIN", .nome = "Edt_Bin", .largura = 10}}},
         .soNaInclusao = {"ID_LOCAL", "LOCAL"},
         .perguntaExclusao = {},
         .comMestreEmEdicao = true});
    Bin->setObjectName(QStringLiteral("TabBin"));
    Bin->Stored->setCommandTimeout(9999);
    // The list is itself the tab page, without a container around it; addTab takes it over as a
    // child.
    return Bin;
}

QWidget* TFCadSiglaAerea::montaAbaAlteracoes()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabAlteracoes"));
    auto* layout = new QVBoxLayout(aba);
    layout->addWidget(new QLabel(QStringLiteral("Log de Alterações - Sigla Aérea"), aba));
    layout->addWidget(
        CriaGradeLista(aba, QStringLiteral("DBGridHist"), QryHist,
                       {{QStringLiteral("SIGLA"), QStringLiteral("Sigla")},
                        {QStringLiteral("SIG_COMPETENCIA"), QStringLiteral("Sig. Comp. Atual")},
                        {QStringLiteral("USUARIO_ALTERACAO"), QStringLiteral("Usuário Alteração")},
                        {QStringLiteral("ACAO"), QStringLiteral("Ação")},
                        {QStringLiteral("DT_ALTERACAO_ACAO"), QStringLiteral("Data/Hora")}}));
    return aba;
}

// ---- State ----------------------------------------------------------------------------------

void TFCadSiglaAerea::HabilitaCampos(bool habilitado)
{
    // The base class sets the general state first, then AtualizaTela corrects the code's edit and
    // the competence buttons. In the opposite order the base could undo these rules.
    TFCadModel::HabilitaCampos(habilitado);
    AtualizaTela();
}

// SIGLA is the key, so it can be typed only while a record is being inserted. The competence
// buttons are the reverse and need an existing code. For a new record the edit is on and the
// buttons are off; with "GRU" loaded, browsing or editing, the edit is off and the buttons are on.
void TFCadSiglaAerea::AtualizaTela()
{
    const bool inserindo = Qry->state() == DatasetState::Insert;
    Rotulo("SIGLA")->setEnabled(inserindo);
    Edit("SIGLA")->setEnabled(inserindo);
    const bool comCodigo = !CampoAtual(*Qry, QStringLiteral("SIGLA")).isEmpty() && !inserindo;
    for (QPushButton* competencia : m_competencias)
        competencia->setEnabled(comCodigo);
}

void TFCadSiglaAerea::mostraNomeCidade()
{
    // Cleared before the test, so a record without a city does not keep the name of the previous
    // one.
    Edt_NomeCidade->clear();
    if (CampoAtual(*Qry, QStringLiteral("COD_CIDADE")).isEmpty())
        return;
    Edt_NomeCidade->setText(korv::db::valueToString(
        ConsultaValor(QStringLiteral("select descricao from dbo.cidade where codigo = :codigo"),
                      {Qry->fieldByName(QStringLiteral("COD_CIDADE")).value()})));
}

// Brings the unbound controls in line with the current record. With no code, or during an insert,
// the combo is left without a selection; otherwise it is placed on the stored SAC_OPER.
void TFCadSiglaAerea::mostraCodigo()
{
    if (CampoAtual(*Qry, QStringLiteral("SIGLA")).isEmpty() || Qry->state() == DatasetState::Insert)
        CB_SacOper->setCurrentIndex(-1);
    else
        PosicionaCombo(CB_SacOper, Qry->fieldByName(QStringLiteral("SAC_OPER")).asString(), false);
    ExecutaAcao(this, [this] { mostraNomeCidade(); });
    AtualizaTela();
}

void TFCadSiglaAerea::abreHistorico()
{
    // Closed before the code is tested, so with no record the grid does not go on showing the log
    // of another code.
    QryHist->close();
    const QString sigla = CampoAtual(*Qry, QStringLiteral("SIGLA"));
    if (sigla.isEmpty())
        return;
    QryHist->parameters().byName(QStringLiteral("@SIGLA")).value = sigla;
    QryHist->open();
}

// ---- Tool bar and fields --------------------------------------------------------------------

void TFCadSiglaAerea::IncluirClick()
{
    TFCadModel::IncluirClick();
    // Focus comes after the base call because a disabled widget cannot take it, and the edit is
    // enabled only once the dataset is in the insert state.
    Edit("SIGLA")->setFocus();
}

void TFCadSiglaAerea::GravarClick()
{
    // Done before the test so that the check works on the record as it is about to be saved.
    Qry->updateRecord();
    if (Qry->fieldByName(QStringLiteral("COD_CIDADE")).isNull()) {
        MensagemSistema(this, QStringLiteral("Informe a cidade vinculada à sigla aérea!"),
                        MB_ICONINFORMATION);
        // The user has already been told, so Abort only ends the operation: the base GravarClick
        // below is not reached and nothing is sent to the database.
        throw korv::db::Abort();
    }
    TFCadModel::GravarClick();
}

void TFCadSiglaAerea::ExcluirClick()
{
    ExcluiComPergunta(QStringLiteral("- Confirma exclusão"));
}

void TFCadSiglaAerea::CB_SacOperExit()
{
    // The combo is not bound to the dataset, so the chosen text is copied into SAC_OPER here.
    // Outside an edit the choice changes nothing in the record.
    if (EmEdicao(*Qry))
        GravaRetorno(*Qry, QStringLiteral("SAC_OPER"), CB_SacOper->currentText());
}

// The stock-location screen as a picker leaves the location in RetornoPesquisa4 and 5.
void TFCadSiglaAerea::SB_LocalClick()
{
    // Cleared beforehand so that an empty value afterwards means no location was chosen.
    RetornoPesquisa4.clear();
    MostraFormulario(new TFCadLocal(this), true);
    GravaRetorno(*Bin->Qry, QStringLiteral("ID_LOCAL"), RetornoPesquisa4);
    // RetornoPesquisa5 is not cleared above, so it counts only when a code came back. With code
    // "17" both code and name are taken; with an empty code both fields are emptied, and a name
    // from an earlier search is not used.
    GravaRetorno(*Bin->Qry, QStringLiteral("DS_LOCAL"),
                 RetornoPesquisa4.isEmpty() ? QString() : RetornoPesquisa5);
}

// ---- Competence rules -----------------------------------------------------------------------

bool TFCadSiglaAerea::exigeCompetencia()
{
    // The active test comes first so that the field is not examined on a closed dataset.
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
    // create yields null when the class is not available, which ends in a message instead of a
    // screen.
    QWidget* tela = korv::ui::FormRegistry::create(classe);
    if (!tela) {
        MensagemSistema(this, korv::ui::FormRegistry::unavailableMessage(classe), MB_ICONWARNING);
        return;
    }
    // Qt::Window keeps the screen a separate window once it has a parent; without the flag it
    // would be drawn inside this form.
    if (modal)
        tela->setParent(this, tela->windowFlags() | Qt::Window);
    // The preset has to come before the screen is shown, since a modal screen is finished by the
    // time MostraFormulario returns. The method is looked up by name at run time, so it must be
    // invokable and take a QVariant, and the compiler will not notice if it is renamed. An invalid
    // value skips the preset, but an empty string is still valid and is passed on.
    if (valor.isValid())
        QMetaObject::invokeMethod(tela, preset, Q_ARG(QVariant, valor));
    MostraFormulario(tela, modal);
    Botoes();
}

// The state is not taken from the airport code's record but looked up through its city. If the
// lookup gives null, an invalid QVariant is passed and the screen opens without a preset state.
void TFCadSiglaAerea::Bit_CompClienteUFClick()
{
    const korv::db::Variant estado =
        ConsultaValor(QStringLiteral("select sig_estado from dbo.cidade where codigo = :codigo"),
                      {Qry->fieldByName(QStringLiteral("COD_CIDADE")).value()});
    abreCompetencia(QStringLiteral("TFCadSiglaAereaCompetenciaClienteUF"), "setSigEstado",
                    korv::db::isNullValue(estado) ? QVariant() : estado, true);
}

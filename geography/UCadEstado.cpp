/*
 * Edits a state together with its ICMS rates per destination state and shows the change logs of
 * both. The state is the screen's own record in Qry, while the rates are a detail list with its
 * own dataset and edit state. Signals from both lead to AtualizaTela, which lets only one of them
 * be edited at a time by hiding tabs. The same signals reopen the logs: the state log when Qry
 * returns to Browse, the rate log when the current rate row changes. Everything is built in
 * montaTela, which must finish before the base set-up in FormCreate.
 */
#include "geography/UCadEstado.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "platform/ui/DBControls.h"

using korv::db::DatasetState;

namespace {

// A titled group of decimal edits (base, rate, reductor ...), one caption and field each.
CampoTela grupoValores(const QString& nome, const QString& titulo,
                       const std::vector<std::pair<QString, QString>>& campos, int colunas)
{
    // The fields go side by side in a single inner line. The colunas argument is set on the group
    // itself, not on its fields: Não Contribuinte passes 4, while the two Outros groups share a
    // line and pass 2 each.
    LinhaCampos linha;
    for (const auto& [rotulo, campo] : campos)
        linha.push_back({.campo = campo, .rotulo = rotulo, .tipo = TipoCampo::Numero});
    // For a group, campo is just a key such as OUTROS_AEREA; the data fields are those of the
    // inner line.
    return {.campo = nome, .rotulo = titulo, .colunas = colunas, .grupo = {linha}};
}

}  // namespace

TFCadEstado::TFCadEstado(QWidget* parent) : TFCadModel(parent)
{
    // Must come first: HabilitaCampos is overridden to call AtualizaTela, which dereferences
    // PageControl, Icms and the SIGLA controls. None of these pointers is set before montaTela has
    // run.
    montaTela();
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Estado",
            .paramRetorno1 = "@RETORNASIG",
            .pesquisa = "TFPesqSimplesEstado",
            .retornos = {"SIGLA", "DESCRICAO", ""}});
    FormCreate();
}

// ---- Layout ---------------------------------------------------------------------------------

void TFCadEstado::montaTela()
{
    setObjectName(QStringLiteral("FCadEstado"));
    setWindowTitle(QStringLiteral("Cadastro de Estado"));
    // This single row feeds every field declared in montaAbaEstado, so a field added there needs a
    // column of the same name in the table.
    Qry->setSql(QStringLiteral("select * from dbo.estado where sigla = :sigla"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_ESTADO"));
    // Both log procedures are created before the tabs because montaAbaAlteracoes hands these
    // pointers to its grids; created later, the grids would receive uninitialised pointers.
    QryHistEstado = new korv::db::StoredProc(Qry->connection(), QStringLiteral("getHist_Estado"), this);
    QryHistEstado->setObjectName(QStringLiteral("QryHistEstado"));
    QryHistIcms = new korv::db::StoredProc(Qry->connection(), QStringLiteral("getHist_Estado_ICMS"), this);
    QryHistIcms->setObjectName(QStringLiteral("QryHistIcms"));

    PageControl = new QTabWidget(Painel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // AtualizaTela addresses the tabs by position: 0 is the state, 1 the rates, 2 the logs.
    // Inserting or reordering a tab here means changing those numbers too.
    PageControl->addTab(montaAbaEstado(), QStringLiteral("Estado"));
    PageControl->addTab(montaAbaIcms(), QStringLiteral("ICMS"));
    PageControl->addTab(montaAbaAlteracoes(), QStringLiteral("Alterações"));
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl);

    // Reading the log only in Browse avoids querying for a key still being typed, and picks up the
    // new entry when a save brings the record back to Browse. The tabs and the key field are
    // refreshed on every state change, editing included.
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] {
        if (Qry->state() == DatasetState::Browse)
            ExecutaAcao(this, [this] { abreHistEstado(); });
        AtualizaTela();
    });
    // Starting or ending the edit of a rate does not change the state of Qry, so the tabs need
    // this second trigger.
    connect(Icms, &TListaDetalhe::estadoMudou, this, [this] { AtualizaTela(); });
    // The rate log belongs to one origin and destination pair, so it follows the current row of
    // the list. While a row is being inserted or edited it is left alone, as its key may be
    // incomplete.
    connect(Icms->Qry, &korv::db::Dataset::scrolled, this, [this] {
        if (Icms->Qry->state() == DatasetState::Browse)
            ExecutaAcao(this, [this] { abreHistIcms(); });
    });
}

QWidget* TFCadEstado::montaAbaEstado()
{
    // Created without a parent; addTab in montaTela takes ownership of the page.
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabEstado"));
    auto* substituicao = new korv::ui::DBRadioGroup(QStringLiteral("Subst. Tributária"), aba);
    substituicao->setObjectName(QStringLiteral("RG_SubstTributaria"));
    substituicao->setItems({QStringLiteral("Sim"), QStringLiteral("Não")},
                           {QStringLiteral("S"), QStringLiteral("N")});
    // The radio group shows Sim or Não but stores S or N; IncluirClick relies on this when it
    // writes N as the starting value.
    substituicao->bind(ds, QStringLiteral("SUBST_TRIBUTARIA"));
    Bit_ModalCTe = new QPushButton(QStringLiteral("Modal do CT-e"), aba);
    Bit_ModalCTe->setObjectName(QStringLiteral("Bit_ModalCTe"));
    AoClicar(Bit_ModalCTe, this, [this] { Bit_ModalCTeClick(); });

    // Entries with .pronto place a control built beforehand, which is why the radio group and the
    // button are created above. TP_MODAL_CTE is declared as read-only, so its value comes from the
    // lookup behind that button rather than from typing.
    DeclaraCampos(
        {
            {{.campo = "SIGLA", .rotulo = "Sigla", .obrigatorio = true, .nome = "DbEdt_Sigla", .largura = 4},
             {.campo = "DESCRICAO",
              .rotulo = "Descrição",
              .obrigatorio = true,
              .nome = "DbEdt_Descricao",
              .colunas = 2},
             {.campo = "SUBST_TRIBUTARIA", .pronto = substituicao}},
            {{.campo = "DECRETO",
              .rotulo = "Decreto Somente um Contribuinte",
              .tipo = TipoCampo::Misto,
              .nome = "DbEdt_Decreto",
              .colunas = 4}},
            {{.campo = "DECRETO_AMBOS_CONTRIBUINTES",
              .rotulo = "Decreto ambos Contribuintes",
              .tipo = TipoCampo::Misto,
              .nome = "DbEdt_DecretoAmbos",
              .colunas = 4}},
            {grupoValores("NAO_CONTRIBUINTE", " Não Contribuinte",
                          {{"Alíquota", "NC_ALIQUOTA"}, {"Redutor", "NC_REDUTOR"}, {"Base", "NC_BASE"}}, 4)},
            {grupoValores("OUTROS_AEREA", "Outros Aérea",
                          {{"Alíquota", "OU_ALIQUOTA_AEREA"},
                           {"Redutor", "OU_REDUTOR_AEREA"},
                           {"Base", "OU_BASE_AEREA"}},
                          2),
             grupoValores(
                 "OUTROS_ROD", "Outros Rodoviária",
                 {{"Alíquota", "OU_ALIQUOTA_ROD"}, {"Redutor", "OU_REDUTOR_ROD"}, {"Base", "OU_BASE_ROD"}},
                 2)},
            {{.campo = "CTE",
              .rotulo = "Configurações CT-e",
              .nome = "GB_ConfigCTe",
              .colunas = 4,
              .grupo =
                  {{{.campo = "CD_SERIE_IBGE",
                     .rotulo = "Série",
                     .tipo = TipoCampo::Numero,
                     .nome = "DbEdt_Serie"},
                    {.campo = "TP_SEFAZ", .rotulo = "SEFAZ", .tipo = TipoCampo::Marca, .nome = "DbChk_Sefaz"},
                    {.campo = "BIT_MODALCTE", .pronto = Bit_ModalCTe},
                    {.campo = "TP_MODAL_CTE",
                     .tipo = TipoCampo::Leitura,
                     .nome = "DbEdt_ModalCTe",
                     .largura = 4},
                    {.campo = "TP_TOMADOR_DEFINE_ISENCAO",
                     .rotulo = "Tomador define Isenção",
                     .tipo = TipoCampo::Marca,
                     .nome = "DbChk_TomadorIsencao"}}}}},
        },
        aba);
    // Controle finds a control by its field name, so this has to follow DeclaraCampos.
    Controle("TP_TOMADOR_DEFINE_ISENCAO")
        ->setToolTip(QStringLiteral("Indica que somente o tomador do serviço será utilizado ao definir "
                                    "isenção em operações interestaduais. "
                                    "Caso contrário, para aplicação de isenção o destinatário também deve "
                                    "ser contribuinte na UF para "
                                    "aplicação de isenção."));
    return aba;
}

QWidget* TFCadEstado::montaAbaIcms()
{
    // The list is tied to the state by ligacoes: with SP on screen, :sig_estado is SP and the grid
    // holds one line per destination, sorted by destination. The origin is read-only because it
    // comes from that link. The destination is checked against the state table and, through
    // soNaInclusao, can be typed only in a new row, since it is half of the key. The six base,
    // rate and reductor values start at 0 in a new row.
    Icms = new TListaDetalhe(
        this, {.sufixo = "Icms",
               .sql = "select * from dbo.estado_icms where sig_estado = :sig_estado order by sig_estado_dest",
               .procedimento = "STORED_IAE_ESTADO_ICMS",
               .ligacoes = {{"SIG_ESTADO", "SIGLA"}},
               .chaveMestre = "SIGLA",
               .campoLinha = "SIG_ESTADO_DEST",
               .colunas = {{"SIG_ESTADO_DEST", "Destino"},
                           {"BASE_AEREA", "Base"},
                           {"ALIQUOTA_AEREA", "Alíquota"},
                           {"REDUTOR_AEREA", "Redutor"},
                           {"BASE_ROD", "Base"},
                           {"ALIQUOTA_ROD", "Alíquota"},
                           {"REDUTOR_ROD", "Redutor"}},
               .campos = {{{.campo = "SIG_ESTADO",
                            .rotulo = "Sigla",
                            .tipo = TipoCampo::Leitura,
                            .nome = "DbEdt_Origem",
                            .largura = 4},
                           {.campo = "SIG_ESTADO_DEST",
                            .rotulo = "Destino",
                            .obrigatorio = true,
                            .nome = "DbEdt_Destino",
                            .largura = 4,
                            .chave = {"STORED_FK_ESTADO", "Sigla Estado não Existe."},
                            .pesquisa = "TFPesqSimplesEstado"},
                           {.campo = "PERMITE_CTE",
                            .rotulo = "Permite CT-e",
                            .tipo = TipoCampo::Marca,
                            .nome = "DbChk_PermiteCTe"}},
                          {grupoValores("AEREA", " Aérea",
                                        {{"Base", "BASE_AEREA"},
                                         {"Alíquota", "ALIQUOTA_AEREA"},
                                         {"Redutor", "REDUTOR_AEREA"},
                                         {"NC Alíquota", "NC_ALIQUOTA_AEREA"}},
                                        3)},
                          {grupoValores("RODOVIARIA", " Rodoviária",
                                        {{"Base", "BASE_ROD"},
                                         {"Alíquota", "ALIQUOTA_ROD"},
                                         {"Redutor", "REDUTOR_ROD"},
                                         {"NC Alíquota", "NC_ALIQUOTA_ROD"}},
                                        3)},
                          {{.campo = "COM_FISCAL",
                            .rotulo = "Comentário Fiscal Rodoviária",
                            .tipo = TipoCampo::Misto,
                            .nome = "DbEdt_ComFiscal",
                            .colunas = 3}},
                          {{.campo = "COM_FISCAL_AEREO",
                            .rotulo = "Comentário Fiscal Aérea",
                            .tipo = TipoCampo::Misto,
                            .nome = "DbEdt_ComFiscalAereo",
                            .colunas = 3}}},
               .soNaInclusao = {"SIG_ESTADO_DEST"},
               .valoresIniciais = {{"BASE_AEREA", 0},
                                   {"ALIQUOTA_AEREA", 0},
                                   {"REDUTOR_AEREA", 0},
                                   {"BASE_ROD", 0},
                                   {"ALIQUOTA_ROD", 0},
                                   {"REDUTOR_ROD", 0}}});
    // The list object is itself the tab page, so it carries the page's name.
    Icms->setObjectName(QStringLiteral("TabIcms"));
    return Icms;
}

QWidget* TFCadEstado::montaAbaAlteracoes()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabAlteracoes"));
    auto* layout = new QVBoxLayout(aba);
    layout->addWidget(new QLabel(QStringLiteral("Log de Alterações - Estado"), aba));
    // The grid is bound to a procedure that is still closed; rows appear once abreHistEstado has
    // set its parameter and opened it.
    layout->addWidget(CriaGradeLista(aba, QStringLiteral("DBGridHistEstado"), QryHistEstado,
                                     {{QStringLiteral("seq"), QStringLiteral("Seq.")},
                                      {QStringLiteral("sigla"), QStringLiteral("Estado")},
                                      {QStringLiteral("dt_alteracao"), QStringLiteral("Dt. Alteração")},
                                      {QStringLiteral("usuario_alteracao"), QStringLiteral("Usuário")},
                                      {QStringLiteral("acao"), QStringLiteral("Ação")}}));
    layout->addWidget(new QLabel(QStringLiteral("Log de Alterações - ICMS"), aba));
    layout->addWidget(CriaGradeLista(aba, QStringLiteral("DBGridHistIcms"), QryHistIcms,
                                     {{QStringLiteral("seq"), QStringLiteral("Seq.")},
                                      {QStringLiteral("sig_estado"), QStringLiteral("UF Origem")},
                                      {QStringLiteral("sig_estado_dest"), QStringLiteral("UF Destino")},
                                      {QStringLiteral("dt_alteracao"), QStringLiteral("Dt. Alteração")},
                                      {QStringLiteral("usuario_ateracao"), QStringLiteral("Usuário")},
                                      {QStringLiteral("acao"), QStringLiteral("Ação")}}));
    return aba;
}

// ---- State and lifecycle --------------------------------------------------------------------

void TFCadEstado::AtualizaTela()
{
    // The two edit states decide the tabs. Editing the state leaves only tab 0, editing a rate
    // leaves only tab 1, and with neither in edit all three are visible.
    const bool estadoEmEdicao = EmEdicao(*Qry);
    const bool icmsEmEdicao = Icms->EmEdicao();
    PageControl->setTabVisible(0, !icmsEmEdicao);
    PageControl->setTabVisible(1, !estadoEmEdicao);
    PageControl->setTabVisible(2, !estadoEmEdicao && !icmsEmEdicao);
    // Visible is not the same as usable: with no state open, Qry is neither in edit nor in Browse,
    // so the log tab is shown but disabled.
    PageControl->setTabEnabled(2, Qry->state() == DatasetState::Browse);
    // SIGLA is the key the record is read by, so it is open to typing only in a new state and
    // stays locked when an existing one is edited.
    const bool inserindo = Qry->state() == DatasetState::Insert;
    Rotulo("SIGLA")->setEnabled(inserindo);
    Edit("SIGLA")->setEnabled(inserindo);
}

void TFCadEstado::abreHistEstado()
{
    // Closing before the test matters: with no state on screen the method returns here with an
    // empty log instead of leaving the previous state's entries in the grid.
    QryHistEstado->close();
    const QString sigla = CampoAtual(*Qry, QStringLiteral("SIGLA"));
    if (sigla.isEmpty())
        return;
    QryHistEstado->parameters().byName(QStringLiteral("@SIGLA")).value = sigla;
    QryHistEstado->open();
}

void TFCadEstado::abreHistIcms()
{
    QryHistIcms->close();
    // With no rates there is no key to ask for, and the log stays closed from the line above.
    if (!Icms->Qry->isActive() || Icms->Qry->isEmpty())
        return;
    // Parameter names are the field names with @ in front. On the row from SP to RJ, @SIG_ESTADO
    // becomes SP and @SIG_ESTADO_DEST becomes RJ; both must be set before the procedure opens.
    for (const char* campo : {"SIG_ESTADO", "SIG_ESTADO_DEST"})
        QryHistIcms->parameters().byName(QStringLiteral("@") + QLatin1String(campo)).value =
            Icms->Qry->fieldByName(QLatin1String(campo)).value();
    QryHistIcms->open();
}

// ---- Tool bar -------------------------------------------------------------------------------

void TFCadEstado::IncluirClick()
{
    // The base call comes first because it starts the new record that the default values below are
    // written to.
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("SUBST_TRIBUTARIA")).setAsString(QStringLiteral("N"));
    // Starts the nine rate fields of the state at 0 rather than null. A rate column added to the
    // Estado tab needs its name here to get the same default.
    for (const char* campo : {"NC_ALIQUOTA", "NC_REDUTOR", "NC_BASE", "OU_ALIQUOTA_AEREA", "OU_REDUTOR_AEREA",
                              "OU_BASE_AEREA", "OU_ALIQUOTA_ROD", "OU_REDUTOR_ROD", "OU_BASE_ROD"})
        Qry->fieldByName(QLatin1String(campo)).setAsInteger(0);
    // Qt ignores setFocus on a disabled widget, so this depends on AtualizaTela having already
    // enabled SIGLA for the Insert state.
    Edit("SIGLA")->setFocus();
}

void TFCadEstado::HabilitaCampos(bool habilitado)
{
    // The order matters: the base treats SIGLA like the other fields, and AtualizaTela then
    // restricts it to new records. Reversed, the key could be left open while editing an existing
    // state.
    TFCadModel::HabilitaCampos(habilitado);
    AtualizaTela();
}

void TFCadEstado::ExcluirClick()
{
    ExcluiComPergunta(QStringLiteral("- Confirma exclusão"));
}

void TFCadEstado::Bit_ModalCTeClick()
{
    // The lookup is described by text, with two sets of names. The fields, key and order use the
    // real columns CD_MODAL and DS_MODAL, while the return value and the captions use the aliases
    // CD and Descrição given in colunas. Renaming an alias means changing it in all of those
    // places.
    PesquisaConfiguravel modais;
    modais.config.titulo = QStringLiteral("Pesquisa de Modais para Emissão do CT-e");
    modais.config.tabela = QStringLiteral("CTE_MODAL");
    modais.config.colunas = QStringLiteral("CD_MODAL AS [CD], DS_MODAL AS [Descrição]");
    modais.config.campos = QStringLiteral("CD_MODAL, DS_MODAL");
    modais.config.campoChave = QStringLiteral("CD_MODAL");
    modais.config.ordem = QStringLiteral("CD_MODAL");
    modais.config.retornos[0] = QStringLiteral("CD");
    modais.rotulos = {QStringLiteral("CD"), QStringLiteral("Descrição")};
    // The lookup is an argument, so it has run and closed before GravaRetorno receives its result
    // for the current state record.
    GravaRetorno(*Qry, QStringLiteral("TP_MODAL_CTE"), AbrePesquisaConfiguravel(this, modais));
}

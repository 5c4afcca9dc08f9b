/*
 * Edits one vehicle, found by plate, on a form of three tabs: the vehicle's fields, its change log
 * and its inspections. The bound controls of the first tab work on the row in Qry, while the names
 * of owner and helper are looked up separately and only displayed. Leaving the plate, driver or
 * owner field starts a check or a lookup that may rewrite the row or cancel the inclusion. Saving
 * adds its own checks and derives the person type before handing over to the base class. State
 * changes of the vehicle and of the inspection list both refresh the tabs.
 */
#include "manifests/tela/UCadVeiculo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UEstadoCidade.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "manifests/tela/UCamposFrota.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"

using korv::db::DatasetState;

namespace {

// Items and letters are paired by position, so both must have the same length and order: with
// CARRETA, MOTORIZADO and "CM", choosing the second item stands for "M". An item inserted in the
// middle needs its letter at the same place, or the later captions shift to wrong codes.
korv::ui::DBRadioGroup* grupoTipos(QWidget* pai, korv::ui::DataSource* ds, const QString& nome, const QString& titulo,
                                   const QString& campo, const QStringList& itens, const QString& letras)
{
    auto* grupo = new korv::ui::DBRadioGroup(titulo, pai);
    grupo->setObjectName(nome);
    QStringList valores;
    for (QChar letra : letras)
        valores << QString(letra);
    grupo->setItems(itens, valores);
    grupo->bind(ds, campo);
    return grupo;
}

// Unlike grupoTipos, this takes no code list beside the captions: the combo gets the names alone
// and is limited to them.
korv::ui::DBComboBox* listaNomes(QWidget* pai, korv::ui::DataSource* ds, const QString& nome, const QString& campo,
                                 const QStringList& itens)
{
    auto* combo = new korv::ui::DBComboBox(pai);
    combo->setObjectName(nome);
    combo->addItems(itens);
    combo->setListOnly(true);
    combo->bind(ds, campo);
    return combo;
}

}  // namespace

TFCadVeiculo::TFCadVeiculo(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadVeiculo"));
    setWindowTitle(QStringLiteral("Cadastro de Veículo"));
    Qry->setSql(QStringLiteral("select * from dbo.veiculo where placa = :placa"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_VEICULO"));
    // The date is turned into text by the query itself, so the grid shows it as it comes. Sorting
    // goes by seq, newest first, and not by that text, which would order by day before month and
    // year.
    QryAlteracao = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select placa, usua_alteracao, to_char(dt_alteracao, 'DD/MM/YYYY HH24:MI') as dt_alteracao, "
                       "campos_alterados from dbo.veiculo_log where placa = :placa order by seq desc"),
        this);
    QryAlteracao->setObjectName(QStringLiteral("QryAlteracao"));

    // Tab positions are used as numbers elsewhere: index 1 opens the change log and IncluirClick
    // returns to index 0. A tab inserted before these needs both places changed.
    PageControl = new QTabWidget(Painel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(montaAbaVeiculo(), QStringLiteral("Veículo"));
    PageControl->addTab(montaAbaAlteracoes(), QStringLiteral("Alterações"));
    // Creates the object that Inspecoes points to, so it must run before the tab is added and
    // before the estadoMudou connection below.
    montaAbaInspecao();
    PageControl->addTab(Inspecoes, QStringLiteral("Inspeção"));
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl);
    // The log is queried when its tab is entered, so moving through the vehicle's other tabs costs
    // no query.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int indice) {
        if (indice == 1)
            ExecutaAcao(this, [this] { abreAlteracoes(); });
    });
    connect(Inspecoes, &TListaDetalhe::estadoMudou, this, [this] { AtualizaAbas(); });
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { AtualizaAbas(); });

    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Veículos",
            .nivel4 = "Cadastro de Veículo",
            .paramRetorno1 = "@RETORNAPLACA",
            .pesquisa = "TFPesqSimplesVeiculo",
            .retornos = {"PLACA", "NOME", ""}});
    FormCreate();
    AoSair(Edit(QStringLiteral("PLACA")), this, [this] { PlacaExit(); });
    AoSair(Edit(QStringLiteral("CNPJ_CPF")), this, [this] { CpfMotoristaExit(); });
    AoSair(Edit(QStringLiteral("CPF_PROPRIETARIO")), this, [this] { ProprietarioExit(); });
    // Sets the tabs once at the start, without waiting for a state signal.
    AtualizaAbas();
}

// Controls that need more than a plain edit are built first and handed to DeclaraCampos through
// .pronto. The page gets no parent here because addTab takes ownership of it.
QWidget* TFCadVeiculo::montaAbaVeiculo()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabVeiculo"));
    RgTipoVeiculo = grupoTipos(aba, ds, QStringLiteral("RgTipoVeiculo"), QStringLiteral("Tipo Veículo"),
                               QStringLiteral("TIPO_VEICULO"), {QStringLiteral("CARRETA"), QStringLiteral("MOTORIZADO")},
                               QStringLiteral("CM"));
    // The letters are not all initials. AGREGADOS holds "A", so ADMINISTRATIVO is "D" and ALUGUEL
    // is "G"; PRÓPRIO is "P".
    RgTipoPropriedade = grupoTipos(
        aba, ds, QStringLiteral("RgTipoPropriedade"), QStringLiteral("Tipo Propriedade"), QStringLiteral("TP_PROPRIEDADE"),
        {QStringLiteral("FROTA"), QStringLiteral("TERCEIROS"), QStringLiteral("AGREGADOS"), QStringLiteral("LOCADORA"),
         QStringLiteral("ADMINISTRATIVO"), QStringLiteral("PRÓPRIO"), QStringLiteral("ALUGUEL")},
        QStringLiteral("FTALDPG"));
    // Codes have meaning only within their own field: "C" is CAÇAMBA here but CARRETA in
    // TIPO_VEICULO, and "A" is ABERTURA here but AGREGADOS in TP_PROPRIEDADE.
    RgTipoCarroceria = grupoTipos(
        aba, ds, QStringLiteral("RgTipoCarroceria"), QStringLiteral("Tipo Carroceria"), QStringLiteral("TP_CARROCERIA"),
        {QStringLiteral("ABERTURA"), QStringLiteral("BAÚ"), QStringLiteral("VAN"), QStringLiteral("CAÇAMBA"),
         QStringLiteral("SIDER"), QStringLiteral("GRANELEIRA")},
        QStringLiteral("ABVCSG"));
    cbxMesRenovacao = listaNomes(aba, ds, QStringLiteral("cbxMesRenovacao"), QStringLiteral("MES_RENOVACAO"),
                                 {QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARÇO"),
                                  QStringLiteral("ABRIL"), QStringLiteral("MAIO"), QStringLiteral("JUNHO"),
                                  QStringLiteral("JULHO"), QStringLiteral("AGOSTO"), QStringLiteral("SETEMBRO"),
                                  QStringLiteral("OUTUBRO"), QStringLiteral("NOVEMBRO"), QStringLiteral("DEZEMBRO")});
    cbxDiaRodizio = listaNomes(aba, ds, QStringLiteral("cbxDiaRodizio"), QStringLiteral("DIA_RODIZIO"),
                               {QStringLiteral("SEGUNDA-FEIRA"), QStringLiteral("TERÇA-FEIRA"),
                                QStringLiteral("QUARTA-FEIRA"), QStringLiteral("QUINTA-FEIRA"),
                                QStringLiteral("SEXTA-FEIRA")});
    // Two city pickers work on the same row, each with its own city field. Only this one is kept
    // as a member, because CpfMotoristaExit fills it from the driver's address; the plate's picker
    // is reached through its parent alone.
    EstadoCidade = new TEstadoCidade(aba, *Qry, {.campoCidade = QStringLiteral("COD_CIDADE"), .icone = MB_ICONWARNING});
    auto* cidadePlaca = new TEstadoCidade(
        aba, *Qry, {.campoCidade = QStringLiteral("COD_CIDADE_PLACA"), .sufixo = QStringLiteral("Placa"), .icone = MB_ICONWARNING});
    EdtNomeProprietario = new QLineEdit(aba);
    EdtNomeProprietario->setObjectName(QStringLiteral("EdtNomeProprietario"));
    EdtNomeProprietario->setReadOnly(true);
    // A signal without a field refreshes the name, and so does a change of CPF_PROPRIETARIO.
    // Changes to other fields are passed over, which saves a query for each of them.
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo || campo->name().compare(QLatin1String("CPF_PROPRIETARIO"), Qt::CaseInsensitive) == 0)
            mostraProprietario();
    });
    const IdDescrito remuneracao = CriaIdDescrito(this, PesquisaFrota::Remuneracao,
                                                  QStringLiteral("ID_PAG_AGREGADO_REMUNERACAO"), QStringLiteral("Remuneracao"));
    const IdDescrito rastreio = CriaIdDescrito(this, PesquisaFrota::FornecedorRastreio,
                                               QStringLiteral("ID_FORNECEDOR_EQUIPAMENTO_RASTREIO"), QStringLiteral("Rastreio"));
    // The pointers given as .pronto are copied while this list is being built, so their controls
    // must already exist. montaAjudante and CriaListaFrota are called inside the list and create
    // theirs at that moment. The names given to the Serviço and Departamento lists are searched
    // for again in GravarClick, so they must be changed in both places.
    DeclaraCampos(
        {
            {{.campo = "PLACA", .rotulo = "Placa", .obrigatorio = true, .nome = "DbEdt_Placa", .largura = 8},
             {.campo = "SIG_MODELOVEICULO", .rotulo = "Modelo", .obrigatorio = true, .nome = "DbEdt_Modelo", .largura = 6,
              .chave = {"STORED_FK_MODELOVEICULO", "Modelo de Veículo não Existe."},
              .pesquisa = "TFPesqSimplesModeloVeiculo", .cadastro = "TFCadModeloVeiculo"},
             {.campo = "COR", .rotulo = "Cor", .largura = 20},
             marcaSN("ATIVO", "Cadastro Ativo")},
            {{.campo = "TIPO_VEICULO", .rotulo = "", .pronto = RgTipoVeiculo},
             {.campo = "TP_PROPRIEDADE", .rotulo = "", .colunas = 2, .pronto = RgTipoPropriedade},
             {.campo = "TP_CARROCERIA", .rotulo = "", .pronto = RgTipoCarroceria}},
            {{.campo = "CNPJ_CPF", .rotulo = "CPF Motorista", .obrigatorio = true, .nome = "DbEdt_CGCCPF", .largura = 12,
              .pesquisa = "TFPesqSimplesMotorista"},
             {.campo = "NOME", .rotulo = "Nome do Usuário ( Não Abreviar )", .obrigatorio = true, .colunas = 3}},
            {{.campo = "ENDERECO_LOG", .rotulo = "Log.", .largura = 10},
             {.campo = "ENDERECO", .rotulo = "Endereço", .obrigatorio = true, .colunas = 2},
             {.campo = "ENDERECO_NR", .rotulo = "Nr.", .largura = 6}},
            {{.campo = "ENDERECO_COMPL", .rotulo = "Compl.", .largura = 20},
             {.campo = "BAIRRO", .rotulo = "Bairro", .largura = 20},
             {.campo = "CEP", .rotulo = "CEP", .obrigatorio = true, .largura = 8},
             {.campo = "COD_CIDADE", .rotulo = "UF / Cidade", .obrigatorio = true, .pronto = EstadoCidade}},
            {{.campo = "CERTIFICADO", .rotulo = "Certificado", .largura = 20},
             {.campo = "RENAVAM", .rotulo = "Renavam", .largura = 15},
             {.campo = "CHASSI", .rotulo = "Chassi", .largura = 30},
             {.campo = "MOTOR", .rotulo = "Motor", .largura = 30}},
            {{.campo = "COD_CIDADE_PLACA", .rotulo = "UF / Cidade da Placa", .obrigatorio = true, .pronto = cidadePlaca},
             {.campo = "ANO_EXERCICIO", .rotulo = "Ano Exercício", .tipo = TipoCampo::Numero, .largura = 4},
             {.campo = "MES_RENOVACAO", .rotulo = "Mês Renovação", .pronto = cbxMesRenovacao},
             {.campo = "DIA_RODIZIO", .rotulo = "Dia do Rodízio", .pronto = cbxDiaRodizio}},
            {{.campo = "COD_GRUPOEMPRESA", .rotulo = "Grupo", .tipo = TipoCampo::Numero, .obrigatorio = true,
              .largura = 6, .pesquisa = "TFPesqSimplesGrupoEmpresa"},
             {.campo = "CPF_PROPRIETARIO", .rotulo = "Proprietário CNPJ/CPF", .obrigatorio = true,
              .nome = "DBEDT_CPF_PROPRIETARIO", .largura = 14, .pesquisa = "TFPesqClienteMotorista"},
             {.campo = "NOME_PROPRIETARIO", .rotulo = "Proprietário", .colunas = 2, .pronto = EdtNomeProprietario},
             {.campo = "ID_AJUDANTE", .rotulo = "Ajudante", .pronto = montaAjudante(aba)},
             {.campo = "ID_CATEGORIA", .rotulo = "Categoria",
              .pronto = CriaListaFrota(this, ListaFrota::Categoria, QStringLiteral("ID_CATEGORIA"),
                                       QStringLiteral("cbxCategoria"))}},
            {{.campo = "ID_OPERACAO", .rotulo = "Serviço", .obrigatorio = true,
              .pronto = CriaListaFrota(this, ListaFrota::Servico, QStringLiteral("ID_OPERACAO"), QStringLiteral("cbxServico"))},
             {.campo = "CEN_CODIGO", .rotulo = "Departamento", .obrigatorio = true,
              .pronto = CriaListaFrota(this, ListaFrota::Departamento, QStringLiteral("CEN_CODIGO"),
                                       QStringLiteral("cbxDepartamento"))},
             {.campo = "GRP_CODIGO", .rotulo = "Filial",
              .pronto = CriaListaFrota(this, ListaFrota::Filial, QStringLiteral("GRP_CODIGO"), QStringLiteral("cbxFilial"))},
             {.campo = "COD_QUELVI_GRUPO", .rotulo = "Empresa",
              .pronto = CriaListaFrota(this, ListaFrota::Empresa, QStringLiteral("COD_QUELVI_GRUPO"),
                                       QStringLiteral("cbxEmpresa"))}},
            {{.campo = "ID_PAG_AGREGADO_REMUNERACAO", .rotulo = "Remuneração", .colunas = 2, .pronto = remuneracao.painel},
             {.campo = "ID_FORNECEDOR_EQUIPAMENTO_RASTREIO", .rotulo = "Rastreador", .pronto = rastreio.painel},
             {.campo = "CD_RASTREADOR", .rotulo = "Código de Identificação", .largura = 30}},
        },
        aba);
    return aba;
}

// The usual helper: an operator of type 'A' picked in the operator lookup, shown by name.
QWidget* TFCadVeiculo::montaAjudante(QWidget* aba)
{
    // Only the id is bound to the row. The name beside it is a read-only display that
    // mostraAjudante or AjudanteClick fills.
    auto* painel = new QWidget(aba);
    auto* layout = new QHBoxLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* id = CriaDBEdit(painel, ds, QStringLiteral("DbEdt_ID_AJUDANTE"), QStringLiteral("ID_AJUDANTE"));
    id->setMaximumWidth(60);
    QAbstractButton* botao = CriaBotaoPesquisa(painel, QStringLiteral("SB_Ajudante"), QStringLiteral("Pesquisa de Operador"));
    AoClicar(botao, this, [this] { AjudanteClick(); });
    // A typed id is resolved when the field is left, not while it is being typed.
    AoSair(id, this, [this] { mostraAjudante(); });
    EdtNomeAjudante = new QLineEdit(painel);
    EdtNomeAjudante->setObjectName(QStringLiteral("EdtNomeAjudante"));
    EdtNomeAjudante->setReadOnly(true);
    layout->addWidget(id);
    layout->addWidget(botao);
    layout->addWidget(EdtNomeAjudante, 1);
    // Reacts only to signals that name no field. A change of ID_AJUDANTE itself does not come
    // through here: typing is covered by the exit handler above, and a choice in the lookup brings
    // its own name.
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            mostraAjudante();
    });
    return painel;
}

// Needs QryAlteracao to exist already. The grid's field names must match the column names of that
// query, including the alias dt_alteracao for the formatted date.
QWidget* TFCadVeiculo::montaAbaAlteracoes()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabAlteracoes"));
    auto* layout = new QVBoxLayout(aba);
    layout->addWidget(CriaGradeLista(aba, QStringLiteral("DBGridAlteracao"), QryAlteracao,
                                     {{QStringLiteral("PLACA"), QStringLiteral("Placa")},
                                      {QStringLiteral("USUA_ALTERACAO"), QStringLiteral("Usuário Alteração")},
                                      {QStringLiteral("DT_ALTERACAO"), QStringLiteral("Dt. Alteração")},
                                      {QStringLiteral("CAMPOS_ALTERADOS"), QStringLiteral("Campos Alterados")}}));
    return aba;
}

void TFCadVeiculo::montaAbaInspecao()
{
    // Inspections hang on the vehicle by plate: PLACA_VEICULO in the detail corresponds to PLACA
    // in the master, and SEQ tells the lines of one vehicle apart. The plate is shown read-only in
    // the detail, since it comes from that link, and the user of a new line is filled from the
    // login.
    Inspecoes = new TListaDetalhe(
        this,
        {.sufixo = "Inspecao",
         .sql = "select * from dbo.veiculo_inspecao where placa_veiculo = :placa order by seq desc",
         .procedimento = "STORED_IAE_VEICULO_INSPECAO",
         .ligacoes = {{"PLACA_VEICULO", "PLACA"}},
         .chaveMestre = "PLACA",
         .campoLinha = "SEQ",
         .retornoLinha = "@RETORNA_SEQ",
         .colunas = {{"PLACA_VEICULO", "Placa"},
                     {"ANO_EXERCICIO", "Ano Exercício"},
                     {"COD_APROVACAO", "Cód Aprovação"},
                     {"USUA_INCLUSAO", "Usuário"},
                     {"DH_INCLUSAO", "Data Inclusão"}},
         .campos = {{{.campo = "PLACA_VEICULO", .rotulo = "Placa", .tipo = TipoCampo::Leitura, .largura = 8},
                     {.campo = "ANO_EXERCICIO", .rotulo = "Ano Base", .obrigatorio = true, .largura = 4},
                     {.campo = "COD_APROVACAO", .rotulo = "Cód. Aprovação", .largura = 20}}},
         .valoresIniciais = {{"USUA_INCLUSAO", UsuarioLogadoCurto}}});
    Inspecoes->setObjectName(QStringLiteral("TabInspecao"));
    // The shared detail list brings an Alterar button, which this tab does not offer.
    Inspecoes->Alterar->hide();
}

// ---- State ----------------------------------------------------------------------------------

void TFCadVeiculo::HabilitaCampos(bool habilitado)
{
    // The base call must come first, because it handles the fields as a group and the next line
    // then sets the plate by its own rule. The plate is open only during an inclusion, whatever
    // the argument says: the log and the inspections are found by it, so it stays fixed for an
    // existing vehicle.
    TFCadModel::HabilitaCampos(habilitado);
    Edit(QStringLiteral("PLACA"))->setEnabled(Qry->state() == DatasetState::Insert);
}

void TFCadVeiculo::AtualizaAbas()
{
    // The inspection list's editing state is an input here, which is why the constructor also
    // listens to estadoMudou. On a false result the log is closed, so that rows read for an
    // earlier vehicle do not remain; entering the tab reads them again.
    if (!AtualizaAbasFrota(*this, *PageControl, QStringLiteral("PLACA"), Inspecoes->EmEdicao()))
        QryAlteracao->close();
}

void TFCadVeiculo::abreAlteracoes()
{
    AbreListaDoRegistro(*QryAlteracao, *this, QStringLiteral("PLACA"));
}

// ---- Tool bar and fields --------------------------------------------------------------------

void TFCadVeiculo::IncluirClick()
{
    // The base class starts the inclusion, so it has to run before the defaults are written to the
    // new row.
    TFCadModel::IncluirClick();
    // These defaults are codes of the radio groups: "M" is MOTORIZADO, "F" is FROTA and "A" is
    // ABERTURA. They must stay among the letters given to grupoTipos.
    Qry->fieldByName(QStringLiteral("TIPO_VEICULO")).setValue(QStringLiteral("M"));
    Qry->fieldByName(QStringLiteral("TP_PROPRIEDADE")).setValue(QStringLiteral("F"));
    Qry->fieldByName(QStringLiteral("TP_CARROCERIA")).setValue(QStringLiteral("A"));
    // A provisional value: it becomes "F" when a CPF is entered and is worked out again on saving.
    Qry->fieldByName(QStringLiteral("TIPO_FJ")).setValue(QStringLiteral("J"));
    Qry->fieldByName(QStringLiteral("ATIVO")).setValue(QStringLiteral("S"));
    Qry->fieldByName(QStringLiteral("ID_OPERACAO")).setValue(0);
    Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(GrupoEmpresaLogado);
    // The first tab has to be in front before the focus is set, since the plate field sits on it
    // and a hidden field cannot take typing.
    PageControl->setCurrentIndex(0);
    Edit(QStringLiteral("PLACA"))->setFocus();
}

// "Serviço" and "Departamento" are required by the text they show (a new vehicle's operation 0
// is no listed type); the user is a person once a CPF is given.
void TFCadVeiculo::GravarClick()
{
    // The checks come before any change to the row, so a refused save leaves TIPO_FJ as it was.
    ExigeObrigatorios();
    for (const char* lista : {"cbxServico", "cbxDepartamento"}) {
        // The lists are found by object name and used without a null test, so these names must
        // equal the ones given to CriaListaFrota in montaAbaVeiculo. Text of blanks alone counts
        // as empty.
        if (findChild<QComboBox*>(QLatin1String(lista))->currentText().trimmed().isEmpty()) {
            MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_ICONWARNING);
            // Leaves before the base class saves. The user has already seen the reason in the
            // message above.
            throw korv::db::Abort();
        }
    }
    // Derived again on each save, because the CPF may have been changed since CpfMotoristaExit
    // wrote "F": an empty CPF gives "J", a filled one "F".
    GravaRetorno(*Qry, QStringLiteral("TIPO_FJ"),
                 CampoAtual(*Qry, QStringLiteral("CNPJ_CPF")).isEmpty() ? QStringLiteral("J") : QStringLiteral("F"));
    TFCadModel::GravarClick();
}

// An empty id clears the name without a query. The search is limited to operators of type 'A', so
// the id of another kind of operator finds no row. Text that is not a number becomes 0 in toInt
// and is searched for as id 0.
void TFCadVeiculo::mostraAjudante()
{
    const QString id = CampoAtual(*Qry, QStringLiteral("ID_AJUDANTE"));
    EdtNomeAjudante->setText(
        id.isEmpty() ? QString()
                     : Qry->connection()
                           ->queryValue(QStringLiteral("select nome from dbo.operador where tp_operador = 'A' "
                                                       "and id_operador = :id"),
                                        {id.toInt()})
                           .toString());
}

// Follows the same pattern as mostraAjudante, but passes the document number as text, which keeps
// leading zeros. No owner means an empty name and no query.
void TFCadVeiculo::mostraProprietario()
{
    const QString dono = CampoAtual(*Qry, QStringLiteral("CPF_PROPRIETARIO"));
    EdtNomeProprietario->setText(
        dono.isEmpty() ? QString()
                       : Qry->connection()
                             ->queryValue(QStringLiteral("select nome from dbo.view_pesquisacliente where codigo_cnpj_cpf = :c"),
                                          {dono})
                             .toString());
}

// The owner is always chosen in the client lookup; cancelling it leaves no owner. The leaving
// that follows the lookup's own choice (the focus coming back to the field) does not ask again.
void TFCadVeiculo::ProprietarioExit()
{
    // If the lookup returned X and the field still holds X, leaving it does nothing. If Y is typed
    // over it, the lookup opens and its answer replaces Y. An empty field opens the lookup every
    // time it is left during editing.
    const QString dono = CampoAtual(*Qry, QStringLiteral("CPF_PROPRIETARIO"));
    if (!EmEdicao(*Qry) || (!dono.isEmpty() && dono == m_donoEscolhido))
        return;
    // The answer is remembered before it is written to the row, so a later exit can compare
    // against it. An empty answer clears both the memory and the field.
    m_donoEscolhido = AbrePesquisa(QStringLiteral("TFPesqClienteMotorista"));
    GravaRetorno(*Qry, QStringLiteral("CPF_PROPRIETARIO"), m_donoEscolhido);
}

void TFCadVeiculo::AjudanteClick()
{
    // Outside editing the lookup does not open, as its answer would have no row in edit to go to.
    if (!EmEdicao(*Qry))
        return;
    AbrePesquisa(QStringLiteral("TFPesqSimplesOperador"));
    // The answer is read from the shared lookup results and not from the return value: the third
    // holds the id, the second the name. They must be used before another lookup replaces them. An
    // empty id clears the helper, and the name is then ignored so that none is shown without an
    // id.
    GravaRetorno(*Qry, QStringLiteral("ID_AJUDANTE"), RetornoPesquisa3);
    EdtNomeAjudante->setText(RetornoPesquisa3.isEmpty() ? QString() : RetornoPesquisa2);
}

// A known CPF fills the address and ends the method. An empty or unknown one leads to the lookup,
// and the chosen CPF goes through the same method again, so typed and chosen drivers are loaded by
// one path. The repetition ends when a driver is found or the lookup returns nothing.
void TFCadVeiculo::CpfMotoristaExit()
{
    if (!EmEdicao(*Qry))
        return;
    const QString cpf = CampoAtual(*Qry, QStringLiteral("CNPJ_CPF"));
    if (!cpf.isEmpty()) {
        GravaRetorno(*Qry, QStringLiteral("TIPO_FJ"), QStringLiteral("F"));
        korv::db::Dataset motorista(Qry->connection(),
                                    QStringLiteral("select nome, endereco_log, endereco, endereco_nr, endereco_compl, "
                                                   "bairro, cep, cidade, sig_estado from dbo.view_pesquisamotorista "
                                                   "where cpf = :cpf"));
        motorista.setParamValues({cpf});
        motorista.open();
        if (!motorista.isEmpty()) {
            // These columns have the same names in the driver view and in the vehicle, so one list
            // serves for reading and writing. Whatever the vehicle held is replaced, also by empty
            // values of the driver. State and city are left out because the vehicle stores a city
            // code instead.
            for (const char* campo : {"NOME", "ENDERECO_LOG", "ENDERECO", "ENDERECO_NR", "ENDERECO_COMPL", "BAIRRO", "CEP"})
                Qry->fieldByName(QLatin1String(campo)).setValue(motorista.fieldByName(QLatin1String(campo)).value());
            // The city code follows when the city is left or picked.
            EstadoCidade->Edt_Estado->setText(motorista.fieldByName(QStringLiteral("SIG_ESTADO")).asString());
            EstadoCidade->Edt_Cidade->setText(motorista.fieldByName(QStringLiteral("CIDADE")).asString());
            return;
        }
        // The unknown number is removed before the lookup opens, so cancelling leaves the field
        // empty and does not keep a CPF without a registered driver.
        Qry->fieldByName(QStringLiteral("CNPJ_CPF")).setValue(QVariant());
    }
    const QString escolhido = AbrePesquisa(QStringLiteral("TFPesqSimplesMotorista"));
    // Giving up the lookup stops here, which is also the way out of the repeated call below. Name
    // and address stay as they were.
    if (escolhido.isEmpty())
        return;
    GravaRetorno(*Qry, QStringLiteral("CNPJ_CPF"), escolhido);
    CpfMotoristaExit();
}

void TFCadVeiculo::PlacaExit()
{
    // Capitals are used for the search only: "abc1d23" is looked up as "ABC1D23", and the field
    // itself is not rewritten here.
    const QString placa = CampoAtual(*Qry, QStringLiteral("PLACA")).toUpper();
    // Limited to inclusions, because an existing vehicle would find its own plate and be reported
    // as a duplicate.
    if (placa.isEmpty() || Qry->state() != DatasetState::Insert)
        return;
    if (!ChaveExiste(QStringLiteral("STORED_FK_VEICULO"), QStringLiteral("@PLACA"), placa))
        return;
    MensagemTitulo(this, QStringLiteral("Veículo já cadastrado"), QStringLiteral("Informação"), MB_ICONINFORMATION);
    // Cancels the whole inclusion and not just the plate, so whatever else was typed for the new
    // vehicle is dropped.
    CancelarClick();
}

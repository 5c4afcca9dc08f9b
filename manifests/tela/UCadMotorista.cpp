/*
 * Edits a driver's record together with the lists that hang on his CPF: occurrences, vacations,
 * insurer releases and the history of changes. Most fields are bound to the record through
 * DeclaraCampos, but the driver type and the start date are plain widgets, so mostraRegistro
 * copies them from the record and GravarClick copies them back before the base class saves. Every
 * tool bar action that changes or reloads the record has to keep that pair in step. Access to the
 * pay group is worked out separately in m_podeRemuneracao, which HabilitaCampos combines with the
 * general enabled state. The tabs are updated on each state change of the record or of a detail
 * list.
 */
#include "manifests/tela/UCadMotorista.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UEstadoCidade.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "manifests/tela/UCamposFrota.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"

using korv::db::DatasetState;

namespace {

const QString kObrigatorios = QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.");

// The items of "Tipo Motorista" and the letter each stores.
const QStringList kTiposMotorista{QStringLiteral("FROTA"), QStringLiteral("AGREGADO"), QStringLiteral("TERCEIRO"),
                                  QStringLiteral("ADMINISTRATIVO"), QStringLiteral("LOCADORA")};
// Position ties each letter to its item in kTiposMotorista, so the two must keep the same order
// and length. AGREGADO is item 1 and is stored as "A"; ADMINISTRATIVO is item 3 and is stored as
// "D".
const QString kLetrasMotorista = QStringLiteral("FATDL");

// Shows the message and then leaves by exception, so the caller's remaining steps do not run.
// GravarClick relies on this: a refused check stops it before anything is written to the record.
[[noreturn]] void recusa(QWidget* tela, const QString& mensagem)
{
    MensagemSistema(tela, mensagem, MB_ICONWARNING);
    throw korv::db::Abort();
}

}  // namespace

// The widgets and detail lists are all built before the signals are connected, because the
// handlers use them. FormCreate follows SetVar, and the exit handlers come last, when the editors
// they attach to exist.
TFCadMotorista::TFCadMotorista(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadMotorista"));
    setWindowTitle(QStringLiteral("Cadastro de Motorista"));
    Qry->setSql(QStringLiteral("select * from dbo.motorista where cpf = :cpf"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_MOTORISTA"));
    // The history is ordered by descending sequence, so the latest copy comes first. It is only
    // prepared here; abreAlteracoes opens it for the driver shown.
    QryAlteracao = new korv::db::Dataset(
        Qry->connection(), QStringLiteral("select * from dbo.motorista_alteracoes where cpf = :cpf order by seq desc"), this);
    QryAlteracao->setObjectName(QStringLiteral("QryAlteracao"));

    PageControl = new QTabWidget(Painel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(montaAbaCadastro(), QStringLiteral("&Cadastro"));
    // Creates the three detail lists, which the next lines add as tabs, so it has to run before
    // them.
    montaListas();
    PageControl->addTab(Ocorrencias, QStringLiteral("&Ocorrências"));
    PageControl->addTab(Ferias, QStringLiteral("Férias"));
    PageControl->addTab(Liberacoes, QStringLiteral("Liberação Seguro"));
    PageControl->addTab(montaAbaAlteracao(), QStringLiteral("Alteração"));
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl);
    // While a driver is being inserted the first tab is forced back, since the other tabs list
    // rows by a CPF that is not saved yet. Setting index 0 emits the signal again, but the test
    // for an index above 0 ends it there.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int indice) {
        if (indice > 0 && Qry->state() == DatasetState::Insert)
            PageControl->setCurrentIndex(0);
    });
    // A list entering or leaving its own edit changes which tabs may be used, just as a state
    // change of the main record does.
    for (TListaDetalhe* lista : {Ocorrencias, Ferias, Liberacoes})
        connect(lista, &TListaDetalhe::estadoMudou, this, [this] { AtualizaAbas(); });
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { AtualizaAbas(); });

    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Motorista",
            .nivel4 = "Motorista",
            .paramRetorno1 = "@RETORNACPF",
            .pesquisa = "TFPesqSimplesMotorista",
            .retornos = {"CPF", "NOME", ""}});
    FormCreate();
    // The checks run when the editor is left, not at each key, so a half-typed CPF is not refused.
    AoSair(Edit(QStringLiteral("CPF")), this, [this] { CpfExit(); });
    AoSair(Edit(QStringLiteral("IDNEXTEL")), this, [this] { RadioExit(); });
    AoSair(Edit(QStringLiteral("ID_EQUINS")), this, [this] { RadioExit(); });
    AtualizaAbas();
}

// Builds the record tab and returns it without a parent; addTab in the constructor hands it over
// to the tab widget. The ready-made controls are created first because DeclaraCampos places them
// by pointer.
QWidget* TFCadMotorista::montaAbaCadastro()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabCadastro"));
    auto* cidade = new TEstadoCidade(aba, *Qry, {.campoCidade = QStringLiteral("COD_CIDADE"), .icone = MB_ICONWARNING});
    cbxTipoMotorista = new QComboBox(aba);
    cbxTipoMotorista->setObjectName(QStringLiteral("cbxTipoMotorista"));
    cbxTipoMotorista->addItems(kTiposMotorista);
    // Disabled until HabilitaCampos opens it. As a plain combo it is not switched by a data
    // source.
    cbxTipoMotorista->setEnabled(false);
    EdtDataInicio = new QLineEdit(aba);
    EdtDataInicio->setObjectName(QStringLiteral("EdtDataInicio"));
    // The mask keeps the slashes in the text even when no digit has been typed, so an untouched
    // date reads as "//" and not as empty. GravarClick strips the slashes before testing for a
    // missing date.
    EdtDataInicio->setInputMask(QStringLiteral("99/99/9999;_"));
    auto* verArquivos = new QPushButton(QStringLiteral("Ver Arquivos"), aba);
    verArquivos->setObjectName(QStringLiteral("BtnAttach"));
    AoClicar(verArquivos, this, [this] { VerArquivosClick(); });
    // Yields both a panel, placed below in the pay group, and the description editor inside it,
    // kept in EdtDsRemuneracao.
    const IdDescrito remuneracao =
        CriaIdDescrito(this, PesquisaFrota::Remuneracao, QStringLiteral("ID_PAG_AGREGADO_REMUNERACAO"), QStringLiteral("Remuneracao"));
    EdtDsRemuneracao = remuneracao.descricao;

    DeclaraCampos(
        {
            {{.campo = "CPF", .rotulo = "CPF", .obrigatorio = true, .nome = "EdtCpf", .largura = 12},
             {.campo = "NOME", .rotulo = "Nome ( Não Abreviar )", .obrigatorio = true, .colunas = 2},
             {.campo = "APELIDO", .rotulo = "Apelido", .largura = 20},
             marcaSN("ATIVO", "Cadastro Ativo")},
            {{.campo = "RG", .rotulo = "RG.", .largura = 15},
             {.campo = "EMISSOR_RG", .rotulo = "Emissor RG.", .largura = 10},
             {.campo = "DATA_EMISSAO_RG", .rotulo = "Emissão RG", .tipo = TipoCampo::Data},
             {.campo = "UF_EMISSAO_RG", .rotulo = "UF RG", .largura = 2}},
            {{.campo = "TP_MOTORISTA", .rotulo = "Tipo Motorista", .pronto = cbxTipoMotorista},
             {.campo = "DATA_INICIO", .rotulo = "Data &Inicio", .pronto = EdtDataInicio},
             {.campo = "COD_GRUPOEMPRESA", .rotulo = "Grupo", .tipo = TipoCampo::Numero, .largura = 6,
              .pesquisa = "TFPesqSimplesGrupoEmpresa"},
             {.campo = "ANEXOS", .rotulo = "", .pronto = verArquivos}},
            {{.campo = "ENDERECO_LOG", .rotulo = "Log.", .largura = 10},
             {.campo = "ENDERECO", .rotulo = "Endereço", .obrigatorio = true, .colunas = 2},
             {.campo = "ENDERECO_NR", .rotulo = "Nr.", .largura = 6}},
            {{.campo = "ENDERECO_COMPL", .rotulo = "Compl.", .largura = 20},
             {.campo = "BAIRRO", .rotulo = "Bairro", .largura = 30},
             {.campo = "CEP", .rotulo = "CEP", .obrigatorio = true, .largura = 8},
             {.campo = "COD_CIDADE", .rotulo = "UF / Cidade", .obrigatorio = true, .pronto = cidade}},
            {{.campo = "CNH", .rotulo = "CNH", .obrigatorio = true, .largura = 15},
             {.campo = "CATEGORIA_CNH", .rotulo = "Categoria", .largura = 2},
             {.campo = "VALIDADE", .rotulo = "Validade", .tipo = TipoCampo::Data, .obrigatorio = true},
             {.campo = "PRONTUARIO", .rotulo = "Prontuário", .largura = 15}},
            {{.campo = "TELEFONE", .rotulo = "Telefone", .obrigatorio = true, .largura = 25},
             {.campo = "CONTATO", .rotulo = "Contato", .obrigatorio = true, .largura = 25},
             {.campo = "IDNEXTEL", .rotulo = "Radio", .obrigatorio = true, .nome = "idNextel", .largura = 25},
             {.campo = "ID_EQUINS", .rotulo = "ID Rastreamento", .tipo = TipoCampo::Numero, .largura = 10}},
            {{.campo = "COD_RNTRC", .rotulo = "RNTRC", .largura = 15},
             {.campo = "DATA_EMISSAO_RNTRC", .rotulo = "Emissão RNTRC", .tipo = TipoCampo::Data},
             {.campo = "CM_PEDAGIO", .rotulo = "Cartão/Vale Pedágio", .colunas = 2}},
            {{.campo = "ID_OPERACAO", .rotulo = "Serviço",
              .pronto = CriaListaFrota(this, ListaFrota::Servico, QStringLiteral("ID_OPERACAO"), QStringLiteral("cbxServico"))},
             {.campo = "CEN_CODIGO", .rotulo = "Departamento",
              .pronto = CriaListaFrota(this, ListaFrota::Departamento, QStringLiteral("CEN_CODIGO"),
                                       QStringLiteral("cbxDepartamento"))},
             {.campo = "GRP_CODIGO", .rotulo = "Filial",
              .pronto = CriaListaFrota(this, ListaFrota::Filial, QStringLiteral("GRP_CODIGO"), QStringLiteral("cbxFilial"))},
             {.campo = "COD_QUELVI_GRUPO", .rotulo = "Empresa",
              .pronto = CriaListaFrota(this, ListaFrota::Empresa, QStringLiteral("COD_QUELVI_GRUPO"),
                                       QStringLiteral("cbxEmpresa"))}},
            {{.campo = "BANCO_CONTA",
              .rotulo = "Dados Bancários",
              .colunas = 2,
              .grupo = {{{.campo = "BANCO", .rotulo = "Banco", .largura = 20},
                         {.campo = "AGENCIA", .rotulo = "Agência", .largura = 8},
                         {.campo = "CONTA", .rotulo = "Conta", .largura = 20}},
                        {{.campo = "CORRENTISTA", .rotulo = "Correntista", .tipo = TipoCampo::Misto, .colunas = 2},
                         {.campo = "COD_IDENTIFICACAO", .rotulo = "Cód. Identificação", .largura = 20}}}},
             {.campo = "REMUNERACAO",
              .rotulo = "Remuneração",
              .nome = "GbRemuneracao",
              .colunas = 2,
              .grupo = {{{.campo = "ID_PAG_AGREGADO_REMUNERACAO", .rotulo = "Remuneração", .colunas = 3,
                          .pronto = remuneracao.painel}},
                        {{.campo = "QTD_DEPENDENTES", .rotulo = "Qtd. Planos de Saúde", .tipo = TipoCampo::Numero,
                          .largura = 4},
                         hora("EXPEDIENTE_INI", "Expediente Início"), hora("EXPEDIENTE_FIM", "Expediente Final")},
                        {{.campo = "REEMBOLSA_REFEICAO", .rotulo = "Reembolsa Refeição", .tipo = TipoCampo::Marca},
                         {.campo = "PAGA_PRODUTIVIDADE", .rotulo = "Paga Produtividade", .tipo = TipoCampo::Marca},
                         {.campo = "PAGA_HORA_EXTRA", .rotulo = "Paga Hora Extra", .tipo = TipoCampo::Marca},
                         {.campo = "PAGAMENTO_COM_NF_SERVICO", .rotulo = "Pagto. Com NF Serviço",
                          .tipo = TipoCampo::Marca}}}}},
        },
        aba);
    // The group box is made by DeclaraCampos, so it can only be looked up afterwards, by the name
    // given in its .nome. Changing one of the two names alone would leave the pointer null and the
    // pay group without its access control.
    GbRemuneracao = aba->findChild<QGroupBox*>(QStringLiteral("GbRemuneracao"));
    // A CPF has 11 digits; the limit leaves no room for dots and dash, so the key is typed as bare
    // digits.
    Edit(QStringLiteral("CPF"))->setMaxLength(11);
    return aba;
}

// Builds the three detail lists. Each is tied to the driver by its .ligacoes, which pair a column
// of the detail table with the CPF of the main record, and each saves through a procedure of its
// own. The column names differ: occurrences use CPF_MOTORISTA, the other two CPF.
void TFCadMotorista::montaListas()
{
    // Codes whose text is null or only blanks are left out, since coalesce turns null into an
    // empty string and btrim does the same to blanks. They would show as empty lines in the combo.
    auto* codigos = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select codigo, texto_wap from dbo.codocorrencia where coalesce(btrim(texto_wap), '') <> '' "
                       "order by codigo"),
        this);
    codigos->open();
    auto* ocorrencia = new korv::ui::DBLookupCombo(this);
    ocorrencia->setObjectName(QStringLiteral("cbxOcorrencia"));
    ocorrencia->setLookup(codigos, QStringLiteral("CODIGO"), QStringLiteral("TEXTO_WAP"));
    // The combo goes in as a ready-made control, so it must exist before the list does.
    Ocorrencias = new TListaDetalhe(
        this,
        {.sufixo = "Ocorrencia",
         .sql = "select o.cpf_motorista, o.cod_ocorrencia, o.seq_ocorrencia, c.texto_wap "
                "from dbo.motorista_ocorrencia o join dbo.codocorrencia c on c.codigo = o.cod_ocorrencia "
                "where o.cpf_motorista = :cpf order by o.seq_ocorrencia",
         .procedimento = "STORED_IAE_OCORRENCIA_MOTORISTA",
         .ligacoes = {{"CPF_MOTORISTA", "CPF"}},
         .chaveMestre = "CPF",
         .campoLinha = "SEQ_OCORRENCIA",
         .retornoLinha = "@RETORNACODIGO",
         .colunas = {{"COD_OCORRENCIA", "Código"}, {"TEXTO_WAP", "TEXTO WAP"}},
         .campos = {{{.campo = "COD_OCORRENCIA", .rotulo = "Ocorrência", .obrigatorio = true, .colunas = 2,
                      .pronto = ocorrencia}}}});
    // Binding has to wait until here, because the data source it needs belongs to the list just
    // created.
    ocorrencia->bind(Ocorrencias->ds, QStringLiteral("COD_OCORRENCIA"));
    Ocorrencias->setObjectName(QStringLiteral("TabOcorrencias"));
    // With the edit button hidden, an occurrence on this tab is not altered once entered. Its only
    // field is the code itself.
    Ocorrencias->Alterar->hide();

    // The query returns the paid mark twice: as the boolean that the form edits and as SIM or NÃO
    // for the grid. A null falls into the else branch and shows as NÃO. New rows start with the
    // mark at false, so that null does not arise from leaving it untouched.
    Ferias = new TListaDetalhe(
        this, {.sufixo = "Ferias",
               .sql = "select f.seq, f.cpf, f.ferias_ini, f.ferias_fim, f.remunerada, "
                      "case when f.remunerada then 'SIM' else 'NÃO' end as ds_remunerada "
                      "from dbo.motorista_ferias f where f.cpf = :cpf order by f.seq desc",
               .procedimento = "STORED_IAE_MOTORISTA_FERIAS",
               .ligacoes = {{"CPF", "CPF"}},
               .chaveMestre = "CPF",
               .campoLinha = "SEQ",
               .retornoLinha = "@RETORNA_SEQ",
               .colunas = {{"SEQ", "Seq."}, {"CPF", "CPF"}, {"FERIAS_INI", "Início"}, {"FERIAS_FIM", "Final"},
                           {"DS_REMUNERADA", "Remunerado"}},
               .campos = {{{.campo = "FERIAS_INI", .rotulo = "Início de Férias", .tipo = TipoCampo::Data,
                            .obrigatorio = true},
                           {.campo = "FERIAS_FIM", .rotulo = "Final de Férias", .tipo = TipoCampo::Data,
                            .obrigatorio = true},
                           {.campo = "REMUNERADA", .rotulo = "Remunerada", .tipo = TipoCampo::Marca}}},
               .valoresIniciais = {{"REMUNERADA", false}}});
    Ferias->setObjectName(QStringLiteral("TabFerias"));
    Ferias->Alterar->hide();

    // Sorted by validity, latest first, so the release that lasts longest stands at the top.
    // Unlike the two lists above, this one keeps its edit button.
    Liberacoes = new TListaDetalhe(
        this, {.sufixo = "Liberacao",
               .sql = "select * from dbo.motorista_liberacao_seguro where cpf = :cpf order by validade_consulta desc",
               .procedimento = "STORED_IAE_MOTORISTA_LIBERACAO_SEGURO",
               .ligacoes = {{"CPF", "CPF"}},
               .chaveMestre = "CPF",
               .campoLinha = "ID_LIBERACAO",
               .retornoLinha = "@RETORNA_SEQ",
               .colunas = {{"ID_LIBERACAO", "Seq."},
                           {"CPF", "CPF"},
                           {"NOME_SEGURADORA", "Nome Seguradora"},
                           {"NUM_LIBERACAO", "Num. Liberação"},
                           {"DATA_CONSULTA", "Data Consulta"},
                           {"VALIDADE_CONSULTA", "Validade Consulta"}},
               .campos = {{{.campo = "NOME_SEGURADORA", .rotulo = "Nome da Seguradora", .obrigatorio = true, .colunas = 2},
                           {.campo = "NUM_LIBERACAO", .rotulo = "Num. Liberação", .largura = 15}},
                          {{.campo = "DATA_CONSULTA", .rotulo = "Data da Consulta", .tipo = TipoCampo::Data},
                           {.campo = "VALIDADE_CONSULTA", .rotulo = "Validade da Consulta", .tipo = TipoCampo::Data,
                            .obrigatorio = true}}}});
    Liberacoes->setObjectName(QStringLiteral("TabLiberacao"));
}

// The history grid only shows QryAlteracao. Its query selects every column, so showing another one
// takes just one more pair here.
QWidget* TFCadMotorista::montaAbaAlteracao()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabAlteracao"));
    auto* layout = new QVBoxLayout(aba);
    layout->addWidget(CriaGradeLista(aba, QStringLiteral("DBGridAlteracao"), QryAlteracao,
                                     {{QStringLiteral("SEQ"), QStringLiteral("Seq.")},
                                      {QStringLiteral("DT_ALTERACAO"), QStringLiteral("Dt. Alteração")},
                                      {QStringLiteral("USUA_ALTERACAO"), QStringLiteral("Usuário")},
                                      {QStringLiteral("NOME"), QStringLiteral("Nome")},
                                      {QStringLiteral("TP_MOTORISTA"), QStringLiteral("Tipo")},
                                      {QStringLiteral("ATIVO"), QStringLiteral("Ativo")},
                                      {QStringLiteral("TELEFONE"), QStringLiteral("Telefone")},
                                      {QStringLiteral("CNH"), QStringLiteral("CNH")},
                                      {QStringLiteral("VALIDADE"), QStringLiteral("Validade")}}));
    return aba;
}

// ---- State ----------------------------------------------------------------------------------

void TFCadMotorista::HabilitaCampos(bool habilitado)
{
    // The base call comes first, so that the lines below have the last word on the CPF and the pay
    // group.
    TFCadModel::HabilitaCampos(habilitado);
    // The CPF is the key that the record and all the lists are found by, so it can be typed only
    // while a driver is being inserted, whatever the argument says.
    Edit(QStringLiteral("CPF"))->setEnabled(Qry->state() == DatasetState::Insert);
    cbxTipoMotorista->setEnabled(habilitado);
    EdtDataInicio->setEnabled(habilitado);
    // Both conditions must hold: the form is open for editing and the user may touch the pay data.
    // aplicaDireitoRemuneracao therefore has to run before this method for the value to fit the
    // current driver.
    if (GbRemuneracao)
        GbRemuneracao->setEnabled(habilitado && m_podeRemuneracao);
}

// Passes on whether one of the three lists is in the middle of an edit, so the tabs can take that
// into account besides the state of the main record.
void TFCadMotorista::AtualizaAbas()
{
    AtualizaAbasFrota(*this, *PageControl, QStringLiteral("CPF"),
                      Ocorrencias->EmEdicao() || Ferias->EmEdicao() || Liberacoes->EmEdicao());
}

// The type combo and the start date show the record's; the history follows the driver.
void TFCadMotorista::mostraRegistro()
{
    // Turns the stored letter into an item number: "T" is at index 2, which is TERCEIRO. A letter
    // not in the list gives -1 and shows the first item, FROTA.
    const int tipo = kLetrasMotorista.indexOf(CampoAtual(*Qry, QStringLiteral("TP_MOTORISTA")));
    cbxTipoMotorista->setCurrentIndex(tipo < 0 ? 0 : tipo);
    const QString inicio = CampoAtual(*Qry, QStringLiteral("DATA_INICIO"));
    // The record's date arrives as yyyymmdd text and is turned round for the editor: 20240305
    // becomes 05/03/2024. Text that is no valid date, an empty one included, clears the editor so
    // that the previous driver's date does not linger.
    const QDate data = QDate::fromString(inicio, QStringLiteral("yyyyMMdd"));
    EdtDataInicio->setText(data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    abreAlteracoes();
}

void TFCadMotorista::abreAlteracoes()
{
    // Opens the history for the CPF now on the form, so it must be called again each time another
    // record is shown.
    AbreListaDoRegistro(*QryAlteracao, *this, QStringLiteral("CPF"));
}

// The pay group is open to users with the right "Edita Tabela de Motorista", and to anyone while
// the driver has no pay table yet.
void TFCadMotorista::aplicaDireitoRemuneracao()
{
    // The menu right is asked for only when a pay table is already set, because the first test
    // ends the expression otherwise. The answer depends on the record as well as on the user,
    // hence it is worked out again for each insert and each edit.
    m_podeRemuneracao = CampoAtual(*Qry, QStringLiteral("ID_PAG_AGREGADO_REMUNERACAO")).isEmpty() ||
                        VerificaAcessoMenu(QStringLiteral("Operacional"), QStringLiteral("Cadastro"),
                                           QStringLiteral("Motorista"), QStringLiteral("Edita Tabela de Motorista"));
    if (GbRemuneracao)
        GbRemuneracao->setEnabled(m_podeRemuneracao);
}

// ---- Tool bar -------------------------------------------------------------------------------

void TFCadMotorista::PesquisarClick()
{
    // The base call may bring in another driver. The type, the start date and the history do not
    // follow by themselves and are refreshed next.
    TFCadModel::PesquisarClick();
    mostraRegistro();
}

// Starts a new driver with type "A", active, in the group of the logged-in user. The order
// matters: the defaults need the new record that the base call opens, and the pay right is worked
// out again once that record is the current one.
void TFCadMotorista::IncluirClick()
{
    aplicaDireitoRemuneracao();
    TFCadModel::IncluirClick();
    // "A" is what GravarClick reads when it asks for the start date, so a new driver needs one
    // whatever the combo shows. On saving, the letter of the combo's item replaces it.
    Qry->fieldByName(QStringLiteral("TP_MOTORISTA")).setValue(QStringLiteral("A"));
    Qry->fieldByName(QStringLiteral("ATIVO")).setValue(QStringLiteral("S"));
    Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(GrupoEmpresaLogado);
    // The two unbound widgets still hold the values of the driver shown before, so they are reset
    // by hand.
    EdtDataInicio->clear();
    cbxTipoMotorista->setCurrentIndex(0);
    aplicaDireitoRemuneracao();
    // Run after the right was worked out, so that the pay group ends up in the state that
    // m_podeRemuneracao allows.
    HabilitaCampos(true);
    // The CPF editor is on the first tab, which has to be in front before the editor can take the
    // focus.
    PageControl->setCurrentIndex(0);
    Edit(QStringLiteral("CPF"))->setFocus();
}

void TFCadMotorista::AlterarClick()
{
    // The right is evaluated after the base call, on the record now being edited, and
    // HabilitaCampos then applies it together with the rest.
    TFCadModel::AlterarClick();
    aplicaDireitoRemuneracao();
    HabilitaCampos(true);
}

// Checks everything first, then copies the two unbound widgets into the record, and only then lets
// the base class save. A refusal leaves by exception, so neither of the two fields is changed
// halfway.
void TFCadMotorista::GravarClick()
{
    ExigeObrigatorios();
    // A contracted driver (every new one is, until saved) needs his start date.
    const QString inicio = QString(EdtDataInicio->text()).remove(QLatin1Char('/')).trimmed();
    if (CampoAtual(*Qry, QStringLiteral("TP_MOTORISTA")) == QLatin1String("A") && inicio.isEmpty())
        recusa(this, kObrigatorios);
    QString dataInicio;
    // A partly typed date such as 01/02/ still has digits left, so it is parsed, found invalid and
    // refused instead of passing as blank. A full 05/03/2024 goes into the record as 20240305. For
    // types other than "A" a blank date is accepted and written as empty.
    if (!inicio.isEmpty()) {
        const QDate data = QDate::fromString(EdtDataInicio->text(), QStringLiteral("dd/MM/yyyy"));
        if (!data.isValid())
            recusa(this, QStringLiteral("Data &Inicio inválida.").remove(QLatin1Char('&')));
        dataInicio = data.toString(QStringLiteral("yyyyMMdd"));
    }
    // An index of -1 means no item is selected, and there would be no letter to take from
    // kLetrasMotorista.
    if (cbxTipoMotorista->currentIndex() < 0)
        recusa(this, QStringLiteral("O campo \"Tipo de Motorista\" deve ser preenchido."));
    GravaRetorno(*Qry, QStringLiteral("DATA_INICIO"), dataInicio);
    // Takes the one letter at the item's position: item 4, LOCADORA, gives "L".
    GravaRetorno(*Qry, QStringLiteral("TP_MOTORISTA"), kLetrasMotorista.mid(cbxTipoMotorista->currentIndex(), 1));
    TFCadModel::GravarClick();
    // Shows the record as it stands after saving, and reopens the history for it.
    mostraRegistro();
}

void TFCadMotorista::CancelarClick()
{
    // Undoing the edit restores the record, but not the type combo and the start date, which are
    // copied back from it next.
    TFCadModel::CancelarClick();
    mostraRegistro();
}

// ---- Fields ---------------------------------------------------------------------------------

void TFCadMotorista::CpfExit()
{
    korv::ui::DBEdit* cpf = Edit(QStringLiteral("CPF"));
    // An empty CPF is let through so the user can leave the field, and an existing driver is not
    // checked, since his CPF cannot be edited and would be found as his own duplicate.
    const QString texto = cpf->text().trimmed();
    if (texto.isEmpty() || Qry->state() != DatasetState::Insert)
        return;
    // The form of the number is checked before the database is asked, so an invalid CPF is not
    // looked up. The field is set to null and takes the focus back.
    if (!ValidaCNPJCPFColeta(texto)) {
        MensagemSistema(this, QStringLiteral("CPF Inválido !!!."), MB_ICONWARNING);
        Qry->fieldByName(QStringLiteral("CPF")).setValue(QVariant());
        cpf->setFocus();
        return;
    }
    // Here the number stays in the editor, selected, so that typing replaces it.
    if (ChaveExiste(QStringLiteral("STORED_FK_MOTORISTA"), QStringLiteral("@CPF"), texto)) {
        MensagemSistema(this, QStringLiteral("Motorista já cadastrado."), MB_ICONINFORMATION);
        cpf->setFocus();
        cpf->selectAll();
    }
}

// Looks for another driver holding the same radio id and names him. It runs on leaving the radio
// id or the tracking id, but compares only the radio id, and only while the record is being
// edited.
void TFCadMotorista::RadioExit()
{
    const QString radio = CampoAtual(*Qry, QStringLiteral("IDNEXTEL"));
    if (radio.isEmpty() || !EmEdicao(*Qry))
        return;
    // The driver's own row is excluded by CPF, so an unchanged radio id raises no message. "is
    // distinct from" also gives a definite answer for nulls, where <> would give null and drop the
    // row. If several drivers share the id, the one with the lowest CPF is named.
    korv::db::Dataset dono(Qry->connection(),
                           QStringLiteral("select cpf, apelido from dbo.motorista where idnextel = :radio "
                                          "and cpf is distinct from :cpf order by cpf limit 1"));
    dono.paramByName(QStringLiteral("radio")).value = radio;
    dono.paramByName(QStringLiteral("cpf")).value = CampoAtual(*Qry, QStringLiteral("CPF"));
    dono.open();
    if (dono.isEmpty())
        return;
    MensagemTitulo(this,
                   QStringLiteral("O Rádio %1 pertence ao Motorista %2 [ %3 ] !")
                       .arg(radio, dono.fieldByName(QStringLiteral("APELIDO")).asString(),
                            dono.fieldByName(QStringLiteral("CPF")).asString()),
                   QStringLiteral("ATENÇÃO"), MB_ICONINFORMATION | MB_TOPMOST);
    Edit(QStringLiteral("IDNEXTEL"))->setFocus();
}

void TFCadMotorista::VerArquivosClick()
{
    // The files are looked up by CPF, so without one there is nothing to open. On a new driver
    // this uses the CPF entered so far, saved or not.
    const QString cpf = CampoAtual(*Qry, QStringLiteral("CPF"));
    if (cpf.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe o CNPJ do Motorista!"), MB_ICONWARNING);
        return;
    }
    AbreCheckList(cpf);
}

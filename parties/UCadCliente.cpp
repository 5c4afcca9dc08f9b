/*
 * Edits one client row together with the billing, document, monitoring and list parts that hang on
 * it. The row in Qry is the shared state: bound controls and the handlers below read and write it,
 * and carregaRegistro turns it into one JSON object for the record procedure. Leaving a field
 * starts checks and copies between the own, billing and delivery addresses. mostraLinha has to
 * follow a change of row, because the names, check boxes and tabs it refreshes are not bound to
 * columns. aplicaDireitos has to follow HabilitaCampos, because it narrows by right what that
 * opened.
 */
#include "parties/UCadCliente.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include <type_traits>
#include <utility>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "forms/UEstadoCidade.h"
#include "forms/UFuncoesTela.h"
#include "forms/UHubTelas.h"
#include "parties/UCadClienteClasssificacao.h"
#include "parties/UCadClienteComprovantes.h"
#include "parties/UCadClienteConfrete.h"
#include "parties/UCadClienteConteudo.h"
#include "parties/UCadClienteEspecificacao.h"
#include "parties/UCadClienteEmail.h"
#include "parties/UCadClienteOperacional.h"
#include "parties/UCadClienteSeguro.h"
#include "parties/UCadClienteXFornecedorXParceiro.h"
#include "parties/UCadPAB.h"
#include "parties/UCadClienteFaturamento.h"
#include "parties/UConsultaCadastro.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Look.h"
#include "platform/ui/DBGrid.h"

namespace {

const QString kDocumentoInvalido = QStringLiteral("CNPJ / CPF Inválido !!!.");
constexpr int kGrupoOperacaoRodoviaria = 103;
const QString kPesquisaGrupo = QStringLiteral("TFPesqSimplesGrupoCliente");
// The client's groups: surcharges, the four modes and the alternative one.
const QStringList kGrupos{QStringLiteral("SIG_GRUPOGENERALIDADE"), QStringLiteral("SIG_GRUPOAEREA"),
                          QStringLiteral("SIG_GRUPORODOVIARIO"),   QStringLiteral("SIG_GRUPOCORREIO"),
                          QStringLiteral("SIG_GRUPOEXPRESSA"),     QStringLiteral("SIG_GRUPOALTERNATIVA")};

// One field of the row as a JSON value: blank texts as null, numbers without the screen's format.
QJsonValue valorJson(const korv::db::Field& campo)
{
    using korv::db::FieldType;
    // Tested before the type, so the conversions below run on real values only. The column still
    // enters the object, as an explicit null, and is not left out.
    if (campo.isNull())
        return QJsonValue::Null;
    switch (campo.dataType()) {
    case FieldType::Boolean:
        return campo.asBoolean();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return campo.asLargeInt();
    case FieldType::Currency:
        // Money goes as text, since a fraction such as 0.10 has no exact value as a floating-point
        // number; Float columns go as plain JSON numbers.
        return campo.asCurrency().toSqlText();
    case FieldType::Float:
        return campo.asFloat();
    case FieldType::DateTime:
        // ISO text does not depend on the locale of the workstation. A DateTime keeps its
        // milliseconds, a Date has no time part.
        return campo.asDateTime().toString(Qt::ISODateWithMs);
    case FieldType::Date:
        return campo.asDate().toString(Qt::ISODate);
    default: {
        // Types not named above end here. Outer spaces are lost, so "  ABC " goes as "ABC", and a
        // text of spaces only goes as null.
        const QString texto = campo.asString().trimmed();
        return texto.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(texto);
    }
    }
}

}  // namespace

TFCadCliente::TFCadCliente(QWidget* parent) : TFCadModel(parent)
{
    // The names are given by position, street type, street, number, complement, district, city
    // code and postal code, so the three lists must keep one order. They have to be set before
    // montaTela, because montaEndereco declares its fields from them.
    Proprio = {"ENDERECO_LOG", "ENDERECO", "ENDERECO_NR", "ENDERECO_COMPL", "BAIRRO", "COD_CIDADE", "CEP"};
    Cobranca = {"END_COB_LOG", "END_COB", "END_COB_NR", "END_COB_COMPL", "BAIRRO_COB", "COD_CIDADE_COB", "CEP_COB"};
    Entrega = {"ENDERECO_LOG_ENT", "ENDERECO_ENT",    "ENDERECO_NR_ENT", "ENDERECO_COMPL_ENT",
               "BAIRRO_ENT",       "COD_CIDADE_ENT", "CEP_ENT"};
    montaTela();
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Cliente",
            .paramRetorno1 = "@RETORNACNPJ_CPF",
            .pesquisa = "TFPesqComplexaCliente",
            .retornos = {"CODIGO_CNPJ_CPF", "TIPO_FJ", "NOME", "ID_CLIENTE_CLASSIFICACAO"}});
    FormCreate();
    // Runs after montaTela because it also calls Comprovantes, which is built there. The answers
    // are kept in members that aplicaDireitos reads; IncluirClick and AlterarClick ask again, so a
    // right granted meanwhile counts from the next insert or change.
    leDireitos();
    // Hands the filling of the procedure's parameters to carregaRegistro, which gets the action
    // code and passes it on as @TIPO.
    Editor().config().carregaProcedimento = [this](const QString& acao) { carregaRegistro(acao); };
}

// The client's record procedure takes the row as one JSON object of its columns.
void TFCadCliente::carregaRegistro(const QString& acao)
{
    CriaTabelasSessao(Stored->connection());
    QJsonObject linha;
    // Each column the query returned goes in under its lower-case name, changed or not. A column
    // added to dbo.cliente therefore joins the object without a change here, and the procedure
    // gets the values as they stand in the row.
    for (int i = 0; i < Qry->fieldCount(); ++i) {
        const korv::db::Field& campo = Qry->field(i);
        linha.insert(campo.name().toLower(), valorJson(campo));
    }
    korv::db::Params& params = Stored->parameters();
    params.byName(QStringLiteral("@TIPO")).value = acao;
    // Added after the columns, and insert replaces an equal key: a column of dbo.cliente named
    // faturamento or comprovantes would be overwritten by these lists.
    linha.insert(QStringLiteral("faturamento"), Faturamento->Companheiros());
    // When Lista gives no value the key is left out altogether, which is not the same as sending
    // an empty list.
    if (const auto comprovantes = Comprovantes->Lista())
        linha.insert(QStringLiteral("comprovantes"), *comprovantes);
    params.byName(QStringLiteral("@LINHA")).value =
        QString::fromUtf8(QJsonDocument(linha).toJson(QJsonDocument::Compact));
    // The output parameter is emptied so that a key returned by an earlier run is not still in it
    // when this one starts.
    params.byName(QStringLiteral("@RETORNACNPJ_CPF")).value = QVariant();
}

// ---- Layout ---------------------------------------------------------------------------------

void TFCadCliente::montaTela()
{
    setObjectName(QStringLiteral("FCadCliente"));
    setWindowTitle(QStringLiteral("Cadastro de Cliente"));
    // All columns are read because carregaRegistro sends what this query returns. A column left
    // out here would be missing from the saved object too, whether or not the screen shows it.
    Qry->setSql(QStringLiteral("select * from dbo.cliente where codigo_cnpj_cpf = :codigo_cnpj_cpf"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CLIENTE"));

    pgCtrlComprovEntrega = new QTabWidget(Painel);
    pgCtrlComprovEntrega->setObjectName(QStringLiteral("pgCtrlComprovEntrega"));
    auto* tsPrinc = new QWidget(pgCtrlComprovEntrega);
    tsPrinc->setObjectName(QStringLiteral("tsPrinc"));
    pgCtrlComprovEntrega->addTab(tsPrinc, QStringLiteral("Informações Cadastrais"));

    auto* colunas = new QHBoxLayout(tsPrinc);
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(montaIdentificacao(tsPrinc));
    esquerda->addWidget(montaEndereco(tsPrinc, QStringLiteral("Endereço"), QStringLiteral("1"), Proprio, true));
    esquerda->addWidget(montaLocalizacao(tsPrinc));
    esquerda->addStretch(1);
    auto* direita = new QTabWidget(tsPrinc);
    direita->setObjectName(QStringLiteral("pgCtrlEnderecos"));
    direita->addTab(montaCobranca(direita), QStringLiteral("Local de Cobrança"));
    direita->addTab(
        montaEndereco(direita, QStringLiteral("Endereço de Entrega"), QStringLiteral("3"), Entrega, false),
        QStringLiteral("Endereço de Entrega"));
    auto* lado = new QVBoxLayout;
    lado->addWidget(direita);
    lado->addWidget(montaGrupos(tsPrinc));
    lado->addWidget(montaAcordoCredito(tsPrinc));
    lado->addStretch(1);
    colunas->addLayout(esquerda, 1);
    colunas->addLayout(lado, 1);

    tsOutros = new QWidget(pgCtrlComprovEntrega);
    tsOutros->setObjectName(QStringLiteral("tsOutros"));
    pgCtrlComprovEntrega->addTab(tsOutros, QStringLiteral("Informações Operacionais"));
    // Creates Comprovantes, Monitoramento and Configuracoes, which HabilitaCampos uses without a
    // null test. It must therefore have run before the first change of state, as must the creation
    // of Faturamento below.
    montaOperacional();
    // The operational and billing tabs start hidden and mostraLinha shows them while there is a
    // row. The index is looked up from the page each time, so another tab placed before it does
    // not break the call.
    pgCtrlComprovEntrega->setTabVisible(pgCtrlComprovEntrega->indexOf(tsOutros), false);
    Faturamento = new TFaturamentoCliente(*this, pgCtrlComprovEntrega);
    pgCtrlComprovEntrega->addTab(Faturamento, QStringLiteral("Informações Financeiras / Cobrança"));
    pgCtrlComprovEntrega->setTabVisible(pgCtrlComprovEntrega->indexOf(Faturamento), false);

    auto* tsAlteracoes = new QWidget(pgCtrlComprovEntrega);
    tsAlteracoes->setObjectName(QStringLiteral("tsAlteracoes"));
    pgCtrlComprovEntrega->addTab(tsAlteracoes, QStringLiteral("Alterações"));
    Qry_Alteracoes = new korv::db::Dataset(
        Qry->connection(), QStringLiteral("select * from dbo.stored_fk_cliente_alteracoes(:codigo_cnpj_cpf)"), this);
    Qry_Alteracoes->setObjectName(QStringLiteral("Qry_Alteracoes"));
    Qry_Alteracoes->setReadOnly(true);
    auto* layoutAlteracoes = new QVBoxLayout(tsAlteracoes);
    Grade_Alteracoes = CriaGradeLista(tsAlteracoes, QStringLiteral("Grade_Alteracoes"), Qry_Alteracoes, {});
    layoutAlteracoes->addWidget(Grade_Alteracoes);
    PopupAlteracoes = new QMenu(this);
    PopupAlteracoes->setObjectName(QStringLiteral("PopupAlteracoes"));
    QAction* exportar = PopupAlteracoes->addAction(QStringLiteral("Exportar"));
    exportar->setObjectName(QStringLiteral("ExportarAlteracoes"));
    connect(exportar, &QAction::triggered, this, [this] { ExecutaAcao(this, [this] { exportaAlteracoes(); }); });
    Grade_Alteracoes->setPopupMenu(PopupAlteracoes);
    // Connected after the tabs are in place: the first tab added to an empty QTabWidget becomes
    // the current one and emits currentChanged, which would run trocaAba while Faturamento does
    // not exist yet.
    connect(pgCtrlComprovEntrega, &QTabWidget::currentChanged, this,
            [this] { ExecutaAcao(this, [this] { trocaAba(); }); });

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pgCtrlComprovEntrega);
    layout->addWidget(montaCheckList(Painel));

    for (Endereco* endereco : {&Proprio, &Cobranca, &Entrega})
        ligaEndereco(*endereco);
    ligaEnderecoProprio();
    ligaCopias();
    // textEdited comes from the keyboard only, not from text set by the program. Showing a row
    // therefore leaves the flag alone, and a typed change asks for a new check when the edit is
    // left. The billing number below works the same way with its own flag.
    connect(Edit("CODIGO_CNPJ_CPF"), &QLineEdit::textEdited, this, [this] { m_chaveConferida = false; });
    AoSair(Edit("CODIGO_CNPJ_CPF"), this, [this] { saiCnpjCpf(); });
    connect(Edit("COD_CNPJ_CPF_COB"), &QLineEdit::textEdited, this, [this] { m_cobrancaConferida = false; });
    // The check comes first, so that CobrancaMudou runs when the row and the name already show its
    // result. CobrancaMudou runs at each leave, also when the check returned early because nothing
    // had been typed.
    AoSair(Edit("COD_CNPJ_CPF_COB"), this, [this] {
        saiCnpjCpfCobranca();
        Faturamento->CobrancaMudou();
    });
    AoClicar(SB_PesqCliCob, this, [this] {
        pesquisaCobranca();
        Faturamento->CobrancaMudou();
    });
}

void TFCadCliente::CBOENClick()
{
    // The click arrives after the box has changed, so this acts when it is turned on and not when
    // it is turned off. The client's key reaches the other screen through the shared
    // RetornoPesquisa1, which has to be set before that screen opens.
    if (!CBOEN->isChecked() || !CBOEN->isEnabled())
        return;
    RetornoPesquisa1 = Qry->fieldByName(QStringLiteral("CODIGO_CNPJ_CPF")).asString();
    AbreFormularioPorNome(QStringLiteral("TFCadOEN"), true);
}

// The operational tab: the settings of the dispatch notes and the client's lists in the group
// that only the "Acordo Comercial" right opens, the contacts below it.
void TFCadCliente::montaOperacional()
{
    gbInfDiv = new QGroupBox(tsOutros);
    gbInfDiv->setObjectName(QStringLiteral("gbInfDiv"));
    pgCtrlOutros = new QTabWidget(gbInfDiv);
    pgCtrlOutros->setObjectName(QStringLiteral("PageControl1"));
    pgCtrlOutros->addTab(montaParametrosND(pgCtrlOutros), QStringLiteral("Configuração / Parametrização de ND's"));
    Comprovantes = new TComprovantesCliente(*this, pgCtrlOutros);
    pgCtrlOutros->addTab(Comprovantes, QStringLiteral("Documentos Exigidos Pelo Cliente"));
    acrescentaSubCadastro<TFCadClienteEmail>(QStringLiteral("tsEmails"), QStringLiteral("E-Mails"));
    acrescentaSubCadastro<TFCadClienteSeguro>(QStringLiteral("tsSeguro"), QStringLiteral("Apólice de Seguro"));
    acrescentaSubCadastro<TFCadClienteConteudo>(QStringLiteral("tsConteudos"), QStringLiteral("Conteúdo && Embalagens"));
    acrescentaSubCadastro<TFCadClienteXFornecedorXParceiro>(QStringLiteral("tsNomesFantasia"),
                                                            QStringLiteral("Nomes de Fantasia"));
    acrescentaSubCadastro<TFCadClienteConfrete>(QStringLiteral("tsTransportadoras"), QStringLiteral("Transportadoras"));
    acrescentaSubCadastro<TFCadPAB>(QStringLiteral("tsPAB"), QStringLiteral("Posto Avançado Bancário"));
    acrescentaSubCadastro<TFCadClienteEspecificacao>(QStringLiteral("tsEspecificacoes"), QStringLiteral("Especificações"));
    Monitoramento = new TMonitoramentoCliente(*this, pgCtrlOutros);
    pgCtrlOutros->addTab(Monitoramento, QStringLiteral("Monitoramento"));
    Configuracoes = new TConfiguracoesCliente(*this, pgCtrlOutros);
    pgCtrlOutros->addTab(Configuracoes, QStringLiteral("Configurações"));
    // Connected once the pages exist, so that building them does not call mostraSubCadastro. The
    // page in front at the start, the ND settings, thus gets no call, and needs none because it
    // holds no sub-form.
    connect(pgCtrlOutros, &QTabWidget::currentChanged, this,
            [this] { ExecutaAcao(this, [this] { mostraSubCadastro(); }); });
    (new QVBoxLayout(gbInfDiv))->addWidget(pgCtrlOutros);
    auto* layout = new QVBoxLayout(tsOutros);
    layout->addWidget(gbInfDiv, 1);
    layout->addWidget(montaContatos(tsOutros));
}

QWidget* TFCadCliente::montaParametrosND(QWidget* pai)
{
    auto* pagina = new QWidget(pai);
    pagina->setObjectName(QStringLiteral("tsConfiguracaoND"));
    auto* observacao = new QGroupBox(QStringLiteral("Observação a ser Impressa na Nota de Despacho"), pagina);
    observacao->setObjectName(QStringLiteral("GB_ObservacaoND"));
    DeclaraCampos({{{.campo = "OBSERVACAO_ND", .rotulo = "", .nome = "DbEdt_ObservacaoND", .colunas = 4}}}, observacao);
    AoSair(Edit(QStringLiteral("OBSERVACAO_ND")), this, [this] { copiaSeVazio(Cobranca.log, Proprio.log); });
    CBOEN = CriaDBCheck(pagina, ds, QStringLiteral("CBOEN"), QStringLiteral("Arquivo de Retorno"), QStringLiteral("OEN"));
    CBOEN->setValues(QStringLiteral("S"), QStringLiteral("N"));
    // clicked, not toggled: it is not emitted when the box is set from the row, so moving from
    // client to client does not open the other screen.
    connect(CBOEN, &QCheckBox::clicked, this, [this] { ExecutaAcao(this, [this] { CBOENClick(); }); });
    auto* layout = new QGridLayout(pagina);
    layout->addWidget(observacao, 0, 0, 1, 2);
    layout->addWidget(montaImportacao(pagina), 1, 0, 2, 1);
    layout->addWidget(montaOutrasEspecificacoes(pagina), 1, 1);
    layout->addWidget(CBOEN, 2, 1);
    layout->setRowStretch(3, 1);
    return pagina;
}

QWidget* TFCadCliente::montaOutrasEspecificacoes(QWidget* pai)
{
    auto* grupo = new QGroupBox(QStringLiteral("Outras Especificações"), pai);
    grupo->setObjectName(QStringLiteral("GB_OutrasEspecificacoes"));
    // These two boxes are plain ones because their state is not the value of a column.
    // ckBloqueiaColeta is the reverse of PERMITE_EMISSAO_COLETA, and ckOperRod stands for a
    // company group number in COD_GRUPOEMPRESA. mostraLinha sets them from the row and GravarClick
    // writes them back; a path that skips either would show or save a stale state.
    ckBloqueiaColeta = new QCheckBox(QStringLiteral("Bloqueia Emissão de Coleta"), grupo);
    ckBloqueiaColeta->setObjectName(QStringLiteral("ckBloqueiaColeta"));
    ckOperRod = new QCheckBox(QStringLiteral("Operação Rodoviária"), grupo);
    ckOperRod->setObjectName(QStringLiteral("ckOperRod"));
    auto marca = [](const char* campo, const char* rotulo, const char* nome) {
        // The captions hold accented letters and go through fromUtf8; column and object names are
        // plain ASCII, for which QLatin1String is enough.
        return LinhaCampos{{.campo = QLatin1String(campo), .rotulo = QString::fromUtf8(rotulo),
                            .tipo = TipoCampo::Marca, .nome = QLatin1String(nome)}};
    };
    DeclaraCampos({{{.campo = "PERMITE_EMISSAO_COLETA", .rotulo = "", .pronto = ckBloqueiaColeta}},
                   {{.campo = "COD_GRUPOEMPRESA", .rotulo = "", .pronto = ckOperRod}},
                   marca("NAO_ENVIA_INFORMATIVO_COLETA", "Não Envia Informativo de Coleta", "ckNaoEnviaInformativoColeta"),
                   marca("PESQ_SERVICO_CONV_EMERGENCIAL", "Pesquisa Serviço Conv. Emergencial",
                         "ckPesqServicoConvEmergencial"),
                   marca("TP_ENVIO_COMPROVANTE_CNPJ_COMPLETO", "Diferenciar Destino ao Enviar Comprovantes ",
                         "ckEnvioComprovanteCnpjCompleto"),
                   marca("TP_EXIGE_COMPROVANTE_ACEITE_MODAL_EXPRESSO", "Comprovante de Aceite para Emergência",
                         "ckComprovanteAceiteEmergencia"),
                   marca("TP_IMPORTA_QTPECAS_NFE", "Importa Quantidade de Peças da NF-e", "ckImportaQtPecasNFe")},
                  grupo);
    return grupo;
}

// Phones and contacts, the mail addresses and the classification: changed in insert and edit
// whatever the user's rights.
QWidget* TFCadCliente::montaContatos(QWidget* pai)
{
    auto* painel = new QWidget(pai);
    painel->setObjectName(QStringLiteral("PnlContatos"));
    // Makes one phone and contact pair: contato("FONE1", "CONTATO1", "1") gives the edits
    // DbEdt_Fone1 and DbEdt_Contato1 on those two columns.
    auto contato = [](const char* fone, const char* pessoa, const char* sufixo) {
        return std::vector<CampoTela>{
            {.campo = QLatin1String(fone), .rotulo = "Telefone", .nome = QStringLiteral("DbEdt_Fone") + QLatin1String(sufixo)},
            {.campo = QLatin1String(pessoa), .rotulo = "Contato",
             .nome = QStringLiteral("DbEdt_Contato") + QLatin1String(sufixo)}};
    };
    auto* classificacao = new QGroupBox(QStringLiteral("Classificação de Clientes"), painel);
    classificacao->setObjectName(QStringLiteral("GB_Classificacao"));
    Edt_Classificacao = new QLineEdit(classificacao);
    Edt_Classificacao->setObjectName(QStringLiteral("Edt_Classificacao"));
    Edt_Classificacao->setReadOnly(true);
    SB_PesqClassificacao = CriaBotaoPesquisa(classificacao, QStringLiteral("SB_PesqClassificacao"),
                                             QStringLiteral("Classificação de Clientes"));
    AoClicar(SB_PesqClassificacao, this, [this] { SB_PesqClassificacaoClick(); });
    auto* codigo = CriaDBEdit(classificacao, ds, QStringLiteral("DbEdt_Classificacao"),
                              QStringLiteral("ID_CLIENTE_CLASSIFICACAO"));
    // The code is bound to the row but cannot be typed: it changes through
    // SB_PesqClassificacaoClick, which also refreshes the description beside it. That description
    // is not bound and would otherwise stay on the former code.
    codigo->setReadOnlyField(true);
    codigo->setMaximumWidth(90);
    auto* linhaClassificacao = new QHBoxLayout(classificacao);
    Edt_Classificacao->setMinimumWidth(320);
    linhaClassificacao->addWidget(codigo);
    linhaClassificacao->addWidget(Edt_Classificacao);
    linhaClassificacao->addWidget(SB_PesqClassificacao);
    linhaClassificacao->addStretch(1);
    // Two pairs share the first line, four fields in all; the third pair shares the next line with
    // the fax.
    std::vector<CampoTela> fones = contato("FONE1", "CONTATO1", "1");
    for (const CampoTela& campo : contato("FONE2", "CONTATO2", "2"))
        fones.push_back(campo);
    std::vector<CampoTela> outros = contato("FONE3", "CONTATO3", "3");
    outros.push_back({.campo = "FAX", .rotulo = "Fax", .nome = "DbEdt_Fax"});
    DeclaraCampos({fones, outros,
                   {{.campo = "EMAIL", .rotulo = "E-Mail", .tipo = TipoCampo::Misto, .nome = "DbEdt_Email", .colunas = 2},
                    {.campo = "EMAIL_CTE", .rotulo = "E-Mail Envio CT-e", .tipo = TipoCampo::Misto,
                     .nome = "DbEdt_EmailCTe", .colunas = 2}},
                   {{.campo = "CLASSIFICACAO", .rotulo = "", .colunas = 4, .pronto = classificacao}}},
                  painel);
    return painel;
}

QWidget* TFCadCliente::montaIdentificacao(QWidget* pai)
{
    auto* grupo = new QWidget(pai);
    grupo->setObjectName(QStringLiteral("PnlIdentificacao"));
    // Filled by mostraVendedorClassificacao from the seller linked to the client. It is read-only
    // and not bound to the row, so nothing typed or saved here changes that link.
    Edt_Vendedor = new QLineEdit(grupo);
    Edt_Vendedor->setObjectName(QStringLiteral("Edt_Vendedor"));
    Edt_Vendedor->setReadOnly(true);
    DeclaraCampos(
        {
            {{.campo = "CODIGO_CNPJ_CPF", .rotulo = "CNPJ/CPF", .obrigatorio = true, .nome = "DbEdt_CnpjCpf",
              .largura = 14},
             {.campo = "NOME", .rotulo = "Razão Social", .obrigatorio = true, .nome = "DbEdt_Nome", .colunas = 3}},
            {{.campo = "INSC_EST", .rotulo = "Insc. Estadual", .nome = "DbEdt_InscEst"},
             {.campo = "INSC_SUFRAMA", .rotulo = "Insc. Suframa", .nome = "DbEdt_InscSuframa"},
             {.campo = "INSC_MUNICIPAL", .rotulo = "Insc. Municipal", .nome = "DbEdt_InscMunicipal"},
             {.campo = "TP_NAO_CONTRIBUINTE", .rotulo = "Não contribuinte", .tipo = TipoCampo::Marca,
              .nome = "DbChk_NaoContribuinte"}},
            {{.campo = "INCENTIVO", .rotulo = "Incentivo", .tipo = TipoCampo::Marca, .nome = "ck_Incentivo"},
             {.campo = "VENDEDOR", .rotulo = "Vendedor", .colunas = 2, .pronto = Edt_Vendedor}},
            {{.campo = "DATACAD", .rotulo = "Data Inclusão", .tipo = TipoCampo::Leitura, .nome = "DbEdt_DataCad"},
             {.campo = "USUARIO", .rotulo = "Usuario Inclusão", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Usuario"},
             {.campo = "DATA_ALTERACAO", .rotulo = "Data Alteração", .tipo = TipoCampo::Leitura,
              .nome = "DbEdt_DataAlteracao"},
             {.campo = "USUA_ALTERACAO", .rotulo = "Usuario Alteração", .tipo = TipoCampo::Leitura,
              .nome = "DbEdt_UsuaAlteracao"}},
        },
        grupo);
    // The validator matches the whole text, so a dot or a dash cannot be typed. The star also
    // accepts an empty text, so both numbers may stay blank.
    const QRegularExpression digitos(QStringLiteral("[0-9]*"));
    for (const char* campo : {"INSC_SUFRAMA", "INSC_MUNICIPAL"})
        Edit(QLatin1String(campo))->setValidator(new QRegularExpressionValidator(digitos, this));
    return grupo;
}

QWidget* TFCadCliente::montaEndereco(QWidget* pai, const QString& titulo, const QString& sufixo,
                                     Endereco& endereco, bool obrigatorio)
{
    auto* grupo = new QGroupBox(titulo, pai);
    grupo->setObjectName(QStringLiteral("GB_Endereco") + sufixo);
    // Made before DeclaraCampos, which takes it as the ready control of the city field. The suffix
    // keeps the names of the three groups apart: 1 for the own address, 2 for billing and 3 for
    // delivery, as in DbEdt_Cep1, DbEdt_Cep2 and DbEdt_Cep3. Other code finds controls by such
    // names, so a new address needs a suffix of its own.
    endereco.Local = new TEstadoCidade(
        grupo, *Qry,
        {.campoCidade = endereco.cidade,
         .sufixo = sufixo,
         .botaoEstado = sufixo == QLatin1String("3") ? QStringLiteral("SB_PesqUF2") : QString(),
         .cidadesDoEstado = true});
    // obrigatorio reaches the street and the city only; number, complement, district and postal
    // code may be blank in each address.
    DeclaraCampos({{{.campo = endereco.log, .rotulo = "Lograd.", .nome = "DbEdt_Log" + sufixo, .largura = 6},
                    {.campo = endereco.rua, .rotulo = "Endereço", .obrigatorio = obrigatorio,
                     .nome = "DbEdt_Endereco" + sufixo, .colunas = 2},
                    {.campo = endereco.numero, .rotulo = "Nr.", .nome = "DbEdt_Nr" + sufixo, .largura = 6}},
                   {{.campo = endereco.complemento, .rotulo = "Complemento", .nome = "DbEdt_Compl" + sufixo},
                    {.campo = endereco.bairro, .rotulo = "Bairro", .nome = "DbEdt_Bairro" + sufixo},
                    {.campo = endereco.cep, .rotulo = "Cep", .nome = "DbEdt_Cep" + sufixo, .largura = 8}},
                   {{.campo = endereco.cidade, .rotulo = "Cidade / UF", .obrigatorio = obrigatorio, .colunas = 3,
                     .pronto = endereco.Local}}},
                  grupo);
    return grupo;
}

QWidget* TFCadCliente::montaCobranca(QWidget* pai)
{
    auto* pagina = new QWidget(pai);
    pagina->setObjectName(QStringLiteral("tsCobranca"));
    auto* parte = new QWidget(pagina);
    // The billing name is not bound to the row: mostraCobranca and the check of the billing number
    // fill it. An empty text here has a meaning, as cobrancaDoProprioCliente takes it to say that
    // there is no billing party, so code that shows a row must bring this edit up to date as well.
    Edt_RazaoCob = new QLineEdit(parte);
    Edt_RazaoCob->setObjectName(QStringLiteral("Edt_RazaoCob"));
    Edt_RazaoCob->setReadOnly(true);
    SB_PesqCliCob = CriaBotaoPesquisa(parte, QStringLiteral("SB_PesqCliCob"), QStringLiteral("Pesquisa de Cliente"));
    auto* nome = new QWidget(parte);
    auto* linhaNome = new QHBoxLayout(nome);
    linhaNome->setContentsMargins(0, 0, 0, 0);
    linhaNome->addWidget(SB_PesqCliCob);
    linhaNome->addWidget(Edt_RazaoCob, 1);
    DeclaraCampos({{{.campo = "COD_CNPJ_CPF_COB", .rotulo = "CNPJ/CPF Cobrança", .nome = "DbEdt_CnpjCpfCob",
                     .largura = 14},
                    {.campo = "RAZAO_COB", .rotulo = "Razão Social", .colunas = 2, .pronto = nome}}},
                  parte);
    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(parte);
    layout->addWidget(montaEndereco(pagina, QStringLiteral("Local de Cobrança"), QStringLiteral("2"), Cobranca, true));
    return pagina;
}

// The client group whose tables price each mode, and the percentage on each. A typed group
// must be registered; the lookup's answer is written even when cancelled (the group empties).
QWidget* TFCadCliente::montaGrupos(QWidget* pai)
{
    auto* grupo = new QGroupBox(QStringLiteral("Grupos de Tarifa"), pai);
    grupo->setObjectName(QStringLiteral("GB_Grupos"));
    auto par = [](const char* sigla, const char* perc, const char* rotulo, bool obrigatorio) {
        return LinhaCampos{{.campo = QLatin1String(sigla),
                            .rotulo = QString::fromUtf8(rotulo),
                            .obrigatorio = obrigatorio,
                            .largura = 3,
                            .pesquisa = kPesquisaGrupo},
                           {.campo = QLatin1String(perc), .rotulo = "%", .tipo = TipoCampo::Numero, .largura = 8}};
    };
    // Two modes a line: the page keeps to the height of a 1280x1024 display.
    const auto linha = [](LinhaCampos primeiro, const LinhaCampos& segundo) {
        // par gives two fields, so a line has four: group and percentage of one mode, then the
        // same of the other. The first list comes by value and is grown; the second is only read.
        primeiro.insert(primeiro.end(), segundo.begin(), segundo.end());
        return primeiro;
    };
    DeclaraCampos({linha(par("SIG_GRUPOGENERALIDADE", "PERC_GENERALIDADE", "Generalidade", true),
                         par("SIG_GRUPOAEREA", "PERC_AEREA", "Aérea", true)),
                   linha(par("SIG_GRUPORODOVIARIO", "PERC_RODOVIARIA", "Rodoviária", true),
                         par("SIG_GRUPOCORREIO", "PERC_CORREIO", "Fracionada", true)),
                   linha(par("SIG_GRUPOEXPRESSA", "PERC_EXPRESSA", "Expressa", true),
                         par("SIG_GRUPOALTERNATIVA", "PERC_ALTERNATIVA", "Alternativa", false))},
                  grupo);
    auto* dica = new QLabel(QStringLiteral("Grupo \"000\": desabilita a tabela de tarifa na emissão da ND."), grupo);
    dica->setObjectName(QStringLiteral("lblDicaGrupo"));
    // The grid layout is the one DeclaraCampos gave the group box, so this has to follow it. The
    // hint takes the first row after the fields and, with a span of -1, reaches the right edge.
    auto* grade = qobject_cast<QGridLayout*>(grupo->layout());
    grade->addWidget(dica, grade->rowCount(), 0, 1, -1);
    // Each edit gets its own handler with its column name captured by value, since the handlers
    // outlive the loop.
    for (const QString& campo : kGrupos)
        AoSair(Edit(campo), this, [this, campo] { saiGrupo(campo); });
    return grupo;
}

korv::ui::DBRadioGroup* TFCadCliente::radio(QWidget* pai, const QString& nome, const QString& titulo,
                                             const QString& campo, const QStringList& legendas,
                                             const QStringList& valores)
{
    auto* grupo = new korv::ui::DBRadioGroup(titulo, pai);
    grupo->setObjectName(nome);
    // Captions and values are paired by position, so both lists need the same length and order.
    // The credit group, for example, pairs Sim with P and Não with N, while the agreement pairs
    // Sim with S.
    grupo->setItems(legendas, valores);
    grupo->bind(ds, campo);
    return grupo;
}

// The commercial agreement and the credit standing, each guarded by its named right.
QWidget* TFCadCliente::montaAcordoCredito(QWidget* pai)
{
    auto* grupo = new QGroupBox(QStringLiteral("Acordo Comercial / Crédito"), pai);
    grupo->setObjectName(QStringLiteral("GB_AcordoCredito"));
    const QStringList simNao{QStringLiteral("Sim"), QStringLiteral("Não")};
    RG_AcordoComercial = radio(grupo, QStringLiteral("RG_AcordoComercial"), QStringLiteral("Ac.Com."),
                               QStringLiteral("ACORDO_COMERCIAL"), simNao, {QStringLiteral("S"), QStringLiteral("N")});
    auto* fob = radio(grupo, QStringLiteral("RG_FobDirigido"), QStringLiteral("FOB Dirig."),
                      QStringLiteral("FOB_DIRIGIDO"), simNao, {QStringLiteral("S"), QStringLiteral("N")});
    RG_Credito = radio(grupo, QStringLiteral("RG_Credito"), QStringLiteral("Crédito"),
                       QStringLiteral("SITUACAO_CREDITO"), simNao, {QStringLiteral("P"), QStringLiteral("N")});
    DeclaraCampos({{{.campo = "ACORDO_COMERCIAL", .rotulo = "", .pronto = RG_AcordoComercial},
                    {.campo = "FOB_DIRIGIDO", .rotulo = "", .pronto = fob},
                    {.campo = "TARIFA_REMETENTE", .rotulo = "Utilizar Apenas Como Pagador o Remetente",
                     .tipo = TipoCampo::Marca, .nome = "ckTarifaRemetente", .colunas = 2, .marcado = "S",
                     .desmarcado = "N"}},
                   {{.campo = "SITUACAO_CREDITO", .rotulo = "", .pronto = RG_Credito},
                    {.campo = "DATA_CREDITO", .rotulo = "Data", .tipo = TipoCampo::Data, .nome = "DbEdt_DataCredito"},
                    {.campo = "AUTORIZADO_CREDITO", .rotulo = "Autorizado por", .nome = "DbEdt_AutorizadoCredito"},
                    {.campo = "MOTIVO_CREDITO", .rotulo = "Motivo Autorização / Cancelamento",
                     .nome = "DbEdt_MotivoCredito"}}},
                  grupo);
    // A change of the credit standing (even to the same answer) is dated now and must be
    // authorised again in writing.
    connect(RG_Credito, &korv::ui::DBRadioGroup::itemClicked, this, [this] {
        if (!editando())
            return;
        Qry->fieldByName(QStringLiteral("DATA_CREDITO")).setAsDateTime(QDateTime::currentDateTime());
        Qry->fieldByName(QStringLiteral("AUTORIZADO_CREDITO")).clear();
        Qry->fieldByName(QStringLiteral("MOTIVO_CREDITO")).clear();
    });
    // i is the position of the button, and 0 is Sim because simNao lists it first. Changing the
    // order of that list would turn the answer round.
    connect(RG_AcordoComercial, &korv::ui::DBRadioGroup::itemClicked, this,
            [this](int i) { ExecutaAcao(this, [this, i] { acordoClicado(i == 0); }); });
    return grupo;
}

// The tariff and surcharge models that dispatch notes imported for the client are priced with.
QWidget* TFCadCliente::montaImportacao(QWidget* pai)
{
    auto* grupo = new QGroupBox(QStringLiteral("Importação de ND´s"), pai);
    grupo->setObjectName(QStringLiteral("GB_ImportacaoND"));
    RG_TipoTabela = radio(grupo, QStringLiteral("RG_TipoTabela"), QStringLiteral("Tipo de Tarifa"),
                          QStringLiteral("IMP_TIPO_TABELA"),
                          {QStringLiteral("AÉREO"), QStringLiteral("RODOVIÁRIA"), QStringLiteral("CORREIO"),
                           QStringLiteral("EXPRESSA")},
                          {QStringLiteral("A"), QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("E")});
    // The two model codes are read-only and come from the search buttons below, which read the
    // mode chosen here to decide what to search. Changing the mode does not by itself change a
    // model already chosen.
    DeclaraCampos({{{.campo = "IMP_TIPO_TABELA", .rotulo = "", .pronto = RG_TipoTabela}},
                   {{.campo = "IMP_TAR_MODELO", .rotulo = "Tarifa", .tipo = TipoCampo::Leitura,
                     .nome = "DbEdt_ImpTarModelo", .largura = 6},
                    {.campo = "IMP_GEN_MODELO", .rotulo = "Generalidade", .tipo = TipoCampo::Leitura,
                     .nome = "DbEdt_ImpGenModelo", .largura = 6}}},
                  grupo);
    auto* edi = new QGroupBox(QStringLiteral("Opções de EDI"), grupo);
    edi->setObjectName(QStringLiteral("GB_OpcoesEDI"));
    DeclaraCampos({{{.campo = "EDI_IMPORTA_KG", .rotulo = "Importar Peso", .tipo = TipoCampo::Marca, .nome = "ckEdiImportaKg"},
                    {.campo = "IMP_CALC_ND", .rotulo = "Importar Frete", .tipo = TipoCampo::Marca, .nome = "ckImpCalcND"}}},
                  edi);
    auto* agrupa = new QGroupBox(QStringLiteral("Não agrupa NF"), grupo);
    agrupa->setObjectName(QStringLiteral("GB_NaoAgrupaNF"));
    DeclaraCampos({{{.campo = "IMP_AGRUPA_NF", .rotulo = "Remetente", .tipo = TipoCampo::Marca, .nome = "ckAgrupaNF"},
                    {.campo = "IMP_AGRUPA_NF_DESTINO", .rotulo = "Destinatário", .tipo = TipoCampo::Marca,
                     .nome = "ckAgrupaNFDestino"},
                    {.campo = "IMP_AGRUPA_NF_TERCEIRO", .rotulo = "Pagador", .tipo = TipoCampo::Marca,
                     .nome = "ckAgrupaNFTerceiro"},
                    {.campo = "IMP_AGRUPA_NF_SERIE", .rotulo = "Série", .tipo = TipoCampo::Marca, .nome = "ckAgrupaNFSerie"}}},
                  agrupa);
    auto* serie = new QGroupBox(QStringLiteral("Série Padrão NF"), grupo);
    serie->setObjectName(QStringLiteral("GB_SeriePadraoNF"));
    DeclaraCampos({{{.campo = "SERIE_NF", .rotulo = "", .nome = "DbEdt_SerieNF", .largura = 3}}}, serie);
    SB_PesqTarifaImp =
        CriaBotaoPesquisa(grupo, QStringLiteral("SB_PesqTarifaImp"), QStringLiteral("Pesquisa de Tarifa"));
    SB_PesqGeneralidadeImp = CriaBotaoPesquisa(grupo, QStringLiteral("SB_PesqGeneralidadeImp"),
                                               QStringLiteral("Pesquisa de Generalidade"));
    auto* grade = qobject_cast<QGridLayout*>(grupo->layout());
    // Read once, before anything is added, because the calls below raise it themselves. The
    // offsets 1 to 3 count from this first free row.
    const int linha = grade->rowCount();
    grade->addWidget(SB_PesqTarifaImp, linha, 0);
    grade->addWidget(SB_PesqGeneralidadeImp, linha, 1);
    grade->addWidget(edi, linha + 1, 0, 1, -1);
    grade->addWidget(agrupa, linha + 2, 0, 1, -1);
    grade->addWidget(serie, linha + 3, 0, 1, 1);
    auto* diversos = CriaDBCheck(grupo, ds, QStringLiteral("ckImprimeDoctoDiversoND"),
                                 QStringLiteral("Imprime Documento Diversos ND"), QStringLiteral("IMPRIME_DOCTO_DIVERSO_ND"));
    grade->addWidget(diversos, linha + 3, 1, 1, -1);
    AoClicar(SB_PesqTarifaImp, this, [this] { pesquisaTarifaImportacao(); });
    AoClicar(SB_PesqGeneralidadeImp, this, [this] { pesquisaGeneralidadeImportacao(); });
    return grupo;
}

QWidget* TFCadCliente::montaLocalizacao(QWidget* pai)
{
    auto* grupo = new QGroupBox(QStringLiteral("Localização"), pai);
    grupo->setObjectName(QStringLiteral("GB_Localizacao"));
    RB_Capital = new QRadioButton(QStringLiteral("Capital"), grupo);
    RB_Capital->setObjectName(QStringLiteral("RB_Capital"));
    RB_Interior = new QRadioButton(QStringLiteral("Interior"), grupo);
    RB_Interior->setObjectName(QStringLiteral("RB_Interior"));
    auto* layout = new QHBoxLayout(grupo);
    layout->addWidget(RB_Capital);
    layout->addWidget(RB_Interior);
    // clicked answers the user only, so the setChecked calls in mostraLocalizacao write nothing
    // into the row. Both buttons share one handler that looks at Interior alone: checked gives I,
    // otherwise C.
    for (QRadioButton* radio : {RB_Capital, RB_Interior})
        connect(radio, &QRadioButton::clicked, this, [this] {
            if (editando())
                Qry->fieldByName(QStringLiteral("LOCALIZACAO"))
                    .setAsString(RB_Interior->isChecked() ? QStringLiteral("I") : QStringLiteral("C"));
        });
    return grupo;
}

void TFCadCliente::ligaEndereco(Endereco& endereco)
{
    // The pointer leads to the member Proprio, Cobranca or Entrega, which lives as long as the
    // screen does, so the handler can use it long after this call has returned. A copy of the
    // struct would also defeat saiCep, which tells the three apart by their address in memory.
    Endereco* e = &endereco;
    AoSair(Edit(e->cep), this, [this, e] { saiCep(*e); });
}

// The own state and city, chosen or typed, go into the billing address as well: a state left
// while a new client is typed fills a billing state not typed yet; the lookups fill it always.
void TFCadCliente::ligaEnderecoProprio()
{
    connect(Proprio.Local, &TEstadoCidade::estadoConferido, this, [this](const QString& uf) {
        if (Acao() == QLatin1String("I") && Cobranca.Local->Estado().isEmpty())
            Cobranca.Local->Edt_Estado->setText(uf);
    });
    // Here only the text of the billing state is set; the city handler below goes through Preenche
    // instead, with code, name and state together, so that the three agree.
    connect(Proprio.Local, &TEstadoCidade::estadoEscolhido, this,
            [this](const QString& uf) { Cobranca.Local->Edt_Estado->setText(uf); });
    connect(Proprio.Local, &TEstadoCidade::cidadeEscolhida, this,
            [this](int codigo, const QString& nome, const QString& uf) { Cobranca.Local->Preenche(codigo, nome, uf); });
}

// Leaving a field of the own address fills the same billing field while that one is blank.
void TFCadCliente::ligaCopias()
{
    // Postal code, city and state are not in this list: saiCep carries the first on,
    // ligaEnderecoProprio the other two.
    const std::pair<const char*, const char*> copias[] = {{"ENDERECO_LOG", "END_COB_LOG"},
                                                          {"ENDERECO_NR", "END_COB_NR"},
                                                          {"ENDERECO_COMPL", "END_COB_COMPL"},
                                                          {"ENDERECO", "END_COB"},
                                                          {"BAIRRO", "BAIRRO_COB"}};
    for (const auto& [origem, destino] : copias) {
        const QString de = QLatin1String(origem);
        const QString para = QLatin1String(destino);
        AoSair(Edit(de), this, [this, de, para] { copiaSeVazio(para, de); });
    }
}

// ---- State ----------------------------------------------------------------------------------

bool TFCadCliente::editando() const
{
    return EmEdicao(*Qry);
}

void TFCadCliente::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // The check list is there in every state.
    BtnCheckList->setEnabled(true);
    Edit("CODIGO_CNPJ_CPF")->setEnabled(habilitado && Acao() == QLatin1String("I"));
    Edt_RazaoCob->setEnabled(false);
    // Has to come after the base call: it closes again the fields that need a right the user does
    // not have. The parts below get habilitado because they switch controls of their own.
    aplicaDireitos();
    Faturamento->Habilita(habilitado);
    Comprovantes->Habilita(habilitado);
    SB_PesqClassificacao->setEnabled(habilitado);
    // tela is null until its page has been visited, hence the test.
    for (const SubCadastro& sub : SubCadastros)
        if (sub.tela)
            sub.tela->setEnabled(habilitado);
    Monitoramento->Habilita(habilitado);
    Configuracoes->Habilita(habilitado);
}

// The named rights "Acordo Comercial" and "Credito": the user's level-4 entry under
// Cadastro > Cliente that allows Incluir.
bool TFCadCliente::temDireito(const QString& nome)
{
    // HabilitaBotoesNivel4 answers by enabling buttons, so a widget that is never shown takes the
    // place of the Incluir button and its state is read back as the answer. It starts disabled, so
    // that the right counts as refused unless the call enables it. The name must match the level-4
    // entry letter for letter, "Credito" without an accent.
    QWidget marcador;
    marcador.setEnabled(false);
    BotoesTela botoes;
    botoes.incluir = &marcador;
    HabilitaBotoesNivel4(Qry, ds, UsuarioLogadoCurto, nome, QStringLiteral("Cliente"), QStringLiteral("Cadastro"),
                         botoes);
    return marcador.isEnabled();
}

void TFCadCliente::leDireitos()
{
    m_direitoAcordo = temDireito(QStringLiteral("Acordo Comercial"));
    m_direitoCredito = temDireito(QStringLiteral("Credito"));
    Comprovantes->LeDireito();
}

// While a client is typed (a new one too) the agreement and its groups change only with the
// "Acordo Comercial" right (the groups only under an agreement), the credit standing and the
// acceptance of agreed values only with the "Credito" right.
void TFCadCliente::aplicaDireitos()
{
    // The conditions build on each other: acordo needs the edit state and the right, grupos also
    // needs the agreement at S. With the right and ACORDO_COMERCIAL at N, the answer itself and
    // the percentages are open while the groups and the import models are closed. The row is read
    // at the moment of the call, so each change of the agreement needs a new call.
    const bool emEdicao = editando();
    const bool acordo = emEdicao && m_direitoAcordo;
    const bool grupos = acordo && CampoAtual(*Qry, QStringLiteral("ACORDO_COMERCIAL")) == QLatin1String("S");
    auto habilita = [this](const QString& campo, bool habilitado) {
        Controle(campo)->setEnabled(habilitado);
        // Not each field has a caption or a search button, so both are tested. The control is not,
        // so a name passed here must be a declared field. The button is found by its object name,
        // SB_Pesq_ followed by the column.
        if (QLabel* rotulo = Rotulo(campo))
            rotulo->setEnabled(habilitado);
        if (QAbstractButton* botao = findChild<QAbstractButton*>(QStringLiteral("SB_Pesq_") + campo))
            botao->setEnabled(habilitado);
    };
    habilita(QStringLiteral("ACORDO_COMERCIAL"), acordo);
    for (const char* campo :
         {"PERC_GENERALIDADE", "PERC_AEREA", "PERC_RODOVIARIA", "PERC_CORREIO", "PERC_EXPRESSA", "PERC_ALTERNATIVA"})
        habilita(QLatin1String(campo), acordo);
    for (const QString& campo : kGrupos)
        habilita(campo, grupos);
    habilita(QStringLiteral("IMP_TIPO_TABELA"), grupos);
    SB_PesqTarifaImp->setEnabled(grupos);
    SB_PesqGeneralidadeImp->setEnabled(grupos);
    for (const char* campo :
         {"SITUACAO_CREDITO", "DATA_CREDITO", "AUTORIZADO_CREDITO", "MOTIVO_CREDITO", "ACEITA_VALOR_ACORDADO"})
        habilita(QLatin1String(campo), emEdicao && m_direitoCredito);
    // A hidden box keeps its state and GravarClick still writes it. A user without the right
    // therefore saves the value that mostraLinha loaded, and the column stays as it was.
    ckBloqueiaColeta->setVisible(m_direitoCredito);
    ckBloqueiaColeta->setEnabled(emEdicao && m_direitoCredito);
    // Browsed or typed, new or not: the inner pages cannot even be switched without the right.
    gbInfDiv->setEnabled(m_direitoAcordo);
}

// "Não" puts the five groups of the modes and surcharges back on the standard group; "Sim"
// empties them, to be chosen (the save asks for all five). The alternative group stays.
void TFCadCliente::acordoClicado(bool comAcordo)
{
    if (!editando())
        return;
    // The button is answered before its group writes the field.
    GravaRetorno(*Qry, QStringLiteral("ACORDO_COMERCIAL"), comAcordo ? QStringLiteral("S") : QStringLiteral("N"));
    for (const QString& campo : kGrupos)
        if (campo != QLatin1String("SIG_GRUPOALTERNATIVA"))
            GravaRetorno(*Qry, campo, comAcordo ? QString() : QStringLiteral("PAD"));
    // Last, because it reads ACORDO_COMERCIAL from the row: after Sim the group fields open, after
    // Não they close.
    aplicaDireitos();
}

// A typed client group must be registered; otherwise it is emptied and typed again.
void TFCadCliente::saiGrupo(const QString& campo)
{
    // A blank group passes here, since the save asks for the required ones. This keeps the user
    // free to leave the field and choose later.
    const QString sigla = CampoAtual(*Qry, campo).trimmed();
    if (!editando() || sigla.isEmpty())
        return;
    // The text is compared in upper case, so pad finds PAD. Only the comparison is converted;
    // nothing is written back to the row here.
    if (ConsultaValor(QStringLiteral("select exists (select 1 from dbo.grupocliente where sigla = upper(:s))"), {sigla})
            .toBool())
        return;
    MensagemSistema(this, QStringLiteral("Sigla do Grupo Cliente não Existe."), MB_ICONINFORMATION);
    Qry->fieldByName(campo).clear();
    Edit(campo)->setFocus();
}

// The group of the mode chosen for imported notes, as a tariff-model lookup reads it.
QString TFCadCliente::grupoImportacao(const QString& tipo) const
{
    // R, for example, leads to the column SIG_GRUPORODOVIARIO. A mode outside the four would give
    // an empty column name, so pesquisaTarifaImportacao checks the mode before it calls this.
    static const QHash<QString, QString> grupos{{QStringLiteral("A"), QStringLiteral("SIG_GRUPOAEREA")},
                                                {QStringLiteral("R"), QStringLiteral("SIG_GRUPORODOVIARIO")},
                                                {QStringLiteral("C"), QStringLiteral("SIG_GRUPOCORREIO")},
                                                {QStringLiteral("E"), QStringLiteral("SIG_GRUPOEXPRESSA")}};
    // The result is put between quotes in a search condition, where a quote inside it would end
    // the text early. At most three characters are taken and quotes are dropped, so A'B becomes
    // AB.
    return CampoAtual(*Qry, grupos.value(tipo)).left(3).remove(QLatin1Char('\''));
}

void TFCadCliente::pesquisaTarifaImportacao()
{
    if (!editando())
        return;
    const QString tipo = CampoAtual(*Qry, QStringLiteral("IMP_TIPO_TABELA"));
    static const QHash<QString, QString> pesquisas{{QStringLiteral("A"), QStringLiteral("TFPesqSimplesTarifaAerea")},
                                                   {QStringLiteral("R"), QStringLiteral("TFPesqSimplesTarifaRodoviaria")},
                                                   {QStringLiteral("C"), QStringLiteral("TFPesqSimplesTarifaCorreio")},
                                                   {QStringLiteral("E"), QStringLiteral("TFPesqSimplesTarifaExpressa")}};
    // Without one of the four modes there is nothing to search. The user is told, the mode is set
    // to A as a proposal and gets the focus; the search does not go on by itself, so the button
    // has to be pressed again.
    if (!pesquisas.contains(tipo)) {
        MensagemTitulo(this, QStringLiteral("Informe o tipo de Tarifa para importação."), QStringLiteral("Informe"),
                       MB_ICONINFORMATION);
        GravaRetorno(*Qry, QStringLiteral("IMP_TIPO_TABELA"), QStringLiteral("A"));
        RG_TipoTabela->setFocus();
        return;
    }
    // CondicaoPesquisa is shared with the lookup screens. It is set just before the search and
    // cleared right after it, so that the next lookup opened from anywhere does not inherit this
    // filter. With mode A and group PAD it holds 'PAD', quotes included.
    CondicaoPesquisa = QStringLiteral("'") + grupoImportacao(tipo) + QStringLiteral("'");
    const QString modelo = AbrePesquisa(pesquisas.value(tipo));
    CondicaoPesquisa.clear();
    // Written whatever the answer is, so an empty answer clears the model chosen before.
    GravaRetorno(*Qry, QStringLiteral("IMP_TAR_MODELO"), modelo);
}

// The surcharge sets of the client's surcharge group, of the mode chosen when one is.
void TFCadCliente::pesquisaGeneralidadeImportacao()
{
    if (!editando())
        return;
    CondicaoPesquisa = QStringLiteral("'") +
                       CampoAtual(*Qry, QStringLiteral("SIG_GRUPOGENERALIDADE")).left(3).remove(QLatin1Char('\'')) +
                       QStringLiteral("'");
    const QString tipo = CampoAtual(*Qry, QStringLiteral("IMP_TIPO_TABELA"));
    // With group PAD and mode R the condition reads 'PAD' AND TIPO_TARIFA = 'R'. Without a mode it
    // stays 'PAD' alone and does not limit the mode. Unlike the tariff search, this one does not
    // insist on a mode.
    if (!tipo.isEmpty())
        CondicaoPesquisa += QStringLiteral(" AND TIPO_TARIFA = '") + tipo.left(1) + QStringLiteral("'");
    const QString modelo = AbrePesquisa(QStringLiteral("TFPesqSimplesGeneralidade"));
    CondicaoPesquisa.clear();
    GravaRetorno(*Qry, QStringLiteral("IMP_GEN_MODELO"), modelo);
}

// The name of the billing party, when the row names one.
void TFCadCliente::mostraCobranca()
{
    // The row keeps only the tax id of the billing party, so the name is looked up in the client
    // table each time. Without an id the edit is emptied and no query is made.
    const QString cnpj = CampoAtual(*Qry, QStringLiteral("COD_CNPJ_CPF_COB"));
    Edt_RazaoCob->setText(
        cnpj.isEmpty()
            ? QString()
            : korv::db::valueToString(ConsultaValor(
                  QStringLiteral("select nome from dbo.cliente where codigo_cnpj_cpf = :c"), {cnpj})));
}

void TFCadCliente::mostraLocalizacao()
{
    const QString localizacao = CampoAtual(*Qry, QStringLiteral("LOCALIZACAO"));
    // Qt does not let the checked button of an exclusive pair be unchecked by itself. The pair is
    // made independent for a moment so that neither is checked when there is no row, or when the
    // column holds neither C nor I.
    RB_Capital->setAutoExclusive(false);
    RB_Interior->setAutoExclusive(false);
    RB_Capital->setChecked(localizacao == QLatin1String("C"));
    RB_Interior->setChecked(localizacao == QLatin1String("I"));
    RB_Capital->setAutoExclusive(true);
    RB_Interior->setAutoExclusive(true);
}

// The check list of the billing party, shown while a client is open.
QWidget* TFCadCliente::montaCheckList(QWidget* pai)
{
    PnAttach = new QWidget(pai);
    PnAttach->setObjectName(QStringLiteral("PnAttach"));
    auto* fila = new QHBoxLayout(PnAttach);
    fila->setContentsMargins(0, 0, 0, 0);
    BtnCheckList = new QPushButton(QStringLiteral("Ver Check List"), PnAttach);
    BtnCheckList->setObjectName(QStringLiteral("BtnCheckList"));
    AoClicar(BtnCheckList, this, [this] { AbreCheckListClick(); });
    fila->addStretch(1);
    fila->addWidget(BtnCheckList);
    // Hidden until mostraLinha finds a row.
    PnAttach->setVisible(false);
    return PnAttach;
}

// The billing party's check list ("Informe o CNPJ do Pagador!" without one).
void TFCadCliente::AbreCheckListClick()
{
    AbreCheckList(CampoAtual(*Qry, QStringLiteral("COD_CNPJ_CPF_COB")).trimmed());
}

// What the screen shows beside the row's own fields, after another row (or none) is shown.
void TFCadCliente::mostraLinha()
{
    mostraCobranca();
    mostraLocalizacao();
    mostraVendedorClassificacao();
    // A search that found nothing leaves no row to read.
    const bool comLinha = Qry->isActive() && !Qry->isEmpty();
    // comLinha comes first, so without a row neither the field nor the database is read. An empty
    // company group counts as not being a road operation; otherwise the database function decides,
    // so groups other than the one written by this screen may be shown as checked too.
    ckOperRod->setChecked(comLinha && !CampoVazio(*Qry, QStringLiteral("COD_GRUPOEMPRESA")) &&
                          ConsultaValor(QStringLiteral("select dbo.grupooperacaorodoviaria(:g)"),
                                        {Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger()})
                              .toBool());
    // The box is the reverse of the column and takes null as blocked: true gives unchecked, false
    // gives checked, null gives checked. Without a row it is unchecked.
    ckBloqueiaColeta->setChecked(comLinha && !(!CampoVazio(*Qry, QStringLiteral("PERMITE_EMISSAO_COLETA")) &&
                                               Qry->fieldByName(QStringLiteral("PERMITE_EMISSAO_COLETA")).asBoolean()));
    mostraPaginaOperacional();
    PnAttach->setVisible(comLinha);
    // Without a row these two tabs go away, while the registration data and the history stay. A
    // new client counts as a row, so both appear during an insert.
    pgCtrlComprovEntrega->setTabVisible(pgCtrlComprovEntrega->indexOf(tsOutros), comLinha);
    pgCtrlComprovEntrega->setTabVisible(pgCtrlComprovEntrega->indexOf(Faturamento), comLinha);
    Faturamento->Mostra();
    Comprovantes->Mostra();
    abreAlteracoes();
}

// The client's seller (the first one linked to it) and the description of its classification.
void TFCadCliente::mostraVendedorClassificacao()
{
    const QString chave = CampoAtual(*Qry, QStringLiteral("CODIGO_CNPJ_CPF"));
    const QString classificacao = CampoAtual(*Qry, QStringLiteral("ID_CLIENTE_CLASSIFICACAO"));
    // Of several sellers linked to the client the one with the lowest code is shown, which keeps
    // the answer the same from one reading to the next.
    Edt_Vendedor->setText(chave.isEmpty() ? QString()
                                          : korv::db::valueToString(ConsultaValor(
                                                QStringLiteral("select v.nome from dbo.vendedor v "
                                                               "join dbo.vendedor_cliente vc on vc.cod_vendedor = v.codigo "
                                                               "where vc.cod_cnpj_cpf = :c order by v.codigo limit 1"),
                                                {chave})));
    Edt_Classificacao->setText(
        classificacao.isEmpty()
            ? QString()
            : korv::db::valueToString(ConsultaValor(QStringLiteral("select ds_classificacao from "
                                                                   "dbo.cliente_classificacao "
                                                                   "where id_cliente_classificacao = :id"),
                                                    {classificacao.toInt()})));
}

// A client checked "Operação Rodoviária" belongs to the road-operation company group 103, any
// other to group 1.
void TFCadCliente::grupoOperacaoRodoviaria()
{
    Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setAsInteger(ckOperRod->isChecked() ? kGrupoOperacaoRodoviaria
                                                                                              : 1);
}

// The history grid's own "Exportar": its rows into a workbook.
void TFCadCliente::exportaAlteracoes()
{
    // An empty answer from ExportaGrid is taken to mean that there was nothing to export.
    if (ExportaGrid(Grade_Alteracoes, true).isEmpty())
        MensagemSistema(this, QStringLiteral("Não há registros para exportar. Por favor efetue a consulta!"));
}

void TFCadCliente::FormShow()
{
    TFCadModel::FormShow();
    // Set again after the base FormShow, so that the grid ends up with this menu whatever the base
    // has done with it.
    Grade_Alteracoes->setPopupMenu(PopupAlteracoes);
}

// The billing tab opens only for a client with a billing party (or a new one); the history is
// read when its own tab is shown.
void TFCadCliente::trocaAba()
{
    // Going back to the first tab emits currentChanged, so trocaAba runs a second time inside this
    // call, now with the first tab in front. That inner run does the work of abreAlteracoes, which
    // is why this one simply returns.
    if (pgCtrlComprovEntrega->currentWidget() == Faturamento && !Faturamento->PodeEntrar()) {
        pgCtrlComprovEntrega->setCurrentIndex(0);
        return;
    }
    abreAlteracoes();
}

template <class T>
void TFCadCliente::acrescentaSubCadastro(const QString& nome, const QString& titulo)
{
    // Registers the page and two functions, but no form. The type T lives on inside those
    // functions only, so SubCadastros can keep forms of different classes side by side as
    // TFCadModel pointers.
    SubCadastro sub;
    sub.pagina = CriaAba(pgCtrlOutros, nome, titulo);
    (new QVBoxLayout(sub.pagina))->setContentsMargins(0, 0, 0, 0);
    // The cast holds because tela is filled by the cria function of the same entry, which makes a
    // T. Mixing the functions of two entries would break that.
    sub.carrega = [](TFCadModel* tela, const QString& cnpj) { static_cast<T*>(tela)->CarregaCliente(cnpj); };
    // Chosen at compile time: a class whose constructor takes the tax id gets it there, any other
    // is built first and then loaded through CarregaCliente. Either way cria returns a form
    // already on the client, so its caller must not need a separate load. The second branch copies
    // carrega into the function, because sub is moved into the list and gone when this call ends.
    if constexpr (std::is_constructible_v<T, QWidget*, const QString&>)
        sub.cria = [this](const QString& cnpj) { return static_cast<TFCadModel*>(new T(this, cnpj)); };
    else
        sub.cria = [this, carrega = sub.carrega](const QString& cnpj) {
            TFCadModel* tela = new T(this);
            carrega(tela, cnpj);
            return tela;
        };
    SubCadastros.push_back(std::move(sub));
}

// The monitoring and configuration lists are read while their page is in front.
void TFCadCliente::mostraPaginaOperacional()
{
    if (pgCtrlOutros->currentWidget() == Monitoramento)
        Monitoramento->Mostra();
    else if (pgCtrlOutros->currentWidget() == Configuracoes)
        Configuracoes->Mostra();
}

TFCadModel* TFCadCliente::SubCadastroDaPagina(const QString& nomePagina) const
{
    // Null has two meanings for the caller: there is no such page, or the page exists and has not
    // been visited yet.
    for (const SubCadastro& sub : SubCadastros)
        if (sub.pagina->objectName() == nomePagina)
            return sub.tela;
    return nullptr;
}

// A page of a client list shows its sub-form, made at the first visit, for the client shown;
// the operational tab stays in front.
void TFCadCliente::mostraSubCadastro()
{
    mostraPaginaOperacional();
    const QString cnpj = CampoAtual(*Qry, QStringLiteral("CODIGO_CNPJ_CPF"));
    for (SubCadastro& sub : SubCadastros) {
        if (sub.pagina != pgCtrlOutros->currentWidget())
            continue;
        if (!sub.tela) {
            // The form is made with this screen as its parent and then moved into the page, which
            // owns it from there on. Clearing the window flags turns it into a plain child widget.
            // setParent and setWindowFlags both hide a widget in Qt, so show has to come last.
            sub.tela = sub.cria(cnpj);
            sub.tela->setParent(sub.pagina);
            sub.tela->setWindowFlags(Qt::Widget);
            sub.pagina->layout()->addWidget(sub.tela);
            EscondeSair(sub.tela);
            sub.tela->show();
        } else {
            // A form that exists is loaded again at each visit, because another client may have
            // been opened since the last one.
            sub.carrega(sub.tela, cnpj);
        }
    }
    pgCtrlComprovEntrega->setCurrentWidget(tsOutros);
}

void TFCadCliente::SB_PesqClassificacaoClick()
{
    // The shared register is emptied first, so that an answer left by an earlier lookup is not
    // taken for a choice when the screen is closed without one.
    RetornoPesquisa4.clear();
    TFCadClienteClassificacao* classificacao = nullptr;
    {
        // ampulheta lives in this inner block only and is gone before the screen is shown; it
        // spans the creation and the first load. A row without a classification reads as 0 and
        // opens the screen with nothing loaded.
        korv::ui::BusyCursor ampulheta;
        classificacao = new TFCadClienteClassificacao(this);
        const int atual = Qry->fieldByName(QStringLiteral("ID_CLIENTE_CLASSIFICACAO")).asInteger();
        if (atual > 0)
            classificacao->CarregaClassificacao(atual);
    }
    MostraFormulario(classificacao, true);
    if (RetornoPesquisa4.trimmed().isEmpty())
        return;
    if (EmEdicao(*Qry))
        Qry->fieldByName(QStringLiteral("ID_CLIENTE_CLASSIFICACAO")).setAsInteger(RetornoPesquisa4.trimmed().toInt());
    mostraVendedorClassificacao();
}

// The history is read when its tab is shown, for the client shown; any other tab closes it.
void TFCadCliente::abreAlteracoes()
{
    // Closed before any test, so rows of the client shown before cannot stay in the grid. A new
    // client stops at the test below: its key may be typed already, but no row has been saved
    // under it.
    Qry_Alteracoes->close();
    const QString chave = CampoAtual(*Qry, QStringLiteral("CODIGO_CNPJ_CPF"));
    if (pgCtrlComprovEntrega->currentWidget()->objectName() != QLatin1String("tsAlteracoes") || chave.isEmpty() ||
        Acao() == QLatin1String("I"))
        return;
    // The value goes by position to the single parameter of the query.
    Qry_Alteracoes->setParamValues({chave});
    Qry_Alteracoes->open();
}

// ---- Addresses ------------------------------------------------------------------------------

void TFCadCliente::preencheCep(Endereco& endereco, const EnderecoCEP& achado)
{
    // Number and complement are not touched, because a postal code does not tell them; the user's
    // entries there stay.
    GravaRetorno(*Qry, endereco.log, achado.logAbrev);
    GravaRetorno(*Qry, endereco.rua, achado.endereco);
    GravaRetorno(*Qry, endereco.bairro, achado.bairro);
    // A code the postal register does not place in a registered city is no city: left null, so
    // that the save asks for one.
    endereco.Local->Preenche(achado.codCidade, achado.cidade, achado.uf);
}

// The postal code fills its address; the own one fills a billing address not typed yet, the
// billing one a delivery address not typed yet.
void TFCadCliente::saiCep(Endereco& endereco)
{
    if (!editando())
        return;
    const QString cep = Edit(endereco.cep)->text().trimmed();
    EnderecoCEP achado;
    BuscaCEP(cep, achado);
    preencheCep(endereco, achado);
    // The three addresses are told apart by identity. The chain goes one step at a time: a code
    // typed in the own address reaches billing but not delivery, because preencheCep does not
    // start saiCep again. Delivery is the end and has no next address.
    Endereco* seguinte = &endereco == &Proprio ? &Cobranca : &endereco == &Cobranca ? &Entrega : nullptr;
    // Whether the next address counts as typed is judged by its postal code alone. When that is
    // blank, its street, district and city are replaced along with it.
    if (!seguinte || !CampoVazio(*Qry, seguinte->cep))
        return;
    GravaRetorno(*Qry, seguinte->cep, cep);
    preencheCep(*seguinte, achado);
}

void TFCadCliente::copiaSeVazio(const QString& destino, const QString& origem)
{
    // A blank source is not copied, and a filled target is not replaced. The first text therefore
    // stays: correcting the own street later leaves the billing street as it is.
    if (editando() && CampoVazio(*Qry, destino) && !CampoVazio(*Qry, origem))
        GravaRetorno(*Qry, destino, CampoAtual(*Qry, origem));
}

// ---- Tax ids and the billing party ----------------------------------------------------------

void TFCadCliente::saiCnpjCpf()
{
    QLineEdit* edit = Edit("CODIGO_CNPJ_CPF");
    const QString cnpj = edit->text().trimmed();
    if (!editando() || cnpj.isEmpty() || m_chaveConferida)
        return;
    // Raised before the check and not after it: the message box and the returning focus make the
    // edit lose focus again, and the same text would be refused over and over. Typing lowers it.
    m_chaveConferida = true;
    if (!ValidaCNPJCPFColeta(cnpj)) {
        MensagemSistema(this, kDocumentoInvalido, MB_ICONINFORMATION);
        Qry->fieldByName(QStringLiteral("CODIGO_CNPJ_CPF")).clear();
        edit->setFocus();
        return;
    }
    // The letters of a CNPJ are kept in upper case, however they were typed.
    if (cnpj != cnpj.toUpper())
        GravaRetorno(*Qry, QStringLiteral("CODIGO_CNPJ_CPF"), cnpj.toUpper());
    // Asked in an insert only, because the key is closed in a change and would always find itself.
    // The search uses the upper-case form, the one the row now holds. A number already registered
    // stays in the edit to be corrected, while an invalid one above is cleared.
    if (Acao() == QLatin1String("I") &&
        ChaveExiste(QStringLiteral("STORED_FK_CLIENTE"), QStringLiteral("@CODIGO_CNPJ_CPF"), cnpj.toUpper())) {
        MensagemSistema(this, QStringLiteral("Cliente Já Existe."), MB_ICONINFORMATION);
        edit->setFocus();
        return;
    }
    // Reached when the key is valid and, in an insert, not registered yet. The billing part is
    // enabled again now that the row has its key.
    Faturamento->Habilita(true);
}

// The billing party: a registered client whose name and own address become the billing
// address. Checked once per change of the edit (a refused text keeps the focus, and is not
// refused again until it is changed).
void TFCadCliente::saiCnpjCpfCobranca()
{
    if (!editando() || m_cobrancaConferida)
        return;
    // Raised first, as for the client's own number, so that a refused text does not bring its
    // message back each time the edit is left.
    m_cobrancaConferida = true;
    QLineEdit* edit = Edit("COD_CNPJ_CPF_COB");
    const QString cnpj = edit->text().trimmed();
    if (cnpj.isEmpty())
        return;
    if (!ValidaCNPJCPFColeta(cnpj)) {
        MensagemSistema(this, kDocumentoInvalido, MB_ICONINFORMATION);
        Qry->fieldByName(QStringLiteral("COD_CNPJ_CPF_COB")).clear();
        edit->setFocus();
        return;
    }
    // The procedure answers through its parameters: @RETORNA is SIM for a registered client, and
    // the other @RET values carry its name and address. A number that is valid but not registered
    // is left in the edit, and the billing address is not touched.
    korv::db::StoredProc fk(FDMDataBase->ADODatabase, QStringLiteral("STORED_FK_CLIENTE"));
    korv::db::Params& params = fk.parameters();
    params.byName(QStringLiteral("@CODIGO_CNPJ_CPF")).value = cnpj;
    fk.execute();
    if (params.byName(QStringLiteral("@RETORNA")).asString().trimmed() != QStringLiteral("SIM")) {
        MensagemSistema(this, QStringLiteral("CNPJ - CPF da cobrança não localizado!"), MB_ICONINFORMATION);
        edit->setFocus();
        return;
    }
    auto retorno = [&params](const char* nome) { return params.byName(QLatin1String(nome)).asString(); };
    Edt_RazaoCob->setText(retorno("@RETNOME"));
    // From here on the billing address is replaced as a whole, also where something was typed; the
    // rule of filling blanks only, as in copiaSeVazio, does not hold here.
    GravaRetorno(*Qry, Cobranca.cep, retorno("@RETCEP"));
    GravaRetorno(*Qry, Cobranca.log, retorno("@RETLOG"));
    GravaRetorno(*Qry, Cobranca.numero, retorno("@RETENDNR"));
    GravaRetorno(*Qry, Cobranca.rua, retorno("@RETENDERECO"));
    GravaRetorno(*Qry, Cobranca.complemento, retorno("@RETENDCOMPL"));
    GravaRetorno(*Qry, Cobranca.bairro, retorno("@RETBAIRRO"));
    // State and city come back as texts, not as a city code. ConfereCidade works on both edits, so
    // it has to be called after the two are set.
    Cobranca.Local->Edt_Estado->setText(retorno("@RETESTADO"));
    Cobranca.Local->Edt_Cidade->setText(retorno("@RETCIDADE"));
    Cobranca.Local->ConfereCidade();
}

void TFCadCliente::pesquisaCobranca()
{
    if (!editando())
        return;
    // The old name and address go before the search opens. If the search gives nothing,
    // COD_CNPJ_CPF_COB still holds the former number, and the check at the end fills the address
    // again from it. If that is blank too, name and address stay empty.
    Edt_RazaoCob->clear();
    Cobranca.Local->Edt_Estado->clear();
    Cobranca.Local->Edt_Cidade->clear();
    for (const QString& campo :
         {Cobranca.bairro, Cobranca.complemento, Cobranca.numero, Cobranca.log, Cobranca.rua, Cobranca.cep})
        Qry->fieldByName(campo).clear();
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    if (!cnpj.isEmpty())
        GravaRetorno(*Qry, QStringLiteral("COD_CNPJ_CPF_COB"), cnpj);
    // Lowered by hand, because a number written by the program does not count as typed and
    // saiCnpjCpfCobranca would return at once.
    m_cobrancaConferida = false;
    saiCnpjCpfCobranca();
}

// ---- Tool bar -------------------------------------------------------------------------------

void TFCadCliente::defaultsNovoCliente()
{
    auto texto = [this](const char* campo, const QString& valor) {
        Qry->fieldByName(QLatin1String(campo)).setAsString(valor);
    };
    const QDateTime agora = QDateTime::currentDateTime();
    // Only a starting value: GravarClick sets it again from the length of the key.
    texto("TIPO_FJ", QStringLiteral("J"));
    Qry->fieldByName(QStringLiteral("DATACAD")).setAsDateTime(agora);
    texto("LOCALIZACAO", QStringLiteral("C"));
    // A new client starts without credit, and the date, the name SISTEMA and the reason INCLUSAO
    // below record who set that standing. A later click on the credit group empties the name and
    // the reason.
    texto("SITUACAO_CREDITO", QStringLiteral("N"));
    texto("ACORDO_COMERCIAL", QStringLiteral("N"));
    texto("FOB_DIRIGIDO", QStringLiteral("N"));
    // The standard group PAD goes with ACORDO_COMERCIAL at N, the same pair that acordoClicado
    // writes for Não. Here the alternative group gets it as well.
    for (const char* grupo : {"SIG_GRUPOGENERALIDADE", "SIG_GRUPOAEREA", "SIG_GRUPORODOVIARIO", "SIG_GRUPOEXPRESSA",
                              "SIG_GRUPOCORREIO", "SIG_GRUPOALTERNATIVA"})
        texto(grupo, QStringLiteral("PAD"));
    texto("USUARIO", UsuarioLogadoCurto);
    Qry->fieldByName(QStringLiteral("DATA_CREDITO")).setAsDateTime(agora);
    texto("AUTORIZADO_CREDITO", QStringLiteral("SISTEMA"));
    texto("MOTIVO_CREDITO", QStringLiteral("INCLUSAO"));
    texto("TARIFA_REMETENTE", QStringLiteral("N"));
    for (const char* campo : {"FATURA_SOMENTE_ENTREGUE", "EXIGE_CC", "SUSPENDE_EMISSAO", "EXIGE_FATOR_CUBAGEM",
                              "AGREGA_IMPOSTO", "AGREGA_IMPOSTO_CTA", "SUSPENDE_EMISSAO_REM", "SUSPENDE_EMISSAO_DEST",
                              "REMUNERA_COLETA_IMPRODUTIVA", "IMP_AGRUPA_NF", "IMP_AGRUPA_NF_DESTINO"})
        Qry->fieldByName(QLatin1String(campo)).setAsBoolean(false);
    // The true in PERMITE_EMISSAO_COLETA matters: mostraLinha reads null as blocked, and the save
    // would then write the block into the new client.
    for (const char* campo : {"IMPRIME_DOCTO_DIVERSO_ND", "HABILITA_SUBSTITUICAO", "PERMITE_EMISSAO_COLETA"})
        Qry->fieldByName(QLatin1String(campo)).setAsBoolean(true);
}

void TFCadCliente::IncluirClick()
{
    // The order counts. The rights are read before the fields open, and the defaults need the new
    // row that the base call starts. mostraLinha and aplicaDireitos then read those defaults, the
    // agreement among them.
    leDireitos();
    TFCadModel::IncluirClick();
    defaultsNovoCliente();
    mostraLinha();
    aplicaDireitos();
    // Both start as checked, so leaving the still empty edits asks nothing; the first key typed
    // lowers the flag of its edit.
    m_cobrancaConferida = true;
    m_chaveConferida = true;
    Edit("CODIGO_CNPJ_CPF")->setFocus();
}

// Clients under a commercial agreement are changed and deleted by invoicing clerks only.
void TFCadCliente::recusaSemFaturista(const QString& mensagem)
{
    // EhFaturista is asked only for a client with the agreement at S. The exception ends the click
    // after the message, which is why both callers come here before they change anything.
    if (CampoAtual(*Qry, QStringLiteral("ACORDO_COMERCIAL")) != QLatin1String("S") || EhFaturista(true))
        return;
    MensagemSistema(this, mensagem);
    throw korv::db::Abort();
}

void TFCadCliente::AlterarClick()
{
    recusaSemFaturista(
        QStringLiteral("O cadastro de clientes com acordo comercial só pode ser alterado por usuários faturistas!"));
    leDireitos();
    TFCadModel::AlterarClick();
    // Written after the base call, because the row takes values only once it is in edit.
    Qry->fieldByName(QStringLiteral("DATA_ALTERACAO")).setAsDateTime(QDateTime::currentDateTime());
    Qry->fieldByName(QStringLiteral("USUARIO")).setAsString(UsuarioLogadoCurto);
    // The stored numbers count as checked until they are typed over. Without this, merely passing
    // through the billing edit would replace a billing address kept on purpose with the billing
    // party's own.
    m_cobrancaConferida = true;
    m_chaveConferida = true;
    HabilitaCampos(true);
    Botoes();
}

void TFCadCliente::ExcluirClick()
{
    recusaSemFaturista(
        QStringLiteral("O cadastro de clientes com acordo comercial só pode ser excluído por usuários faturistas!"));
    // On any other answer the row shown is still there and nothing has to be refreshed.
    if (ExcluiComPergunta(QStringLiteral("- Confirma exclusão"))) {
        mostraLinha();
    }
}

// A client saved without a billing party is billed at its own address.
void TFCadCliente::cobrancaDoProprioCliente()
{
    // Decided by the name shown, not by the column COD_CNPJ_CPF_COB, so mostraCobranca and the
    // billing check must have kept that edit current.
    if (!Edt_RazaoCob->text().trimmed().isEmpty())
        return;
    Edt_RazaoCob->setText(Edit("NOME")->text());
    // The edits are filled besides the city code below because exigeEnderecos looks at what stands
    // in them.
    Cobranca.Local->Edt_Estado->setText(Proprio.Local->Estado());
    Cobranca.Local->Edt_Cidade->setText(Proprio.Local->Cidade());
    GravaRetorno(*Qry, QStringLiteral("COD_CNPJ_CPF_COB"), CampoAtual(*Qry, QStringLiteral("CODIGO_CNPJ_CPF")));
    for (const auto& [destino, origem] :
         {std::pair{Cobranca.cep, Proprio.cep}, std::pair{Cobranca.log, Proprio.log},
          std::pair{Cobranca.rua, Proprio.rua}, std::pair{Cobranca.numero, Proprio.numero},
          std::pair{Cobranca.complemento, Proprio.complemento}, std::pair{Cobranca.bairro, Proprio.bairro}})
        GravaRetorno(*Qry, destino, CampoAtual(*Qry, origem));
    // Copied as a raw value and not as text like the others, so the code keeps its type and a
    // missing city stays null.
    Qry->fieldByName(Cobranca.cidade).setValue(Qry->fieldByName(Proprio.cidade).value());
}

// The state and city edits of both addresses are required as the declared fields are.
void TFCadCliente::exigeEnderecos()
{
    // The delivery address is not in the list and may stay blank.
    for (const Endereco* endereco : {&Proprio, &Cobranca})
        endereco->Local->ExigePreenchidos();
}

// A company's state registration is kept without dots and dashes and must be valid for the
// state of its own address.
void TFCadCliente::exigeInscricaoEstadual()
{
    // Relies on TIPO_FJ, which GravarClick sets from the key just before this call. A person, F,
    // passes without a check.
    if (CampoAtual(*Qry, QStringLiteral("TIPO_FJ")) != QLatin1String("J"))
        return;
    QString inscricao = CampoAtual(*Qry, QStringLiteral("INSC_EST"));
    // 123.456-7 becomes 1234567. The shortened text is written to the row before the check, so it
    // stays there even when the number is refused.
    inscricao.remove(QLatin1Char('.')).remove(QLatin1Char('-'));
    GravaRetorno(*Qry, QStringLiteral("INSC_EST"), inscricao);
    if (ValidaInscricaoEstadual(inscricao, Proprio.Local->Estado()))
        return;
    MensagemSistema(this, QStringLiteral("Inscrição Estadual inválida!"), MB_ICONWARNING);
    // The state's public lookup opens beside the screen, which stays as it was.
    if (!AbreSintegra(Proprio.Local->Estado(), CampoAtual(*Qry, QStringLiteral("CODIGO_CNPJ_CPF")).trimmed()))
        MensagemSistema(this, QStringLiteral("Não foi possível abrir a página de consulta da Inscrição Estadual."),
                        MB_ICONWARNING);
    throw korv::db::Abort();
}

void TFCadCliente::exigeDocumentos()
{
    for (const char* campo : {"CODIGO_CNPJ_CPF", "COD_CNPJ_CPF_COB"}) {
        const QString documento = CampoAtual(*Qry, QLatin1String(campo));
        // A blank number passes, since missing fields are the business of the required-field
        // check. The first invalid one is cleared and stops the save, so the second is not looked
        // at until the next try.
        if (documento.trimmed().isEmpty() || ValidaCNPJCPFColeta(documento.trimmed()))
            continue;
        MensagemSistema(this, kDocumentoInvalido, MB_ICONINFORMATION);
        Qry->fieldByName(QLatin1String(campo)).clear();
        // In a change the key edit is closed, and a disabled widget does not take the focus in Qt.
        if (QLineEdit* edit = Edit(QLatin1String(campo)); edit->isEnabled())
            edit->setFocus();
        throw korv::db::Abort();
    }
}

void TFCadCliente::GravarClick()
{
    // The order of the steps matters. A missing billing address is filled from the own one before
    // the two checks that require it. TIPO_FJ is set before exigeInscricaoEstadual, which depends
    // on it. The remaining columns are completed next, and the base call comes after all of them,
    // because saving turns the row as it then stands into the procedure's JSON. A check that
    // throws leaves the row unsaved, with the steps before it already written into it.
    cobrancaDoProprioCliente();
    ExigeObrigatorios();
    exigeEnderecos();
    const QString chave = CampoAtual(*Qry, QStringLiteral("CODIGO_CNPJ_CPF")).trimmed();
    // The length decides: a CPF has 11 digits and gives F, a CNPJ has 14 characters and gives J.
    Qry->fieldByName(QStringLiteral("TIPO_FJ")).setAsString(chave.size() <= 11 ? QStringLiteral("F")
                                                                               : QStringLiteral("J"));
    exigeInscricaoEstadual();
    grupoOperacaoRodoviaria();
    Qry->fieldByName(QStringLiteral("PERMITE_EMISSAO_COLETA")).setAsBoolean(!ckBloqueiaColeta->isChecked());
    // A blank address is skipped, so that a null column is not turned into an empty text.
    for (const char* campo : {"EMAIL", "EMAIL_CTE"})
        if (!CampoVazio(*Qry, QLatin1String(campo)))
            GravaRetorno(*Qry, QLatin1String(campo), CampoAtual(*Qry, QLatin1String(campo)).trimmed().toLower());
    exigeDocumentos();
    // Written even if no button was clicked: with neither one checked the client is saved as C.
    Qry->fieldByName(QStringLiteral("LOCALIZACAO"))
        .setAsString(RB_Interior->isChecked() ? QStringLiteral("I") : QStringLiteral("C"));
    // A row that never had this flag gets the unchecked value of its box.
    if (CampoVazio(*Qry, QStringLiteral("TARIFA_REMETENTE")))
        Qry->fieldByName(QStringLiteral("TARIFA_REMETENTE")).setAsString(QStringLiteral("N"));
    // The last step before the save, when the client's own columns are complete; what it prepares
    // is read back by carregaRegistro through Companheiros.
    Faturamento->PreparaGravacao();
    TFCadModel::GravarClick();
    mostraLinha();
}

void TFCadCliente::CancelarClick()
{
    TFCadModel::CancelarClick();
    // The check boxes and names that are not bound still show the abandoned entries after the base
    // call; this sets them from the row that is left.
    mostraLinha();
}

// A caller's preset client is shown once; the next Pesquisar opens the lookup again.
void TFCadCliente::PesquisarClick()
{
    if (CnpjCpfPesquisa.trimmed().isEmpty()) {
        TFCadModel::PesquisarClick();
    } else {
        // The preset is emptied in the same step that reads it, before the row is opened, so a
        // failure while opening does not leave it for the next search. The key also goes into
        // RetornoPesquisa1, the register through which this screen hands a client's key to others.
        RetornoPesquisa1 = std::exchange(CnpjCpfPesquisa, QString()).trimmed();
        Editor().abrePorChaves({RetornoPesquisa1});
        Botoes();
    }
    // Both branches meet here with another row, or none, in Qry. What is not bound is refreshed
    // first; then the fields are closed, because a search ends in browsing, and the buttons
    // follow.
    mostraLinha();
    HabilitaCampos(false);
    Botoes();
}

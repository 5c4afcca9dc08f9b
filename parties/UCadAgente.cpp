/*
 * Edits one agent, keyed by sigla plus tax id (CGC), along with what hangs from it: responsibles,
 * commission, occurrences, exceptions and change history. The constructor builds datasets and
 * tabs, then sets up the inherited TFCadModel through SetVar and FormCreate. From there Qry's
 * state drives the screen: its stateChanged and scrolled signals reach mostraAgente, which reads
 * responsibles and histories again when the sigla differs from m_siglaAberta. HabilitaCampos and
 * aplicaAbas combine that state with the rights read by leDireitos. The field-exit handlers check
 * typed values and fill related fields in Qry before GravarClick saves.
 */
#include "parties/UCadAgente.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "forms/UEstadoCidade.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "parties/UCadAgenteComExcecaoVigencia.h"
#include "parties/UComissaoAgente.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"

using korv::db::DatasetState;

namespace {

// SetVar receives these two menu names, while direitoNivel4 spells the same pair inside its SQL
// text; a renamed menu has to be changed in both places.
const QString kNivel2 = QStringLiteral("Cadastro");
const QString kNivel3 = QStringLiteral("Agente");

// The agent's history and its responsibles' histories: the newest rows of the sigla.
constexpr int kLinhasHistorico = 500;

// Asks the database whether the logged user and group hold one fourth-level right under
// Cadastro/Agente. The exact text "S" grants it; any other answer, "N" for instance, counts as no
// right. The right's name travels as a parameter, accents included, so it must be spelt as the
// database knows it.
bool direitoNivel4(const QString& direito)
{
    return korv::db::valueToString(ConsultaValor(QStringLiteral("select dbo.getacessonivelmenu(:g, :u, 'OPERACIONAL', "
                                                                "'Cadastro', 'Agente', :d)"),
                                                 {GrupoEmpresaLogado, UsuarioLogadoCurto, direito})) ==
           QLatin1String("S");
}

// A tab sheet with its controls one under the other.
QWidget* abaAgente(QTabWidget* abas, const QString& nome, const QString& titulo)
{
    QWidget* aba = CriaAba(abas, nome, titulo);
    // Built with aba as parent, the layout installs itself on the sheet and belongs to it. Callers
    // reach it through aba->layout(), and montaResponsaveis relies on it being a QVBoxLayout.
    new QVBoxLayout(aba);
    return aba;
}

}  // namespace

TFCadAgente::TFCadAgente(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadAgente"));
    setWindowTitle(QStringLiteral("Cadastro de Agente"));
    // Sigla and cgc together pick the agent, since one sigla may be registered under more than one
    // tax id. chave_comissao joins them into one text: sigla GRU with cgc 123 gives "GRU|123".
    // AbreAgente passes its keys as {sigla, cgc}, the order of the parameters here.
    Qry->setSql(QStringLiteral(
        "select sigla, cgc, nome, endereco_log, endereco, endereco_nr, endereco_compl, bairro, cep, cod_cidade, "
        "insc_est, fone_res, fone_com, fone_com2, fone_com3, fax, fax2, celular, celular2, celular3, bip, mail, "
        "mail_comissao, banco, conta, agencia, correntista, cod_identificacao, cod_cnpj_cpf_correntista, "
        "sig_transportadora, inativo, homologa_comissao_malote, tp_comissao, tp_exige_confere_agente, "
        "tp_exige_nf_agente, sigla || '|' || cgc as chave_comissao from dbo.agente where sigla = :sigla and cgc = :cgc"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_AGENTE"));
    QryCodOcorrencia = new korv::db::Dataset(this);
    QryCodOcorrencia->setObjectName(QStringLiteral("QryCodOcorrencia"));
    // The five list and history datasets come from this helper, so they belong to the form and
    // share Qry's connection, and abreHistoricos can open them together.
    auto historico = [this](const char* nome) {
        auto* d = new korv::db::Dataset(this);
        d->setObjectName(QString::fromLatin1(nome));
        d->setConnection(Qry->connection());
        return d;
    };
    QryHistAgente = historico("QryHistAgente");
    QryHistMonitor = historico("QryHistMonitor");
    QryHistResponsavel = historico("QryHistResponsavel");
    // Each responsibles group needs its procedure and dataset before montaAgente runs, because
    // montaResponsaveis binds a grid to r.lista while it builds the tab.
    Monitores.procedimento = QStringLiteral("dbo.Stored_IAE_Agente_Usuario_Responsavel_Monitoramento");
    Monitores.lista = historico("QryMonitores");
    Arquivo.procedimento = QStringLiteral("dbo.Stored_IAE_Agente_Usuario_Responsavel");
    Arquivo.lista = historico("QryResponsaveis");

    PageControl1 = new QTabWidget(Painel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tsAgente = abaAgente(PageControl1, QStringLiteral("tsAgente"), QStringLiteral("Agente"));
    tsComissao = abaAgente(PageControl1, QStringLiteral("tsComissao"), QStringLiteral("Comissão"));
    tsOcorrencia = abaAgente(PageControl1, QStringLiteral("tsOcorrencia"), QStringLiteral("Ocorrência"));
    tsExcecao = abaAgente(PageControl1, QStringLiteral("tsExcecao"), QStringLiteral("Exceção"));
    tsAlteracoes = abaAgente(PageControl1, QStringLiteral("tsAlteracoes"), QStringLiteral("Alterações"));
    DeclaraCampos({{{.campo = "ABAS", .pronto = PageControl1}}});
    tsAgente->layout()->addWidget(montaAgente());
    // Must exist before montaAlteracoes, which asks it for the commission history grid, and before
    // HabilitaCampos or aplicaAbas runs, as both use it without a null test.
    Comissao = new TComissaoAgente(this, tsComissao);
    tsComissao->layout()->addWidget(Comissao);
    // aplicaAbas depends on Comissao->EmEdicao(), so the tabs have to be worked out again whenever
    // the commission reports a change of state.
    connect(Comissao, &TComissaoAgente::estadoMudou, this, [this] { aplicaAbas(); });
    tsOcorrencia->layout()->addWidget(montaOcorrencia());
    tsAlteracoes->layout()->addWidget(montaAlteracoes());

    // Connected after the tabs are built, since mostraAgente touches the tariff button and the add
    // and remove buttons created by montaAgente.
    connect(Qry, &korv::db::Dataset::stateChanged, this, [this] { mostraAgente(); });
    connect(Qry, &korv::db::Dataset::scrolled, this, [this] { mostraAgente(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int indice) {
        // Moving to any other tab puts the commission back on its first inner page, so the next
        // visit starts there.
        if (PageControl1->widget(indice) != tsComissao)
            Comissao->PageControlComissao->setCurrentIndex(0);
        if (PageControl1->widget(indice) == tsOcorrencia)
            ExecutaAcao(this, [this] {
                // Each visit reads the responsibles and histories again, without the m_siglaAberta
                // test that mostraAgente applies, and then opens the occurrences.
                abreListasDaSigla();
                Ocorrencias->Abre();
            });
        if (PageControl1->widget(indice) == tsExcecao)
            ExecutaAcao(this, [this] { mostraExcecao(); });
    });
    // The key has two parts, hence chaveSimples false and two return parameters, one for the sigla
    // and one for the tax id.
    SetVar({.nivel2 = kNivel2,
            .nivel3 = kNivel3,
            .paramRetorno1 = "@RETORNASIG",
            .paramRetorno2 = "@RETORNACGC",
            .chaveSimples = false,
            .pesquisa = "TFPesqSimplesAgente",
            .retornos = {"SIGLA", "NOME", ""}});
    FormCreate();
    // The rights are read before the closing mostraAgente, which uses m_direitoTarifa to enable
    // the tariff button.
    leDireitos();
    preencheUsuarios();
    PageControl1->setCurrentWidget(tsAgente);
    PageControl2->setCurrentIndex(0);
    mostraAgente();
}

// Builds the agent's page: the declared fields above, the two tabs of responsibles below. The
// order inside matters: Local and the tariff button are created first because DeclaraCampos places
// them through .pronto, and the exit handlers are attached last because Edit() is asked for fields
// by the names declared there.
QWidget* TFCadAgente::montaAgente()
{
    auto* pagina = new QWidget(tsAgente);
    auto* layout = new QVBoxLayout(pagina);
    auto* campos = new QWidget(pagina);
    Local = new TEstadoCidade(campos, *Qry, {.campoCidade = "COD_CIDADE", .icone = MB_ICONWARNING,
                                             .cidadesDoEstado = true});
    btnTarifaRodoviaria = new QPushButton(QStringLiteral("Tarifa Rod./Redespacho"), campos);
    btnTarifaRodoviaria->setObjectName(QStringLiteral("btnTarifaRodoviaria"));
    AoClicar(btnTarifaRodoviaria, this, [this] { abreTarifaRodoviaria(); });
    // Captions carry accents and go through fromUtf8; read as Latin-1, "Comissão" would come out
    // garbled. Column names are plain ASCII, so fromLatin1 is enough for them.
    auto marca = [](const char* campo, const char* rotulo) {
        return CampoTela{.campo = QString::fromLatin1(campo), .rotulo = QString::fromUtf8(rotulo),
                         .tipo = TipoCampo::Marca};
    };
    // The third argument marks a required phone; FONE_COM is the one that passes true.
    auto fone = [](const char* campo, const char* rotulo, bool obrigatorio = false) {
        return CampoTela{.campo = QString::fromLatin1(campo), .rotulo = QString::fromUtf8(rotulo),
                         .tipo = TipoCampo::Misto, .obrigatorio = obrigatorio};
    };
    // The .campo names are the keys that Edit() and Rotulo() are later called with, so renaming
    // one here means changing the handlers and HabilitaCampos too. TARIFA, like ABAS in the
    // constructor, is no column of Qry: it gives a ready-made widget its place in the layout.
    DeclaraCampos(
        {
            {{.campo = "SIGLA", .rotulo = "Sigla", .obrigatorio = true, .nome = "DbEdt_Sigla", .largura = 4,
              .pesquisa = "TFPesqSimplesSiglaAerea"},
             {.campo = "NOME", .rotulo = "Nome ( Não Abreviar )", .obrigatorio = true, .nome = "DbEdt_Nome",
              .colunas = 2},
             {.campo = "CGC", .rotulo = "CNPJ/CPF", .obrigatorio = true, .nome = "DbEdt_CGC", .largura = 15},
             {.campo = "INSC_EST", .rotulo = "Insc. Estadual", .nome = "DbEdt_InscEst", .largura = 15}},
            {{.campo = "CEP", .rotulo = "Cep", .obrigatorio = true, .nome = "DbEdt_Cep", .largura = 9},
             {.campo = "COD_CIDADE", .rotulo = "UF / Cidade", .obrigatorio = true, .colunas = 3, .pronto = Local}},
            {{.campo = "ENDERECO_LOG", .rotulo = "Log.", .nome = "DbEdt_EnderecoLog", .largura = 6},
             {.campo = "ENDERECO", .rotulo = "Endereço", .obrigatorio = true, .nome = "DbEdt_Endereco", .colunas = 2},
             {.campo = "ENDERECO_NR", .rotulo = "Nr.", .nome = "DbEdt_Nr", .largura = 6},
             {.campo = "ENDERECO_COMPL", .rotulo = "Compl.", .largura = 12},
             {.campo = "BAIRRO", .rotulo = "Bairro"}},
            {fone("FONE_COM", "1 - Comercial", true), fone("FONE_COM2", "2 - Comercial"),
             fone("FONE_COM3", "3 - Comercial"), fone("FONE_RES", "Fone Residencial")},
            {fone("FAX", "1 - Fax"), fone("FAX2", "2 - Fax"), fone("BIP", "Bip")},
            {fone("CELULAR", "1 - Celular"), fone("CELULAR2", "2 - Celular"), fone("CELULAR3", "3 - Celular")},
            {{.campo = "MAIL", .rotulo = "E-Mail", .tipo = TipoCampo::Misto, .colunas = 2},
             {.campo = "MAIL_COMISSAO", .rotulo = "E-Mail Comissão", .tipo = TipoCampo::Misto, .colunas = 2}},
            {{.campo = "SIG_TRANSPORTADORA", .rotulo = "Transportadora", .nome = "DbEdt_Transportadora",
              .largura = 4, .pesquisa = "TFPesqSimplesTransportadora"},
             {.campo = "TARIFA", .pronto = btnTarifaRodoviaria}},
            {{.campo = "BANCO", .rotulo = "Banco", .tipo = TipoCampo::Misto, .nome = "DbEdt_Banco"},
             {.campo = "AGENCIA", .rotulo = "Agência", .tipo = TipoCampo::Misto, .nome = "DbEdt_Agencia",
              .largura = 8},
             {.campo = "CONTA", .rotulo = "Conta", .tipo = TipoCampo::Misto, .nome = "DbEdt_Conta"},
             {.campo = "COD_IDENTIFICACAO", .rotulo = "Cód.Identificação", .tipo = TipoCampo::Misto,
              .nome = "DbEdt_CodIdentificacao"}},
            {{.campo = "CORRENTISTA", .rotulo = "Correntista", .tipo = TipoCampo::Misto, .nome = "DbEdt_Correntista",
              .colunas = 2},
             {.campo = "COD_CNPJ_CPF_CORRENTISTA", .rotulo = "CNPJ Correntista", .largura = 15}},
            {marca("INATIVO", "Inativo"), marca("HOMOLOGA_COMISSAO_MALOTE", "Homologa Comissão no Malote"),
             marca("TP_COMISSAO", "Comissão"), marca("TP_EXIGE_CONFERE_AGENTE", "Exige recebedor no Malote"),
             marca("TP_EXIGE_NF_AGENTE", "Exige NF serviço prestado")},
        },
        campos);
    AoSair(Edit(QStringLiteral("SIGLA")), this, [this] { siglaSair(); });
    AoSair(Edit(QStringLiteral("CEP")), this, [this] { cepSair(); });
    AoSair(Edit(QStringLiteral("ENDERECO")), this, [this] { enderecoSair(); });
    AoSair(Edit(QStringLiteral("SIG_TRANSPORTADORA")), this, [this] { transportadoraSair(); });
    layout->addWidget(campos);

    PageControl2 = new QTabWidget(pagina);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    montaResponsaveis(PageControl2, Monitores, QStringLiteral("AgenteMonitoramento"), QStringLiteral("Monitor da Praça"));
    montaResponsaveis(PageControl2, Arquivo, QStringLiteral("Agente"), QStringLiteral("Responsável Setor de Arquivo"));
    layout->addWidget(PageControl2, 1);
    return pagina;
}

// One tab of responsibles: the user combo, add and remove, the list.
QWidget* TFCadAgente::montaResponsaveis(QWidget* pai, Responsaveis& r, const QString& nome, const QString& titulo)
{
    // The cast is unchecked, so pai has to be a QTabWidget, as PageControl2 is. nome is the suffix
    // of the object names: "Agente" gives tsRespAgente, btnAddAgente, btnDelAgente and
    // DBGridRespAgente.
    auto* abas = static_cast<QTabWidget*>(pai);
    QWidget* aba = abaAgente(abas, QStringLiteral("tsResp") + nome, titulo);
    auto* fila = new QHBoxLayout;
    r.combo = new QComboBox(aba);
    // cboRespAgente (archive) and cboRespAgenteMonitoramento (place monitors).
    r.combo->setObjectName(QStringLiteral("cboResp") + nome);
    r.adiciona = new QPushButton(QStringLiteral("Adicionar"), aba);
    r.adiciona->setObjectName(QStringLiteral("btnAdd") + nome);
    r.remove = new QPushButton(QStringLiteral("Remover"), aba);
    r.remove->setObjectName(QStringLiteral("btnDel") + nome);
    fila->addWidget(r.combo, 1);
    fila->addWidget(r.adiciona);
    fila->addWidget(r.remove);
    // QLayout itself has no addLayout, hence the cast back to the type that abaAgente installed.
    static_cast<QVBoxLayout*>(aba->layout())->addLayout(fila);
    r.grade = CriaGradeLista(aba, QStringLiteral("DBGridResp") + nome, r.lista,
                             {{QStringLiteral("USUA_RESPONSAVEL"), QStringLiteral("Responsável")}});
    aba->layout()->addWidget(r.grade);
    // The click handlers keep this pointer long after the method returns, so r must live as long
    // as the form. A local Responsaveis passed here would leave them pointing at nothing.
    Responsaveis* alvo = &r;
    // "I" adds the user chosen in the combo and "E" removes the one selected in the list;
    // mudaResponsavel sends the letter on as the procedure's @tipo.
    AoClicar(r.adiciona, this, [this, alvo] { mudaResponsavel(*alvo, QStringLiteral("I")); });
    AoClicar(r.remove, this, [this, alvo] { mudaResponsavel(*alvo, QStringLiteral("E")); });
    return aba;
}

// Builds the occurrence list and the combo that picks a code for it. Each needs the other: the
// combo is created first because the list takes it as a ready-made field, and it is bound
// afterwards because the dataset it writes to belongs to the list.
QWidget* TFCadAgente::montaOcorrencia()
{
    auto* pagina = new QWidget(tsOcorrencia);
    auto* layout = new QVBoxLayout(pagina);
    DBLkpOcorrencias = new korv::ui::DBLookupCombo(pagina);
    DBLkpOcorrencias->setObjectName(QStringLiteral("DBLkpOcorrencias"));
    DBLkpOcorrencias->setLookup(QryCodOcorrencia, QStringLiteral("CODIGO"), QStringLiteral("TEXTO"));
    // The left join keeps an attached code in the list even when codocorrencia has no such code;
    // its text is then null. Rows hang from the sigla alone, so agents sharing a sigla under
    // different tax ids share their occurrences.
    Ocorrencias = new TListaDetalhe(
        this,
        {.sufixo = "Ocorrencia",
         .sql = "select o.sig_agente, o.seq_ocorrencia, o.cod_ocorrencia, c.texto from dbo.agente_ocorrencia o "
                "left join dbo.codocorrencia c on c.codigo = o.cod_ocorrencia where o.sig_agente = :sigla "
                "order by c.texto, o.seq_ocorrencia",
         .procedimento = "DBO.STORED_IAE_OCORRENCIA_AGENTE",
         .ligacoes = {{"SIG_AGENTE", "SIGLA"}},
         .chaveMestre = "SIGLA",
         .campoLinha = "SEQ_OCORRENCIA",
         .retornoLinha = "@RETORNACODIGO",
         .colunas = {{"TEXTO", "Texto"}},
         .campos = {{{.campo = "COD_OCORRENCIA", .rotulo = "Ocorrência", .obrigatorio = true,
                      .pronto = DBLkpOcorrencias}}}},
        pagina);
    DBLkpOcorrencias->bind(Ocorrencias->ds, QStringLiteral("COD_OCORRENCIA"));
    // With the alter button hidden, an attached code is not changed in place from this list.
    Ocorrencias->Alterar->hide();
    // The codes are offered while a code is being attached.
    connect(Ocorrencias, &TListaDetalhe::estadoMudou, this, [this] {
        // The isActive test keeps repeated signals during one edit from opening the codes twice.
        // Closing them when the edit ends means the next one reads the table afresh, so newly
        // registered codes appear. reload follows open because the combo has nothing to load
        // before it.
        if (Ocorrencias->EmEdicao() && !QryCodOcorrencia->isActive()) {
            QryCodOcorrencia->setConnection(Qry->connection());
            QryCodOcorrencia->setSql(QStringLiteral("select codigo, texto from dbo.codocorrencia order by codigo"));
            QryCodOcorrencia->open();
            DBLkpOcorrencias->reload();
        } else if (!Ocorrencias->EmEdicao()) {
            QryCodOcorrencia->close();
        }
    });
    layout->addWidget(Ocorrencias);
    return pagina;
}

// Nests two tab controls: the outer one separates agent from commission, the inner one splits the
// agent's history into its own data, the monitors and the archive responsibles. The grids are
// built empty here and get their rows when abreHistoricos opens the datasets.
QWidget* TFCadAgente::montaAlteracoes()
{
    auto* abas = new QTabWidget(tsAlteracoes);
    abas->setObjectName(QStringLiteral("PageControl3"));
    QWidget* agente = abaAgente(abas, QStringLiteral("tsAltAgente"), QStringLiteral("Agente"));
    auto* internas = new QTabWidget(agente);
    internas->setObjectName(QStringLiteral("PageControlAltAgente"));
    agente->layout()->addWidget(internas);
    auto coluna = [](const char* campo, const char* titulo) {
        return korv::ui::GridColumn{QString::fromLatin1(campo), QString::fromUtf8(titulo)};
    };
    QWidget* doAgente = abaAgente(internas, QStringLiteral("tsAltAgenteAgente"), QStringLiteral("Agente"));
    // The histories are read with "select *", so these names must match the log table's columns;
    // nothing in the SQL would reveal a column renamed there.
    doAgente->layout()->addWidget(CriaGradeLista(
        doAgente, QStringLiteral("DBGridHistAgente"), QryHistAgente,
        {coluna("DT_HORA", "Data/Hora"), coluna("USUARIO", "Responsável"), coluna("NOME", "Nome"),
         coluna("ENDERECO_LOG", "Endereco log"), coluna("ENDERECO", "Endereço"), coluna("ENDERECO_NR", "Nr"),
         coluna("ENDERECO_COMPL", "Complemento"), coluna("BAIRRO", "Bairro"), coluna("CEP", "Cep"),
         coluna("COD_CIDADE", "Cod Cidade"), coluna("CGC", "CNPJ"), coluna("INSC_EST", "Inscr Estadual"),
         coluna("FONE_RES", "Forne res"), coluna("FONE_COM", "Fone Com"), coluna("CELULAR", "Celular"),
         coluna("CELULAR2", "Celular 2"), coluna("CELULAR3", "Celular 3"), coluna("BIP", "Bip"),
         coluna("MAIL", "email"), coluna("FAX", "Fax"), coluna("BANCO", "Banco"), coluna("CONTA", "Conta"),
         coluna("AGENCIA", "Agencia"), coluna("CORRENTISTA", "Correntista"), coluna("COD_IDENTIFICACAO", "Identif"),
         coluna("USUA_INCLUSAO", "Usu inclusão"), coluna("DT_INCLUSAO", "Dt Inclusão"),
         coluna("USUA_ALTERACAO", "Usuario Alter"), coluna("DT_ALTERACAO", "Dt Alteraçao"),
         coluna("TP_COMISSAO", "Id Tipo Comissão"), coluna("NAO_ENVIA_EMAIL_COLETA", "Não envia email Coleta"),
         coluna("MAIL_COMISSAO", "email comissão"), coluna("INATIVO", "Inativo"), coluna("NUMERO_ND", "Nº ND"),
         coluna("SIG_TRANSPORTADORA", "SIG_TRANSPORTADORA")}));
    QWidget* comissao = abaAgente(abas, QStringLiteral("tsAltComissao"), QStringLiteral("Comissão"));
    comissao->layout()->addWidget(Comissao->montaHistorico(comissao));
    QWidget* monitor = abaAgente(internas, QStringLiteral("tsAltMonitor"), QStringLiteral("Monitor da praça"));
    monitor->layout()->addWidget(CriaGradeLista(
        monitor, QStringLiteral("DBGridHistMonitor"), QryHistMonitor,
        {coluna("DT_HORA", "Data/Hora"), coluna("USUARIO", "Usuário Log"), coluna("USUA_RESPONSAVEL", "Usuário"),
         coluna("TP_ACAO", "Ação"), coluna("DT_INCLUSAO", "Data inclusão"), coluna("SIG_AGENTE", "Sigla Agente")}));
    QWidget* arquivo =
        abaAgente(internas, QStringLiteral("tsAltResponsavel"), QStringLiteral("Responsável setor de arquivo"));
    arquivo->layout()->addWidget(CriaGradeLista(
        arquivo, QStringLiteral("DBGridHistResponsavel"), QryHistResponsavel,
        {coluna("USUA_RESPONSAVEL", "Usuário"), coluna("USUARIO", "Usuário Log"), coluna("DT_HORA", "Data/hora log"),
         coluna("TP_ACAO", "Tipo ação"), coluna("SIG_AGENTE", "Sigla agente")}));
    return abas;
}

// ---- Behaviour ------------------------------------------------------------------------------

QString TFCadAgente::sigla() const
{
    // An empty text stands for no agent, whether Qry is closed or has no row; the callers that
    // load data test for it before querying. During an insert this returns the sigla typed so far.
    return Qry->isActive() && !Qry->isEmpty() ? CampoAtual(*Qry, QStringLiteral("SIGLA")) : QString();
}

// Reads the rights once, from the constructor, and keeps them in members, so a right granted later
// counts when the screen is opened again. Ends in aplicaAbas because two of them decide which tabs
// are visible.
void TFCadAgente::leDireitos()
{
    m_direitoBanco = ConsultaValor(QStringLiteral("select dbo.direito_banco_agente()")).toBool();
    m_direitoComissao = direitoNivel4(QStringLiteral("Comissão"));
    m_direitoOcorrencia = direitoNivel4(QStringLiteral("Ocorrência"));
    m_direitoTarifa = direitoNivel4(QStringLiteral("Visualiza Tarifa Rod./Redespacho"));
    aplicaAbas();
}

// A tab without its right is hidden, whatever the agent's state; while the agent is typed the
// commission is hidden, and while a validity is typed the agent.
void TFCadAgente::aplicaAbas()
{
    // Insert and Edit both count as typing. With the commission right held, starting either hides
    // the commission tab, and the return to Browse shows it again.
    const bool agenteEmEdicao = Qry->state() == DatasetState::Insert || Qry->state() == DatasetState::Edit;
    PageControl1->setTabVisible(PageControl1->indexOf(tsComissao), m_direitoComissao && !agenteEmEdicao);
    PageControl1->setTabVisible(PageControl1->indexOf(tsAgente), !Comissao->EmEdicao());
    PageControl1->setTabVisible(PageControl1->indexOf(tsOcorrencia), m_direitoOcorrencia);
}

// Fills both user combos once, when the screen is built. The archive offers the users of idgrupo
// 15, the monitors those of every group; "distinct" is needed because a user can appear in several
// rows of modulousua.
void TFCadAgente::preencheUsuarios()
{
    auto enche = [this](QComboBox* combo, const QString& sql, const QVariantList& valores) {
        combo->clear();
        korv::db::Dataset usuarios(Qry->connection(), sql);
        usuarios.setParamValues(valores);
        usuarios.open();
        for (usuarios.first(); !usuarios.eof(); usuarios.next())
            combo->addItem(usuarios.field(0).asString());
        // Adding the first item to an empty combo selects it, so the selection is cleared;
        // otherwise the first user in the alphabet could be added by an unnoticed click.
        combo->setCurrentIndex(-1);
    };
    enche(Arquivo.combo,
          QStringLiteral("select distinct usuario from dbo.modulousua where idgrupo = :idgrupo order by usuario"), {15});
    enche(Monitores.combo, QStringLiteral("select distinct usuario from dbo.modulousua order by usuario"), {});
}

// What follows the agent shown: the city edits, the carrier-tariff button, the lists and
// histories of its sigla (read again only when another sigla is shown).
void TFCadAgente::mostraAgente()
{
    // While an agent is typed, sigla() follows the edit, and reading the lists here would query
    // unfinished keys. m_siglaAberta is left alone too: with GRU shown, an insert cancelled back
    // to GRU compares equal and reads nothing again.
    if (Qry->state() == DatasetState::Insert || Qry->state() == DatasetState::Edit) {
        atualizaResponsaveis();
        return;
    }
    btnTarifaRodoviaria->setEnabled(m_direitoTarifa && !CampoAtual(*Qry, QStringLiteral("SIG_TRANSPORTADORA")).isEmpty());
    const QString atual = sigla();
    if (atual != m_siglaAberta) {
        // Remembered before the read, so a repeated signal for the same sigla does not start a
        // second one.
        m_siglaAberta = atual;
        abreListasDaSigla();
    }
    atualizaResponsaveis();
}

void TFCadAgente::abreListasDaSigla()
{
    // Prepares the two responsibles lists without opening them: abreHistoricos does that, together
    // with the histories. Closing comes first, so with no agent shown the lists stay closed and do
    // not keep the previous agent's rows.
    for (korv::db::Dataset* lista : {Monitores.lista, Arquivo.lista})
        lista->close();
    const QString atual = sigla();
    if (!atual.isEmpty()) {
        Monitores.lista->setSql(QStringLiteral("select usua_responsavel from dbo.agente_usuario_responsavel_monitoramento "
                                               "where sig_agente = :s order by usua_responsavel"));
        Monitores.lista->setParamValues({atual});
        Arquivo.lista->setSql(QStringLiteral("select usua_responsavel from dbo.agente_usuario_responsavel "
                                             "where sig_agente = :s order by usua_responsavel"));
        Arquivo.lista->setParamValues({atual});
    }
    abreHistoricos();
}

// The lists and histories of the sigla, read in one round trip.
void TFCadAgente::abreHistoricos()
{
    // Relies on abreListasDaSigla having just closed the two responsibles lists and given them
    // their SQL and sigla, since it opens them below with its own three. Call it through that
    // method, not alone.
    for (korv::db::Dataset* d : {QryHistAgente, QryHistMonitor, QryHistResponsavel})
        d->close();
    const QString atual = sigla();
    if (atual.isEmpty())
        return;
    const QString limite = QString::number(kLinhasHistorico);
    // The id breaks ties between rows logged at the same dt_hora, so the order and the cut at 500
    // rows stay the same from one read to the next. The limit is joined to the text as a number
    // from a constant; the sigla goes as a parameter.
    QryHistAgente->setSql(QStringLiteral("select * from dbo.agente_log where sigla = :s order by dt_hora desc, id desc "
                                         "limit ") + limite);
    QryHistMonitor->setSql(QStringLiteral("select * from dbo.agente_usuario_responsavel_monitoramento_log "
                                          "where sig_agente = :s order by dt_hora desc, id desc limit ") + limite);
    QryHistResponsavel->setSql(QStringLiteral("select * from dbo.agente_usuario_responsavel_log "
                                              "where sig_agente = :s order by dt_hora desc, id desc limit ") + limite);
    for (korv::db::Dataset* d : {QryHistAgente, QryHistMonitor, QryHistResponsavel})
        d->setParamValues({atual});
    korv::db::Dataset::openTogether({Monitores.lista, Arquivo.lista, QryHistAgente, QryHistMonitor, QryHistResponsavel});
}

// Responsibles are added and removed only while the agent is changed (not while a new one is
// typed, nor while browsing); the archive's remove needs a listed responsible.
void TFCadAgente::atualizaResponsaveis()
{
    const bool alterando = Qry->state() == DatasetState::Edit;
    for (Responsaveis* r : {&Monitores, &Arquivo}) {
        r->adiciona->setEnabled(alterando);
        r->remove->setEnabled(alterando);
    }
    // Overrides the loop's setting for the archive. As it depends on the list's rows, it has to
    // run again after each reload of the lists, as mudaResponsavel does.
    Arquivo.remove->setEnabled(alterando && Arquivo.lista->isActive() && !Arquivo.lista->isEmpty());
}

// Adds or removes one responsible through the group's stored procedure, directly on the database
// and apart from the agent's own save, so CancelarClick does not undo it here.
void TFCadAgente::mudaResponsavel(Responsaveis& r, const QString& tipo)
{
    // An insert takes the combo's text, a removal the selected row of the list. Either may be
    // empty, and the procedure is called all the same; whatever it puts in @ret_msg is shown to
    // the user.
    const QString usuario = tipo == QLatin1String("I")
                                ? r.combo->currentText()
                                : (r.lista->isActive() && !r.lista->isEmpty()
                                       ? r.lista->fieldByName(QStringLiteral("USUA_RESPONSAVEL")).asString()
                                       : QString());
    korv::db::StoredProc stored(Qry->connection(), r.procedimento);
    stored.parameters().byName(QStringLiteral("@tipo")).value = tipo;
    stored.parameters().byName(QStringLiteral("@sig_agente")).value = sigla();
    stored.parameters().byName(QStringLiteral("@usua_responsavel")).value = usuario;
    stored.execute();
    const QString mensagem = stored.parameters().byName(QStringLiteral("@ret_msg")).asString().trimmed();
    if (!mensagem.isEmpty())
        MensagemSistema(this, mensagem, MB_ICONINFORMATION);
    // The sigla has not changed, so mostraAgente would skip the read; the lists are reloaded here
    // directly, and the buttons after them because the archive's remove depends on the new rows.
    abreListasDaSigla();
    atualizaResponsaveis();
}

void TFCadAgente::HabilitaCampos(bool habilitado)
{
    // The inherited call goes first, and the lines below then correct it for the key, the bank
    // data and the detail lists. Moved to the end, it could undo them.
    TFCadModel::HabilitaCampos(habilitado);
    const bool inserindo = Qry->state() == DatasetState::Insert;
    // Sigla and tax id form the key that Qry is opened by, so they can be typed for a new agent
    // and not for an existing one: in Edit they stay disabled even though habilitado is true.
    for (const char* campo : {"SIGLA", "CGC"}) {
        Rotulo(QString::fromLatin1(campo))->setEnabled(inserindo);
        Edit(QString::fromLatin1(campo))->setEnabled(inserindo);
    }
    // The lookup button beside the sigla is found by object name and may be absent, hence the null
    // test. Left enabled, it would be another way to change the key of an existing agent.
    if (auto* botao = findChild<QWidget*>(QStringLiteral("SB_Pesq_SIGLA")))
        botao->setEnabled(inserindo);
    // Without "Banco" the bank data is seen, not typed.
    for (const char* campo : {"BANCO", "CONTA", "AGENCIA", "CORRENTISTA", "COD_IDENTIFICACAO"})
        Edit(QString::fromLatin1(campo))->setEnabled(habilitado && m_direitoBanco);
    // Works opposite to the fields: the tariffs are consulted while browsing, so the button goes
    // off when the fields come on. mostraAgente applies the same right and carrier test when
    // another agent is shown.
    btnTarifaRodoviaria->setEnabled(!habilitado && m_direitoTarifa &&
                                    !CampoAtual(*Qry, QStringLiteral("SIG_TRANSPORTADORA")).isEmpty());
    // The detail lists are enabled whatever habilitado says, since they are edited on their own
    // while the agent's fields are locked.
    Ocorrencias->setEnabled(true);
    Ocorrencias->Atualiza();
    Comissao->setEnabled(true);
    Comissao->Vigencias->Atualiza();
    // Null until the exception tab is first visited with an agent shown; mostraExcecao creates it.
    if (Excecao) {
        Excecao->setEnabled(true);
        Excecao->AcompanhaEstado();
    }
    atualizaResponsaveis();
    aplicaAbas();
}

void TFCadAgente::IncluirClick()
{
    // The inherited insert goes first because SIGLA is enabled in the Insert state alone, and a
    // disabled edit takes no focus. The tab is switched before the focus for a like reason: the
    // field must be on the visible page.
    TFCadModel::IncluirClick();
    PageControl1->setCurrentWidget(tsAgente);
    Edit(QStringLiteral("SIGLA"))->setFocus();
}

void TFCadAgente::GravarClick()
{
    // Neither check returns a result to test, so a missing value can hold back the save just by an
    // exception; both therefore stand before the inherited call.
    ExigeObrigatorios();
    Local->ExigePreenchidos();
    TFCadModel::GravarClick();
    aplicaAbas();
    // For an agent altered under the same sigla, mostraAgente sees no difference and reads
    // nothing, so the lists are read again here to show any history rows the save has added.
    abreListasDaSigla();
}

void TFCadAgente::ExcluirClick()
{
    ExcluiComPergunta(QStringLiteral("- Confirma exclusão"));
    aplicaAbas();
}

void TFCadAgente::CancelarClick()
{
    TFCadModel::CancelarClick();
    // The state and city edits are filled by Local, so it is asked to show the record's city again
    // once the typed values are dropped.
    Local->Mostra();
    aplicaAbas();
}

// The lookup gives the sigla, name and tax id: the agent is the sigla's under that tax id.
void TFCadAgente::PesquisarClick()
{
    CursorEspera espera;
    AbrePesquisa(Config().pesquisa);
    AbreAgente(RetornoPesquisa1, RetornoPesquisa3);
}

void TFCadAgente::AbreAgente(const QString& sigla, const QString& cgc)
{
    // Without a sigla the editor is opened with no keys at all; otherwise the two values follow
    // the order of :sigla and :cgc in Qry's SQL. Buttons, city and tabs come afterwards because
    // they reflect the agent just opened.
    if (sigla.isEmpty())
        Editor().abrePorChaves({});
    else
        Editor().abrePorChaves({sigla, cgc});
    Botoes();
    Local->Mostra();
    aplicaAbas();
}

void TFCadAgente::foca(const char* campo)
{
    // Selecting the whole text lets the next keystroke replace what the field held, useful after
    // an address has just been filled in.
    if (auto* edit = Edit(QString::fromLatin1(campo))) {
        edit->setFocus();
        edit->selectAll();
    }
}

// The sigla is an airport code; one used by another agent is told (the save stays allowed:
// another company may take an airport over under its own tax id).
void TFCadAgente::siglaSair()
{
    // Runs on leaving SIGLA, which is enabled during an insert alone, so the agents found below
    // are ones already saved and not the one being typed.
    const QString texto = CampoAtual(*Qry, QStringLiteral("SIGLA")).trimmed();
    if (!EmEdicao(*Qry) || texto.isEmpty())
        return;
    if (!ChaveExiste(QStringLiteral("STORED_FK_SiglaAerea"), QStringLiteral("@SIGLA"), texto)) {
        MensagemSistema(this, QStringLiteral("Sigla Aérea não Existe."), MB_ICONWARNING);
        // An unknown sigla is erased as well as reported. On leaving the field again the text is
        // empty and the test above returns at once, so the user is not held by the same message.
        Qry->fieldByName(QStringLiteral("SIGLA")).setValue(QString());
        Edit(QStringLiteral("SIGLA"))->setFocus();
        return;
    }
    // Several agents may share the sigla, and one name is enough for the message: the lowest
    // INATIVO comes first, then the latest inclusion, with undated rows last. An empty result
    // means the sigla is free.
    const QString outro =
        korv::db::valueToString(ConsultaValor(QStringLiteral("select nome from dbo.agente where sigla = :s "
                                                             "order by inativo, dt_inclusao desc nulls last limit 1"),
                                              {texto.toUpper()}))
            .trimmed();
    if (!outro.isEmpty()) {
        MensagemSistema(this,
                        QStringLiteral("Esta sigla aérea está cadastrada para o Agente de Cargas ") + outro +
                            QStringLiteral(" !\nPor favor verifique."),
                        MB_ICONINFORMATION);
        Edit(QStringLiteral("SIGLA"))->setFocus();
    }
}

// A postal code brings its street, district and city; a code that serves a whole locality
// brings the city only; an unknown code says so in the address and clears the city.
void TFCadAgente::cepSair()
{
    const QString cep = CampoAtual(*Qry, QStringLiteral("CEP")).trimmed();
    if (!EmEdicao(*Qry) || cep.isEmpty())
        return;
    auto poe = [this](const char* campo, const QVariant& valor) {
        Qry->fieldByName(QString::fromLatin1(campo)).setValue(valor);
    };
    EnderecoCEP endereco;
    // The exact code is tried first and the whole-locality search only when it fails. The focus
    // follows what is left to type: the number when the street was found, the street type when
    // just the city was.
    if (BuscaCEP(cep, endereco)) {
        poe("ENDERECO_LOG", endereco.logAbrev);
        poe("ENDERECO", endereco.endereco);
        poe("BAIRRO", endereco.bairro);
        Local->Preenche(endereco.codCidade, endereco.cidade, endereco.uf);
        foca("ENDERECO_NR");
    } else if (BuscaCEPGenerico(cep, endereco)) {
        // This search is used for the city's name and state, so 0 goes in place of a city code;
        // ConfereCidade comes after Preenche because it works on what was just filled in.
        Local->Preenche(0, endereco.cidade, endereco.uf);
        Local->ConfereCidade();
        foca("ENDERECO_LOG");
    } else {
        poe("ENDERECO", QStringLiteral("Endereço não localizado. Confira o CEP."));
        poe("ENDERECO_LOG", QVariant());
        poe("BAIRRO", QVariant());
        Local->Preenche(0, QString(), QString());
    }
}

// A street typed without a postal code, under a state and city, takes its postal code.
void TFCadAgente::enderecoSair()
{
    // An existing postal code stops the search, so a street corrected by hand does not replace it.
    // Without state and city there is nothing to tell apart streets of the same name in different
    // places.
    if (!EmEdicao(*Qry) || !CampoAtual(*Qry, QStringLiteral("CEP")).trimmed().isEmpty() ||
        CampoAtual(*Qry, QStringLiteral("ENDERECO")).trimmed().isEmpty() || Local->Estado().isEmpty() ||
        Local->Cidade().isEmpty())
        return;
    EnderecoCEP endereco;
    if (!BuscaCEPPorEndereco(CampoAtual(*Qry, QStringLiteral("ENDERECO")).trimmed(), Local->Cidade(), Local->Estado(),
                             endereco))
        return;
    Qry->fieldByName(QStringLiteral("ENDERECO_LOG")).setValue(endereco.logAbrev);
    Qry->fieldByName(QStringLiteral("CEP")).setValue(endereco.cep);
    Qry->fieldByName(QStringLiteral("BAIRRO")).setValue(endereco.bairro);
    // A result with city code 0 leaves COD_CIDADE as it was, keeping the city under which the
    // street was searched.
    if (endereco.codCidade)
        Qry->fieldByName(QStringLiteral("COD_CIDADE")).setValue(endereco.codCidade);
    foca("ENDERECO_NR");
}

void TFCadAgente::transportadoraSair()
{
    const QString texto = CampoAtual(*Qry, QStringLiteral("SIG_TRANSPORTADORA")).trimmed();
    if (!EmEdicao(*Qry) || texto.isEmpty())
        return;
    // The sigla is compared in capitals, so "abc" finds ABC. Unlike an unknown agent sigla, the
    // text is kept: the user is told and taken back to the field to correct it.
    if (korv::db::isNullValue(ConsultaValor(QStringLiteral("select nome from dbo.transportadora where sigla = :s"),
                                            {texto.toUpper()}))) {
        MensagemSistema(this, QStringLiteral("Não existe cadastro desta Transportadora no sistema!\nPor favor verifique."),
                        MB_ICONINFORMATION);
        Edit(QStringLiteral("SIG_TRANSPORTADORA"))->setFocus();
    }
}

// The carrier's road and redispatch tariffs, in consultation.
void TFCadAgente::abreTarifaRodoviaria()
{
    const QString transportadora = CampoAtual(*Qry, QStringLiteral("SIG_TRANSPORTADORA"));
    // Without a carrier there is nothing to consult, so the method returns before opening any
    // screen.
    if (transportadora.isEmpty())
        return;
    QWidget* tela = AbreFormularioPorNome(QStringLiteral("TFCadTransportadoraTarifas"), false);
    if (!tela)
        return;
    // Calling by name spares this unit the tariff screen's header. The compiler cannot check it,
    // so the method must stay invokable there under this name with a single QString.
    QMetaObject::invokeMethod(tela, "CarregaTarifasTransportadora", Q_ARG(QString, transportadora));
    if (auto* abas = tela->findChild<QTabWidget*>())
        abas->setCurrentIndex(0);
    tela->show();
    tela->raise();
}

// The exceptions of the agent shown: one screen inside the tab, created on the first visit and
// keyed again to the agent at each one.
void TFCadAgente::mostraExcecao()
{
    // Needs a saved agent: during an insert or edit, or with none shown, the tab loads nothing.
    if (Qry->state() != DatasetState::Browse || sigla().isEmpty())
        return;
    if (!Excecao) {
        Excecao = new TFCadAgenteComExcecaoVigencia(tsExcecao);
        // Qt::Widget makes the form a plain child inside the tab and not a window of its own.
        // Changing the flags hides a widget, hence the show() below.
        Excecao->setWindowFlags(Qt::Widget);
        tsExcecao->layout()->addWidget(Excecao);
        Excecao->show();
    }
    // Outside the creation block, so a screen made for one agent is loaded with the current one at
    // each visit.
    Excecao->CarregaAgente(sigla(), CampoAtual(*Qry, QStringLiteral("NOME")), CampoAtual(*Qry, QStringLiteral("CGC")));
}

/*
 * Puts one freight quotation on the screen and takes it through entry, pricing, saving and
 * acceptance, leaving prices and data to TCotacao. Handlers mostly follow one path: leTela copies
 * the inputs into the model, a model method works, and mostraCotacao or mostraCompleta shows the
 * result. Cotacao->Modo rules the screen: empty means browsing, and mostraEstadoNavegacao turns it
 * into enabled buttons. Changed inputs report through MarcaNaoCalculada, so that an old price does
 * not pass as calculated. Saving has two steps, a check and then the observations panel;
 * acceptance runs that save twice, around the making of a pick-up order.
 */
#include "pickups/tela/UCadCotacao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "forms/UComporMail.h"
#include "pickups/tela/UCadColeta.h"
#include "pickups/tela/UCadCotacaoFreteInformado.h"
#include "dispatch/UGeneralidadeND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespachoCalculo.h"
#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqSimplesTarifaAerea.h"
#include "forms/UPesqSimplesTarifaRodoviaria.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

using korv::db::Currency;

namespace {

const QString kNaoCalculada = QStringLiteral("Cotação Calculada.  [Não]");
const QString kCalculada = QStringLiteral("Cotação Calculada.  [Sim]");

// This table and the two below run in parallel and are indexed by the model's component number:
// position 4 is "Emerg.", CK_Emerg and Edt_Emerg. A component added or moved in TCotacao needs the
// same change in all three, or a box would switch another charge than its caption says.
const char* const kLegendas[TCotacao::QuantidadeComponentes] = {
    "Ad-val", "Coleta", "Entrega", "Despacho", "Emerg.", "Redesp.", "Escolta", "Suframa", "Outros", "Desconto", "Embalag", "Tarifa"};
const char* const kCaixas[TCotacao::QuantidadeComponentes] = {
    "CK_AdVal", "CK_Coleta", "CK_Entrega", "CK_Despacho", "CK_Emerg", "CK_Redesp", "CK_Hot", "CK_Suframa", "CK_Outros",
    "CK_Desconto", "ck_Embalagem", "CK_Tarifa"};
const char* const kEdits[TCotacao::QuantidadeComponentes] = {
    "Edt_Adval", "Edt_Coleta", "Edt_Entrega", "Edt_Despacho", "Edt_Emerg", "Edt_Redesp", "Edt_Hot", "Edt_Suframa", "Edt_Outros",
    "Edt_Desconto", "edt_Embalagem", "Edt_Tarifa"};

// Ties the letter the model uses for a tariff kind to its caption. The order of kTipos is also the
// order of the radio buttons, since carregaTiposTarifa walks this table and picks out the kinds
// the client has.
struct TipoTarifaTela {
    const char* letra;
    const char* item;
};
const TipoTarifaTela kTipos[] = {{"A", "Aérea"}, {"R", "Rodoviária"}, {"C", "Fracionada"}, {"E", "Carga Expressa"}};

QLineEdit* criaEdit(QWidget* pai, const char* nome, bool leitura = false)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(QLatin1String(nome));
    edit->setReadOnly(leitura);
    return edit;
}

// A numeric edit: digits, one decimal comma; starts at "0".
QLineEdit* criaNumero(QWidget* pai, const char* nome, bool leitura = false)
{
    QLineEdit* edit = criaEdit(pai, nome, leitura);
    // Up to 12 digits and, after a comma, up to 4 more: 1234,5 can be typed, 1.234 cannot. The
    // validator also serves as a mark: IncluirClick sets an edit that has one to "0" and clears
    // the others, so a numeric edit made without it would start a new quotation blank.
    static const QRegularExpression numero(QStringLiteral("\\d{0,12}(,\\d{0,4})?"));
    edit->setValidator(new QRegularExpressionValidator(numero, edit));
    edit->setText(QStringLiteral("0"));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Text that cannot be read as an amount counts as zero, so callers need no error path of their
// own.
Currency moeda(const QLineEdit* edit)
{
    return Currency::fromText(edit->text()).value_or(Currency());
}

// The thousands dots are taken out because the numeric edits accept only digits and one comma:
// 1.234,50 is shown as 1234,50 and can be edited further.
QString textoMoeda(Currency valor)
{
    return valor.toText(2).remove(QLatin1Char('.'));
}

// A text as the quoted literal the lookups' group filter takes.
QString literalPesquisa(const QString& texto)
{
    // Quotes inside the text are doubled so that it stays a single literal: AB'C becomes 'AB''C'.
    // The copy is needed because replace changes the string it is called on.
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Stacks a caption over a control and, if given, sets a button beside it. The layouts make both
// children of the new box, so they are shown, disabled and deleted along with it.
QWidget* rotulado(QWidget* pai, const QString& rotulo, QWidget* controle, QWidget* botao = nullptr)
{
    auto* caixa = new QWidget(pai);
    auto* linha = new QVBoxLayout(caixa);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(1);
    linha->addWidget(new QLabel(rotulo, caixa));
    auto* campo = new QHBoxLayout;
    campo->addWidget(controle);
    if (botao)
        campo->addWidget(botao);
    linha->addLayout(campo);
    return caixa;
}

}  // namespace

// The order matters: the model comes first because the grids bind to its datasets while the layout
// is built, and the events come after the widgets they connect. The screen opens in browsing
// state, with the inputs locked, and deletes itself when closed.
TFCadCotacao::TFCadCotacao(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FCadCotacao"));
    setWindowTitle(QStringLiteral("Cotação"));
    setAttribute(Qt::WA_DeleteOnClose);
    Cotacao = new TCotacao(FDMDataBase->ADODatabase, this);
    // The hidden note asks its service through the note's own dialog, over this screen.
    Cotacao->Nota().TelaServico.escolheServico = [this](const QStringList& servicos, const QStringList& tipos, int preselecionado) {
        return EscolheServicoNaTela(this, servicos, tipos, preselecionado);
    };
    montaTela();
    ligaEventos();
    carregaListas();
    LimpaRetornoPesquisa(1, 1);
    HabilitaEdicaoCotacao(false);
    mostraEstadoNavegacao();
}

// The model is a child of the screen and is deleted only after this body has run. Taking the
// datasets away from the data sources and cutting the model's signals first keeps a late
// notification from reaching a screen that is half gone.
TFCadCotacao::~TFCadCotacao()
{
    DS_Cubagem->setDataset(nullptr);
    DS_Historico->setDataset(nullptr);
    disconnect(Cotacao, nullptr, this, nullptr);
}

// --- Layout ---------------------------------------------------------------------------------------

void TFCadCotacao::montaTela()
{
    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    const auto botao = [this, barra](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        barra->addWidget(b);
        return b;
    };
    Incluir = botao("Incluir", QStringLiteral("&Incluir"));
    Alterar = botao("Alterar", QStringLiteral("&Alterar"));
    Gravar = botao("Gravar", QStringLiteral("&Gravar"));
    Buscar = botao("Buscar", QStringLiteral("&Busca"));
    Pesquisar = botao("Pesquisar", QStringLiteral("&Pesquisar"));
    Buscar->setToolTip(QStringLiteral("Pesquisa rápida"));
    Cancelar = botao("Cancelar", QStringLiteral("&Cancelar"));
    Sair = botao("Sair", QStringLiteral("&Sair"));
    barra->addStretch();
    LblCotacao = new QLabel(this);
    LblCotacao->setObjectName(QStringLiteral("LblCotacao"));
    barra->addWidget(LblCotacao);
    raiz->addLayout(barra);

    // Everything that may be typed into a quotation lives in this one box, so
    // HabilitaEdicaoCotacao locks it with a single call. The tool bar, the footer and the history
    // stay outside and remain usable while browsing. The box must exist before the three parts
    // below, which take it as parent.
    PnlEntradas = new QGroupBox(this);
    PnlEntradas->setObjectName(QStringLiteral("TbCotacao"));
    auto* entradas = new QVBoxLayout(PnlEntradas);
    entradas->addWidget(montaPartes());
    entradas->addWidget(montaTotais());
    entradas->addWidget(montaCobrancas());
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* paginaCotacao = new QWidget(PageControl1);
    auto* cotacao = new QVBoxLayout(paginaCotacao);
    cotacao->setContentsMargins(0, 0, 0, 0);
    PnlEntradas->setParent(paginaCotacao);
    cotacao->addWidget(PnlEntradas);
    // The page order is fixed knowledge elsewhere: PageControl1Change and mostraPagina use 0 for
    // the quotation and 1 for the history.
    PageControl1->addTab(paginaCotacao, QStringLiteral("Cotação"));
    PageControl1->addTab(montaHistorico(), QStringLiteral("Histórico"));
    raiz->addWidget(PageControl1);

    auto* rodape = new QHBoxLayout;
    L_Calcula = new QLabel(kNaoCalculada, this);
    L_Calcula->setObjectName(QStringLiteral("L_Calcula"));
    Bit_Calcular = new QPushButton(QStringLiteral("Calcular"), this);
    Bit_Calcular->setObjectName(QStringLiteral("Bit_Calcular"));
    rodape->addWidget(L_Calcula);
    rodape->addStretch();
    // The linked pick-up order opens from here also while browsing the saved quotations.
    EdtColeta = criaEdit(this, "EdtColeta", true);
    BtnLoc_Coleta = CriaBotaoPesquisa(this, QStringLiteral("BtnLoc_Coleta"), QStringLiteral("Abrir a Coleta"));
    BtnLoc_Coleta->setEnabled(false);
    rodape->addWidget(rotulado(this, QStringLiteral("Coleta"), EdtColeta, BtnLoc_Coleta));
    rodape->addWidget(Bit_Calcular);
    raiz->addLayout(rodape);

    // This panel is the second step of saving. It starts hidden, GravarClick shows it once the
    // check has passed, and gravaComoDosBotoes reads its visibility as the outcome of that check.
    PnObs = new QGroupBox(QStringLiteral(" Observações da cotação"), this);
    PnObs->setObjectName(QStringLiteral("PnObs"));
    auto* obs = new QVBoxLayout(PnObs);
    MemoObs = new QPlainTextEdit(PnObs);
    MemoObs->setObjectName(QStringLiteral("MemoObs"));
    MemoObs->installEventFilter(this);
    obs->addWidget(MemoObs);
    auto* botoesObs = new QHBoxLayout;
    BtnOk = new QPushButton(QStringLiteral("Continuar"), PnObs);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Cancelar"), PnObs);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    botoesObs->addStretch();
    botoesObs->addWidget(BtnOk);
    botoesObs->addWidget(BtnCancel);
    obs->addLayout(botoesObs);
    raiz->addWidget(PnObs);
    PnObs->hide();
}

QWidget* TFCadCotacao::montaPartes()
{
    auto* area = new QWidget(PnlEntradas);
    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(0, 0, 0, 0);

    gbPagador = new QGroupBox(QStringLiteral("Dados do Pagador do Frete"), area);
    gbPagador->setObjectName(QStringLiteral("gbPagador"));
    auto* pagador = new QHBoxLayout(gbPagador);
    Edt_CGC = criaEdit(gbPagador, "Edt_CGC");
    MaiusculasAoDigitar(Edt_CGC);
    auto* pesquisaCliente = CriaBotaoPesquisa(gbPagador, QStringLiteral("SB_PesqClienteTer"), QStringLiteral("Pesquisa de Clientes"));
    AoClicar(pesquisaCliente, this, [this] { SB_PesqClienteTerClick(); });
    SB_CadClienteRem = new QPushButton(QStringLiteral("Cadastro"), gbPagador);
    SB_CadClienteRem->setObjectName(QStringLiteral("SB_CadClienteRem"));
    SB_CadClienteRem->setToolTip(QStringLiteral("Cadastro de Clientes"));
    AoClicar(SB_CadClienteRem, this, [this] { SB_CadClienteRemClick(); });
    Edt_Nome = criaEdit(gbPagador, "Edt_Nome", true);
    edtContato = criaEdit(gbPagador, "edtContato");
    edtContato->setMaxLength(30);
    pagador->addWidget(rotulado(gbPagador, QStringLiteral("[ CNPJ - CPF ]"), Edt_CGC, pesquisaCliente));
    pagador->addWidget(rotulado(gbPagador, QStringLiteral("Nome"), Edt_Nome), 2);
    pagador->addWidget(rotulado(gbPagador, QStringLiteral("Contato"), edtContato));
    pagador->addWidget(SB_CadClienteRem, 0, Qt::AlignBottom);
    grade->addWidget(gbPagador, 0, 0, 1, 3);

    auto* lados = new QTabWidget(area);
    lados->setObjectName(QStringLiteral("PageControlPartes"));
    // Builds the tab of one party; called once for the origin and once for the destination, so
    // both sides keep the same fields and behaviour. The flag picks the object names, the handlers
    // and, at the end, the member pointers that receive the widgets. Those pointers are set only
    // by these two calls.
    const auto lado = [this, lados](bool origem) {
        auto* aba = new QWidget(lados);
        aba->setObjectName(origem ? QStringLiteral("tsRemetente") : QStringLiteral("tsDestinatario"));
        auto* linha = new QHBoxLayout(aba);
        QLineEdit* uf = criaEdit(aba, origem ? "edtUFOrig" : "edtUFDest");
        uf->setMaxLength(2);
        MaiusculasAoDigitar(uf);
        QLineEdit* cidade = criaEdit(aba, origem ? "edtCidOrig" : "edtCidDest");
        MaiusculasAoDigitar(cidade);
        auto* pesqUF = CriaBotaoPesquisa(aba, origem ? QStringLiteral("SB_PesqEstadoOrig") : QStringLiteral("SB_PesqEstadoDest"),
                                         QStringLiteral("Pesquisa de Estados"));
        auto* pesqCidade = CriaBotaoPesquisa(aba, origem ? QStringLiteral("SB_PesqCidadeOrig") : QStringLiteral("SB_PesqCidadeDest"),
                                             QStringLiteral("Pesquisa de Cidades"));
        auto* interior = new QCheckBox(QStringLiteral("Interior"), aba);
        interior->setObjectName(origem ? QStringLiteral("cbOrigInt") : QStringLiteral("cbDestInt"));
        QLineEdit* sigla = criaEdit(aba, origem ? "db_Origem" : "DB_Destino");
        sigla->setMaxLength(3);
        MaiusculasAoDigitar(sigla);
        QLineEdit* cnpj = criaEdit(aba, origem ? "edtCnpjRemetente" : "EdtCnpjDestinatario");
        auto* pesqParte = CriaBotaoPesquisa(aba, origem ? QStringLiteral("SB_PESQRem") : QStringLiteral("SB_PESQDest"),
                                            QStringLiteral("Pesquisa de Clientes"));
        QLineEdit* nome = criaEdit(aba, origem ? "edtRemetente" : "EdtRazaoDestinatario", true);
        linha->addWidget(rotulado(aba, QStringLiteral("UF"), uf, pesqUF));
        linha->addWidget(rotulado(aba, QStringLiteral("Cidade"), cidade, pesqCidade), 2);
        linha->addWidget(interior);
        linha->addWidget(rotulado(aba, QStringLiteral("Sigla Aérea"), sigla));
        linha->addWidget(rotulado(aba, QStringLiteral("[ CNPJ - CPF ]"), cnpj, pesqParte));
        linha->addWidget(rotulado(aba, QStringLiteral("Razão Social / Nome"), nome), 2);
        lados->addTab(aba, origem ? QStringLiteral("Remetente") : QStringLiteral("Destinatário"));
        AoClicar(pesqUF, this, [this, origem] { SB_PesqEstadoClick(origem); });
        AoClicar(pesqCidade, this, [this, origem] { SB_PesqCidadeClick(origem); });
        AoClicar(pesqParte, this, [this, origem] { origem ? SB_PESQRemClick() : SB_PESQDestClick(); });
        AoSair(cidade, this, [this, origem] { origem ? edtCidOrigExit() : edtCidDestExit(); });
        // Leaving the state field withdraws the calculated price even if nothing was changed in
        // it; there is no comparison with the earlier text.
        AoSair(uf, this, [this] { Cotacao->MarcaNaoCalculada(); });
        AoSair(cnpj, this, [this, origem] { origem ? edtCnpjRemetenteExit() : EdtCnpjDestinatarioExit(); });
        (origem ? edtUFOrig : edtUFDest) = uf;
        (origem ? edtCidOrig : edtCidDest) = cidade;
        (origem ? cbOrigInt : cbDestInt) = interior;
        (origem ? db_Origem : DB_Destino) = sigla;
        (origem ? edtCnpjRemetente : EdtCnpjDestinatario) = cnpj;
        (origem ? edtRemetente : EdtRazaoDestinatario) = nome;
    };
    lado(true);
    lado(false);
    grade->addWidget(lados, 1, 0, 1, 3);

    auto* pago = new QGroupBox(QStringLiteral("Frete Pago"), area);
    pago->setObjectName(QStringLiteral("rgPagador"));
    auto* pagoLinhas = new QVBoxLayout(pago);
    rbOrigem = new QRadioButton(QStringLiteral("Origem"), pago);
    rbDestino = new QRadioButton(QStringLiteral("Destino"), pago);
    rbTerceiro = new QRadioButton(QStringLiteral("Terceiro"), pago);
    for (QRadioButton* rb : {rbOrigem, rbDestino, rbTerceiro}) {
        rb->setObjectName(QStringLiteral("rgPagador_") + rb->text());
        pagoLinhas->addWidget(rb);
        AoClicar(rb, this, [this] { rgPagadorClick(); });
    }
    rbOrigem->setChecked(true);
    grade->addWidget(pago, 2, 0);

    RG_Tarifa = new QGroupBox(QStringLiteral("Tarifa"), area);
    RG_Tarifa->setObjectName(QStringLiteral("RG_Tarifa"));
    // Stays empty here. The kinds depend on the client, so carregaTiposTarifa fills this layout
    // later and refills it for another client.
    m_tiposTarifa = new QVBoxLayout(RG_Tarifa);
    grade->addWidget(RG_Tarifa, 2, 1);

    auto* tabelas = new QGroupBox(QStringLiteral("Tarifa / Generalidade"), area);
    auto* tab = new QGridLayout(tabelas);
    // The four group and model fields are read-only: their text comes from RG_TarifaClick, from
    // the two lookups beside them, from a loaded quotation, or is "PAD" for an unknown payer.
    // leTela still reads them back, so what they show is what the model gets.
    Edt_GrupoTabela = criaEdit(tabelas, "Edt_GrupoTabela", true);
    Edt_ModTabela = criaEdit(tabelas, "Edt_ModTabela", true);
    Edt_GrupoGen = criaEdit(tabelas, "Edt_GrupoGen", true);
    Edt_ModGen = criaEdit(tabelas, "Edt_ModGen", true);
    tab->addWidget(rotulado(tabelas, QStringLiteral("Grupo"), Edt_GrupoTabela), 0, 0);
    auto* pesquisaModelo = CriaBotaoPesquisa(tabelas, QStringLiteral("Bit_Correio"), QStringLiteral("Pesquisa de Modelos"));
    AoClicar(pesquisaModelo, this, [this] { Bit_CorreioClick(); });
    tab->addWidget(rotulado(tabelas, QStringLiteral("Modelo"), Edt_ModTabela, pesquisaModelo), 0, 1);
    tab->addWidget(rotulado(tabelas, QStringLiteral("Grupo Gen."), Edt_GrupoGen), 1, 0);
    auto* pesquisaGeneralidade = CriaBotaoPesquisa(tabelas, QStringLiteral("Bit_Generalidade"), QStringLiteral("Pesquisa de Generalidade"));
    AoClicar(pesquisaGeneralidade, this, [this] { Bit_GeneralidadeClick(); });
    tab->addWidget(rotulado(tabelas, QStringLiteral("Modelo Gen."), Edt_ModGen, pesquisaGeneralidade), 1, 1);
    auto* carga = new QGroupBox(QStringLiteral("Conteúdo / Embalagem"), tabelas);
    auto* cargaLinha = new QHBoxLayout(carga);
    DBCb_Carga = new QComboBox(carga);
    DBCb_Carga->setObjectName(QStringLiteral("DBCb_Carga"));
    DBCb_Carga->setToolTip(QStringLiteral("Conteúdo"));
    DBCb_Enb = new QComboBox(carga);
    DBCb_Enb->setObjectName(QStringLiteral("DBCb_Enb"));
    DBCb_Enb->setToolTip(QStringLiteral("Embalagem"));
    cargaLinha->addWidget(DBCb_Carga);
    cargaLinha->addWidget(DBCb_Enb);
    tab->addWidget(carga, 2, 0, 1, 2);
    ckValorInformado = new QCheckBox(QStringLiteral("Valor Informado"), tabelas);
    ckValorInformado->setObjectName(QStringLiteral("ckValorInformado"));
    tab->addWidget(ckValorInformado, 3, 0);
    BtnLoc_Servico = new QPushButton(QStringLiteral("Serviço"), tabelas);
    BtnLoc_Servico->setObjectName(QStringLiteral("BtnLoc_Servico"));
    BtnLoc_Servico->setToolTip(QStringLiteral("Exibir Serviços"));
    tab->addWidget(BtnLoc_Servico, 3, 1);
    grade->addWidget(tabelas, 2, 2);
    return area;
}

QWidget* TFCadCotacao::montaTotais()
{
    auto* area = new QWidget(PnlEntradas);
    auto* linha = new QHBoxLayout(area);
    linha->setContentsMargins(0, 0, 0, 0);
    DS_Cubagem = new korv::ui::DataSource(this);
    // The grid works directly on the model's cubage rows, so these never pass through leTela; only
    // the totals beside the grid do.
    DS_Cubagem->setDataset(Cotacao->Qry_Cubagem);
    DBGrid_Cubagem = new korv::ui::DBGrid(area);
    DBGrid_Cubagem->setObjectName(QStringLiteral("DBGrid_Cubagem"));
    DBGrid_Cubagem->setDataSource(DS_Cubagem);
    DBGrid_Cubagem->setColumns({{QStringLiteral("SIG_CUBAGEM"), QStringLiteral("Sigla")},
                                {QStringLiteral("PESO_REAL"), QStringLiteral("Kg Real")},
                                {QStringLiteral("COMPRIMENTO"), QStringLiteral("Comp.")},
                                {QStringLiteral("ALTURA"), QStringLiteral("Altura")},
                                {QStringLiteral("LARGURA"), QStringLiteral("Larg.")},
                                {QStringLiteral("QTDE_VOLUME"), QStringLiteral("Vols")}});
    DBGrid_Cubagem->setMinimumHeight(110);
    auto* grade = new QVBoxLayout;
    grade->addWidget(DBGrid_Cubagem);
    SB_Cubagem = new QPushButton(QStringLiteral("Sigla..."), area);
    SB_Cubagem->setObjectName(QStringLiteral("SB_Cubagem"));
    SB_Cubagem->setToolTip(QStringLiteral("Pesquisa de Padrão Cubagem"));
    grade->addWidget(SB_Cubagem, 0, Qt::AlignLeft);
    linha->addLayout(grade, 3);

    auto* totais = new QGridLayout;
    Edt_PesoReal = criaNumero(area, "Edt_PesoReal");
    Edt_PesoCubado = criaNumero(area, "Edt_PesoCubado");
    Edt_PesoTaxado = criaNumero(area, "Edt_PesoTaxado");
    Edt_Volume = criaNumero(area, "Edt_Volume");
    edtQtPecas = criaNumero(area, "edtQtPecas");
    Edt_NotaFiscal = criaNumero(area, "Edt_NotaFiscal");
    Edt_TotalND = criaNumero(area, "Edt_TotalND", true);
    ChkbxAceitaCli = new QCheckBox(QStringLiteral("Aceita pelo Cliente"), area);
    ChkbxAceitaCli->setObjectName(QStringLiteral("ChkbxAceitaCli"));
    // Starts off and is switched on by mostraAceitacao, since a quotation can be accepted only
    // while it is being edited and has a calculated price.
    ChkbxAceitaCli->setEnabled(false);
    const std::pair<const char*, QWidget*> campos[] = {
        {"Peso Real", Edt_PesoReal}, {"Peso Cubado", Edt_PesoCubado}, {"Peso Taxado", Edt_PesoTaxado},
        {"Volume", Edt_Volume},      {"Qtde Peças", edtQtPecas},      {"Nota Fiscal", Edt_NotaFiscal},
        {"Total ND", Edt_TotalND}};
    int i = 0;
    for (const auto& [rotulo, controle] : campos) {
        // Four fields to a row: Nota Fiscal is the sixth, so i = 5 puts it in row 5 / 4 = 1,
        // column 5 % 4 = 1. The seven fields fill rows 0 and 1, which leaves row 2 for the
        // acceptance box; a ninth field would run into it.
        totais->addWidget(rotulado(area, QString::fromUtf8(rotulo), controle), i / 4, i % 4);
        ++i;
    }
    totais->addWidget(ChkbxAceitaCli, 2, 0, 1, 2);
    linha->addLayout(totais, 2);
    return area;
}

QWidget* TFCadCotacao::montaCobrancas()
{
    auto* area = new QGroupBox(QStringLiteral("Componentes"), PnlEntradas);
    auto* grade = new QGridLayout(area);
    for (int i = 0; i < TCotacao::QuantidadeComponentes; ++i) {
        Caixas[i] = new QCheckBox(QString::fromUtf8(kLegendas[i]), area);
        Caixas[i]->setObjectName(QLatin1String(kCaixas[i]));
        Valores[i] = criaNumero(area, kEdits[i]);
        auto* celula = new QWidget(area);
        auto* coluna = new QVBoxLayout(celula);
        coluna->setContentsMargins(0, 0, 0, 0);
        coluna->addWidget(Caixas[i]);
        coluna->addWidget(Valores[i]);
        // Seven charges to a row: the 12 components take all of row 0 and columns 0 to 4 of row 1,
        // the last one being i = 11 in column 4. The mileage and the surcharge amount are placed
        // by hand in columns 5 and 6 of that row, so another component would land on the mileage.
        grade->addWidget(celula, i / 7, i % 7);
        // The index is captured by value, so each box goes on reporting its own component after
        // the loop has ended.
        AoClicar(Caixas[i], this, [this, i] { CobrancaClick(i); });
    }
    Edt_KmRod = criaNumero(area, "Edt_KmRod");
    btnKmRodado = new QPushButton(QStringLiteral("Km Rod"), area);
    btnKmRodado->setObjectName(QStringLiteral("btnKmRodado"));
    AoClicar(btnKmRodado, this, [this] { btnKmRodadoClick(); });
    auto* km = new QWidget(area);
    auto* kmColuna = new QVBoxLayout(km);
    kmColuna->setContentsMargins(0, 0, 0, 0);
    kmColuna->addWidget(btnKmRodado);
    kmColuna->addWidget(Edt_KmRod);
    grade->addWidget(km, 1, 5);
    edt_Acrescimo = criaNumero(area, "edt_Acrescimo", true);
    grade->addWidget(rotulado(area, QStringLiteral("Acréscimo"), edt_Acrescimo), 1, 6);
    return area;
}

QWidget* TFCadCotacao::montaHistorico()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("TsHistorico"));
    auto* coluna = new QVBoxLayout(pagina);
    auto* cliente = new QHBoxLayout;
    EdtCnpj = criaEdit(pagina, "EdtCnpj");
    BitBtn3 = CriaBotaoPesquisa(pagina, QStringLiteral("BitBtn3"), QStringLiteral("Pesquisa de Clientes"));
    AoClicar(BitBtn3, this, [this] { BitBtn3Click(); });
    auto* localiza = new QPushButton(QStringLiteral("Consultar"), pagina);
    localiza->setObjectName(QStringLiteral("BtnLoc"));
    localiza->setToolTip(QStringLiteral("Consulta Cotações"));
    AoClicar(localiza, this, [this] { EdtCnpjExit(); });
    // Only a number typed is looked up on leaving: passing through keeps the history and its marks.
    AoSair(EdtCnpj, this, [this] {
        if (EdtCnpj->isModified())
            EdtCnpjExit();
    });
    EdtRazao = criaEdit(pagina, "EdtRazao", true);
    auto* cnpj = new QWidget(pagina);
    auto* cnpjLinha = new QHBoxLayout(cnpj);
    cnpjLinha->setContentsMargins(0, 0, 0, 0);
    cnpjLinha->addWidget(EdtCnpj);
    cnpjLinha->addWidget(BitBtn3);
    cliente->addWidget(rotulado(pagina, QStringLiteral("[ CNPJ - CPF ]"), cnpj, localiza));
    cliente->addWidget(rotulado(pagina, QStringLiteral("Nome"), EdtRazao), 2);
    coluna->addLayout(cliente);
    DS_Historico = new korv::ui::DataSource(Cotacao->Qry_Historico, this);
    DBGrid1 = CriaGradeLista(pagina, QStringLiteral("DBGrid1"), DS_Historico,
                             {{QStringLiteral("SEL"), QStringLiteral("Sel")},
                              {QStringLiteral("COD_COTACAO"), QStringLiteral("Cotação")},
                              {QStringLiteral("DATA_HORA"), QStringLiteral("Data/Hora")},
                              {QStringLiteral("QTDE_VOL"), QStringLiteral("Vol.")},
                              {QStringLiteral("PESO_TAXADO"), QStringLiteral("Peso")},
                              {QStringLiteral("ORIG_DEST"), QStringLiteral("Orig./Dest.")},
                              {QStringLiteral("TOTAL_FRETE"), QStringLiteral("Vl.Cotado (R$)")},
                              {QStringLiteral("CONTATO"), QStringLiteral("Contato")},
                              {QStringLiteral("USUARIO"), QStringLiteral("Usuário")},
                              {QStringLiteral("DT_ALTERACAO"), QStringLiteral("Alterado em")},
                              {QStringLiteral("USUA_ALTERACAO"), QStringLiteral("Alterado por")}});
    coluna->addWidget(DBGrid1, 3);
    coluna->addWidget(montaCamposHistorico(pagina));

    auto* detalhes = new QHBoxLayout;
    DBGridVolumes = CriaGradeLista(pagina, QStringLiteral("DBGridVolumes"), Cotacao->Qry_VolumesHistorico,
                                   {{QStringLiteral("PESO_REAL"), QStringLiteral("Peso"), 80},
                                    {QStringLiteral("COMPRIMENTO"), QStringLiteral("Comp."), 60},
                                    {QStringLiteral("ALTURA"), QStringLiteral("Altura"), 60},
                                    {QStringLiteral("LARGURA"), QStringLiteral("Largura"), 60},
                                    {QStringLiteral("QTDE_VOLUME"), QStringLiteral("Vol."), 50}});
    DBGridND = CriaGradeLista(pagina, QStringLiteral("DBGridND"), Cotacao->Qry_NotasHistorico,
                              {{QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("Grupo"), 50},
                               {QStringLiteral("NUMERO_ND"), QStringLiteral("Documento"), 90},
                               {QStringLiteral("VL_FRETE"), QStringLiteral("Vl.Frete"), 90}});
    DBMemoObs = new korv::ui::DBMemo(pagina);
    DBMemoObs->setObjectName(QStringLiteral("DBMemoObs"));
    DBMemoObs->bind(DS_Historico, QStringLiteral("OBSERVACAO"));
    DBMemoObs->setReadOnlyField(true);
    detalhes->addWidget(rotulado(pagina, QStringLiteral("Volumes"), DBGridVolumes), 3);
    detalhes->addWidget(rotulado(pagina, QStringLiteral("Notas de Despacho"), DBGridND), 2);
    detalhes->addWidget(rotulado(pagina, QStringLiteral("Observações"), DBMemoObs), 3);
    coluna->addLayout(detalhes, 1);
    // The details follow the current row once its move is over (a walk through the rows asks once).
    m_detalhesPendentes = new QTimer(this);
    // A zero-interval single shot fires when control is back in the event loop, and each new start
    // replaces the one pending. A walk over ten rows therefore ends in one call of
    // mostraDetalhesHistorico, for the row where it stopped.
    m_detalhesPendentes->setSingleShot(true);
    m_detalhesPendentes->setInterval(0);
    connect(m_detalhesPendentes, &QTimer::timeout, this, [this] { mostraDetalhesHistorico(); });
    for (auto sinal : {&korv::db::Dataset::scrolled, &korv::db::Dataset::dataSetChanged})
        connect(Cotacao->Qry_Historico, sinal, m_detalhesPendentes, qOverload<>(&QTimer::start));
    // A double click switches the mark of the row; A1Click later collects the rows whose SEL is
    // "S".
    DBGrid1->onDblClick = [this] { Cotacao->AlternaSelecao(); };
    auto* menu = new QMenu(DBGrid1);
    const auto item = [this, menu](const QString& texto, const char* nome, void (TFCadCotacao::*acao)()) {
        QAction* acaoMenu = menu->addAction(texto);
        acaoMenu->setObjectName(QLatin1String(nome));
        connect(acaoMenu, &QAction::triggered, this, [this, acao] { ExecutaAcao(this, [this, acao] { (this->*acao)(); }); });
        return acaoMenu;
    };
    EnviarEmail1 = item(QStringLiteral("Enviar E-mail"), "EnviarEmail1", &TFCadCotacao::EnviarEmail1Click);
    SelecionarTodasdoDia1 =
        item(QStringLiteral("Selecionar Cotações não Aceitas do dia"), "SelecionarTodasdoDia1", &TFCadCotacao::SelecionarTodasdoDia1Click);
    A1 = item(QStringLiteral("Aceita pelo Cliente Cotações Selecionadas"), "A1", &TFCadCotacao::A1Click);
    DBGrid1->setPopupMenu(menu);
    return pagina;
}

// The saved values of the current history row, to be read at a glance: tariff, place, payer,
// weights, declared value and every charge.
QWidget* TFCadCotacao::montaCamposHistorico(QWidget* pagina)
{
    auto* area = new QGroupBox(pagina);
    area->setObjectName(QStringLiteral("GbHistoricoCotacao"));
    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(4, 2, 4, 2);
    // Holds the next free column of each of the two rows; the lambda takes it and moves it on. The
    // row passed to campo must therefore be 0 or 1.
    std::array<int, 2> colunas{};
    const auto campo = [&](const QString& nome, const QString& rotulo, int linha, bool numero) {
        korv::ui::DBEdit* edit = CriaDBEdit(area, DS_Historico, QStringLiteral("DBEdt_") + nome, nome, false);
        edit->setReadOnlyField(true);
        // Tab passes these fields by, while a click still gives them the focus so that a value can
        // be selected and copied.
        edit->setFocusPolicy(Qt::ClickFocus);
        if (numero)
            edit->setAlignment(Qt::AlignRight);
        grade->addWidget(rotulado(area, rotulo, edit), linha, colunas[linha]++);
        CamposHistorico.push_back(edit);
        return edit;
    };
    QLineEdit* tarifa = campo(QStringLiteral("TARIFA_DESC"), QStringLiteral("Tipo de Tarifa"), 0, false);
    tarifa->setMinimumWidth(tarifa->fontMetrics().horizontalAdvance(QStringLiteral("TARIFA RODOVIÁRIA")) + 16);
    const std::pair<const char*, const char*> textos[] = {
        {"SIG_GRUPO_TARIFA", "Grupo"},    {"MOD_GRUPO_TARIFA", "Modelo"},        {"SIG_GEN_TARIFA", "Grupo Gen."},
        {"MOD_GEN_TARIFA", "Modelo Gen."}, {"LOCALIZACAO_DESC", "Localização"}, {"CIF_FOB", "CIF/FOB"}};
    for (const auto& [nome, rotulo] : textos)
        campo(QLatin1String(nome), QString::fromUtf8(rotulo), 0, false);
    const std::pair<const char*, const char*> valores[] = {
        {"PESO_REAL", "Peso Real"}, {"PESO_CUBADO", "Peso Cubado"}, {"PESO_TAXADO", "Peso Taxado"}, {"VL_DECLARADO", "Vl.Declarado"}};
    for (const auto& [nome, rotulo] : valores)
        campo(QLatin1String(nome), QString::fromUtf8(rotulo), 0, true);
    for (int i = 0; i < TCotacao::QuantidadeComponentes; ++i)
        campo(TCotacao::ColunaValor(i), QString::fromUtf8(kLegendas[i]), 1, true);
    return area;
}

void TFCadCotacao::ligaEventos()
{
    AoClicar(Alterar, this, [this] { AlterarClick(); });
    AoClicar(Buscar, this, [this] { BuscarClick(); });
    AoClicar(Pesquisar, this, [this] { PesquisarClick(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int pagina) { PageControl1Change(pagina); });
    AoClicar(Incluir, this, [this] { IncluirClick(); });
    AoClicar(Gravar, this, [this] { GravarClick(); });
    AoClicar(Cancelar, this, [this] { CancelarClick(); });
    AoClicar(Sair, this, [this] { close(); });
    AoClicar(Bit_Calcular, this, [this] { Bit_CalcularClick(); });
    AoClicar(BtnLoc_Servico, this, [this] { BtnLoc_ServicoClick(); });
    AoClicar(SB_Cubagem, this, [this] { SB_CubagemClick(); });
    AoClicar(BtnOk, this, [this] { BtnOkClick(); });
    AoClicar(BtnCancel, this, [this] { BtnCancelClick(); });
    AoClicar(ChkbxAceitaCli, this, [this] { ChkbxAceitaCliClick(); });
    AoClicar(ckValorInformado, this, [this] { ckValorInformadoClick(); });
    AoClicar(BtnLoc_Coleta, this, [this] { BtnLoc_ColetaClick(); });
    // textChanged is wanted here, unlike for the weights: the field is read-only and gets its
    // number from code, and the button beside it has to follow that too.
    connect(EdtColeta, &QLineEdit::textChanged, this, [this] { EdtColetaChange(); });
    AoSair(Edt_CGC, this, [this] { Edt_CGCExit(); });
    // textEdited comes only from typing, not from setText. That is why mostraCotacao can fill
    // these edits with a fresh result without marking the price as out of date again.
    for (QLineEdit* edit : {Edt_PesoReal, Edt_PesoCubado, Edt_PesoTaxado, Edt_Volume, edtQtPecas, Edt_NotaFiscal, edtContato})
        connect(edit, &QLineEdit::textEdited, this, [this] { Cotacao->MarcaNaoCalculada(); });
    // An edit left blank goes back to "0", so the numeric fields do not stay empty once the clerk
    // has moved on.
    for (QLineEdit* edit : {Edt_PesoReal, Edt_PesoCubado, Edt_PesoTaxado, Edt_Volume, edtQtPecas, Edt_NotaFiscal, Edt_KmRod})
        AoSair(edit, this, [edit] {
            if (edit->text().trimmed().isEmpty())
                edit->setText(QStringLiteral("0"));
        });
    // The model alone decides when the price counts as calculated; the label and the acceptance
    // box follow its signal, so no handler has to update them by hand.
    connect(Cotacao, &TCotacao::calculadaMudou, this, [this](bool calculada) {
        L_Calcula->setText(calculada ? kCalculada : kNaoCalculada);
        mostraAceitacao();
    });
    // The totals come from the cubage rows while there are any (or one is being typed).
    const auto travaTotais = [this] {
        // A first row still being typed may not be counted as a row yet, so the Insert and Edit
        // states lock the totals as well. Both signals below are needed: one tells when typing
        // starts or ends, the other when rows come or go. A locked total also loses the focus
        // policy, so Tab skips it.
        const korv::db::Dataset& cub = *Cotacao->Qry_Cubagem;
        const bool trava = !cub.isEmpty() || cub.state() == korv::db::DatasetState::Insert ||
                           cub.state() == korv::db::DatasetState::Edit;
        for (QLineEdit* edit : {Edt_PesoReal, Edt_PesoCubado, Edt_PesoTaxado, Edt_Volume}) {
            edit->setReadOnly(trava);
            edit->setFocusPolicy(trava ? Qt::NoFocus : Qt::StrongFocus);
        }
    };
    connect(Cotacao->Qry_Cubagem, &korv::db::Dataset::stateChanged, this, travaTotais);
    connect(Cotacao->Qry_Cubagem, &korv::db::Dataset::dataSetChanged, this, travaTotais);
    // currentTextChanged also fires when code changes the selection. Code that only shows saved
    // values must block the combos' signals, as mostraCompleta does, or the saved price would be
    // marked as not calculated.
    connect(DBCb_Carga, &QComboBox::currentTextChanged, this, [this] { Cotacao->MarcaNaoCalculada(); });
    connect(DBCb_Enb, &QComboBox::currentTextChanged, this, [this] { Cotacao->MarcaNaoCalculada(); });
}

void TFCadCotacao::carregaListas()
{
    // Both lists hold only entries whose exibe_nd is true, in alphabetical order. The same loop
    // serves the two combos, so each select must return the text to show as its first column.
    for (const auto& [combo, sql] : {std::pair{DBCb_Enb, QStringLiteral("select ds_embalagem from dbo.embalagem where exibe_nd = :e "
                                                                         "order by ds_embalagem")},
                                     std::pair{DBCb_Carga, QStringLiteral("select ds_conteudo from dbo.conteudo where exibe_nd = :e "
                                                                          "order by ds_conteudo")}}) {
        korv::db::Dataset lista(FDMDataBase->ADODatabase, sql);
        lista.setParamValues({true});
        lista.open();
        combo->clear();
        for (lista.first(); !lista.eof(); lista.next())
            combo->addItem(lista.field(0).asString());
    }
}

// --- States ------------------------------------------------------------------------------------------

void TFCadCotacao::HabilitaEdicaoCotacao(bool habilita)
{
    // Works on the input box alone. The buttons are set apart by mostraEstadoNavegacao, so a
    // change of mode needs both calls.
    PnlEntradas->setEnabled(habilita);
}

void TFCadCotacao::mostraEstadoNavegacao()
{
    // Derives the buttons afresh from the mode, the open history and the payer's name; call it
    // after a change to any of these, since nothing signals them. While editing, saving is offered
    // with a calculated price or with a known payer, so "&Gravar" can be pressed before
    // "Calcular".
    const bool editando = !Cotacao->Modo.isEmpty();
    Incluir->setEnabled(!editando);
    Buscar->setEnabled(!editando);
    Pesquisar->setEnabled(!editando);
    Alterar->setEnabled(!editando && Cotacao->HistoricoAberto());
    Cancelar->setEnabled(editando);
    Bit_Calcular->setEnabled(editando);
    Gravar->setEnabled(editando && (Cotacao->Calculada() || !Edt_Nome->text().isEmpty()));
    mostraAceitacao();
}

// The client's acceptance is ticked on a calculated quotation being entered or changed.
void TFCadCotacao::mostraAceitacao()
{
    // The box locks again once ticked, so an acceptance is not taken back by a second click.
    // Setting it by code still works, which A1Click and IncluirClick rely on.
    ChkbxAceitaCli->setEnabled(!Cotacao->Modo.isEmpty() && Cotacao->Calculada() && !ChkbxAceitaCli->isChecked());
}

// --- Screen and model --------------------------------------------------------------------------------

void TFCadCotacao::leTela()
{
    // The one way from the screen into the model; handlers call it before a model method that
    // works on the inputs. Three things are not read here: the tariff kind, set by RG_TarifaClick
    // or on loading, the observations, taken in BtnOkClick, and the acceptance tick.
    TCotacao& c = *Cotacao;
    c.CnpjPagador = Edt_CGC->text().trimmed();
    c.Contato = edtContato->text().trimmed();
    c.CnpjRemetente = edtCnpjRemetente->text().trimmed();
    c.CnpjDestinatario = EdtCnpjDestinatario->text().trimmed();
    c.UFOrigem = edtUFOrig->text().trimmed();
    c.CidadeOrigem = edtCidOrig->text().trimmed();
    c.UFDestino = edtUFDest->text().trimmed();
    c.CidadeDestino = edtCidDest->text().trimmed();
    c.SiglaOrigem = db_Origem->text().trimmed();
    c.SiglaDestino = DB_Destino->text().trimmed();
    c.OrigemInterior = cbOrigInt->isChecked();
    c.DestinoInterior = cbDestInt->isChecked();
    // The freight payer is kept as one letter: F for the destination, T for a third party, and C
    // for the origin, which is also the fallback. mostraCompleta turns the letter back into the
    // radio button and must agree with this line.
    c.CifFob = rbDestino->isChecked() ? QStringLiteral("F") : rbTerceiro->isChecked() ? QStringLiteral("T") : QStringLiteral("C");
    c.GrupoTabela = Edt_GrupoTabela->text().trimmed();
    c.ModeloTabela = Edt_ModTabela->text().trimmed();
    c.GrupoGeneralidade = Edt_GrupoGen->text().trimmed();
    c.ModeloGeneralidade = Edt_ModGen->text().trimmed();
    c.Conteudo = DBCb_Carga->currentText();
    c.TipoEmbalagem = DBCb_Enb->currentText();
    c.ValorInformado = ckValorInformado->isChecked();
    c.PesoReal = moeda(Edt_PesoReal);
    c.PesoCubado = moeda(Edt_PesoCubado);
    c.PesoTaxado = moeda(Edt_PesoTaxado);
    c.Volumes = Edt_Volume->text().toInt();
    c.Pecas = edtQtPecas->text().toInt();
    c.ValorDeclarado = moeda(Edt_NotaFiscal);
    c.KmRodado = moeda(Edt_KmRod);
    for (int i = 0; i < TCotacao::QuantidadeComponentes; ++i)
        c.Cobrancas[i] = {Caixas[i]->isChecked(), moeda(Valores[i])};
    // The linked pick-up travels as the text of the read-only field, so whatever AceitaCotacao
    // puts there reaches the model with the next save.
    c.ColetaVinculada = EdtColeta->text();
}

void TFCadCotacao::mostraCotacao()
{
    // Shows the part of the quotation that a calculation or a tariff choice can change: codes,
    // groups, weights, totals and charges. Parties, cities, content and observations are left
    // alone, so text typed there survives a calculation; mostraCompleta adds them when a whole
    // quotation is loaded.
    const TCotacao& c = *Cotacao;
    db_Origem->setText(c.SiglaOrigem);
    DB_Destino->setText(c.SiglaDestino);
    cbOrigInt->setChecked(c.OrigemInterior);
    cbDestInt->setChecked(c.DestinoInterior);
    Edt_GrupoTabela->setText(c.GrupoTabela);
    Edt_ModTabela->setText(c.ModeloTabela);
    Edt_GrupoGen->setText(c.GrupoGeneralidade);
    Edt_ModGen->setText(c.ModeloGeneralidade);
    Edt_PesoReal->setText(textoMoeda(c.PesoReal));
    Edt_PesoCubado->setText(textoMoeda(c.PesoCubado));
    Edt_PesoTaxado->setText(textoMoeda(c.PesoTaxado));
    Edt_Volume->setText(QString::number(c.Volumes));
    edtQtPecas->setText(QString::number(c.Pecas));
    Edt_TotalND->setText(textoMoeda(c.TotalFrete));
    edt_Acrescimo->setText(textoMoeda(c.Acrescimo));
    Edt_KmRod->setText(textoMoeda(c.KmRodado));
    for (int i = 0; i < TCotacao::QuantidadeComponentes; ++i) {
        Caixas[i]->setChecked(c.Cobrancas[i].calcula);
        Valores[i]->setText(textoMoeda(c.Cobrancas[i].valor));
        mostraCobranca(i);
    }
    // The buttons are found by the letter stored in them. If the client's list lacks the
    // quotation's kind, no button matches and the present choice stays.
    for (QRadioButton* rb : RG_Tarifa->findChildren<QRadioButton*>())
        if (rb->property("letra").toString() == c.TipoTarifa)
            rb->setChecked(true);
}

// A charge the engine calculates shows "Sim" with its value locked; a charge typed shows "Não".
void TFCadCotacao::mostraCobranca(int componente)
{
    // The caption is rebuilt from the table each time, so "Sim" and "Não" replace each other
    // instead of piling up.
    const bool calcula = Caixas[componente]->isChecked();
    Caixas[componente]->setText(QString::fromUtf8(kLegendas[componente]) + (calcula ? QStringLiteral(" Sim") : QStringLiteral(" Não")));
    Valores[componente]->setReadOnly(calcula);
}

// Rebuilds the tariff kinds for the client in the model. With aplicaPrimeiro a kind is chosen at
// once and RG_TarifaClick loads its groups, as a newly chosen payer needs; without it the list is
// only shown, so that a saved quotation keeps its own kind and groups.
void TFCadCotacao::carregaTiposTarifa(bool aplicaPrimeiro)
{
    // The old buttons are deleted on the spot. Deleted later, they would still be children of the
    // box and would turn up in the findChildren calls that look for the new ones.
    for (QRadioButton* rb : RG_Tarifa->findChildren<QRadioButton*>())
        delete rb;
    const QStringList tipos = Cotacao->TiposTarifaCliente();
    for (const TipoTarifaTela& tipo : kTipos) {
        if (!tipos.contains(QLatin1String(tipo.letra)))
            continue;
        auto* rb = new QRadioButton(QString::fromUtf8(tipo.item), RG_Tarifa);
        rb->setObjectName(QStringLiteral("RG_Tarifa_") + QLatin1String(tipo.letra));
        rb->setProperty("letra", QLatin1String(tipo.letra));
        m_tiposTarifa->addWidget(rb);
        const QString letra = QLatin1String(tipo.letra);
        AoClicar(rb, this, [this, letra] { RG_TarifaClick(letra); });
    }
    if (!tipos.isEmpty() && aplicaPrimeiro) {
        RG_Tarifa->findChildren<QRadioButton*>().first()->setChecked(true);
        RG_TarifaClick(tipos.first());
    }
}

// --- Handlers --------------------------------------------------------------------------------------------

void TFCadCotacao::IncluirClick()
{
    // Starts a new quotation, for the client already shown if the clerk agrees, otherwise through
    // the client lookup. The fields are emptied before the payer is looked up, because Edt_CGCExit
    // fills sender, origin and tariff from the client and a later clearing would wipe them.
    mostraPagina(0);
    m_terceiroEscolhido = false;
    bool mantem = false;
    if (!Edt_CGC->text().trimmed().isEmpty())
        mantem = MensagemTitulo(this, QStringLiteral("Deseja incluir uma cotação para o mesmo cliente?"), QStringLiteral("ATENÇÃO"),
                                MB_YESNO | MB_ICONQUESTION) == IDYES;
    const QString cliente = Edt_CGC->text();
    Cotacao->Nova(mantem);
    // A validator marks a numeric edit, which gets "0"; other edits are cleared, save the payer's
    // number and name when the client is kept. Clearing the pick-up field also switches off its
    // button, through EdtColetaChange.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (edit->validator())
            edit->setText(QStringLiteral("0"));
        else if (!mantem || (edit != Edt_CGC && edit != Edt_Nome))
            edit->clear();
    rbOrigem->setChecked(true);
    // A surcharge model of the last quotation may have locked the emergency charge.
    Caixas[TCotacao::Emergencia]->setEnabled(true);
    ChkbxAceitaCli->setChecked(false);
    LblCotacao->clear();
    MemoObs->clear();
    mostraCotacao();
    HabilitaEdicaoCotacao(true);
    mostraEstadoNavegacao();
    if (mantem) {
        Edt_CGC->setText(cliente);
        Edt_CGCExit();
    } else {
        SB_PesqClienteTerClick();
    }
    // Opens a first cubage row ready for typing. This puts the dataset into Insert, so the weight
    // and volume totals are read-only from the start and become editable only once no row is left
    // or being typed.
    Cotacao->Qry_Cubagem->append();
    mostraEstadoNavegacao();
}

// A number set by code causes neither typing nor leaving of the field, so the price is marked as
// out of date and the exit handler is called by hand. The sender and recipient lookups do the
// same. A cancelled lookup changes nothing.
void TFCadCotacao::SB_PesqClienteTerClick()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    if (cnpj.trimmed().isEmpty())
        return;
    Edt_CGC->setText(cnpj.trimmed());
    Cotacao->MarcaNaoCalculada();
    Edt_CGCExit();
}

// A client registered (or shown) in the client register becomes the payer.
void TFCadCotacao::SB_CadClienteRemClick()
{
    const QString cnpj = AbreCadastroCliente();
    if (cnpj.isEmpty())
        return;
    Edt_CGC->setText(cnpj);
    Cotacao->MarcaNaoCalculada();
    Edt_CGCExit();
}

// Resolves the payer and, for a registered one, carries on through the quotation: tariff kinds and
// groups are loaded, the payer is put in as sender, and the sender's own exit handler fills the
// origin and its air code. A sender entered earlier is replaced by this.
void TFCadCotacao::Edt_CGCExit()
{
    leTela();
    const TCotacao::ClienteCotacao cliente = Cotacao->ConsultaCliente(Edt_CGC->text(), rbTerceiro->isChecked());
    Edt_Nome->setText(cliente.nome);
    if (cliente.inadimplente)
        MensagemSistema(this, QStringLiteral("Cliente Inadimplente."), MB_ICONWARNING);
    // A number not in the register may still be quoted: it gets the groups "PAD", while the tariff
    // kinds, the sender and the origin stay as they were.
    if (!cliente.existe) {
        Edt_GrupoTabela->setText(QStringLiteral("PAD"));
        Edt_GrupoGen->setText(QStringLiteral("PAD"));
        mostraEstadoNavegacao();
        return;
    }
    leTela();
    carregaTiposTarifa(true);
    edtCnpjRemetente->setText(Edt_CGC->text().trimmed());
    edtCnpjRemetenteExit();
    mostraEstadoNavegacao();
}

void TFCadCotacao::edtCnpjRemetenteExit()
{
    // The flag passed tells whether this party is the one marked as paying the freight: the origin
    // button for the sender, the destination button for the recipient, the third-party button in
    // Edt_CGCExit. An unknown sender ends here and leaves the typed place untouched.
    const TCotacao::ClienteCotacao cliente = Cotacao->ConsultaCliente(edtCnpjRemetente->text(), rbOrigem->isChecked());
    if (!cliente.existe)
        return;
    if (cliente.inadimplente)
        MensagemSistema(this, QStringLiteral("Cliente Inadimplente."), MB_ICONWARNING);
    edtRemetente->setText(cliente.nome);
    edtUFOrig->setText(cliente.uf);
    edtCidOrig->setText(cliente.cidade);
    // A sender other than the payer means that a third party pays, so the button follows. The
    // reverse is not done: entering the payer as sender again leaves "Terceiro" chosen until the
    // clerk changes it.
    if (edtCnpjRemetente->text().trimmed() != Edt_CGC->text().trimmed())
        rbTerceiro->setChecked(true);
    // Goes through the city handler so that the air code and the inland mark are found for the new
    // place, just as if the city had been typed.
    CidadeExit(true);
}

// The recipient's counterpart of the sender handler, but it leaves the choice of who pays alone.
void TFCadCotacao::EdtCnpjDestinatarioExit()
{
    const TCotacao::ClienteCotacao cliente = Cotacao->ConsultaCliente(EdtCnpjDestinatario->text(), rbDestino->isChecked());
    if (!cliente.existe)
        return;
    if (cliente.inadimplente)
        MensagemSistema(this, QStringLiteral("Cliente Inadimplente."), MB_ICONWARNING);
    EdtRazaoDestinatario->setText(cliente.nome);
    edtUFDest->setText(cliente.uf);
    edtCidDest->setText(cliente.cidade);
    CidadeExit(false);
}

void TFCadCotacao::SB_PESQRemClick()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    if (cnpj.trimmed().isEmpty())
        return;
    edtCnpjRemetente->setText(cnpj.trimmed());
    Cotacao->MarcaNaoCalculada();
    edtCnpjRemetenteExit();
}

void TFCadCotacao::SB_PESQDestClick()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    if (cnpj.trimmed().isEmpty())
        return;
    EdtCnpjDestinatario->setText(cnpj.trimmed());
    Cotacao->MarcaNaoCalculada();
    EdtCnpjDestinatarioExit();
}

void TFCadCotacao::SB_PesqEstadoClick(bool origem)
{
    const QString uf = AbrePesquisa(QStringLiteral("TFPesqSimplesEstado")).trimmed();
    if (uf.isEmpty())
        return;
    (origem ? edtUFOrig : edtUFDest)->setText(uf);
    Cotacao->MarcaNaoCalculada();
}

// The city lookup opens on the name typed, bound as a value.
void TFCadCotacao::SB_PesqCidadeClick(bool origem)
{
    QLineEdit* cidade = origem ? edtCidOrig : edtCidDest;
    QString escolhida;
    {
        // The restriction exists only inside this block, so it ends with this lookup and does not
        // narrow the next one. With no city typed it is not created and the lookup opens on all
        // cities.
        std::optional<RestringePesquisa> restricao;
        if (!cidade->text().trimmed().isEmpty())
            restricao.emplace(QStringLiteral("DESCRICAO"), cidade->text().trimmed());
        escolhida = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade"));
    }
    if (escolhida.trimmed().isEmpty())
        return;
    // The return value of the lookup only tells whether a city was chosen; the name and the state
    // are taken from the second and third return fields, which the next lookup may overwrite.
    cidade->setText(RetornoPesquisa2.trimmed());
    (origem ? edtUFOrig : edtUFDest)->setText(RetornoPesquisa3.trimmed());
    CidadeExit(origem);
}

void TFCadCotacao::edtCidOrigExit()
{
    CidadeExit(true);
}

void TFCadCotacao::edtCidDestExit()
{
    CidadeExit(false);
}

// Common to both sides: passes the typed city to the model and shows the air code and inland mark
// it finds. If the model refuses the city, the clerk is sent back to the field with its text
// selected, and the old code and mark stay on the screen.
void TFCadCotacao::CidadeExit(bool origem)
{
    // Comes before the test for an empty city, because clearing the place also makes the price out
    // of date.
    Cotacao->MarcaNaoCalculada();
    QLineEdit* cidade = origem ? edtCidOrig : edtCidDest;
    if (cidade->text().trimmed().isEmpty())
        return;
    leTela();
    if (!Cotacao->SaidaCidade(origem)) {
        cidade->setFocus();
        cidade->selectAll();
        return;
    }
    (origem ? db_Origem : DB_Destino)->setText(origem ? Cotacao->SiglaOrigem : Cotacao->SiglaDestino);
    (origem ? cbOrigInt : cbDestInt)->setChecked(origem ? Cotacao->OrigemInterior : Cotacao->DestinoInterior);
}

// "Terceiro" empties the sender the first time it is chosen for a quotation.
void TFCadCotacao::rgPagadorClick()
{
    Cotacao->MarcaNaoCalculada();
    // The flag makes the emptying happen once per quotation; IncluirClick resets it. Without it, a
    // click on "Terceiro" after the real sender was entered would erase that sender again.
    if (rbTerceiro->isChecked() && !m_terceiroEscolhido) {
        m_terceiroEscolhido = true;
        edtCnpjRemetente->clear();
        edtRemetente->clear();
    }
}

// Makes the kind current and loads the client's groups and models for it. leTela has to come
// first: called after CarregaGrupoModelo, it would write the old groups still on the screen over
// the new ones. With kind C the mileage cannot be typed.
void TFCadCotacao::RG_TarifaClick(const QString& letra)
{
    leTela();
    Cotacao->TipoTarifa = letra;
    Cotacao->CarregaGrupoModelo();
    Edt_GrupoTabela->setText(Cotacao->GrupoTabela);
    Edt_ModTabela->setText(Cotacao->ModeloTabela);
    Edt_GrupoGen->setText(Cotacao->GrupoGeneralidade);
    Edt_ModGen->setText(Cotacao->ModeloGeneralidade);
    Edt_KmRod->setReadOnly(letra == QLatin1String("C"));
}

// Tells the model whether the engine calculates this charge. Unticking sets the value to "0" and
// opens the edit for typing; ticking keeps the value shown until the next calculation and locks
// it.
void TFCadCotacao::CobrancaClick(int componente)
{
    Cotacao->AlternaCobranca(static_cast<TCotacao::Componente>(componente), Caixas[componente]->isChecked());
    if (!Caixas[componente]->isChecked())
        Valores[componente]->setText(QStringLiteral("0"));
    mostraCobranca(componente);
}

void TFCadCotacao::BtnLoc_ServicoClick()
{
    // The choice works on the model, so typed values go in first; the whole result is shown
    // afterwards because the service may touch more than one field.
    leTela();
    Cotacao->EscolheServico();
    mostraCotacao();
}

// The box codes of the client's tariff group; the current row takes the box chosen (and is reset
// when the lookup is left without one).
void TFCadCotacao::SB_CubagemClick()
{
    // The grid's open cell is closed before the model is read or its rows are changed; calculating
    // and saving begin the same way.
    DBGrid_Cubagem->closeEditor(true);
    leTela();
    // The filter and the return fields are shared by all lookups. The filter is set just before
    // this one and cleared just after it, or the next lookup would be narrowed by this client's
    // group; the returns are emptied first, so that no earlier choice passes for a box.
    CondicaoPesquisa = literalPesquisa(Cotacao->GrupoTabela);
    LimpaRetornoPesquisa(1, 2);
    AbrePesquisa(QStringLiteral("TFPesqSimplesCubagem"));
    CondicaoPesquisa.clear();
    const bool escolheu = !RetornoPesquisa1.trimmed().isEmpty();
    Cotacao->AplicaCaixaCubagemCotacao(RetornoPesquisa1, escolheu ? RetornoPesquisa2 : QString());
}

// The tariff models of the chosen kind: air and road open on the route and the client's groups.
void TFCadCotacao::Bit_CorreioClick()
{
    leTela();
    Cotacao->MarcaNaoCalculada();
    const QString letra = Cotacao->TipoTarifa;
    LimpaRetornoPesquisa(1, 4);
    CondicaoPesquisa = literalPesquisa(Cotacao->GrupoTabela);
    if (letra == QLatin1String("A") || letra == QLatin1String("R")) {
        // The road lookup derives from the air one, so both are filled through the same numbered
        // edits. They differ in the main group: air uses the client's air group, road the tariff
        // group on the screen. The other kinds open lookups that need only the filter set above.
        TFPesqSimplesTarifaAerea* dialogo = letra == QLatin1String("A") ? new TFPesqSimplesTarifaAerea
                                                                        : new TFPesqSimplesTarifaRodoviaria;
        dialogo->Edt(3)->setText(Cotacao->SiglaOrigem);
        dialogo->Edt(4)->setText(Cotacao->SiglaDestino);
        dialogo->Edt(5)->setText(letra == QLatin1String("A") ? Cotacao->GrupoAereoCliente : Cotacao->GrupoTabela);
        dialogo->Edt(6)->setText(Cotacao->GrupoAlternativoCliente);
        MostraFormulario(dialogo, true);
    } else {
        AbrePesquisa(letra == QLatin1String("C") ? QStringLiteral("TFPesqSimplesTarifaCorreio")
                                                 : QStringLiteral("TFPesqSimplesTarifaExpressa"));
    }
    CondicaoPesquisa.clear();
    // Model and cubage standard come from the same row of the lookup and are set together, the
    // second one in the hidden note's context. This happens after the dialog has ended, when its
    // return fields are filled.
    Cotacao->ModeloTabela = RetornoPesquisa1.trimmed();
    Cotacao->Nota().Contexto().PadraoCubagemND = RetornoPesquisa3.trimmed();
    Edt_ModTabela->setText(Cotacao->ModeloTabela);
}

void TFCadCotacao::Bit_CalcularClick()
{
    DBGrid_Cubagem->closeEditor(true);
    leTela();
    LblCotacao->setText(QStringLiteral("Calculando..."));
    // Calcular may switch the quotation to another tariff kind, so the kind is kept from before
    // the call; a difference afterwards means that no price of the chosen kind came out and the
    // clerk has to calculate again.
    const QString tipo = Cotacao->TipoTarifa;
    const bool calculou = Cotacao->Calcular();
    if (Cotacao->TipoTarifa != tipo) {
        // Over the parcel tariff's weight limit: priced again by the clerk in the first kind.
        RG_TarifaClick(Cotacao->TipoTarifa);
        LblCotacao->setText(QStringLiteral("Cotação não Gravada"));
        mostraCotacao();
        return;
    }
    mostraCotacao();
    // The values are shown even when the calculation failed, but the label is emptied and the
    // buttons are left as they were.
    if (!calculou) {
        LblCotacao->clear();
        return;
    }
    Gravar->setEnabled(true);
    Cancelar->setEnabled(true);
    LblCotacao->setText(QStringLiteral("Cotação não gravada."));
}

// First step of saving: the model checks the quotation and, if it passes, the observations panel
// opens. Nothing is stored yet; BtnOkClick does that and BtnCancelClick leads back to the inputs.
void TFCadCotacao::GravarClick()
{
    DBGrid_Cubagem->closeEditor(true);
    leTela();
    // Taken before the check, because the check may change it. After a refusal, only a quotation
    // that was not calculated when the button was pressed is shown anew; one already calculated
    // stays as it is on the screen.
    const bool calculada = Cotacao->Calculada();
    if (!Cotacao->ConfereGravacao()) {
        if (!calculada)
            mostraCotacao();
        if (Cotacao->CnpjPagador.isEmpty())
            Edt_CGC->setFocus();
        return;
    }
    mostraCotacao();
    ChkbxAceitaCli->setChecked(Cotacao->Aceita);
    // A new quotation starts with empty observations, while a changed one keeps those
    // mostraCompleta loaded, so the clerk can add to them.
    if (Cotacao->Modo == QLatin1String("I"))
        MemoObs->clear();
    // Inputs and buttons are off while the panel is open. BtnOkClick saves the model as it was
    // checked and does not read the inputs again, so a change made in between would be lost.
    HabilitaEdicaoCotacao(false);
    for (QPushButton* botao : {Gravar, Cancelar, Bit_Calcular})
        botao->setEnabled(false);
    PnObs->show();
    PnObs->raise();
    MemoObs->setFocus();
}

// Goes back to the inputs with the mode and the typed values unchanged. BtnOkClick also uses it
// when the save fails, so both ways end in the same editable state.
void TFCadCotacao::BtnCancelClick()
{
    PnObs->hide();
    HabilitaEdicaoCotacao(true);
    for (QPushButton* botao : {Gravar, Cancelar, Bit_Calcular})
        botao->setEnabled(true);
}

// Second step of saving: only the observations are added to the model that GravarClick had
// checked. Calling it without that check would store whatever the model happens to hold.
void TFCadCotacao::BtnOkClick()
{
    PnObs->hide();
    Cotacao->Observacao = MemoObs->toPlainText();
    if (!Cotacao->GravaConferida()) {
        // The quotation stays as typed, in its mode, for another try.
        BtnCancelClick();
        return;
    }
    LblCotacao->setText(QStringLiteral("Cotação nº %1").arg(Cotacao->Numero));
    EdtCnpj->setText(Cotacao->CnpjPagador);
    EdtRazao->setText(Edt_Nome->text());
    HabilitaEdicaoCotacao(false);
    mostraEstadoNavegacao();
}

// Drops the pending cubage rows and ends the mode, which returns the screen to browsing. The typed
// inputs are not cleared: they stay visible but locked until another quotation is loaded or
// started.
void TFCadCotacao::CancelarClick()
{
    Cotacao->Qry_Cubagem->cancelBatch();
    Cotacao->Modo.clear();
    PnObs->hide();
    HabilitaEdicaoCotacao(false);
    mostraEstadoNavegacao();
}

// Pages change only while browsing. The history shows the payer's quotations (without a payer,
// those of the client chosen in the lookup); back on the quotation page, the current history row
// is shown.
void TFCadCotacao::PageControl1Change(int pagina)
{
    // Set while mostraPagina switches pages from code; without this test each such switch would
    // open a history or load a quotation of its own accord.
    if (m_mudandoPagina)
        return;
    if (!Cotacao->Modo.isEmpty()) {
        // Going back to page 0 would raise the same signal again, so it is blocked while the click
        // on the other page is undone.
        const QSignalBlocker bloqueio(PageControl1);
        PageControl1->setCurrentIndex(0);
        return;
    }
    if (pagina == 1) {
        const QString cnpj = Edt_CGC->text().trimmed();
        EdtCnpj->setText(cnpj);
        EdtCnpj->setModified(false);
        // A payer on the quotation page decides the history. Without one the client lookup opens,
        // and only a client with quotations becomes the payer shown.
        if (!cnpj.isEmpty()) {
            EdtRazao->setText(Edt_Nome->text());
            Cotacao->AbreHistorico(cnpj);
            mostraEstadoNavegacao();
        } else if (BitBtn3Click() && !Cotacao->Qry_Historico->isEmpty()) {
            mostraPagadorDoHistorico();
        }
        return;
    }
    if (Cotacao->HistoricoAberto() && !Cotacao->Qry_Historico->isEmpty()) {
        Cotacao->CarregaDoHistorico();
        mostraCompleta();
    }
}

// A client typed on the history page: a registered one shows its quotations, another number
// opens the client lookup.
void TFCadCotacao::EdtCnpjExit()
{
    // The mark is reset before anything else, so that leaving the field again without typing does
    // not repeat the search and lose the marked rows.
    EdtCnpj->setModified(false);
    const QString cnpj = EdtCnpj->text().trimmed();
    if (cnpj.isEmpty())
        return;
    const TCotacao::ClienteCotacao cliente = Cotacao->ConsultaCliente(cnpj, false);
    if (!cliente.existe) {
        BitBtn3Click();
        return;
    }
    EdtRazao->setText(cliente.nome);
    Cotacao->AbreHistorico(cnpj);
    mostraEstadoNavegacao();
}

// Opens the history of a client picked in the lookup. The result tells whether one was picked; on
// false the list and the fields are as before.
bool TFCadCotacao::BitBtn3Click()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
    if (cnpj.isEmpty())
        return false;
    EdtCnpj->setText(cnpj);
    EdtCnpj->setModified(false);
    EdtRazao->setText(RetornoPesquisa2.trimmed());
    Cotacao->AbreHistorico(cnpj);
    mostraEstadoNavegacao();
    return true;
}

// The client whose quotations are listed becomes the payer shown; the inputs stay locked and the
// history page stays in front.
void TFCadCotacao::mostraPagadorDoHistorico()
{
    // With the payer filled in, the next change to the history page finds a client and opens its
    // list without asking.
    Edt_CGC->setText(EdtCnpj->text());
    Edt_Nome->setText(EdtRazao->text());
    HabilitaEdicaoCotacao(false);
    mostraPagina(1);
}

// The notes and cubage rows of the current history row, and its number while browsing.
void TFCadCotacao::mostraDetalhesHistorico()
{
    Cotacao->AbreDetalhesDoHistorico();
    // The rows of notes and volumes follow the history in any mode, but the label is left alone
    // while editing, where it belongs to the quotation being worked on.
    if (!Cotacao->Modo.isEmpty() || !Cotacao->HistoricoAberto())
        return;
    if (Cotacao->Qry_Historico->isEmpty())
        LblCotacao->clear();
    else
        LblCotacao->setText(QStringLiteral("Cotação nº %1").arg(Cotacao->Qry_Historico->fieldByName(QStringLiteral("COD_COTACAO")).asInteger()));
}

// Opens the quotation for change if the model agrees; a refusal leaves the screen untouched. The
// page is switched before the values are shown, and the buttons are set last, when mode and
// payer's name are known.
void TFCadCotacao::AlterarClick()
{
    if (!Cotacao->Alterar())
        return;
    mostraPagina(0);
    mostraCompleta();
    HabilitaEdicaoCotacao(true);
    mostraEstadoNavegacao();
    // mostraEstadoNavegacao asks for a calculated price or a payer's name; a quotation opened for
    // change may be saved without either.
    Gravar->setEnabled(true);
}

void TFCadCotacao::SelecionarTodasdoDia1Click()
{
    // The pages are disabled while the model walks through the rows, so the clerk cannot move or
    // mark rows in the middle of it.
    PageControl1->setEnabled(false);
    Cotacao->SelecionaNaoAceitasDoDia();
    PageControl1->setEnabled(true);
}

// The quotations of a client: the same client again, or another chosen in the client lookup.
void TFCadCotacao::PesquisarClick()
{
    QString cnpj = Edt_CGC->text().trimmed();
    // The question is asked only if a payer is shown; with no payer, or with "no" as the answer,
    // the lookup supplies the client. If that is cancelled too, the number is empty and nothing
    // changes.
    const bool mesmo = !cnpj.isEmpty() &&
                       MensagemTitulo(this, QStringLiteral("Deseja consultar outra cotação do mesmo cliente?"),
                                      QStringLiteral("ATENÇÃO"), MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (!mesmo)
        cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
    if (cnpj.isEmpty())
        return;
    Cotacao->AbreHistorico(cnpj);
    EdtCnpj->setText(cnpj);
    EdtRazao->setText(Cotacao->ConsultaCliente(cnpj, false).nome);
    mostraEstadoNavegacao();
    if (!Cotacao->Qry_Historico->isEmpty())
        mostraPagadorDoHistorico();
}

// A quotation by its number: its client's history opens on it.
void TFCadCotacao::BuscarClick()
{
    // Emptied before the lookup, so that the pick-up of the quotation shown earlier does not
    // remain beside another one.
    EdtColeta->clear();
    AbrePesquisa(QStringLiteral("TFPesquisaCotacao"));
    const QString cnpj = RetornoPesquisa1.trimmed();
    // A return that is not a number gives 0 and counts as no choice. Quotation numbers are
    // therefore expected to be above zero.
    const int numero = RetornoPesquisa2.trimmed().toInt();
    if (cnpj.isEmpty() || numero <= 0)
        return;
    Cotacao->AbreHistorico(cnpj);
    // The history has to stand on the wanted row before CarregaDoHistorico, which loads the
    // current one; a number not found ends here, before the inputs are touched.
    if (!Cotacao->LocalizaNoHistorico(numero))
        return;
    EdtCnpj->setText(cnpj);
    Cotacao->CarregaDoHistorico();
    mostraPagina(0);
    mostraCompleta();
    mostraEstadoNavegacao();
}

// Switches pages from code. The signal arrives during setCurrentIndex, so the flag needs to be up
// for just that call to keep PageControl1Change out of it.
void TFCadCotacao::mostraPagina(int pagina)
{
    m_mudandoPagina = true;
    PageControl1->setCurrentIndex(pagina);
    m_mudandoPagina = false;
}

// Every input from the quotation: parties, places, tariff, content, observations, pick-up.
void TFCadCotacao::mostraCompleta()
{
    // Fills the whole screen from the model, names included, which are looked up again by number.
    // It ends with mostraCotacao, which needs the tariff buttons rebuilt here in order to tick the
    // right one. The edits are set by code, so the calculated state is kept.
    const TCotacao& c = *Cotacao;
    Edt_CGC->setText(c.CnpjPagador);
    Edt_Nome->setText(Cotacao->ConsultaCliente(c.CnpjPagador, false).nome);
    edtCnpjRemetente->setText(c.CnpjRemetente);
    edtRemetente->setText(Cotacao->ConsultaCliente(c.CnpjRemetente, false).nome);
    EdtCnpjDestinatario->setText(c.CnpjDestinatario);
    EdtRazaoDestinatario->setText(Cotacao->ConsultaCliente(c.CnpjDestinatario, false).nome);
    edtContato->setText(c.Contato);
    edtUFOrig->setText(c.UFOrigem);
    edtCidOrig->setText(c.CidadeOrigem);
    edtUFDest->setText(c.UFDestino);
    edtCidDest->setText(c.CidadeDestino);
    (c.CifFob == QLatin1String("C") ? rbOrigem : c.CifFob == QLatin1String("F") ? rbDestino : rbTerceiro)->setChecked(true);
    // The saved kind is set aside while the buttons are rebuilt and put back afterwards, so that
    // mostraCotacao ticks the kind of this quotation whatever the rebuilding does to it.
    const QString tipo = c.TipoTarifa;
    carregaTiposTarifa(false);
    Cotacao->TipoTarifa = tipo;
    {
        // Showing the saved content and packaging changes nothing of the saved price.
        const QSignalBlocker carga(DBCb_Carga), embalagem(DBCb_Enb);
        DBCb_Carga->setCurrentText(c.Conteudo);
        DBCb_Enb->setCurrentText(c.TipoEmbalagem);
    }
    ckValorInformado->setChecked(c.ValorInformado);
    Edt_NotaFiscal->setText(textoMoeda(c.ValorDeclarado));
    MemoObs->setPlainText(c.Observacao);
    EdtColeta->setText(c.ColetaVinculada);
    ChkbxAceitaCli->setChecked(c.Aceita);
    if (c.Numero > 0)
        LblCotacao->setText(QStringLiteral("Cotação nº %1").arg(c.Numero));
    mostraCotacao();
}

// The observations take letters, digits, blanks, backspace and Enter; every other key is dropped.
bool TFCadCotacao::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == MemoObs && evento->type() == QEvent::KeyPress) {
        // Returning true swallows the key. Keys that give no text, such as the arrows, pass, as do
        // Backspace and Enter. The ranges are plain A to Z and a to z, so an accented letter or a
        // comma is dropped. Only key presses are tested here, not text set by code.
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Backspace || tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter ||
            tecla->text().isEmpty())
            return false;
        const QChar c = tecla->text().at(0);
        const bool aceita = c == QLatin1Char(' ') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        return !aceita;
    }
    return korv::ui::Form::eventFilter(objeto, evento);
}

// --- Acceptance, linked pick-up, mail ---------------------------------------------------------------

void TFCadCotacao::ChkbxAceitaCliClick()
{
    // Only ticking starts the acceptance; AceitaCotacao checks the box again itself, because
    // A1Click calls it directly.
    if (ChkbxAceitaCli->isChecked())
        AceitaCotacao(false);
}

// "Gravar" and "Continuar" as the clerk presses them; true when the quotation was saved.
bool TFCadCotacao::gravaComoDosBotoes()
{
    // Runs both steps of saving without waiting for the clerk. A panel that is not visible after
    // the first step means the check refused; a mode still set after the second means the save
    // failed and the quotation is open for another try.
    GravarClick();
    if (!PnObs->isVisible())
        return false;
    BtnOkClick();
    return Cotacao->Modo.isEmpty();
}

// Turns the quotation being edited into a pick-up order: it is saved, opened again for change,
// copied into a new order and saved once more with the order's number. True is returned only when
// that second save succeeded. Leaving early after AlterarClick keeps the first save and leaves the
// quotation open for change, without a pick-up.
bool TFCadCotacao::AceitaCotacao(bool imprime)
{
    if (Cotacao->Modo.isEmpty() || !ChkbxAceitaCli->isChecked())
        return false;
    // For the server side of the order's and the quotation's saves.
    ExecutaSql(QStringLiteral("create temp table if not exists cotacaoxcoleta (cod_grupoempresa int null, numero_coleta int null, "
                              "cod_cotacao int, cod_cnpj_cpf varchar(14))"),
               {}, EXECUTA_COMANDO);
    // Emptied so that the first save carries no pick-up and so that text found here later can only
    // come from the order made below.
    EdtColeta->clear();
    if (!gravaComoDosBotoes())
        return false;
    AlterarClick();
    if (Cotacao->Modo != QLatin1String("A"))
        return false;

    // The order screen can delete itself, and QPointer then turns null; a plain pointer could not
    // be tested before the call to SairClick.
    QPointer<TFCadColeta> coleta = new TFCadColeta(this);
    coleta->IncluirClick(this);
    coleta->setEditColeta(EdtColeta);
    TColeta& ordem = coleta->Documento();
    // The sender must be in the order before its exit handler is called, since that handler works
    // on the sender just filled in. Cargo and cubage rows follow after it.
    Cotacao->PreenchePartesColeta(ordem);
    coleta->DbEdt_ClienteRemExit(coleta->DbEdt_ClienteRem);
    Cotacao->PreencheCargaColeta(ordem);
    Cotacao->CopiaCubagemParaColeta(ordem);
    // Without details from an earlier order, the clerk completes this one in a window that must
    // end before the code goes on, and its group and number come back through the return fields.
    // The details of that order are then kept, and the other branch uses them to fill and save
    // later orders without asking.
    if (DetalhesColeta.vazios()) {
        LimpaRetornoPesquisa(1, 3);
        MostraFormulario(coleta, true);
        const QString grupo = RetornoPesquisa1.trimmed();
        const QString numero = RetornoPesquisa2.trimmed();
        if (grupo.isEmpty())
            return false;
        // Group and number are joined in one text, such as "1 - 250". leTela hands it to the
        // model, and BtnLoc_ColetaClick takes it apart again through LeColetaCotacao, so the form
        // must suit both.
        EdtColeta->setText(grupo + QStringLiteral(" - ") + numero);
        DetalhesColeta = Cotacao->LeDetalhesColeta(grupo.toInt(), numero.toInt());
    } else {
        TCotacao::AplicaDetalhesColeta(ordem, DetalhesColeta);
        MostraFormulario(coleta, false);
        coleta->GravarClick(this);
        // A refusal of the order leaves its screen open, with its message, for the clerk.
        if (EdtColeta->text().trimmed().isEmpty())
            return false;
        if (imprime)
            coleta->ImprimirClick(this);
        if (coleta)
            coleta->SairClick(this);
    }
    // Lets the events still waiting from the order screen run before the quotation is saved for
    // the second time.
    QCoreApplication::processEvents();
    return gravaComoDosBotoes();
}

// Every marked quotation, in the order of the history, also when a save reloaded the history
// (and its marks) meanwhile.
void TFCadCotacao::A1Click()
{
    // Starting with no details makes the first order a manual one. With quotations 101, 102 and
    // 103 marked, the clerk completes the order of 101; 102 and 103 take over its details, are
    // saved and printed. If the clerk leaves the order of 101 without saving, the details stay
    // empty and 102 is asked for instead.
    DetalhesColeta = {};
    QList<int> marcadas;
    korv::db::Dataset& historico = *Cotacao->Qry_Historico;
    if (Cotacao->HistoricoAberto())
        for (historico.first(); !historico.eof(); historico.next())
            if (historico.fieldByName(QStringLiteral("SEL")).asString() == QLatin1String("S"))
                marcadas << historico.fieldByName(QStringLiteral("COD_COTACAO")).asInteger();
    for (int numero : marcadas) {
        // Tick and pick-up of the previous quotation are cleared before the next is loaded. A
        // number no longer found in the history is passed over.
        ChkbxAceitaCli->setChecked(false);
        EdtColeta->clear();
        mostraPagina(1);
        if (!Cotacao->LocalizaNoHistorico(numero))
            continue;
        AlterarClick();
        // Must follow AlterarClick, which sets the box from the saved quotation; ticked earlier,
        // it would be overwritten and AceitaCotacao would return at once.
        ChkbxAceitaCli->setChecked(true);
        AceitaCotacao(true);
    }
    if (Cotacao->HistoricoAberto())
        historico.first();
    if (marcadas.isEmpty())
        MensagemSistema(this, QStringLiteral("Nenhuma cotação selecionada!"), MB_ICONINFORMATION);
}

void TFCadCotacao::EdtColetaChange()
{
    BtnLoc_Coleta->setEnabled(!EdtColeta->text().trimmed().isEmpty());
}

void TFCadCotacao::BtnLoc_ColetaClick()
{
    // The field's text is split back into group and number; a text that gives no key opens
    // nothing.
    const ChaveColetaCotacao chave = LeColetaCotacao(EdtColeta->text());
    if (chave.vazia)
        return;
    auto* coleta = new TFCadColeta(this);
    // The key is set first and the search started last, when the order screen is already shown.
    coleta->setChaveColeta(chave.grupo, chave.numero);
    MostraFormulario(coleta, false);
    coleta->PesquisarClick(this);
}

void TFCadCotacao::EnviarEmail1Click()
{
    EnviaEmailCotacao();
}

// The quotation of the current history row, for the sellers of the paying client: plain text in
// the program's mail window with the setting "Mail"/"COTACAO" "true", otherwise HTML in an unsent
// message file for the workstation's mail program.
void TFCadCotacao::EnviaEmailCotacao()
{
    bool textoPuro = false;
    // A setting that cannot be read counts as not set, so the mail is still made, in the HTML
    // form.
    try {
        textoPuro = LeIni(QStringLiteral("Mail"), QStringLiteral("COTACAO"), QString()).toLower() == QLatin1String("true");
    } catch (const std::exception&) {
        textoPuro = false;
    }
    if (!Cotacao->HistoricoAberto() || Cotacao->Qry_Historico->isEmpty())
        return;
    const QStringList corpo = Cotacao->CorpoEmailHistorico(Cotacao->NomePagadorHistorico(), textoPuro);
    QString copia, vendedores;
    BuscaListaEmail(QStringLiteral("FCadCotacao"), QStringLiteral("EmailClick"), false, copia, QStringLiteral(";"));
    BuscaListaEmail(QStringLiteral("VENDEDORXCLIENTE"), Cotacao->Qry_Historico->fieldByName(QStringLiteral("COD_CNPJ_CPF")).asString().trimmed(),
                    false, vendedores, QStringLiteral(";"));
    // Turns a list separated by semicolons into single addresses and drops the empty parts, so
    // that a doubled or trailing semicolon gives no blank recipient.
    const auto enderecos = [](const QString& lista) {
        QStringList partes = SeparaPontoVirgula(lista);
        partes.removeAll(QString());
        return partes;
    };
    EditaEmail(Cotacao->AssuntoEmailHistorico(EdtRazao->text()), enderecos(vendedores), enderecos(copia), textoPuro, corpo);
}

// Ticking or clearing "Valor Informado" changes the price and opens the informed-freight window.
void TFCadCotacao::ckValorInformadoClick()
{
    Cotacao->MarcaNaoCalculada();
    TFCadCotacaoFreteInformado* janela = nullptr;
    AbreFormulario(janela, false);
}

// The surcharge models of the payer's surcharge group, away from the sets of the other mode.
void TFCadCotacao::Bit_GeneralidadeClick()
{
    leTela();
    Cotacao->MarcaNaoCalculada();
    // The lookup's filter is the right-hand side of a comparison, which lets a further condition
    // be added behind the quoted group: with group PAD and excluded kind R it reads 'PAD' AND
    // TIPO_TARIFA <> 'R'. An empty excluded kind adds nothing. The shared filter is cleared after
    // the lookup.
    const QString excluido = TipoGeneralidadeExcluidoND(Cotacao->TipoTarifa);
    CondicaoPesquisa = literalPesquisa(Cotacao->GrupoGeneralidade);
    if (!excluido.isEmpty())
        CondicaoPesquisa += QStringLiteral(" AND TIPO_TARIFA <> ") + literalPesquisa(excluido);
    LimpaRetornoPesquisa(1, 4);
    AbrePesquisa(QStringLiteral("TFPesqSimplesGeneralidade"));
    CondicaoPesquisa.clear();
    Edt_ModGen->setText(RetornoPesquisa1.trimmed());
    if (Cotacao->GeneralidadePorKm())
        Edt_KmRod->setReadOnly(false);
    QCheckBox* emergencia = Caixas[TCotacao::Emergencia];
    // The lock of an earlier model is lifted first, so each choice starts from a free emergency
    // charge. If the new model brings the emergency charge with it, the box is ticked and locked;
    // the clerk cannot untick it until another model is chosen or a new quotation begins.
    emergencia->setEnabled(true);
    Valores[TCotacao::Emergencia]->setEnabled(true);
    if (Cotacao->AplicaModeloGeneralidade(Edt_ModGen->text())) {
        emergencia->setChecked(true);
        emergencia->setEnabled(false);
    }
    mostraCobranca(TCotacao::Emergencia);
}

void TFCadCotacao::btnKmRodadoClick()
{
    // The distance is worked out from the places in the model, so the screen is read first; only
    // the mileage field is refreshed, and other edits keep their text.
    leTela();
    Cotacao->CalculaKmRodado();
    Edt_KmRod->setText(textoMoeda(Cotacao->KmRodado));
}

/*
 * Builds the commission page of an agent's screen: a list of validities (Vigencias) with its form,
 * and tabs for the weight bands and the airport fees of the current one. The row on which
 * Vigencias stands drives the rest: when it moves or changes state, mostraVigencia closes the
 * detail queries and reopens them by sigla, CNPJ and validity date. The adding and removing
 * handlers do not edit those queries; they call stored procedures with the same key and then run
 * mostraVigencia again to show the result. atualizaBotoes derives what is enabled from the state
 * of these datasets, so it has to run after they change.
 */
#include "parties/UComissaoAgente.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UCadModel.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "forms/UPesqComplexa.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogHost.h"

using korv::db::Currency;
using korv::db::DatasetState;

namespace {

// Cap on the rows read by each history query; it is joined to the SQL text as a number, not passed
// as a parameter.
constexpr int kLinhasHistorico = 500;

// Columns that a new validity starts at zero. The last four have no control on the form below, so
// for them zero is the only value this page gives.
const char* const kValoresLocais[] = {"COM_ATE_5_KG_CIDADEINF",  "COM_5_A_10_KG_CIDADEINF",  "COM_FIXO_10_KG_CIDADEINF",
                                      "COM_FIXO_EXCED_CIDADEINF", "COM_ATE_5_KG_CIDADENINF", "COM_5_A_10_KG_CIDADENINF",
                                      "COM_FIXO_10_KG_CIDADENINF", "COM_FIXO_EXCED_CIDADENINF"};

// Escape in the validity date empties it while the row is typed.
class EscapeLimpa : public QObject {
public:
    // The filter belongs to pai and only borrows the dataset, which has to stay alive as long as
    // keys can arrive.
    EscapeLimpa(QObject* pai, korv::db::Dataset* qry) : QObject(pai), m_qry(qry) {}
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        // Outside an edit or insertion the key is left to its usual handling, since the field
        // could not be changed then.
        if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape &&
            EmEdicao(*m_qry)) {
            m_qry->fieldByName(QStringLiteral("VIGENCIA")).clear();
            // Returning true ends the event here, so the same Escape does not also reach the date
            // control.
            return true;
        }
        return QObject::eventFilter(alvo, evento);
    }

private:
    korv::db::Dataset* m_qry;
};

// Reads an amount from a text box. When the text is not one, the user is told here and nothing is
// returned, so the caller only has to stop, without a second message.
std::optional<Currency> converte(QWidget* tela, const QLineEdit* edit)
{
    std::optional<Currency> valor = Currency::fromText(edit->text());
    if (!valor)
        MensagemSistema(tela, QStringLiteral("Valor inválido!"), MB_ICONERROR);
    return valor;
}

}  // namespace

// The order of construction matters. The datasets come first because the lookup combo and the
// grids are given their pointers; the combo and the centre box come before Vigencias, whose field
// list places them ready made; the signals are connected last because mostraVigencia touches the
// controls of every part. The screen's Qry must already have its connection, which is copied here.
TComissaoAgente::TComissaoAgente(TFCadModel* tela, QWidget* parent) : QWidget(parent), m_tela(tela)
{
    setObjectName(QStringLiteral("Comissao"));
    // The details use the connection of the screen's own query and are owned by this page.
    auto dataset = [this](const char* nome) {
        auto* d = new korv::db::Dataset(this);
        d->setObjectName(QString::fromLatin1(nome));
        d->setConnection(m_tela->Qry->connection());
        return d;
    };
    // Only the text of the due-date list is set here; the query is opened when the first edit
    // begins, in the estadoMudou handler below.
    QryPrazo = dataset("QryPrazo");
    QryPrazo->setSql(QStringLiteral("select itd_id, itd_descricao from dbo.tipo_itens where dom_id = 1 order by itd_descricao"));
    QryFaixas = dataset("QryFaixas");
    QryTaxas = dataset("QryTaxas");
    QryHistComissao = dataset("QryHistComissao");
    QryHistTaxa = dataset("QryHistTaxa");
    cbbVencimento = new korv::ui::DBLookupCombo(this);
    cbbVencimento->setObjectName(QStringLiteral("cbbVencimento"));
    cbbVencimento->setLookup(QryPrazo, QStringLiteral("ITD_ID"), QStringLiteral("ITD_DESCRICAO"));

    auto* layout = new QVBoxLayout(this);
    auto* centro = new QGroupBox(QStringLiteral("C E N T R O"), this);
    centro->setObjectName(QStringLiteral("GB_Centro"));
    auto* filaCentro = new QHBoxLayout(centro);
    Edt_CidadeCentro = new QLineEdit(centro);
    Edt_CidadeCentro->setObjectName(QStringLiteral("Edt_CidadeCentro"));
    // The city is changed only through the search button, which keeps the code and the name in
    // step.
    Edt_CidadeCentro->setReadOnly(true);
    auto* botaoCidade = new QPushButton(QStringLiteral("..."), centro);
    botaoCidade->setObjectName(QStringLiteral("SB_PesqCidadeCentro"));
    botaoCidade->setMaximumWidth(28);
    filaCentro->addWidget(new QLabel(QStringLiteral("Cidade"), centro));
    filaCentro->addWidget(Edt_CidadeCentro, 1);
    filaCentro->addWidget(botaoCidade);
    AoClicar(botaoCidade, this, [this] { pesquisaCidadeCentro(); });

    auto numero = [](const char* campo, const char* rotulo) {
        return CampoTela{.campo = QString::fromLatin1(campo), .rotulo = QString::fromUtf8(rotulo),
                         .tipo = TipoCampo::Numero};
    };
    auto marca = [](const char* campo, const char* rotulo) {
        return CampoTela{.campo = QString::fromLatin1(campo), .rotulo = QString::fromUtf8(rotulo),
                         .tipo = TipoCampo::Marca};
    };
    // What a new validity holds before the user types. The two ad valorem columns have no control
    // in the field list below, so they go in as zero; PRAZO_DIAS starts as one blank, not as null.
    std::vector<std::pair<QString, QVariant>> iniciais = {
        {QStringLiteral("VIGENCIA"), QDateTime(QDate::currentDate(), QTime(0, 0))},
        {QStringLiteral("PERC_ADVALOREM"), 0}, {QStringLiteral("VL_FRANQUIA_ADVALOREM"), 0},
        {QStringLiteral("ITM_ID_PRAZO_PAG"), 0}, {QStringLiteral("PRAZO_DIAS"), QStringLiteral(" ")}};
    for (const char* valor : kValoresLocais)
        iniciais.emplace_back(QString::fromLatin1(valor), 0);
    // The master key is a single text, sigla and CNPJ joined by a bar, which the SQL splits again:
    // "ABC|123" finds the rows with sig_agente ABC and cod_cnpj_cpf 123. The city is left-joined
    // so that a validity without a centre city is still listed. VIGENCIA is entered only on
    // inclusion, as the bands and fees are found by that date.
    Vigencias = new TListaDetalhe(
        tela,
        {.sufixo = "Comissao",
         .sql = "select c.*, ci.descricao as ds_cidadeinf from (select split_part(k, '|', 1) as sigla, "
                "split_part(k, '|', 2) as cgc from (select :chave::text as k) t) a join dbo.agentecom c "
                "on c.sig_agente = a.sigla and c.cod_cnpj_cpf = a.cgc left join dbo.cidade ci "
                "on ci.codigo = c.cod_cidadeinf order by c.vigencia",
         .procedimento = "STORED_IAE_AGENTECOM",
         .ligacoes = {{"SIG_AGENTE", "SIGLA"}, {"COD_CNPJ_CPF", "CGC"}},
         .chaveMestre = "CHAVE_COMISSAO",
         .campoLinha = "VIGENCIA",
         .retornoLinha = "@RETORNADATA",
         .colunas = {{"VIGENCIA", "Vigência"}},
         .campos = {{{.campo = "VIGENCIA", .rotulo = "Vigência", .tipo = TipoCampo::Data, .obrigatorio = true,
                      .nome = "DbEdt_Vigencia"},
                     {.campo = "COD_CNPJ_CPF", .rotulo = "CNPJ", .tipo = TipoCampo::Leitura, .nome = "DbEdt_CnpjComissao"},
                     marca("COMISSAO_ADICIONAR_TAXA_LOCAL_EM_OUTRAS_LOCALIDADES",
                           "Adicionar Taxa Local à Outras localidades")},
                    {{.campo = "PRAZO_DIAS", .rotulo = "Faturamento", .tipo = TipoCampo::Misto, .nome = "DbEdt_Faturamento"},
                     {.campo = "ITM_ID_PRAZO_PAG", .rotulo = "Vencimento", .pronto = cbbVencimento}},
                    {{.campo = "CENTRO", .colunas = 3, .pronto = centro}},
                    {numero("COM_ATE_5_KG_CIDADEINF", "Até 5 Kg"), numero("COM_5_A_10_KG_CIDADEINF", "De 5 a 10 Kg"),
                     numero("COM_FIXO_10_KG_CIDADEINF", "Fixo > 10 Kg"), numero("COM_FIXO_EXCED_CIDADEINF", "Excedente")},
                    {numero("COM_HOT_ENT", "Hot / Entrega"), numero("COM_EXP_ENT", "Expressa / Entrega"),
                     numero("COM_HOT_COL", "Hot / Coleta"), numero("COM_EXP_COL", "Expressa / Coleta")},
                    {numero("COM_VL_KM_RODADO", "Valor KM Rodado"), numero("KM_INICIAL", "KM Inicial"),
                     numero("KM_FINAL", "KM Final"), marca("TP_PERMITE_TX_EMERGENCIA_COM_KM_RODADO", "Pagar Emergência")},
                    {marca("ZERAR_COMISSAO_COLETA", "Zerar Com. Coleta"),
                     marca("ZERAR_COMISSAO_ENTREGA", "Zerar Com. Entrega")}},
         .soNaInclusao = {"VIGENCIA"},
         .valoresIniciais = iniciais},
        this);
    // Binding has to wait for Vigencias, which owns the data source, although the combo itself had
    // to exist before it.
    cbbVencimento->bind(Vigencias->ds, QStringLiteral("ITM_ID_PRAZO_PAG"));
    // The filter goes on the date control alone, so Escape in the other fields is not touched.
    if (QWidget* data = Vigencias->Campos->controle(QStringLiteral("VIGENCIA")))
        data->installEventFilter(new EscapeLimpa(this, Vigencias->Qry));
    auto* outras = new QAction(QStringLiteral("Visualizar Outras Vigências por CNPJ"), Vigencias->Grade);
    outras->setObjectName(QStringLiteral("VisualizarOutrasVigencias"));
    // With this policy Qt builds the right-click menu from the grid's own actions, so the action
    // added next is all it needs.
    Vigencias->Grade->setContextMenuPolicy(Qt::ActionsContextMenu);
    Vigencias->Grade->addAction(outras);
    connect(outras, &QAction::triggered, this, [this] { ExecutaAcao(this, [this] { OutrasVigencias(); }); });
    layout->addWidget(Vigencias, 1);

    PageControlComissao = new QTabWidget(this);
    PageControlComissao->setObjectName(QStringLiteral("PageControlComissao"));
    PageControlComissao->addTab(montaTaxaLocal(PageControlComissao), QStringLiteral("Taxa Local"));
    PageControlComissao->addTab(montaEmergencial(PageControlComissao), QStringLiteral("Serviço Emergencial / Advalorem"));
    layout->addWidget(PageControlComissao, 1);

    // The due-date list is opened once, at the first edit, and stays open, so later edits skip the
    // query. The combo is reloaded then because it was set up while the list was closed. The
    // buttons are updated before the signal is passed on, so listeners find them already right.
    connect(Vigencias, &TListaDetalhe::estadoMudou, this, [this] {
        if (EmEdicao() && !QryPrazo->isActive()) {
            QryPrazo->open();
            cbbVencimento->reload();
        }
        atualizaBotoes();
        emit estadoMudou();
    });
    // Both signals are needed: moving to another row scrolls, while starting an insertion changes
    // the state, and either one makes the bands and fees on display out of date.
    connect(Vigencias->Qry, &korv::db::Dataset::scrolled, this, [this] { ExecutaAcao(this, [this] { mostraVigencia(); }); });
    connect(Vigencias->Qry, &korv::db::Dataset::stateChanged, this,
            [this] { ExecutaAcao(this, [this] { mostraVigencia(); }); });
    // Sets the buttons for the starting state, before any signal has come from the list.
    atualizaBotoes();
}

// Lays out the bands tab: labels on the grid's first row, boxes and buttons on the second. The
// boxes are bound to no dataset; adicionaFaixa reads them when the button is pressed, and moving
// through the grid does not fill them.
QWidget* TComissaoAgente::montaTaxaLocal(QWidget* pai)
{
    auto* caixa = new QGroupBox(QStringLiteral("F A I X A S   V Á R I A V E I S"), pai);
    caixa->setObjectName(QStringLiteral("GB_FaixasVariaveis"));
    auto* layout = new QVBoxLayout(caixa);
    auto* grade = new QGridLayout;
    auto edit = [&](const char* nome, const char* rotulo, int coluna) {
        auto* e = new QLineEdit(caixa);
        e->setObjectName(QString::fromLatin1(nome));
        grade->addWidget(new QLabel(QString::fromUtf8(rotulo), caixa), 0, coluna);
        grade->addWidget(e, 1, coluna);
        return e;
    };
    Edt_PesoDe = edit("Edt_PesoDe", "Peso De", 0);
    Edt_PesoAte = edit("Edt_PesoAte", "Peso Até", 1);
    Edt_ValorComissao = edit("Edt_ValorComissao", "Valor Comissão", 2);
    Edt_Observacao = edit("Edt_Observacao", "Observação", 3);
    ck_BloqueiaComissao = new QCheckBox(QStringLiteral("Bloqueia Comissão"), caixa);
    ck_BloqueiaComissao->setObjectName(QStringLiteral("ck_BloqueiaComissao"));
    ck_ValorPagoPorKg = new QCheckBox(QStringLiteral("Valor Pago por KG"), caixa);
    ck_ValorPagoPorKg->setObjectName(QStringLiteral("ck_ValorPagoPorKg"));
    btnAddFaixa = new QPushButton(QStringLiteral("+"), caixa);
    btnAddFaixa->setObjectName(QStringLiteral("btnAddFaixa"));
    btnDelFaixa = new QPushButton(QStringLiteral("-"), caixa);
    btnDelFaixa->setObjectName(QStringLiteral("btnDelFaixa"));
    grade->addWidget(ck_BloqueiaComissao, 1, 4);
    grade->addWidget(ck_ValorPagoPorKg, 1, 5);
    grade->addWidget(btnAddFaixa, 1, 6);
    grade->addWidget(btnDelFaixa, 1, 7);
    layout->addLayout(grade);
    // BLOQUEIO and POR_KG are not table columns but the SIM/NÃO texts computed by the query in
    // mostraVigencia, so the names must agree in both places.
    layout->addWidget(CriaGradeLista(caixa, QStringLiteral("DBGridFaixas"), QryFaixas,
                                     {{QStringLiteral("PESO_DE"), QStringLiteral("Peso De")},
                                      {QStringLiteral("PESO_ATE"), QStringLiteral("Peso Até")},
                                      {QStringLiteral("VALOR_COMISSAO"), QStringLiteral("Vl Comissão")},
                                      {QStringLiteral("BLOQUEIO"), QStringLiteral("Bloqueio")},
                                      {QStringLiteral("OBSERVACAO"), QStringLiteral("Observação")},
                                      {QStringLiteral("USUA_INCLUSAO"), QStringLiteral("Usuário Inclusão")},
                                      {QStringLiteral("DH_INCLUSAO"), QStringLiteral("Data Inclusão")},
                                      {QStringLiteral("POR_KG"), QStringLiteral("Valor Pago por KG")}}));
    AoClicar(btnAddFaixa, this, [this] { adicionaFaixa(); });
    AoClicar(btnDelFaixa, this, [this] { removeFaixa(); });
    return caixa;
}

// Lays out the fees tab. As with the bands, the boxes are unbound and are read by adicionaTaxa;
// the grid gets its SQL later, from mostraVigencia.
QWidget* TComissaoAgente::montaEmergencial(QWidget* pai)
{
    auto* caixa = new QGroupBox(QStringLiteral("E X T R A   A E R O P O R T O"), pai);
    caixa->setObjectName(QStringLiteral("GB_ExtraAeroporto"));
    auto* layout = new QVBoxLayout(caixa);
    auto* fila = new QHBoxLayout;
    Edt_Via = new QLineEdit(caixa);
    Edt_Via->setObjectName(QStringLiteral("Edt_Via"));
    // The limit applies to text set by code as well, so an answer from pesquisaVia is also cut at
    // three characters.
    Edt_Via->setMaxLength(3);
    MaiusculasAoDigitar(Edt_Via);
    SB_PesqVia = new QPushButton(QStringLiteral("..."), caixa);
    SB_PesqVia->setObjectName(QStringLiteral("SB_PesqVia"));
    SB_PesqVia->setMaximumWidth(28);
    Edt_ValorTaxa = new QLineEdit(caixa);
    Edt_ValorTaxa->setObjectName(QStringLiteral("Edt_ValorTaxa"));
    btnAddTaxa = new QPushButton(QStringLiteral("+"), caixa);
    btnAddTaxa->setObjectName(QStringLiteral("btnAddTaxa"));
    btnDelTaxa = new QPushButton(QStringLiteral("-"), caixa);
    btnDelTaxa->setObjectName(QStringLiteral("btnDelTaxa"));
    fila->addWidget(new QLabel(QStringLiteral("Via"), caixa));
    fila->addWidget(Edt_Via);
    fila->addWidget(SB_PesqVia);
    fila->addWidget(new QLabel(QStringLiteral("Valor"), caixa));
    fila->addWidget(Edt_ValorTaxa);
    fila->addWidget(btnAddTaxa);
    fila->addWidget(btnDelTaxa);
    fila->addStretch(1);
    layout->addLayout(fila);
    layout->addWidget(CriaGradeLista(caixa, QStringLiteral("DBGridTaxas"), QryTaxas,
                                     {{QStringLiteral("SIG_VIA"), QStringLiteral("Via")},
                                      {QStringLiteral("VL_TAXAEXTRA"), QStringLiteral("Valor")}}));
    AoClicar(SB_PesqVia, this, [this] { pesquisaVia(); });
    AoClicar(btnAddTaxa, this, [this] { adicionaTaxa(); });
    AoClicar(btnDelTaxa, this, [this] { removeTaxa(); });
    return caixa;
}

// Builds the history page under the parent the caller chooses. Its two queries are opened by
// mostraVigencia whether or not this page exists, so the grids need no loading of their own.
QWidget* TComissaoAgente::montaHistorico(QWidget* pai)
{
    auto* pagina = new QWidget(pai);
    auto* layout = new QVBoxLayout(pagina);
    auto coluna = [](const char* campo, const char* titulo) {
        return korv::ui::GridColumn{QString::fromLatin1(campo), QString::fromUtf8(titulo)};
    };
    layout->addWidget(CriaGradeLista(
        pagina, QStringLiteral("DBGridHistComissao"), QryHistComissao,
        {coluna("DT_ACAO", "Data ação"), coluna("USUA_ACAO", "Usuário"), coluna("COM_ATE_5_KG_CIDADEINF", "Até 5Kg"),
         coluna("COM_FIXO_10_KG_CIDADEINF", "Até 10kg"), coluna("COM_5_A_10_KG_CIDADEINF", "De 5 a 10kg"),
         coluna("COM_FIXO_EXCED_CIDADEINF", "Excedente"), coluna("COM_HOT_ENT", "Hot/Entrega"),
         coluna("COM_EXP_ENT", "Expressa/entrega"), coluna("COM_HOT_COL", "Hot/Coleta"),
         coluna("COM_EXP_COL", "Expressa/Coleta"), coluna("COM_VL_KM_RODADO", "Valor Km Rodado"),
         coluna("TP_PERMITE_TX_EMERGENCIA_COM_KM_RODADO", "Pagar Emergência"),
         coluna("ZERAR_COMISSAO_COLETA", "Zerar Com.Coleta"), coluna("ZERAR_COMISSAO_ENTREGA", "Zerar Com. Entrega"),
         coluna("KM_INICIAL", "KM Inicial"), coluna("KM_FINAL", "KM Final"),
         coluna("ITM_ID_PRAZO_PAG", "Cod Prazo Pagto"), coluna("VIGENCIA", "Vigencia"),
         coluna("PERC_ADVALOREM", "Perc. Advalorem"), coluna("VL_FRANQUIA_ADVALOREM", "Franquia Advalorem")}));
    layout->addWidget(new QLabel(QStringLiteral("E X T R A   A E R O P O R T O"), pagina));
    layout->addWidget(CriaGradeLista(
        pagina, QStringLiteral("DBGridHistTaxa"), QryHistTaxa,
        {coluna("USUARIO", "Usuário"), coluna("DT_HORA", "Data/Hora"), coluna("SIG_VIA", "Via"),
         coluna("VL_TAXAEXTRA", "Valor"), coluna("VIGENCIA", "Vigência"), coluna("DATA_INCLUSAO", "Dt inclusão"),
         coluna("USUA_INCLUSAO", "Usuário Inclusão")}));
    return pagina;
}

// The state is asked of the list each time and not kept here, so the two cannot disagree.
bool TComissaoAgente::EmEdicao() const
{
    return Vigencias->EmEdicao();
}

// Text of a column of the current validity. A closed or empty list gives an empty text, which lets
// callers ask for a column without checking for a row first.
QString TComissaoAgente::campo(const char* nome) const
{
    return Vigencias->Qry->isActive() && !Vigencias->Qry->isEmpty()
               ? CampoAtual(*Vigencias->Qry, QString::fromLatin1(nome))
               : QString();
}

// The date as the dataset holds it, not as text, so it goes into parameters without passing
// through a display format. Unlike campo it does not check for a row; the caller must know there
// is one.
QVariant TComissaoAgente::vigencia() const
{
    return Vigencias->Qry->fieldByName(QStringLiteral("VIGENCIA")).value();
}

// The validity shown: its centre city (named by the validities' query), bands and fees, and the
// sigla's commission history.
void TComissaoAgente::mostraVigencia()
{
    // The name is shown only when the row has a city code, so a name alone never stands for a
    // chosen city.
    Edt_CidadeCentro->setText(campo("COD_CIDADEINF").isEmpty() ? QString() : campo("DS_CIDADEINF"));
    // Done before the early returns below, so that they too leave the buttons matching the row.
    atualizaBotoes();
    // Everything is closed first: on each early return the grids stay empty instead of showing the
    // rows of the previous validity.
    for (korv::db::Dataset* d : {QryFaixas, QryTaxas, QryHistComissao, QryHistTaxa})
        d->close();
    // A new validity has no bands nor fees yet.
    if (Vigencias->Qry->state() == DatasetState::Insert)
        return;
    // The sigla comes from the agent's own record, not from the validity, so the history also
    // appears for an agent that has no validity.
    const QString sigla = CampoAtual(*m_tela->Qry, QStringLiteral("SIGLA"));
    if (sigla.isEmpty())
        return;
    const QString limite = QString::number(kLinhasHistorico);
    // Newest changes first; the id settles the order of changes with the same date.
    QryHistComissao->setSql(QStringLiteral("select * from dbo.agentecom_alteracoes where sig_agente = :s "
                                           "order by dt_acao desc, id desc limit ") + limite);
    QryHistComissao->setParamValues({sigla});
    // The inner query takes the newest rows and the outer one puts them back in date order. With
    // 620 entries, the inner keeps the 121st to the 620th and the grid lists them from the 121st
    // on. Limiting an ascending query directly would keep the oldest instead.
    QryHistTaxa->setSql(QStringLiteral("select * from (select * from dbo.agente_taxaextra_aeroporto_log "
                                       "where sig_agente = :s order by dt_hora desc, id desc limit ") + limite +
                        QStringLiteral(") t order by dt_hora, id"));
    QryHistTaxa->setParamValues({sigla});
    // With no current validity there is no key for bands and fees, so only the two histories are
    // opened.
    if (campo("VIGENCIA").isEmpty()) {
        korv::db::Dataset::openTogether({QryHistComissao, QryHistTaxa});
        return;
    }
    // One key serves both queries; its values follow the order in which :s, :c and :v appear in
    // their SQL.
    const QVariantList chave{campo("SIG_AGENTE"), campo("COD_CNPJ_CPF"), vigencia()};
    // Bands come by starting weight, with seq deciding between equal ones. The seq brought by f.*
    // is also what removeFaixa uses to name the band.
    QryFaixas->setSql(QStringLiteral(
        "select f.*, case when f.bloqueia_comissao then 'SIM' else 'NÃO' end as bloqueio, "
        "case when f.valor_pago_por_kg then 'SIM' else 'NÃO' end as por_kg from dbo.agentecom_faixas_variaveis f "
        "where f.sig_agente = :s and f.cod_cnpj_cpf = :c and f.vigencia = :v order by f.peso_de, f.seq"));
    QryFaixas->setParamValues(chave);
    QryTaxas->setSql(QStringLiteral("select * from dbo.agente_taxaextra_aeroporto where sig_agente = :s "
                                    "and cod_cnpj_cpf = :c and vigencia = :v order by sig_via"));
    QryTaxas->setParamValues(chave);
    korv::db::Dataset::openTogether({QryFaixas, QryTaxas, QryHistComissao, QryHistTaxa});
    // Run again because the remove button depends on whether QryFaixas, closed at the first call,
    // now has rows.
    atualizaBotoes();
}

// The bands act on a saved validity at once, also while it is only browsed; the fees only while
// the validity is changed, as the centre city's lookup.
void TComissaoAgente::atualizaBotoes()
{
    // A row being inserted has no saved key for a band to hang on. A row being edited still counts
    // as saved.
    const bool salva = Vigencias->Qry->isActive() && !Vigencias->Qry->isEmpty() &&
                       Vigencias->Qry->state() != DatasetState::Insert;
    const bool editando = EmEdicao();
    btnAddFaixa->setEnabled(salva);
    btnDelFaixa->setEnabled(salva && QryFaixas->isActive() && !QryFaixas->isEmpty());
    // The casts give the list a single element type; without them the compiler could not deduce
    // one from the different widget classes.
    for (QWidget* w : {static_cast<QWidget*>(Edt_Via), static_cast<QWidget*>(SB_PesqVia),
                       static_cast<QWidget*>(Edt_ValorTaxa), static_cast<QWidget*>(btnAddTaxa),
                       static_cast<QWidget*>(btnDelTaxa)})
        w->setEnabled(editando);
    // The button was a local of the constructor, so it is found by its object name; if that name
    // changes there, it must change here too.
    if (auto* botao = findChild<QPushButton*>(QStringLiteral("SB_PesqCidadeCentro")))
        botao->setEnabled(editando);
    // The list is locked during an edit so that the user cannot click to another validity in the
    // middle of it.
    Vigencias->Grade->setEnabled(!editando);
}

// Puts the chosen city into the row being edited; it is stored only when the validity itself is.
// Outside an edit it does nothing, because the fields could not be written.
void TComissaoAgente::pesquisaCidadeCentro()
{
    if (!EmEdicao())
        return;
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade"));
    // An empty answer, a code of zero or less, or text that is not a number (toInt gives 0 for it)
    // removes the centre city.
    if (codigo.isEmpty() || codigo.toInt() <= 0) {
        Vigencias->Qry->fieldByName(QStringLiteral("COD_CIDADEINF")).clear();
        Vigencias->Qry->fieldByName(QStringLiteral("DS_CIDADEINF")).clear();
        Edt_CidadeCentro->clear();
        return;
    }
    Vigencias->Qry->fieldByName(QStringLiteral("COD_CIDADEINF")).setValue(codigo.toInt());
    // The name is a column of the joined city table, written into the row so that mostraVigencia
    // can show it again without a new query. RetornoPesquisa2 is shared by the searches, so it is
    // read before another one can run.
    Vigencias->Qry->fieldByName(QStringLiteral("DS_CIDADEINF")).setValue(RetornoPesquisa2);
    Edt_CidadeCentro->setText(RetornoPesquisa2);
}

// The answer replaces whatever is in the box, even when it is empty. Nothing reaches the database
// until adicionaTaxa runs.
void TComissaoAgente::pesquisaVia()
{
    ConfigPesqComplexa config{.titulo = QStringLiteral("Pesquisa de Via Aérea"),
                              .retornos = {QStringLiteral("SIG_VIA")},
                              .tabela = QStringLiteral("MALHA_AEREA_VIA"),
                              .campos = QStringLiteral("SIG_VIA,ds_VIA"),
                              .campoChave = QStringLiteral("SIG_VIA"),
                              .ordem = QStringLiteral("SIG_VIA")};
    Edt_Via->setText(AbrePesquisaConfiguravel(this, {.config = config,
                                                     .rotulos = {QStringLiteral("Sigla"), QStringLiteral("Descrição")}}));
}

// Writes the band to the database at once, without waiting for the validity to be saved.
void TComissaoAgente::adicionaFaixa()
{
    auto numero = [](const QLineEdit* e) { return Currency::fromText(e->text()); };
    const auto de = numero(Edt_PesoDe), ate = numero(Edt_PesoAte), valor = numero(Edt_ValorComissao);
    // All three amounts are tested together, so several wrong ones give one message. The test is
    // for a readable number, not for its size: a typed 0 is accepted. Abort leaves before the
    // procedure is called.
    if (!de || !ate || !valor) {
        MensagemSistema(this, QStringLiteral("Valor inválido!"), MB_ICONERROR);
        throw korv::db::Abort();
    }
    korv::db::StoredProc stored(m_tela->Qry->connection(), QStringLiteral("STORED_IAE_AGENTECOM_FAIXAS_VARIAVEIS"));
    auto& p = stored.parameters();
    // The same procedure adds and removes; "I" here and "E" in removeFaixa tell it which.
    p.byName(QStringLiteral("@TIPO")).value = QStringLiteral("I");
    p.byName(QStringLiteral("@SIG_AGENTE")).value = campo("SIG_AGENTE");
    p.byName(QStringLiteral("@VIGENCIA")).value = vigencia();
    p.byName(QStringLiteral("@COD_CNPJ_CPF")).value = campo("COD_CNPJ_CPF");
    p.byName(QStringLiteral("@PESO_DE")).value = QVariant::fromValue(*de);
    p.byName(QStringLiteral("@PESO_ATE")).value = QVariant::fromValue(*ate);
    p.byName(QStringLiteral("@VALOR_COMISSAO")).value = QVariant::fromValue(*valor);
    p.byName(QStringLiteral("@BLOQUEIA_COMISSAO")).value = ck_BloqueiaComissao->isChecked();
    p.byName(QStringLiteral("@VALOR_PAGO_POR_KG")).value = ck_ValorPagoPorKg->isChecked();
    p.byName(QStringLiteral("@OBSERVACAO")).value = Edt_Observacao->text();
    p.byName(QStringLiteral("@USUA_INCLUSAO")).value = UsuarioLogadoCurto;
    stored.execute();
    // Reads the bands again so that the grid shows what was stored. If execute throws, this is
    // skipped and the error goes on to the caller.
    mostraVigencia();
}

// Removes the band on which the grid stands, also at once and without asking.
void TComissaoAgente::removeFaixa()
{
    if (!QryFaixas->isActive() || QryFaixas->isEmpty())
        return;
    korv::db::StoredProc stored(m_tela->Qry->connection(), QStringLiteral("STORED_IAE_AGENTECOM_FAIXAS_VARIAVEIS"));
    auto& p = stored.parameters();
    p.byName(QStringLiteral("@TIPO")).value = QStringLiteral("E");
    p.byName(QStringLiteral("@SIG_AGENTE")).value = campo("SIG_AGENTE");
    p.byName(QStringLiteral("@VIGENCIA")).value = vigencia();
    p.byName(QStringLiteral("@COD_CNPJ_CPF")).value = campo("COD_CNPJ_CPF");
    // The sequence number tells this band from others of the same validity, even those with equal
    // weights.
    p.byName(QStringLiteral("@SEQ")).value = QryFaixas->fieldByName(QStringLiteral("SEQ")).value();
    stored.execute();
    mostraVigencia();
}

// A fee goes under its validity's tax id, so that the validity lists it.
void TComissaoAgente::adicionaTaxa()
{
    const std::optional<Currency> valor = converte(this, Edt_ValorTaxa);
    if (!valor)
        throw korv::db::Abort();
    korv::db::StoredProc stored(m_tela->Qry->connection(), QStringLiteral("DBO.STORED_IAE_AGENTE_TAXAEXTRA_AEROPORTO"));
    auto& p = stored.parameters();
    p.byName(QStringLiteral("@TIPO")).value = QStringLiteral("I");
    p.byName(QStringLiteral("@SIG_AGENTE")).value = campo("SIG_AGENTE");
    p.byName(QStringLiteral("@VIGENCIA")).value = vigencia();
    // Blanks around a typed via are dropped so that they do not become part of the fee's key.
    p.byName(QStringLiteral("@SIG_VIA")).value = Edt_Via->text().trimmed();
    p.byName(QStringLiteral("@VL_TAXAEXTRA")).value = QVariant::fromValue(*valor);
    p.byName(QStringLiteral("@COD_CNPJ_CPF")).value = campo("COD_CNPJ_CPF");
    // A database refusal is shown with its own text and then turned into an Abort, which skips the
    // reload and leaves the grid as it was.
    try {
        stored.execute();
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(this, erro.message(), MB_ICONERROR);
        throw korv::db::Abort();
    }
    mostraVigencia();
}

void TComissaoAgente::removeTaxa()
{
    if (!QryTaxas->isActive() || QryTaxas->isEmpty())
        return;
    korv::db::StoredProc stored(m_tela->Qry->connection(), QStringLiteral("DBO.STORED_IAE_AGENTE_TAXAEXTRA_AEROPORTO"));
    auto& p = stored.parameters();
    p.byName(QStringLiteral("@TIPO")).value = QStringLiteral("E");
    // The whole key is taken from the fee's own row, not from the validity, so what is removed is
    // exactly the fee selected in the grid.
    p.byName(QStringLiteral("@SIG_AGENTE")).value = QryTaxas->fieldByName(QStringLiteral("SIG_AGENTE")).value();
    p.byName(QStringLiteral("@VIGENCIA")).value = QryTaxas->fieldByName(QStringLiteral("VIGENCIA")).value();
    p.byName(QStringLiteral("@SIG_VIA")).value = QryTaxas->fieldByName(QStringLiteral("SIG_VIA")).value();
    // No amount matters here: the sigla, date, via and CNPJ name the fee, and the parameter is
    // just filled.
    p.byName(QStringLiteral("@VL_TAXAEXTRA")).value = 0;
    p.byName(QStringLiteral("@COD_CNPJ_CPF")).value = QryTaxas->fieldByName(QStringLiteral("COD_CNPJ_CPF")).value();
    try {
        stored.execute();
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(this, erro.message(), MB_ICONERROR);
        throw korv::db::Abort();
    }
    mostraVigencia();
}

// Lists the validities the same sigla has under another CNPJ. Cancelling or giving only blanks
// leaves the list as it is.
void TComissaoAgente::OutrasVigencias()
{
    const std::optional<QString> cnpj =
        korv::ui::DialogHost::inputText(this, QStringLiteral("Pesquisa de Vigências"), QStringLiteral("Informe o CNPJ:"));
    if (!cnpj || cnpj->trimmed().isEmpty())
        return;
    const QString sigla = CampoAtual(*m_tela->Qry, QStringLiteral("SIGLA"));
    // The key must have the form that the list's SQL splits, sigla, bar, CNPJ. The CNPJ is only
    // trimmed and then compared for equality, so it must be typed as it is stored, punctuation
    // included. The rows found carry that CNPJ themselves, so the bands and fees follow it through
    // campo.
    Vigencias->Editor().abrePorChaves({sigla + QLatin1Char('|') + cnpj->trimmed()});
    Vigencias->Atualiza();
}

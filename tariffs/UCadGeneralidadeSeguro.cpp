/*
 * Edits the insurance conditions of a surcharge set in three parallel groups, each with a page of
 * validities and a page of values. One body of code serves the three: the kind picks its entry in
 * kCondicoesSeguro and its own Condicao, which holds the datasets and widgets. setParametros and
 * showEvent lead to carregaVigencias, which opens the validity lists, and from there to
 * carregaValores, which shows the rows of the current validity. The "+" and "-" buttons send the
 * typed inputs or the selected row to a record procedure through executa and then read the lists
 * again. Combo items carry their id as leading text, which is parsed back when a row is saved.
 */
#include "tariffs/UCadGeneralidadeSeguro.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "tariffs/UContextoServicos.h"
#include "tariffs/UTarifaComum.h"

using korv::db::Currency;
using korv::db::Dataset;

namespace {

// What tells the three kinds apart: names of their objects, caption, lists and procedures.
struct DescricaoCondicao {
    // Ends the object names of the kind's datasets and widgets, as in "PC_FreteValor" or
    // "DBGridVigenciaFreteValor".
    const char* sufixo;
    // Holds accented text, so it is read as UTF-8, while the other members are plain ASCII read as
    // Latin-1.
    const char* titulo;
    // Database function called with group, set number and validity id; listaValores takes the same
    // three.
    const char* listaVigencias;
    const char* procedimentoVigencia;
    const char* listaValores;
    const char* procedimentoValor;
};

// descricaoSeguro indexes this table with the value of Tipo, so the entries must keep the order of
// that enum.
constexpr std::array<DescricaoCondicao, 3> kCondicoesSeguro = {{
    {"FreteValor", "Frete Valor", "dbo.getgeneralidadesegurofretevalorvigencia",
     "STORED_IAE_GENERALIDADESEGUROFRETEVALORVIGENCIA", "dbo.getgeneralidadesegurofretevalor",
     "STORED_IAE_GENERALIDADESEGUROFRETEVALOR"},
    {"CargaValor", "Carga Valor", "dbo.getgeneralidadesegurocargavalorvigencia",
     "STORED_IAE_GENERALIDADESEGUROCARGAVALORVIGENCIA", "dbo.getgeneralidadesegurocargavalor",
     "STORED_IAE_GENERALIDADESEGUROCARGAVALOR"},
    {"OpeEscolta", "Operações com escolta", "dbo.getgeneralidadeseguroopeescoltavigencia",
     "STORED_IAE_GENERALIDADESEGUROOPEESCOLTAVIGENCIA", "dbo.getgeneralidadeseguroopeescolta",
     "STORED_IAE_GENERALIDADESEGUROOPEESCOLTA"},
}};

const DescricaoCondicao& descricaoSeguro(TFCadGeneralidadeSeguro::Tipo tipo)
{
    return kCondicoesSeguro[std::size_t(tipo)];
}

// The money columns of the lists are shown with two decimals.
const char* const kMoedasSeguro[] = {"FRETE_SOBRE_VL_MERC", "LIMITADOR", "FAIXA_DE", "FAIXA_ATE",
                                     "VL_SUPERIOR", "VL_MINIMO", "VL_KM_ACIMA"};

void formataMoedasSeguro(Dataset& lista)
{
    // One list of names serves the three kinds: findField gives null for a column the list lacks,
    // and that name is skipped.
    for (const char* nome : kMoedasSeguro)
        if (korv::db::Field* campo = lista.findField(QString::fromLatin1(nome)))
            campo->setDisplayDecimals(2);
}

// The number written before " -" in a combo item ("12 - AEREO CONVENCIONAL"), or null.
QVariant idDoItemSeguro(const QComboBox* combo)
{
    // Index -1 means nothing is chosen, which the callers see as a null id.
    if (combo->currentIndex() < 0)
        return {};
    // For "12 - AEREO CONVENCIONAL" indexOf gives 2 and left(2) keeps "12". Without " -" indexOf
    // gives -1, and left(-1) returns the whole text, which must then be a number by itself.
    const QString texto = combo->currentText();
    return inteiroOuNulo(texto.left(texto.indexOf(QLatin1String(" -"))).trimmed());
}

bool simSeguro(const QComboBox* combo)
{
    // Depends on criaSimNao adding "Não" at 0 and "Sim" at 1; no selection (-1) counts as "Não".
    return combo->currentIndex() == 1;
}

QString valorInvalidoSeguro(const QString& campo)
{
    return QStringLiteral("Valor inválido no campo [") + campo + QStringLiteral("].Por favor,verifique!");
}

}  // namespace

TFCadGeneralidadeSeguro::TFCadGeneralidadeSeguro(QWidget* parent) : korv::ui::Form(parent)
{
    // The datasets are created in here with the form as parent, so they must exist before the form
    // is handed over for redirection. Procedures are created later, one per call, and executa
    // redirects them itself.
    montaTela();
    RedirecionaConexaoTarifario(this);
    setKeyPreview(true);
    setKeyFilter(FiltraTecla);
}

TFCadGeneralidadeSeguro::~TFCadGeneralidadeSeguro() = default;

// ---- Layout ---------------------------------------------------------------------------------

void TFCadGeneralidadeSeguro::montaTela()
{
    setObjectName(QStringLiteral("FCadGeneralidadeSeguro"));
    setWindowTitle(QStringLiteral("Seguro"));
    resize(900, 720);
    auto* layout = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addStretch(1);
    Sair = new QPushButton(QStringLiteral("Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    AoClicar(Sair, this, [this] { SairClick(); });
    topo->addWidget(Sair);
    layout->addLayout(topo);
    // montaCondicao fills the kind's Condicao; the lines below use its paginas pointer and so must
    // follow this loop.
    for (Tipo tipo : {FreteValor, CargaValor, OpeEscolta})
        layout->addWidget(montaCondicao(tipo), 1);
    // The freight value opens on its values, the others on their validities.
    condicao(FreteValor).paginas->setCurrentIndex(PaginaValores);
    // tabBarClicked answers to the mouse, not to setCurrentIndex, so choosing the first page above
    // does not load anything.
    for (Tipo tipo : {FreteValor, CargaValor, OpeEscolta})
        connect(condicao(tipo).paginas, &QTabWidget::tabBarClicked, this, [this, tipo](int pagina) {
            // The signal comes before the page switches, so currentIndex is still the old page. A
            // click on the tab already shown is equal to it and reloads nothing.
            if (pagina != condicao(tipo).paginas->currentIndex())
                ExecutaAcao(this, [this, tipo] { PaginaAlterada(tipo); });
        });
}

QGroupBox* TFCadGeneralidadeSeguro::montaCondicao(Tipo tipo)
{
    const DescricaoCondicao& d = descricaoSeguro(tipo);
    const QString sufixo = QString::fromLatin1(d.sufixo);
    Condicao& c = condicao(tipo);
    korv::db::Connection* conexao = FDMDataBase->ADODatabase;
    // The parameters are filled by position with setParamValues, so their order must match there.
    // This list is opened with 0 as id_vigencia, the list of values below with the id of the
    // selected validity.
    c.qryVigencias = new Dataset(conexao,
                                 QStringLiteral("select * from %1(:sig_grupocliente, :seq_generalidade, :id_vigencia)")
                                     .arg(QLatin1String(d.listaVigencias)),
                                 this);
    c.qryVigencias->setObjectName(QStringLiteral("qryVigencia") + sufixo);
    c.qryValores = new Dataset(conexao,
                               QStringLiteral("select * from %1(:sig_grupocliente, :seq_generalidade, :id_vigencia)")
                                   .arg(QLatin1String(d.listaValores)),
                               this);
    c.qryValores->setObjectName(QStringLiteral("qry") + sufixo);
    // Moving through the validity grid reloads the values by itself. The handler writes to widgets
    // created further down, so no list may be opened before this method has finished.
    connect(c.qryVigencias, &Dataset::scrolled, this, [this, tipo] { carregaValores(tipo); });

    c.grupo = new QGroupBox(QString::fromUtf8(d.titulo), this);
    c.grupo->setObjectName(QStringLiteral("GB_") + sufixo);
    auto* layoutGrupo = new QVBoxLayout(c.grupo);
    c.paginas = new QTabWidget(c.grupo);
    c.paginas->setObjectName(QStringLiteral("PC_") + sufixo);
    layoutGrupo->addWidget(c.paginas);

    auto* vigencias = new QWidget(c.paginas);
    vigencias->setObjectName(QStringLiteral("TabVigencias_") + sufixo);
    auto* layoutVigencias = new QVBoxLayout(vigencias);
    auto* linhaVigencia = new QHBoxLayout;
    // Supplies the date for both "+" and "-"; moving through the grid does not change it.
    c.dtpVigencia = new QDateEdit(QDate::currentDate(), vigencias);
    c.dtpVigencia->setObjectName(QStringLiteral("dtp_Vigencia") + sufixo);
    c.dtpVigencia->setCalendarPopup(true);
    c.dtpVigencia->setDisplayFormat(kFormatoData);
    c.incluirVigencia = new QPushButton(QStringLiteral("+"), vigencias);
    c.incluirVigencia->setObjectName(QStringLiteral("Bit_IncluirVigencia") + sufixo);
    c.excluirVigencia = new QPushButton(QStringLiteral("-"), vigencias);
    c.excluirVigencia->setObjectName(QStringLiteral("Bit_ExcluirVigencia") + sufixo);
    AoClicar(c.incluirVigencia, this, [this, tipo] { IncluirVigenciaClick(tipo); });
    AoClicar(c.excluirVigencia, this, [this, tipo] { ExcluirVigenciaClick(tipo); });
    linhaVigencia->addWidget(CriaRotulo(vigencias, QStringLiteral("Lbl_Vigencia") + sufixo, QStringLiteral("Vigência")));
    linhaVigencia->addWidget(c.dtpVigencia);
    linhaVigencia->addWidget(c.incluirVigencia);
    linhaVigencia->addWidget(c.excluirVigencia);
    linhaVigencia->addStretch(1);
    layoutVigencias->addLayout(linhaVigencia);
    c.gradeVigencias = CriaGradeLista(vigencias, QStringLiteral("DBGridVigencia") + sufixo, c.qryVigencias,
                                      {{.fieldName = "VIGENCIA", .title = "Vigência", .width = 90},
                                       {.fieldName = "USU_INCLUSAO", .title = "Usuário Inclusão", .width = 110},
                                       {.fieldName = "DT_INCLUSAO", .title = "Data Inclusão", .width = 140}});
    layoutVigencias->addWidget(c.gradeVigencias, 1);

    auto* valores = new QWidget(c.paginas);
    valores->setObjectName(QStringLiteral("TabValores_") + sufixo);
    auto* layoutValores = new QVBoxLayout(valores);
    auto* linhaValores = new QHBoxLayout;
    // Shows on the values page which validity the rows belong to; carregaValores writes it, and
    // the user can neither edit nor focus it.
    c.vigenciaSelecionada = new QLineEdit(valores);
    c.vigenciaSelecionada->setObjectName(QStringLiteral("Edt_Vigencia") + sufixo);
    c.vigenciaSelecionada->setReadOnly(true);
    c.vigenciaSelecionada->setFocusPolicy(Qt::NoFocus);
    c.vigenciaSelecionada->setMaximumWidth(90);
    c.incluirValor = new QPushButton(QStringLiteral("+"), valores);
    c.incluirValor->setObjectName(QStringLiteral("Bit_Incluir") + sufixo);
    c.excluirValor = new QPushButton(QStringLiteral("-"), valores);
    c.excluirValor->setObjectName(QStringLiteral("Bit_Excluir") + sufixo);
    AoClicar(c.incluirValor, this, [this, tipo] { IncluirValorClick(tipo); });
    AoClicar(c.excluirValor, this, [this, tipo] { ExcluirValorClick(tipo); });
    linhaValores->addWidget(CriaRotulo(valores, QStringLiteral("Lbl_VigenciaValores") + sufixo, QStringLiteral("Vigência")));
    linhaValores->addWidget(c.vigenciaSelecionada);
    linhaValores->addWidget(montaEntradas(tipo, valores), 1);
    linhaValores->addWidget(c.incluirValor);
    linhaValores->addWidget(c.excluirValor);
    layoutValores->addLayout(linhaValores);
    std::vector<korv::ui::GridColumn> colunas;
    // The row number SEQUENCIA is not among the columns, yet linhaSelecionada reads it from the
    // dataset, so the database function must keep returning it for the kinds that have one.
    switch (tipo) {
    case FreteValor:
        colunas = {{.fieldName = "FRETE_SOBRE_VL_MERC", .title = "Frete Sobre Vl. Merc.", .width = 130},
                   {.fieldName = "LIMITADOR", .title = "Limitador", .width = 100},
                   {.fieldName = "USU_INCLUSAO", .title = "Usuário Inclusão", .width = 110},
                   {.fieldName = "DT_INCLUSAO", .title = "Data Inclusão", .width = 140}};
        break;
    case CargaValor:
        colunas = {{.fieldName = "FAIXA_DE", .title = "Faixa de", .width = 110},
                   {.fieldName = "FAIXA_ATE", .title = "Faixa até", .width = 110},
                   {.fieldName = "ID_SERVICO", .title = "Id.Serviço", .width = 80},
                   {.fieldName = "IS_AUTORIZA", .title = "Autorização", .width = 80},
                   {.fieldName = "USU_INCLUSAO", .title = "Usuário Inclusão", .width = 110}};
        break;
    case OpeEscolta:
        colunas = {{.fieldName = "DS_ESCOLTA_URBANA", .title = "Escolta Urbana", .width = 150},
                   {.fieldName = "VL_SUPERIOR", .title = "Vl. Superior", .width = 100},
                   {.fieldName = "VL_MINIMO", .title = "Vl. Mínimo", .width = 100},
                   {.fieldName = "KM_ACIMA", .title = "Km Acima", .width = 70},
                   {.fieldName = "VL_KM_ACIMA", .title = "Vl.Km Acima", .width = 90},
                   {.fieldName = "COLETA_RATEIO", .title = "Col. Rateio", .width = 70},
                   {.fieldName = "ENTREGA_RATEIO", .title = "Ent. Rateio", .width = 70}};
        break;
    }
    c.gradeValores = CriaGradeLista(valores, QStringLiteral("DBGrid") + sufixo, c.qryValores, std::move(colunas));
    layoutValores->addWidget(c.gradeValores, 1);

    // The order of the two tabs is part of the contract with PaginaValores: validities get index 0
    // and values index 1.
    c.paginas->addTab(vigencias, QStringLiteral("Vigências"));
    c.paginas->addTab(valores, QStringLiteral("Valores"));
    return c.grupo;
}

// The inputs of one row of values, captions above them.
QWidget* TFCadGeneralidadeSeguro::montaEntradas(Tipo tipo, QWidget* pai)
{
    auto* painel = new QWidget(pai);
    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(0, 0, 0, 0);
    int coluna = 0;
    // Puts the caption in row 0 and the control in row 1 of the same column, then moves on one
    // column. The caption is named after the control ("Lbl_Edt_FaixaDe"), so the control needs its
    // object name before it is passed in.
    const auto entrada = [&](const QString& rotulo, QWidget* controle) {
        grade->addWidget(CriaRotulo(painel, QStringLiteral("Lbl_") + controle->objectName(), rotulo), 0, coluna);
        grade->addWidget(controle, 1, coluna++);
    };
    // Creates just the inputs of this kind. Their pointers are members of the form and not of the
    // Condicao, so the code that reads them has to switch on the kind as well.
    switch (tipo) {
    case FreteValor:
        entrada(QStringLiteral("Frete sobre Vl. da Mercadoria"),
                Edt_FreteSobreVlMerc = criaEntrada(painel, QStringLiteral("Edt_FreteSobreVlMerc")));
        entrada(QStringLiteral("Limitador: Frete / Vl. NF maior que"),
                Edt_Limitador = criaEntrada(painel, QStringLiteral("Edt_Limitador")));
        break;
    case CargaValor:
        entrada(QStringLiteral("Faixa de"), Edt_FaixaDe = criaEntrada(painel, QStringLiteral("Edt_FaixaDe")));
        entrada(QStringLiteral("Faixa até"), Edt_FaixaAte = criaEntrada(painel, QStringLiteral("Edt_FaixaAte")));
        cbServico = new QComboBox(painel);
        cbServico->setObjectName(QStringLiteral("cbServico"));
        cbServico->setMinimumWidth(220);
        entrada(QStringLiteral("Serviço"), cbServico);
        SB_PesqServico = CriaBotaoPesquisa(painel, QStringLiteral("SB_PesqServico"), QStringLiteral("Pesquisa de serviços"));
        AoClicar(SB_PesqServico, this, [this] { SB_PesqServicoClick(); });
        // Placed by hand because it has no caption; it still has to advance coluna, or the next
        // input would land on the same cell.
        grade->addWidget(SB_PesqServico, 1, coluna++);
        entrada(QStringLiteral("Autorização"), cbAutorizacao = criaSimNao(painel, QStringLiteral("cbAutorizacao")));
        break;
    case OpeEscolta:
        cbEscoltaUrbana = new QComboBox(painel);
        cbEscoltaUrbana->setObjectName(QStringLiteral("cbEscoltaUrbana"));
        cbEscoltaUrbana->setMinimumWidth(180);
        entrada(QStringLiteral("Escolta Urbana"), cbEscoltaUrbana);
        entrada(QStringLiteral("Vl. Superior"), Edt_VlSuperior = criaEntrada(painel, QStringLiteral("Edt_VlSuperior")));
        entrada(QStringLiteral("Vl. Mínimo"), Edt_VlMinimo = criaEntrada(painel, QStringLiteral("Edt_VlMinimo")));
        entrada(QStringLiteral("Km Acima"), Edt_KmAcima = criaEntrada(painel, QStringLiteral("Edt_KmAcima")));
        entrada(QStringLiteral("Vl.Km Acima"), Edt_VlKmAcima = criaEntrada(painel, QStringLiteral("Edt_VlKmAcima")));
        entrada(QStringLiteral("Col. Rateio"), cbColetaRateio = criaSimNao(painel, QStringLiteral("cbColetaRateio")));
        entrada(QStringLiteral("Ent. Rateio"), cbEntregaRateio = criaSimNao(painel, QStringLiteral("cbEntregaRateio")));
        break;
    }
    // The empty column after the last input takes the spare width, which keeps the inputs together
    // on the left.
    grade->setColumnStretch(coluna, 1);
    return painel;
}

QLineEdit* TFCadGeneralidadeSeguro::criaEntrada(QWidget* pai, const QString& nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setMaximumWidth(120);
    return edit;
}

QComboBox* TFCadGeneralidadeSeguro::criaSimNao(QWidget* pai, const QString& nome)
{
    auto* combo = new QComboBox(pai);
    combo->setObjectName(nome);
    // simSeguro reads these by index, so the order matters. A combo that gets its first items
    // selects index 0, so the choice starts at "Não".
    combo->addItems({QStringLiteral("Não"), QStringLiteral("Sim")});
    return combo;
}

// ---- Key and lists --------------------------------------------------------------------------

void TFCadGeneralidadeSeguro::setParametros(const QString& grupo, const QString& modelo)
{
    // The set number stays as text and goes through inteiroOuNulo each time it is sent. The
    // service combo also depends on the group, but it is filled by showEvent and PaginaAlterada,
    // not here.
    m_grupo = grupo.trimmed().toUpper();
    m_modelo = modelo.trimmed();
    carregaVigencias();
}

void TFCadGeneralidadeSeguro::showEvent(QShowEvent* event)
{
    korv::ui::Form::showEvent(event);
    // Runs at each showing, so choices and lists are read again when the form is reopened. The
    // combos are cleared and left without a selection.
    ExecutaAcao(this, [this] {
        carregaServicos();
        carregaEscoltasUrbanas();
        carregaVigencias();
    });
}

// The validities of the three kinds, each moved to its last one.
void TFCadGeneralidadeSeguro::carregaVigencias()
{
    for (Tipo tipo : {FreteValor, CargaValor, OpeEscolta})
        carregaVigencias(tipo);
}

void TFCadGeneralidadeSeguro::carregaVigencias(Tipo tipo)
{
    Dataset& lista = *condicao(tipo).qryVigencias;
    // Closed first so that the new parameters apply to a fresh opening and not to the rows on
    // screen.
    lista.close();
    lista.setParamValues({m_grupo, inteiroOuNulo(m_modelo), 0});
    lista.open();
    if (!lista.isEmpty())
        lista.last();
    // Needed for an empty list: last() is not called then, and this call is what clears the date
    // shown and closes the values of the previous key.
    carregaValores(tipo);
}

// The rows of the validity selected in the kind's validity list.
void TFCadGeneralidadeSeguro::carregaValores(Tipo tipo)
{
    Condicao& c = condicao(tipo);
    // 0 stands for "no validity": the date is blanked and the values stay closed instead of
    // keeping the rows of the last selection.
    const int vigencia = vigenciaSelecionada(tipo);
    c.vigenciaSelecionada->setText(
        vigencia ? c.qryVigencias->fieldByName(QStringLiteral("VIGENCIA")).asDate().toString(kFormatoData) : QString());
    Dataset& lista = *c.qryValores;
    lista.close();
    if (!vigencia)
        return;
    lista.setParamValues({m_grupo, inteiroOuNulo(m_modelo), vigencia});
    lista.open();
    // Follows each opening, because the fields whose format is set are looked up in the opened
    // list.
    formataMoedasSeguro(lista);
}

// Any active service found by the service lookup joins the list and is chosen (a group without
// a client of its own, such as the standard one, lists none).
void TFCadGeneralidadeSeguro::SB_PesqServicoClick()
{
    // The id comes back as the result and the description through the global RetornoPesquisa2,
    // which is therefore read before anything else can start another lookup.
    const QString id = PesquisaServicosCliente(this, nullptr, {QStringLiteral("ID_SERVICO"), QStringLiteral("DS_SERVICO")},
                                               true);
    if (id.isEmpty())
        return;
    // Built as "id - description", the form idDoItemSeguro takes apart when the row is saved.
    const QString item = id + QStringLiteral(" - ") + RetornoPesquisa2.trimmed();
    // findText compares the whole text with case by default, so an item with the same id but
    // another wording is not a match and a new one is added.
    int indice = cbServico->findText(item);
    if (indice < 0) {
        cbServico->addItem(item);
        // addItem appends at the end, so the new item is the last index: with 5 items before,
        // count is 6 and the index 5.
        indice = cbServico->count() - 1;
    }
    cbServico->setCurrentIndex(indice);
}

// The services offered to the cargo bands: those of the client that stands for the group.
void TFCadGeneralidadeSeguro::carregaServicos()
{
    cbServico->clear();
    QString cnpj;
    // A database error here leaves the client number empty and the services are still asked for.
    // The query after it is outside the try, so its errors go on to the caller.
    try {
        cnpj = ConsultaValor(QStringLiteral("select dbo.getcnpjgrupocliente(:sigla)"), {m_grupo}).toString();
    } catch (const korv::db::DbError&) {
        cnpj.clear();
    }
    QueryPtr servicos =
        ExecutaSql(QStringLiteral("select ds_servico_custom from dbo.gettransportadoraservico(:cd_cnpj_cpf)"), {cnpj});
    for (; !servicos->eof(); servicos->next())
        cbServico->addItem(servicos->fieldByName(QStringLiteral("DS_SERVICO_CUSTOM")).asString());
    // Adding the first item to an empty combo selects it. Going back to -1 makes the user choose,
    // since IncluirValorClick refuses a row without a service.
    cbServico->setCurrentIndex(-1);
}

void TFCadGeneralidadeSeguro::carregaEscoltasUrbanas()
{
    cbEscoltaUrbana->clear();
    QueryPtr perfis = ExecutaSql(
        QStringLiteral("select id_escolta_urbana, ds_escolta_urbana from dbo.getgeneralidadeseguroopeescoltaurbana(0)"));
    // Id and description are joined here into the text idDoItemSeguro expects; the services above
    // already arrive as one text.
    for (; !perfis->eof(); perfis->next())
        cbEscoltaUrbana->addItem(perfis->fieldByName(QStringLiteral("ID_ESCOLTA_URBANA")).asString() +
                                 QStringLiteral(" - ") +
                                 perfis->fieldByName(QStringLiteral("DS_ESCOLTA_URBANA")).asString());
    // As with the services, no profile may be preselected, or a row could be added with one the
    // user did not pick.
    cbEscoltaUrbana->setCurrentIndex(-1);
}

int TFCadGeneralidadeSeguro::vigenciaSelecionada(Tipo tipo) const
{
    const Dataset& lista = *Condicoes[std::size_t(tipo)].qryVigencias;
    // A null value becomes 0 through toInt, and carregaValores takes 0 as no selection.
    return CampoAtual(lista, QStringLiteral("ID_VIGENCIA")).toInt();
}

int TFCadGeneralidadeSeguro::linhaSelecionada(Tipo tipo) const
{
    // The freight value has one pair per validity and no row number.
    const Dataset& lista = *Condicoes[std::size_t(tipo)].qryValores;
    // 0 is the answer for a closed list and for a kind without the column; gravaValor does not
    // send the number for the freight value.
    if (!lista.isActive() || !lista.findField(QStringLiteral("SEQUENCIA")))
        return 0;
    return CampoAtual(lista, QStringLiteral("SEQUENCIA")).toInt();
}

// ---- Handlers -------------------------------------------------------------------------------

// Validities are added and removed by the date of the picker (not the row selected in the list);
// the three lists are loaded again whatever the database answered.
void TFCadGeneralidadeSeguro::IncluirVigenciaClick(Tipo tipo)
{
    // "I" adds and "E" in the handler below removes. The id goes as 0 in both, because the date
    // identifies the validity.
    executa(QString::fromLatin1(descricaoSeguro(tipo).procedimentoVigencia),
            {{QStringLiteral("@TIPO"), QStringLiteral("I")},
             {QStringLiteral("@ID_VIGENCIA"), 0},
             {QStringLiteral("@VIGENCIA"), condicao(tipo).dtpVigencia->date()},
             {QStringLiteral("@SIG_GRUPOCLIENTE"), m_grupo},
             {QStringLiteral("@SEQ_GENERALIDADE"), inteiroOuNulo(m_modelo)}});
    // executa handles a DbError itself, so this line is reached after a refusal too. The reload
    // puts each kind on its last validity, which need not be the date just added.
    carregaVigencias();
}

void TFCadGeneralidadeSeguro::ExcluirVigenciaClick(Tipo tipo)
{
    // Same parameters as for adding, with "E"; the date must be set in the picker to the validity
    // meant, whatever row the grid shows.
    executa(QString::fromLatin1(descricaoSeguro(tipo).procedimentoVigencia),
            {{QStringLiteral("@TIPO"), QStringLiteral("E")},
             {QStringLiteral("@ID_VIGENCIA"), 0},
             {QStringLiteral("@VIGENCIA"), condicao(tipo).dtpVigencia->date()},
             {QStringLiteral("@SIG_GRUPOCLIENTE"), m_grupo},
             {QStringLiteral("@SEQ_GENERALIDADE"), inteiroOuNulo(m_modelo)}});
    carregaVigencias();
}

// A kind's tab changed by the user: its rows again, and the choices of its inputs.
void TFCadGeneralidadeSeguro::PaginaAlterada(Tipo tipo)
{
    // Refilling the combos below also drops a choice made earlier. The freight value has typed
    // inputs alone, so its rows are enough.
    carregaValores(tipo);
    if (tipo == CargaValor)
        carregaServicos();
    else if (tipo == OpeEscolta)
        carregaEscoltasUrbanas();
}

void TFCadGeneralidadeSeguro::IncluirValorClick(Tipo tipo)
{
    // Leaves before the clearing at the end, so the typed text stays for the user to correct.
    if (!confereValores(tipo))
        return;
    // A null id covers both an empty selection and an item without a leading number. The freight
    // value has no combo to check.
    const bool escolhido = tipo == CargaValor   ? !idDoItemSeguro(cbServico).isNull()
                           : tipo == OpeEscolta ? !idDoItemSeguro(cbEscoltaUrbana).isNull()
                                                : true;
    if (!escolhido) {
        MensagemSistema(this,
                        tipo == CargaValor ? QStringLiteral("Por favor,selecione um serviço.")
                                           : QStringLiteral("Por favor,selecione uma Escolta Urbana."),
                        MB_ICONWARNING);
    } else {
        // The row does not exist yet, so its number goes as 0.
        gravaValor(tipo, QStringLiteral("I"), 0);
    }
    carregaValores(tipo);
    // Reached after the "select one" message and after a refusal by the database as well; of the
    // outcomes here, the invalid value above is the one that keeps the inputs.
    limpaEntradas(tipo);
}

// Removes the row selected in the kind's list of values (for the freight value, the pair of the
// selected validity).
void TFCadGeneralidadeSeguro::ExcluirValorClick(Tipo tipo)
{
    // The row number is read before the reload, which closes the list and moves its current row.
    // Without a selected row 0 is sent.
    gravaValor(tipo, QStringLiteral("E"), linhaSelecionada(tipo));
    carregaValores(tipo);
}

void TFCadGeneralidadeSeguro::SairClick()
{
    close();
}

// ---- Values ---------------------------------------------------------------------------------

// Every value of the row typed as the kind asks, in the order of the inputs; the first one that
// is not refuses the row with its field named.
bool TFCadGeneralidadeSeguro::confereValores(Tipo tipo)
{
    struct Exigido {
        QLineEdit* edit;
        const char* nome;
        // True for a whole number, false for a money value; it picks the check used in the loop
        // below.
        bool inteiro;
    };
    std::vector<Exigido> exigidos;
    switch (tipo) {
    case FreteValor:
        exigidos = {{Edt_FreteSobreVlMerc, "Frete sobre Vl. da Mercadoria", false},
                    {Edt_Limitador, "Limitador: Frete x Vl. NF maior que!", false}};
        break;
    case CargaValor:
        exigidos = {{Edt_FaixaDe, "Faixa De", false}, {Edt_FaixaAte, "Faixa Ate", false}};
        break;
    case OpeEscolta:
        // Vl.Km Acima is checked before Km Acima although it stands after it on screen, so with
        // both wrong the message names Vl.Km Acima.
        exigidos = {{Edt_VlSuperior, "Vl. Superior", false},
                    {Edt_VlMinimo, "Vl. Mínimo", false},
                    {Edt_VlKmAcima, "Vl.Km Acima", false},
                    {Edt_KmAcima, "Km Acima", true}};
        break;
    }
    for (const Exigido& e : exigidos) {
        const QString texto = e.edit->text().trimmed();
        bool valido = false;
        // For a whole number "120" passes, while "120,5" and an empty text fail. Money counts as
        // valid when Currency::fromText returns a value.
        if (e.inteiro)
            texto.toInt(&valido);
        else
            valido = Currency::fromText(texto).has_value();
        if (!valido) {
            MensagemSistema(this, valorInvalidoSeguro(QString::fromUtf8(e.nome)), MB_ICONWARNING);
            // Set after the message, so the cursor waits in the refused field when the user
            // returns to the form.
            e.edit->setFocus();
            return false;
        }
    }
    return true;
}

// Runs the kind's row procedure for the selected validity; "E" sends zero values and the
// "Sim"/"Não" choices as they stand.
void TFCadGeneralidadeSeguro::gravaValor(Tipo tipo, const QString& acao, int sequencia)
{
    const bool inclui = acao == QLatin1String("I");
    // On "I" the text was already accepted by confereValores, so the zero of value_or is a
    // fallback. On "E" the inputs are not read at all, and text left in them does not reach the
    // procedure.
    const auto moeda = [inclui](const QLineEdit* edit) {
        return QVariant::fromValue(inclui ? Currency::fromText(edit->text().trimmed()).value_or(Currency()) : Currency());
    };
    // The parameters the three kinds share; each case adds its own. The validity is the one
    // selected in the kind's list at this moment, or 0 when there is none.
    QVariantMap valores{{QStringLiteral("@TIPO"), acao},
                        {QStringLiteral("@SIG_GRUPOCLIENTE"), m_grupo},
                        {QStringLiteral("@SEQ_GENERALIDADE"), inteiroOuNulo(m_modelo)},
                        {QStringLiteral("@ID_VIGENCIA"), vigenciaSelecionada(tipo)}};
    switch (tipo) {
    case FreteValor:
        // No @SEQUENCIA here: there is one pair per validity, so the validity id is enough to find
        // it and the sequencia argument is ignored.
        valores.insert(QStringLiteral("@FRETE_SOBRE_VL_MERC"), moeda(Edt_FreteSobreVlMerc));
        valores.insert(QStringLiteral("@LIMITADOR"), moeda(Edt_Limitador));
        break;
    case CargaValor:
        valores.insert(QStringLiteral("@SEQUENCIA"), sequencia);
        valores.insert(QStringLiteral("@FAIXA_DE"), moeda(Edt_FaixaDe));
        valores.insert(QStringLiteral("@FAIXA_ATE"), moeda(Edt_FaixaAte));
        // On "I" the id is known not to be null, because IncluirValorClick has checked it; on "E"
        // the row number tells which row is meant.
        valores.insert(QStringLiteral("@ID_SERVICO"), inclui ? idDoItemSeguro(cbServico) : QVariant(0));
        valores.insert(QStringLiteral("@IS_AUTORIZA"), simSeguro(cbAutorizacao));
        break;
    case OpeEscolta:
        valores.insert(QStringLiteral("@SEQUENCIA"), sequencia);
        valores.insert(QStringLiteral("@ID_ESCOLTA_URBANA"), inclui ? idDoItemSeguro(cbEscoltaUrbana) : QVariant(0));
        valores.insert(QStringLiteral("@VL_SUPERIOR"), moeda(Edt_VlSuperior));
        valores.insert(QStringLiteral("@VL_MINIMO"), moeda(Edt_VlMinimo));
        // confereValores has accepted this text as a whole number, so on "I" a number is sent and
        // not null.
        valores.insert(QStringLiteral("@KM_ACIMA"), inclui ? inteiroOuNulo(Edt_KmAcima->text().trimmed()) : QVariant(0));
        valores.insert(QStringLiteral("@VL_KM_ACIMA"), moeda(Edt_VlKmAcima));
        valores.insert(QStringLiteral("@COLETA_RATEIO"), simSeguro(cbColetaRateio));
        valores.insert(QStringLiteral("@ENTREGA_RATEIO"), simSeguro(cbEntregaRateio));
        break;
    }
    executa(QString::fromLatin1(descricaoSeguro(tipo).procedimentoValor), valores);
}

void TFCadGeneralidadeSeguro::limpaEntradas(Tipo tipo)
{
    // Touches the inputs of this kind alone; what was typed in the other two groups stays.
    switch (tipo) {
    case FreteValor:
        Edt_FreteSobreVlMerc->clear();
        Edt_Limitador->clear();
        break;
    case CargaValor:
        Edt_FaixaDe->clear();
        Edt_FaixaAte->clear();
        // Back to no selection, so the next row needs a service chosen again, while the "Não"
        // below is a valid default.
        cbServico->setCurrentIndex(-1);
        cbAutorizacao->setCurrentIndex(0);
        break;
    case OpeEscolta:
        cbEscoltaUrbana->setCurrentIndex(-1);
        for (QLineEdit* edit : {Edt_VlSuperior, Edt_VlMinimo, Edt_KmAcima, Edt_VlKmAcima})
            edit->clear();
        cbColetaRateio->setCurrentIndex(0);
        cbEntregaRateio->setCurrentIndex(0);
        break;
    }
}

// Runs a record procedure; a refusal of the database is shown with its own text.
void TFCadGeneralidadeSeguro::executa(const QString& procedimento, const QVariantMap& valores)
{
    try {
        // A new procedure object for each call, so no parameter value is carried over from an
        // earlier one.
        korv::db::StoredProc stored(FDMDataBase->ADODatabase, procedimento);
        // Must come before the parameters and the execution, so that both concern the procedure as
        // redirected.
        RedirecionaStored(stored);
        // The map runs in the alphabetical order of its keys, "@FAIXA_ATE" before "@TIPO". That
        // does no harm, since the values are set by name and not by position.
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            stored.parameters().setValue(it.key(), it.value());
        stored.execute();
    } catch (const korv::db::DbError& erro) {
        // The error ends here and nothing is returned, so callers cannot tell a refusal from a
        // success and go on to reload their lists. Exceptions of other types pass through.
        MensagemSistema(this, erro.userMessage(), MB_ICONWARNING);
    }
}

/*
 * Imports customers' spreadsheets, each screen driven by one row of a shared table that gives its
 * columns, tables, database function and report number. A subclass passes its class name to the
 * base constructor, which keeps a reference to the matching row; Importa turns that row into an
 * import layout, runs the import and, if it succeeded, requests the report. The web session ties
 * the two halves together: the function gets it as its first argument and the report request
 * carries the same value. Screens without controls go through ImportaPlanilha, while the two with
 * buttons call Importa from their click handlers.
 */
#include "edi/telas/UImpPlanilhaCliente.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/office/Planilha.h"
#include "platform/ui/FormRegistry.h"

namespace {

const std::vector<TPlanilhaCliente>& Planilhas()
{
    // Built on the first call and kept until the program ends, so the references PlanilhaCliente
    // hands out, which open screens hold in m_planilha, stay valid.
    static const std::vector<TPlanilhaCliente> planilhas{
        {"TFImpPlanNF", "plannf", "dbo.planilha_nf", {QStringLiteral("NOTA_FISCAL"), QStringLiteral("CNPJ_REMETENTE")},
         "stored_importa_planilha_nfs", 2160, "Planilha de Importação de NFs"},
        {"TFImpPlanND", "plannd", "dbo.planilha_nd", {QStringLiteral("GRUPO"), QStringLiteral("ND")},
         "stored_importa_planilha_nds", 2161, "Planilha de Importação de NDs"},
        {"TFImpPlanNDsCalcula", "planndcalcula", "dbo.planilha_nd", {QStringLiteral("GRUPO"), QStringLiteral("ND")},
         "stored_importa_planilha_nds_calcula", 2162, "Planilha de Importação de NDs"},
        {"TFImpPlanToyota", "plantoyota", "dbo.planilha_nd", {QStringLiteral("Grupo"), QStringLiteral("ND")},
         "stored_importa_planilha_fatura_toyota", 2163, "Planilha de Importação de Faturas Toyota"},
        {"TFImpPlanNFScopus", "plannfscopus", "dbo.planilha_nf_scopus",
         {QStringLiteral("NOTA_FISCAL"), QStringLiteral("CIDADE_ORIGEM"), QStringLiteral("CIDADE_DESTINO"),
          QStringLiteral("CNPJ_PAGADOR"), QStringLiteral("DATA_NOTAFISCAL")},
         "stored_importa_planilha_nfs_scopus", 2164, "Planilha de Importação de NFs - Scopus"},
        {"TFPlanPhilips", "planphilips", "dbo.planilha_philips",
         {QStringLiteral("NOTA_FISCAL"), QStringLiteral("CFOP"), QStringLiteral("TIPO"), QStringLiteral("CENTRO_CUSTO")},
         "stored_importa_planilha_philips", 2165, "Nº FATURA: "},
        {"TFImpFaturamentoEmbratel", "planembratel", "dbo.planilha_embratel",
         {QStringLiteral("N NF"), QStringLiteral("UF REM"), QStringLiteral("VALOR"), QStringLiteral("GRP"),
          QStringLiteral("ND"), QStringLiteral("NR DOC INF")},
         "stored_importa_planilha_embratel", 2166, ""},
    };
    return planilhas;
}

}  // namespace

const TPlanilhaCliente& PlanilhaCliente(const QString& classe)
{
    // Whole names are compared, case included, so "TFImpPlanNF" does not stop at the row of
    // "TFImpPlanNFScopus" or the other way round.
    for (const TPlanilhaCliente& p : Planilhas())
        if (classe == QLatin1String(p.classe))
            return p;
    // Reached while the base constructor is still initialising m_planilha, so a class without a
    // row gives an exception and never a half-built screen.
    throw std::logic_error("planilha de cliente desconhecida");
}

LayoutImportacao LayoutPlanilhaCliente(const TPlanilhaCliente& planilha, const QVariantList& argumentos)
{
    // Fields not named here keep the defaults of LayoutImportacao; Importa sets ofereceModelo
    // afterwards. The names are plain ASCII, so Latin-1 is enough, whereas the titles carry
    // accents and are read as UTF-8 where they are used.
    return {.nome = QString::fromLatin1(planilha.nome),
            .tabelaReal = QString::fromLatin1(planilha.tabelaReal),
            .colunas = planilha.colunas,
            .argumentos = argumentos,
            .procedimento = QString::fromLatin1(planilha.procedimento)};
}

QStringList LinhasResultadoPlanilha(const TPlanilhaCliente& planilha, const QString& sessao, const QString& titulo)
{
    // For the TFImpPlanNF row and its own title, the second line is "head=Planilha de Importação
    // de NFs" and the third "idrelatorio=2160".
    return {QStringLiteral("@sessao=") + sessao, QStringLiteral("head=") + titulo,
            QStringLiteral("idrelatorio=%1").arg(planilha.relatorio)};
}

TFImpPlanilhaCliente::TFImpPlanilhaCliente(const QString& classe, QWidget* parent)
    : korv::ui::Form(parent), m_planilha(PlanilhaCliente(classe))
{
    setObjectName(classe);
    // Closing the screen also schedules its deletion, so it has to live on the heap and a pointer
    // to it must not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
}

bool TFImpPlanilhaCliente::Importa(const QVariantList& argumentosAposSessao, const QString& titulo,
                                   bool ofereceModelo)
{
    // Read once and used twice, so the database function and the report request are sure to carry
    // the same session.
    const QString sessao = SessaoWebUsuario();
    // The session goes first and the caller's arguments follow in their order: the Philips screen
    // gives session, company group, invoice, while ImportaPlanilha gives the session alone.
    LayoutImportacao layout = LayoutPlanilhaCliente(m_planilha, QVariantList{sessao} + argumentosAposSessao);
    layout.ofereceModelo = ofereceModelo;
    // A false result ends here, before the report is requested, so a sheet that was not imported
    // opens no report.
    if (!ImportaPlanilhaTela(this, *FDMDataBase->ADODatabase, layout))
        return false;
    PedidoRelatorioWeb(LinhasResultadoPlanilha(m_planilha, sessao, titulo));
    return true;
}

void TFImpPlanilhaCliente::ImportaPlanilha()
{
    // Hidden but not yet closed, because the window still serves as parent for the import's
    // dialogs and its members are in use until Importa returns. The close below comes whether or
    // not a sheet was imported.
    hide();
    Importa({}, QString::fromUtf8(m_planilha.titulo));
    close();
}

TFImpPlanNF::TFImpPlanNF(QWidget* parent) : TFImpPlanilhaCliente(QStringLiteral("TFImpPlanNF"), parent)
{
    setWindowTitle(QStringLiteral("Imp. NF"));
}

TFImpPlanND::TFImpPlanND(QWidget* parent) : TFImpPlanilhaCliente(QStringLiteral("TFImpPlanND"), parent)
{
    setWindowTitle(QStringLiteral("Imp NDs"));
}

// Shares columns, real table, heading and window title with TFImpPlanND. Only the class name
// passed here tells them apart, selecting the other function and report 2162 instead of 2161.
TFImpPlanNDsCalcula::TFImpPlanNDsCalcula(QWidget* parent)
    : TFImpPlanilhaCliente(QStringLiteral("TFImpPlanNDsCalcula"), parent)
{
    setWindowTitle(QStringLiteral("Imp NDs"));
}

TFImpPlanToyota::TFImpPlanToyota(QWidget* parent) : TFImpPlanilhaCliente(QStringLiteral("TFImpPlanToyota"), parent)
{
    setWindowTitle(QStringLiteral("Planilha Toyota"));
}

TFImpPlanNFScopus::TFImpPlanNFScopus(QWidget* parent)
    : TFImpPlanilhaCliente(QStringLiteral("TFImpPlanNFScopus"), parent)
{
    setWindowTitle(QStringLiteral("Imp. NF - Scopus"));
}

TFPlanPhilips::TFPlanPhilips(QWidget* parent) : TFImpPlanilhaCliente(QStringLiteral("TFPlanPhilips"), parent)
{
    setWindowTitle(QStringLiteral("Planilha Philips"));
    auto* layout = new QHBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Nº da Fatura:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    EdtFatura = new QLineEdit(this);
    EdtFatura->setObjectName(QStringLiteral("EdtFatura"));
    Button1 = new QPushButton(QStringLiteral("Importar Planilha"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(Label1);
    layout->addWidget(EdtFatura, 1);
    layout->addWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, &TFPlanPhilips::Button1Click);
    resize(420, 60);
}

void TFPlanPhilips::Button1Click()
{
    const QString fatura = EdtFatura->text().trimmed();
    // The row's title is a prefix here: with " 123 " typed, the trimmed number gives the heading
    // "Nº FATURA: 123", and the function receives the same "123" as its third argument. The screen
    // stays open afterwards, ready for another sheet.
    Importa({GrupoEmpresaLogado, fatura}, QString::fromUtf8(m_planilha.titulo) + fatura);
}

TFImpFaturamentoEmbratel::TFImpFaturamentoEmbratel(QWidget* parent)
    : TFImpPlanilhaCliente(QStringLiteral("TFImpFaturamentoEmbratel"), parent)
{
    setWindowTitle(QStringLiteral("Importação de planilha de NF's Embratel"));
    auto* layout = new QHBoxLayout(this);
    BtnModelo = new QPushButton(QStringLiteral("Baixar Modelo"), this);
    BtnModelo->setObjectName(QStringLiteral("BtnModelo"));
    BtnRelatorio = new QPushButton(QStringLiteral("Gerar Relatório"), this);
    BtnRelatorio->setObjectName(QStringLiteral("BtnRelatorio"));
    layout->addWidget(BtnModelo);
    layout->addWidget(BtnRelatorio);
    connect(BtnModelo, &QPushButton::clicked, this, &TFImpFaturamentoEmbratel::BtnModeloClick);
    connect(BtnRelatorio, &QPushButton::clicked, this, &TFImpFaturamentoEmbratel::BtnRelatorioClick);
    resize(360, 60);
}

void TFImpFaturamentoEmbratel::BtnModeloClick()
{
    const QString modelo = CaminhoPastaSistema(QStringLiteral("Importacao.xlsx"));
    try {
        // Only the layout is needed to write the template, so no session is read and the argument
        // list stays empty. The file has one fixed name, and an ErroPlanilha from writing or from
        // opening it ends in the same message.
        GeraModeloImportacao(modelo, LayoutPlanilhaCliente(m_planilha, {}));
        AbrePlanilhaNoPrograma(modelo);
    } catch (const korv::office::ErroPlanilha& erro) {
        MensagemSistema(this, erro.texto(), MB_ICONERROR);
    }
}

void TFImpFaturamentoEmbratel::BtnRelatorioClick()
{
    // The template has its own button on this screen, so the import is told not to offer it again.
    // No title is given either, which leaves the "head=" line without text.
    Importa({}, QString(), false);
}

// A new screen needs two entries: its line here and a row in Planilhas() under the same class
// name, without which its constructor throws.
void RegistraPlanilhasCliente()
{
    korv::ui::FormRegistry::add<TFImpPlanNF>();
    korv::ui::FormRegistry::add<TFImpPlanND>();
    korv::ui::FormRegistry::add<TFImpPlanNDsCalcula>();
    korv::ui::FormRegistry::add<TFImpPlanToyota>();
    korv::ui::FormRegistry::add<TFImpPlanNFScopus>();
    korv::ui::FormRegistry::add<TFPlanPhilips>();
    korv::ui::FormRegistry::add<TFImpFaturamentoEmbratel>();
}

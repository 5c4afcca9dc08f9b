/*
 * Finds an AWB by carrier and number, lists it in the inherited grid and shows the notes belonging
 * to it in a second grid below. The constructor sets up the two inherited edits, the columns and a
 * separate note query. LocalizarClick checks the edits, runs the main search into QrySelecao and
 * then calls abreNds, which takes its two parameters from the current row of QrySelecao, so that
 * order has to stay. Both closing handlers end with Rejected, because there is no choice to hand
 * back.
 */
#include "payables/tela/UPesqComplexa_AWB_Financeiro.h"

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"

TFPesqComplexa_AWB_Financeiro::TFPesqComplexa_AWB_Financeiro(QWidget* parent) : TFPesqBase(parent, QStringLiteral("Localizar"))
{
    setObjectName(QStringLiteral("FPesqComplexa_AWB_Financeiro"));
    setWindowTitle(QStringLiteral("Pesquisa de AWB"));
    TabelaPesquisa = QStringLiteral("VIEW_FINANCEIRO_AWB");
    DefineEditsVisiveis({QStringLiteral("Transportadora"), QStringLiteral("Nº AWB")});
    MaiusculasAoDigitar(Edt(1));
    MaiusculasAoDigitar(Edt(2));
    SB_PesqTransp = new QToolButton(this);
    SB_PesqTransp->setObjectName(QStringLiteral("SB_PesqTransp"));
    SB_PesqTransp->setText(QStringLiteral("..."));
    layoutEdits()->addWidget(SB_PesqTransp, 1, 4);
    DefineColunasGrade({{QStringLiteral("DATA_AWB"), QStringLiteral("Data Emissão AWB")},
                        {QStringLiteral("SIG_TRANSPORTADORA"), QStringLiteral("Transportadora")},
                        {QStringLiteral("AWB"), QStringLiteral("AWB")},
                        {QStringLiteral("SIG_ORIGEM"), QStringLiteral("Origem")},
                        {QStringLiteral("SIG_DESTINO"), QStringLiteral("Destino")},
                        {QStringLiteral("PESO_REAL"), QStringLiteral("Peso Real")},
                        {QStringLiteral("TOTAL_AWB"), QStringLiteral("Total AWB")}});
    // Nothing is read yet. abreNds gives the values as a list, carrier first and AWB second, so
    // the order of :t and :a here has to match the order there.
    QryNds = new korv::db::Dataset(QrySelecao->connection(),
                                   QStringLiteral("select * from dbo.view_financeiro_awb_comp where sig_transportadora = :t "
                                                  "and sig_awb = :a order by cod_grupoempresa, numero_nd"),
                                   this);
    DBGridNds = CriaGradeLista(this, QStringLiteral("DBGridNds"), QryNds,
                               {{QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("Grp Emp.")},
                                {QStringLiteral("NUMERO_ND"), QStringLiteral("Nº ND")},
                                {QStringLiteral("TIPO_TABELA"), QStringLiteral("Tarifa")},
                                {QStringLiteral("REM_SIGLAAEREA"), QStringLiteral("Origem")},
                                {QStringLiteral("DEST_SIGLAAEREA"), QStringLiteral("Destino")},
                                {QStringLiteral("QUANT_TOT_PESOREAL"), QStringLiteral("Peso Real")},
                                {QStringLiteral("VALOR_TOT_FRETE_ND"), QStringLiteral("Total ND")}});
    layoutPrincipal()->addWidget(DBGridNds, 1);
    // The confirm button is hidden and gets no connection below; btnConfirmaClick is still
    // overridden and simply closes the form as "Sair" does.
    btnConfirma->hide();
    btnFechar->setText(QStringLiteral("Sair"));
    setKeyPreview(true);
    setKeyFilter(FiltraTecla);
    connect(BotaoPesquisa, &QPushButton::clicked, this, [this] { executa([this] { LocalizarClick(); }); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { executa([this] { btnFecharClick(); }); });
    connect(SB_PesqTransp, &QToolButton::clicked, this, [this] { executa([this] { SB_PesqTranspClick(); }); });
}

void TFPesqComplexa_AWB_Financeiro::FormShow()
{
    CarregaImagensFormulario(this);
}

void TFPesqComplexa_AWB_Financeiro::LocalizarClick()
{
    // The trim serves the test alone: a field holding just spaces counts as missing, and the early
    // return leaves both lists as they were.
    if (Edt(1)->text().trimmed().isEmpty() || Edt(2)->text().trimmed().isEmpty()) {
        MensagemTitulo(this, QStringLiteral("Informe a Transportadora e o AWB!"), QStringLiteral("Korvelta"), MB_ICONINFORMATION);
        return;
    }
    // The two lists pair up by position: SIG_TRANSPORTADORA is searched with Edt1 and AWB with
    // Edt2.
    DefineCamposPesquisa(QStringLiteral("SIG_TRANSPORTADORA,AWB"), QStringLiteral("Edt1,Edt2"));
    // Closed before the main search, so that the notes of the previous AWB do not stay on screen
    // if that search fails or finds nothing.
    QryNds->close();
    MontaPesquisaComplexa(QStringLiteral("*"), TabelaPesquisa, *QrySelecao, CbContem->isChecked(),
                          QStringLiteral("SIG_TRANSPORTADORA, AWB"), {}, edits(), lblMessage);
    abreNds();
}

// The notes of the AWB current when the search opened; moving in the list does not follow.
void TFPesqComplexa_AWB_Financeiro::abreNds()
{
    QryNds->close();
    // With no current AWB there is no row to take the parameters from, so the note grid is left
    // closed.
    if (!QrySelecao->isActive() || QrySelecao->isEmpty())
        return;
    QryNds->setParamValues({valorAtual(QStringLiteral("SIG_TRANSPORTADORA")), valorAtual(QStringLiteral("AWB"))});
    QryNds->open();
}

void TFPesqComplexa_AWB_Financeiro::btnConfirmaClick()
{
    btnFecharClick();
}

void TFPesqComplexa_AWB_Financeiro::btnFecharClick()
{
    GravaFiltros();
    QryNds->close();
    Encerra(QDialog::Rejected);
}

void TFPesqComplexa_AWB_Financeiro::SB_PesqTranspClick()
{
    const QString transportadora = AbrePesquisa(QStringLiteral("TFPesqSimplesTransportadora"));
    // The answer replaces the typed carrier without a test, so an empty one clears the field.
    Edt(1)->setText(transportadora);
}

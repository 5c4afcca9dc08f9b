/*
 * Searches carrier invoices by the two inherited edits and hands the choice back through the
 * shared RetornoPesquisa values. LocalizarClick fills QrySelecao; btnConfirmaClick, reached from
 * the button or a double click in the grid, copies its current row and accepts, while
 * btnFecharClick empties the values and rejects.
 */
#include "payables/tela/UPesqSimplesFaturaCia.h"

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"

TFPesqSimplesFaturaCia::TFPesqSimplesFaturaCia(QWidget* parent) : TFPesqBase(parent, QStringLiteral("Localizar"))
{
    setObjectName(QStringLiteral("FPesqSimplesFaturaCia"));
    setWindowTitle(QStringLiteral("Pesquisa de Faturas das Companhias"));
    TabelaPesquisa = QStringLiteral("VIEW_PESQUISA_FATURACIA");
    DefineEditsVisiveis({QStringLiteral("Sigla"), QStringLiteral("Fatura")});
    MaiusculasAoDigitar(Edt(1));
    MaiusculasAoDigitar(Edt(2));
    DefineColunasGrade({{QStringLiteral("SIG_TRANSPORTADORA"), QStringLiteral("Transportadora")},
                        {QStringLiteral("FATURA"), QStringLiteral("No. Fatura")}});
    lblMessage->setText(QStringLiteral("'Processando dados da tabela ...'"));
    setKeyPreview(true);
    setKeyFilter(FiltraTecla);
    connect(BotaoPesquisa, &QPushButton::clicked, this, [this] { executa([this] { LocalizarClick(); }); });
    connect(btnConfirma, &QPushButton::clicked, this, [this] { executa([this] { btnConfirmaClick(); }); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { executa([this] { btnFecharClick(); }); });
    DBGrid_Nivel1->onDblClick = [this] { executa([this] { btnConfirmaClick(); }); };
}

void TFPesqSimplesFaturaCia::FormShow()
{
    CarregaImagensFormulario(this);
    // The saved filters come back at each showing. They are written in btnConfirmaClick alone, so
    // a cancelled search does not replace them.
    RestauraFiltros();
}

void TFPesqSimplesFaturaCia::LocalizarClick()
{
    DefineCamposPesquisa(QStringLiteral("SIG_TRANSPORTADORA,FATURA"), QStringLiteral("Edt1,Edt2"));
    // The limit works together with the descending order: of 150 matches, the 100 with the highest
    // carrier codes are listed and the other 50 are left out.
    MontaPesquisa(QStringLiteral("TOP 100 *"), TabelaPesquisa, *QrySelecao, nullptr, CbContem->isChecked(),
                  QStringLiteral("SIG_TRANSPORTADORA DESC"), QStringLiteral("SIG_TRANSPORTADORA"), edits(), lblMessage);
    PosicionaPesquisa(*QrySelecao, edits(), QStringLiteral("SIG_TRANSPORTADORA"));
}

void TFPesqSimplesFaturaCia::btnConfirmaClick()
{
    GravaFiltros();
    RetornoPesquisa1 = valorAtual(QStringLiteral("SIG_TRANSPORTADORA"));
    RetornoPesquisa2 = valorAtual(QStringLiteral("FATURA"));
    // This lookup has two results; the third slot is emptied so that a value from an earlier
    // lookup is not taken for part of this one.
    RetornoPesquisa3.clear();
    Encerra(QDialog::Accepted);
}

void TFPesqSimplesFaturaCia::btnFecharClick()
{
    LimpaRetornoPesquisa(1, 3);
    Encerra(QDialog::Rejected);
}

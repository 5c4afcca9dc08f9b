/*
 * Shows the Epson pre-invoice check as a report or mails it as a workbook. Both paths read the
 * same two check boxes but apply them differently: printing uses cbNEnc to pick the report and
 * CbDivergente to filter it, while the workbook is filtered by CbDivergente alone. The mail path
 * writes the file first and sends it only if that worked.
 */
#include "billing/relatorios/URelPreFatEpson.h"

#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"

TFRelPreFatEpson::TFRelPreFatEpson(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelPreFatEpson"), QStringLiteral("Pré-Faturas Epson"))
{
    auto* opcoes = new QGroupBox(QStringLiteral("Opções de Pré-Faturas Epson"), this);
    CbDivergente = new QCheckBox(QStringLiteral("Apenas Valores Divergentes"), opcoes);
    CbDivergente->setObjectName(QStringLiteral("CbDivergente"));
    cbNEnc = new QCheckBox(QStringLiteral("Apenas NF's Não Encontradas"), opcoes);
    cbNEnc->setObjectName(QStringLiteral("cbNEnc"));
    auto* coluna = new QVBoxLayout(opcoes);
    coluna->addWidget(CbDivergente);
    coluna->addWidget(cbNEnc);
    m_grade->addWidget(opcoes, m_linha++, 0, 1, 2);
    criaBotoes();
    // Added to the outer layout after criaBotoes, so it comes below the standard buttons rather
    // than in the grid of filters.
    Email = new QPushButton(QStringLiteral("Email"), this);
    Email->setObjectName(QStringLiteral("Email"));
    m_layout->addWidget(Email);
    AoClicar(Email, this, [this] { EmailClick(); });
}

PedidoRelatorioFaturamento TFRelPreFatEpson::Pedido() const
{
    return {.relatorio = cbNEnc->isChecked() ? QStringLiteral("EpsonPreFatura_NEnc") : QStringLiteral("EpsonPreFatura")};
}

void TFRelPreFatEpson::ImprimirClick()
{
    const PedidoRelatorioFaturamento pedido = Pedido();
    korv::ui::BusyCursor ampulheta;
    // The report has to be fetched before MontaRelatorio can build it; a failure ends the action
    // here, before the request is recorded in Pedidos.
    if (!BaixaRelatorio(pedido.relatorio))
        return;
    Pedidos << pedido;
    korv::report::Relatorio relatorio = MontaRelatorio(pedido);
    // The selection uses the @DIF formula and is applied only to EpsonPreFatura; with both boxes
    // checked, cbNEnc wins and no selection is set. A line with a difference of 0 is left out, one
    // with -3.50 stays.
    if (CbDivergente->isChecked() && !cbNEnc->isChecked())
        relatorio.defineSelecao(QStringLiteral("{@DIF}<>0"));
    ExecutaCrystal(relatorio);
}

QString TFRelPreFatEpson::GravaPlanilha() const
{
    const QString arquivo = CaminhoPastaSistema(QStringLiteral("PreFat.xlsx"));
    // The file name is fixed, so the workbook of an earlier run is removed before the new one is
    // written.
    QFile::remove(arquivo);
    korv::db::Dataset linhas(FDMDataBase->ADODatabase,
                             QStringLiteral("select fiscal, cod_grupoempresa, numero_nd, valor_nf, frete_epson, frete_nd, dif "
                                            "from dbo.conferencia_prefatura_epson(:divergentes, false)"));
    linhas.setParamValues({CbDivergente->isChecked()});
    linhas.open();
    // No template is passed here, unlike a report that fills a downloaded one; the empty text
    // returned on failure is what EmailClick tests.
    if (!ExportaConsultaExcel(linhas, {}, arquivo, false, 3, 0, {}, 1, QStringLiteral("Pré-Fatura Epson")))
        return {};
    return arquivo;
}

void TFRelPreFatEpson::EmailClick()
{
    ExecutaAcao(this, [this] {
        const QString arquivo = GravaPlanilha();
        QString para, copia;
        // Recipients and copies are two separate lists, told apart by their second key and both
        // joined with semicolons.
        BuscaListaEmail(QStringLiteral("FRelPreFatEpson"), QStringLiteral("BtnMailClick"), false, para, QStringLiteral(";"));
        BuscaListaEmail(QStringLiteral("FRelPreFatEpson"), QStringLiteral("BtnMailClick1"), false, copia, QStringLiteral(";"));
        // The test for an empty path comes first, so no mail is attempted without a workbook. A
        // failed export and a failed send show the same message; success shows none.
        if (arquivo.isEmpty()
            || !EnviaEmailOutlook(para, copia, QStringLiteral("Pré-Fatura Epson"), arquivo,
                                  QStringLiteral("Arquivo de Pré-Fatura enviado em ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                                      + QLatin1Char('.')))
            MensagemTitulo(this, QStringLiteral("Não foi possível enviar arquivo.\rVerifique sua conexão com a Internet."),
                           QStringLiteral("Korvelta"), MB_OK | MB_ICONINFORMATION);
    });
}

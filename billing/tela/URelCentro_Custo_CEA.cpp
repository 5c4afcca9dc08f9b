/*
 * Asks for an invoice number and prints the cost centre report for it. The number is typed, picked
 * in the lookup or set by DefineFatura, and always goes with the group shown beside it. Leaving
 * the number edit checks the pair in the database, and Imprimir fetches the report definition,
 * sets both values as parameters and runs it.
 */
#include "billing/tela/URelCentro_Custo_CEA.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/report/Relatorio.h"

TFRelCentro_Custo_CEA::TFRelCentro_Custo_CEA(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRelCentro_Custo_CEA"));
    setWindowTitle(QStringLiteral("Centro de Custo C&A"));
    // Only the title bar is asked for, without a close button; the Sair button closes the dialog.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Closing deletes the dialog, so it must be created with new and not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QFormLayout(this);
    Edt_Fatura1 = new QLineEdit(this);
    Edt_Fatura1->setObjectName(QStringLiteral("Edt_Fatura1"));
    // The validator limits typing to digits and allows an empty edit. It does not check text set
    // by code.
    Edt_Fatura1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edt_Fatura1));
    SB_PesqFatura = new QToolButton(this);
    SB_PesqFatura->setObjectName(QStringLiteral("SB_PesqFatura"));
    SB_PesqFatura->setText(QStringLiteral("..."));
    auto* linha = new QHBoxLayout;
    linha->addWidget(Edt_Fatura1);
    linha->addWidget(SB_PesqFatura);
    layout->addRow(CriaRotulo(this, QStringLiteral("LblFatura"), QStringLiteral("Nº Fatura"), true), linha);
    Edt_Grupo = new QLineEdit(QString::number(GrupoEmpresaLogado), this);
    Edt_Grupo->setObjectName(QStringLiteral("Edt_Grupo"));
    // The group follows the chosen invoice and cannot be typed; it starts as the logged group.
    Edt_Grupo->setReadOnly(true);
    layout->addRow(QStringLiteral("Grupo"), Edt_Grupo);
    Imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Imprimir);
    botoes->addWidget(Sair);
    layout->addRow(botoes);
    AoClicar(SB_PesqFatura, this, [this] { SB_PesqFaturaClick(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
    AoClicar(Sair, this, [this] { close(); });
    AoSair(Edt_Fatura1, this, [this] { Edt_Fatura1Exit(); });
}

// Lets a caller preset group and number. It only writes the texts and does not run the existence
// check itself.
void TFRelCentro_Custo_CEA::DefineFatura(int grupo, int numero)
{
    Edt_Grupo->setText(QString::number(grupo));
    Edt_Fatura1->setText(QString::number(numero));
}

void TFRelCentro_Custo_CEA::SB_PesqFaturaClick()
{
    // The lookup returns the number directly and leaves the group in RetornoPesquisa2. The group
    // is taken over only when both are filled, so a cancelled lookup keeps the current one.
    Edt_Fatura1->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesCEA_Rateio_CentroCusto")).trimmed());
    if (!Edt_Fatura1->text().isEmpty() && !RetornoPesquisa2.trimmed().isEmpty())
        Edt_Grupo->setText(RetornoPesquisa2.trimmed());
}

void TFRelCentro_Custo_CEA::Edt_Fatura1Exit()
{
    // An empty number is let through, so the user can move on to the lookup or Sair.
    if (Edt_Fatura1->text().isEmpty())
        return;
    const QString existe =
        FDMDataBase->ADODatabase
            ->queryValue(QStringLiteral("select retorna from dbo.stored_fk_cea_rateio_centrocusto_fatura(:g, :n)"),
                         {Edt_Grupo->text().toInt(), Edt_Fatura1->text().toInt()})
            .toString();
    // Only the exact answer "NÃO" rejects the number; any other result, an empty one included,
    // lets it stand.
    if (existe == QStringLiteral("NÃO")) {
        MensagemSistema(this, QStringLiteral("Fatura não Existe."), MB_ICONWARNING);
        Edt_Fatura1->clear();
        Edt_Fatura1->setFocus();
    }
}

void TFRelCentro_Custo_CEA::ImprimirClick()
{
    if (Edt_Fatura1->text().trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_ICONWARNING);
        Edt_Fatura1->setFocus();
        return;
    }
    // Override cursors are stacked, so each set needs its restore. The catch stays inside this
    // pair so that a failing report still reaches the restore below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString caminho = CaminhoPastaSistema(QStringLiteral("Centro_Custo_CEA.rpt"));
    // The definition has to be fetched before it is loaded; on false no report is run.
    if (BaixaRelatorio(caminho)) {
        try {
            korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(caminho));
            // The parameter names must match those in the report definition.
            relatorio.defineParametro(QStringLiteral("cod_grupoempresa_fat"), Edt_Grupo->text().toInt());
            relatorio.defineParametro(QStringLiteral("num_fatura"), Edt_Fatura1->text().trimmed().toInt());
            ExecutaCrystal(relatorio);
        } catch (const std::exception& falha) {
            MensagemSistema(this, QString::fromUtf8(falha.what()), MB_ICONERROR);
        }
    }
    QApplication::restoreOverrideCursor();
}

/*
 * Edits one airline's row of express AWB prices and loads such rows from a sheet. One generated
 * list of column names drives the whole screen: it builds the select, the price fields, the zeros
 * of a new row and the columns of the import, so a price band is added or dropped in
 * ColunasTarifaAWBExpressa and nowhere else here. The constructor declares the fields and the
 * Importar button before FormCreate, because HabilitaCampos uses that button.
 */
#include "tariffs/UCadTarifaAWBExpressaTAM.h"

#include <QPushButton>
#include <QToolBar>

#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"

namespace {

const QString kTransportadoraManual = QStringLiteral("TAM");

// "Até 9,5 Kg" keeps its blank before "Kg" up to 9.5 kg; "Até 10,5Kg" and on have none.
QString legendaColuna(const QString& coluna)
{
    // The two irregular names must be caught before the general rule: cutting six characters from
    // "TX_ATEMEIO" leaves no number, and "TX_MAIOR30" would leave "OR30".
    if (coluna == QLatin1String("TX_ATEMEIO"))
        return QStringLiteral("Até 0,5 Kg");
    if (coluna == QLatin1String("TX_MAIOR30"))
        return QStringLiteral("Acima 30Kg");
    // Skips the six characters of "TX_ATE": "TX_ATE9MEIO" leaves "9MEIO" and ends as "Até 9,5 Kg",
    // "TX_ATE30" ends as "Até 30 Kg".
    QString quilos = coluna.mid(6);
    if (quilos.endsWith(QLatin1String("MEIO"))) {
        quilos.chop(4);
        return QStringLiteral("Até %1,5%2Kg").arg(quilos, quilos.toInt() < 10 ? QStringLiteral(" ") : QString());
    }
    return QStringLiteral("Até %1 Kg").arg(quilos);
}

}  // namespace

const QStringList& ColunasTarifaAWBExpressa()
{
    static const QStringList colunas = [] {
        QStringList lista{QStringLiteral("TX_ATEMEIO"), QStringLiteral("TX_ATE1")};
        // Each turn adds a half step and the next whole kilogram: n = 29 adds TX_ATE29MEIO and
        // TX_ATE30. With the two names before and the one after, that makes 2 + 58 + 1 = 61.
        for (int n = 1; n <= 29; ++n)
            lista << QStringLiteral("TX_ATE%1MEIO").arg(n) << QStringLiteral("TX_ATE%1").arg(n + 1);
        lista << QStringLiteral("TX_MAIOR30");
        return lista;
    }();
    return colunas;
}

TFCadTarifaAWBExpressaTAM::TFCadTarifaAWBExpressaTAM(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadTarifaAWBExpressaTAM"));
    setWindowTitle(QStringLiteral("Tarifa Expressa AWB - TAM"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint);
    Qry->setSql(QStringLiteral("select sig_transportadora, %1 from dbo.tarawbexpressa where sig_transportadora = :sigla")
                    .arg(ColunasTarifaAWBExpressa().join(QStringLiteral(", ")).toLower()));
    Qry->setObjectName(QStringLiteral("Qry_TarExpressaAWB"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_TARAWBEXPRESSA"));
    Stored->setObjectName(QStringLiteral("STORED_IAE_TarExpressaAWB"));

    std::vector<LinhaCampos> linhas{
        {{.campo = "SIG_TRANSPORTADORA", .rotulo = "Transportadora", .tipo = TipoCampo::Leitura, .nome = "DbEdit_Sigla1",
          .largura = 5}}};
    const QStringList& colunas = ColunasTarifaAWBExpressa();
    for (int i = 0; i < colunas.size(); ++i) {
        // Opens a new line of fields at every eighth column, starting at i = 0 so that no price
        // joins the carrier's line; the last of the eight lines holds five.
        if (i % 8 == 0)
            linhas.emplace_back();
        linhas.back().push_back({.campo = colunas[i], .rotulo = legendaColuna(colunas[i]), .tipo = TipoCampo::Numero,
                                 .nome = QStringLiteral("DBEdit%1").arg(i + 1), .largura = 9});
    }
    DeclaraCampos(std::move(linhas));

    Importar = new QPushButton(QStringLiteral("Importar"), ToolBar);
    Importar->setObjectName(QStringLiteral("Importar"));
    Importar->setFlat(true);
    // Goes in front of the bar's last action.
    ToolBar->insertWidget(ToolBar->actions().value(ToolBar->actions().size() - 1), Importar);
    AoClicar(Importar, this, [this] { ImportarClick(); });

    SetVar({.nivel2 = "Tarifa",
            .nivel3 = "Expresso AWB - TAM",
            .paramRetorno1 = "@RETORNASIGTRANSPORTADORA",
            .pesquisa = "TFPesqSimplesTarifaAWBExpressaTAM",
            .retornos = {"SIG_TRANSPORTADORA", "", ""}});
    FormCreate();
}

void TFCadTarifaAWBExpressaTAM::IncluirClick()
{
    TFCadModel::IncluirClick();
    // Written after the base call, since the values belong to the row it starts.
    Qry->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).setValue(kTransportadoraManual);
    for (const QString& coluna : ColunasTarifaAWBExpressa())
        Qry->fieldByName(coluna).setValue(0);
    if (auto* primeiro = Edit(ColunasTarifaAWBExpressa().first()))
        primeiro->setFocus();
}

void TFCadTarifaAWBExpressaTAM::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // Follows the state of the row, not the argument: no import while a row is being edited.
    Importar->setEnabled(!EmEdicao(*Qry));
}

void TFCadTarifaAWBExpressaTAM::ImportarClick()
{
    // The carrier's code is the first column of the sheet, with the prices after it.
    QStringList colunas{QStringLiteral("SIG_TRANSPORTADORA")};
    colunas += ColunasTarifaAWBExpressa();
    ImportaPlanilhaTela(this, *Qry->connection(),
                        {.nome = QStringLiteral("TARAWBEXPRESSATAM"), .tabelaReal = QStringLiteral("dbo.tarawbexpressa"),
                         .colunas = colunas},
                        Qry);
}

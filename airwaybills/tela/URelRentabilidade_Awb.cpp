/*
 * Prints a profitability report in one of three layouts, filtered by period, origin, carrier and
 * freight mode. The radio buttons choose the report's name, while the parameters and formulas are
 * the same for the three. Origin and carrier are read-only fields, each paired with a read-only
 * description that its search fills.
 */
#include "airwaybills/tela/URelRentabilidade_Awb.h"

#include <QGroupBox>
#include <QHBoxLayout>

#include "FuncaoGlobal/UGlobais.h"

TFRelRentabilidade_Awb::TFRelRentabilidade_Awb(QWidget* parent)
    : TTelaRelatorioAWB(parent, QStringLiteral("FRelRentabilidade_Awb"), QStringLiteral("Rentabilidade AWB"))
{
    criaPeriodo();
    Edt_OrigDesc = new QLineEdit(this);
    Edt_OrigDesc->setObjectName(QStringLiteral("Edt_OrigDesc"));
    Edt_OrigDesc->setReadOnly(true);
    // The callback copies the second search result into the description, keeping it in step with
    // the code just chosen.
    Edt_Origem = criaCodigo(TipoCodigo::SiglaAerea, QStringLiteral("Edt_Origem"), QStringLiteral("SB_PesqDestino"),
                            QStringLiteral("Origem"), 3, false, [this] { Edt_OrigDesc->setText(RetornoPesquisa2.trimmed()); });
    // No typing here, so a code cannot be changed without its description changing too.
    Edt_Origem->setReadOnly(true);
    // Added after the code field, although created before it, so the description follows its code
    // on the screen.
    adiciona({}, Edt_OrigDesc);
    Edt_TranspDesc = new QLineEdit(this);
    Edt_TranspDesc->setObjectName(QStringLiteral("Edt_TranspDesc"));
    Edt_TranspDesc->setReadOnly(true);
    EdtTransp = criaCodigo(TipoCodigo::Transportadora, QStringLiteral("EdtTransp"), QStringLiteral("SB_PesqTransp"),
                           QStringLiteral("Transportadora"), 3, false,
                           [this] { Edt_TranspDesc->setText(RetornoPesquisa2.trimmed()); });
    EdtTransp->setReadOnly(true);
    adiciona({}, Edt_TranspDesc);

    auto* tipo = new QGroupBox(this);
    tipo->setObjectName(QStringLiteral("RG_Tipo"));
    auto* linha = new QHBoxLayout(tipo);
    // The buttons share the group box as parent, and Qt then keeps a single one of them checked.
    const auto opcao = [tipo, linha](const QString& nome, const QString& texto) {
        auto* r = new QRadioButton(texto, tipo);
        r->setObjectName(nome);
        linha->addWidget(r);
        return r;
    };
    RG_Analitico = opcao(QStringLiteral("RG_Analitico"), QStringLiteral("Analítico"));
    RG_Detalhes = opcao(QStringLiteral("RG_Detalhes"), QStringLiteral("Detalhes"));
    RG_Sintetico = opcao(QStringLiteral("RG_Sintetico"), QStringLiteral("Sintético"));
    RG_Analitico->setChecked(true);
    adiciona({}, tipo);
    cbModal = new QComboBox(this);
    cbModal->setObjectName(QStringLiteral("cbModal"));
    cbModal->addItems({QStringLiteral("Aéreo"), QStringLiteral("Rodoviário"), QStringLiteral("Expresso"), QStringLiteral("Todos")});
    cbModal->setCurrentIndex(3);
    adiciona(QStringLiteral("Modalidade de Frete"), cbModal);
    criaBotoes();
}

// "RPO" is the answer when neither Detalhes nor Sintético is checked, which is the state the
// screen starts in with Analítico.
QString TFRelRentabilidade_Awb::Relatorio() const
{
    if (RG_Detalhes->isChecked())
        return QStringLiteral("RPO_Detalhes");
    if (RG_Sintetico->isChecked())
        return QStringLiteral("RPO_Sintetico");
    return QStringLiteral("RPO");
}

void TFRelRentabilidade_Awb::ImprimirClick()
{
    // The modal's first letter ("A", "R", "E"); every modal with "Todos".
    const QString modal = cbModal->currentText() == QLatin1String("Todos") ? QString() : cbModal->currentText().left(1);
    ExecutaRelatorio({.relatorio = Relatorio(),
                      .parametros = {{QStringLiteral("dt_ini"), DataInicio->date()},
                                     {QStringLiteral("dt_fim"), DataFim->date()},
                                     {QStringLiteral("origem"), Edt_Origem->text().trimmed()},
                                     {QStringLiteral("transp"), EdtTransp->text().trimmed()},
                                     {QStringLiteral("modal"), modal}},
                      .formulas = {QStringLiteral("DATA1=") + DataCurta(DataInicio->date()),
                                   QStringLiteral("DATA2=") + DataCurta(DataFim->date())}});
}

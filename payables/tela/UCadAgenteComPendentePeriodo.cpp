/*
 * Asks for the start and end dates of one agent's report and hands them back as text.
 * PerguntaPeriodoComissao builds the dialog, runs it and reads the answer from RetornoPesquisa1
 * and RetornoPesquisa2, variables that live outside the dialog. OKClick fills them and
 * CancelarClick empties them, and an empty first value means there is no answer.
 */
#include "payables/tela/UCadAgenteComPendentePeriodo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "payables/tela/UTelasPagar.h"
#include "platform/ui/DialogHost.h"

TFCadAgenteComPendentePeriodo::TFCadAgenteComPendentePeriodo(QWidget* owner, const QString& agente, const QString& nome,
                                                             const QString& inicio, const QString& fim)
    : korv::ui::DialogForm(owner)
{
    setObjectName(QStringLiteral("FCadAgenteComPendentePeriodo"));
    setWindowTitle(QStringLiteral("Relatório de Pendências"));
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    LblAgente = new QLabel(QStringLiteral("Agente"), this);
    LblSigla = new QLabel(agente, this);
    LblSigla->setObjectName(QStringLiteral("LblSigla"));
    LblNome = new QLabel(nome, this);
    LblNome->setObjectName(QStringLiteral("LblNome"));
    LblPeriodo = new QLabel(QStringLiteral("Período"), this);
    LblPeriodo->setObjectName(QStringLiteral("LblPeriodo"));
    LblA = new QLabel(QStringLiteral("a"), this);
    MaskInicio = new korv::ui::MaskEdit(MascaraDataPagar, this);
    MaskInicio->setObjectName(QStringLiteral("MaskInicio"));
    MaskFim = new korv::ui::MaskEdit(MascaraDataPagar, this);
    MaskFim->setObjectName(QStringLiteral("MaskFim"));
    // The dates received are a starting proposal that the user can overwrite.
    MaskInicio->setText(inicio);
    MaskFim->setText(fim);
    CbPeriodo = new QComboBox(this);
    CbPeriodo->setObjectName(QStringLiteral("CbPeriodo"));
    CbPeriodo->clear();
    CbPeriodo->hide();
    grade->addWidget(LblAgente, 0, 0);
    grade->addWidget(LblSigla, 0, 1);
    grade->addWidget(LblNome, 0, 2, 1, 2);
    grade->addWidget(LblPeriodo, 1, 0);
    grade->addWidget(MaskInicio, 1, 1);
    grade->addWidget(LblA, 1, 2);
    grade->addWidget(MaskFim, 1, 3);
    layout->addLayout(grade);
    auto* botoes = new QHBoxLayout;
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    Cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    botoes->addStretch(1);
    botoes->addWidget(OK);
    botoes->addWidget(Cancelar);
    layout->addLayout(botoes);
    AoClicar(OK, this, [this] { OKClick(); });
    AoClicar(Cancelar, this, [this] { CancelarClick(); });
}

void TFCadAgenteComPendentePeriodo::OKClick()
{
    // The values are stored before accept() ends the dialog, because the caller reads them as soon
    // as exec returns.
    RetornoPesquisa1 = TextoDataPagar(MaskInicio);
    RetornoPesquisa2 = TextoDataPagar(MaskFim);
    accept();
}

void TFCadAgenteComPendentePeriodo::CancelarClick()
{
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    reject();
}

std::optional<std::pair<QString, QString>> PerguntaPeriodoComissao(QWidget* owner, const QString& agente, const QString& nome,
                                                                   const QString& inicio, const QString& fim, bool soInicio)
{
    TFCadAgenteComPendentePeriodo dialogo(owner, agente, nome, inicio, fim);
    // Hiding MaskFim doesn't clear it: after OK the second value of the pair still comes from the
    // `fim` passed in.
    if (soInicio) {
        dialogo.MaskFim->hide();
        dialogo.LblA->hide();
        dialogo.LblPeriodo->setText(QStringLiteral("Data Pagamento"));
    }
    // Emptied before the dialog runs, so that closing the window without either button can't
    // return the answer of an earlier search.
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    korv::ui::DialogHost::exec(dialogo);
    // The result of exec isn't consulted; the first text alone decides. OK with an empty start
    // date therefore counts as a cancel, while an empty end date is returned as it is.
    if (RetornoPesquisa1.isEmpty())
        return std::nullopt;
    return std::pair{RetornoPesquisa1, RetornoPesquisa2};
}

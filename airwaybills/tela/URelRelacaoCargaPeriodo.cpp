/*
 * Prints a cargo list straight from the filters on the screen. Unlike a plain period, both dates
 * here can be blank, so they are read through DataOpcional, which gives an invalid date for a
 * blank one; the start is then demanded and the end is not.
 */
#include "airwaybills/tela/URelRelacaoCargaPeriodo.h"

#include <QGridLayout>
#include <QGroupBox>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"

TFRelRelacaoCargaPeriodo::TFRelRelacaoCargaPeriodo(QWidget* parent)
    : TTelaRelatorioAWB(parent, QStringLiteral("FRelRelacaoCargaPeriodo"), QStringLiteral("Relação de Cargas"))
{
    Edt_Transportadora = criaCodigo(TipoCodigo::Transportadora, QStringLiteral("Edt_Transportadora"),
                                    QStringLiteral("SB_PesqTransp"), QStringLiteral("Transportadora"), 3, true);
    chkOcorr = new QCheckBox(QStringLiteral("Incluir AWB ´s com ocorrência"), this);
    chkOcorr->setObjectName(QStringLiteral("chkOcorr"));
    adiciona({}, chkOcorr);
    chkStatus = new QCheckBox(QStringLiteral("Somente AWB´s não baixadas"), this);
    chkStatus->setObjectName(QStringLiteral("chkStatus"));
    // Starts ticked, so an untouched screen sends tp_status "S".
    chkStatus->setChecked(true);
    adiciona({}, chkStatus);
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setObjectName(QStringLiteral("GB_Periodo"));
    auto* grade = new QGridLayout(periodo);
    // The inherited date fields are filled here by hand, in place of criaPeriodo, to get dates
    // that can stay blank.
    DataInicio = criaDataOpcional(QStringLiteral("DataInicio"), QStringLiteral("Data Inicial"), grade, 0, 0);
    DataFim = criaDataOpcional(QStringLiteral("DataFim"), QStringLiteral("Data Final"), grade, 0, 1);
    adiciona({}, periodo);
    criaBotoes();
}

void TFRelRelacaoCargaPeriodo::ImprimirClick()
{
    const QDate inicio = DataOpcional(DataInicio);
    if (!inicio.isValid()) {
        MensagemSistema(this, QStringLiteral("Informe a data inicial para a Emissão do Relatório."), MB_OK | MB_ICONWARNING);
        DataInicio->setFocus();
        return;
    }
    const QDate fim = DataOpcional(DataFim);
    // A blank end date becomes empty text, used both as the parameter and in the heading formula,
    // so the two agree.
    const QString textoFim = fim.isValid() ? DataCurta(fim) : QString();
    // The ticks go as "S" or "N". The carrier is cut to 25 characters and the user's name to 10.
    // The output is set to the printer explicitly.
    ExecutaRelatorio({.relatorio = QStringLiteral("Relacao_Carga_Periodo_"),
                      .parametros = {{QStringLiteral("dt_ini"), DataCurta(inicio)},
                                     {QStringLiteral("dt_fim"), textoFim},
                                     {QStringLiteral("tp_status"), chkStatus->isChecked() ? QStringLiteral("S") : QStringLiteral("N")},
                                     {QStringLiteral("tp_ocorr"), chkOcorr->isChecked() ? QStringLiteral("S") : QStringLiteral("N")},
                                     {QStringLiteral("tra_nome"), Edt_Transportadora->text().trimmed().left(25)}},
                      .formulas = {QStringLiteral("PREPARADO=") + UsuarioLogado.left(10),
                                   QStringLiteral("DATA_INI=") + DataCurta(inicio), QStringLiteral("DATA_FIM=") + textoFim},
                      .saida = SaidaRelatorio::Impressora});
}

/*
 * Builds a web address from the chosen airline and period, downloads the answer to a zip in the
 * system folder and opens it. The airline list is read from the database once, when the screen is
 * created.
 */
#include "airwaybills/tela/URelDespachoPorCIA.h"

#include <QDateTime>
#include <QGridLayout>
#include <QScopeGuard>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Look.h"

TFRelDespachoPorCIA::TFRelDespachoPorCIA(QWidget* parent)
    : TTelaRelatorioAWB(parent, QStringLiteral("FRelDespachoPorCIA"), QStringLiteral("Despachos por CIA"))
{
    // Above the other windows, except when ModoDebug is set.
    setWindowFlag(Qt::WindowStaysOnTopHint, !ModoDebug);
    criaPeriodo(QStringLiteral("Período"), QStringLiteral("Até"), false);
    ComboBoxCIA = new QComboBox(this);
    ComboBoxCIA->setObjectName(QStringLiteral("ComboBoxCIA"));
    korv::db::Dataset cias(FDMDataBase->ADODatabase, QStringLiteral("SELECT SIGLA, NOME FROM TRANSPORTADORA WHERE TIPO_TRANSP = 'A'"));
    cias.open();
    for (; !cias.eof(); cias.next())
        ComboBoxCIA->addItem(cias.field(0).asString() + QStringLiteral(" - ") + cias.field(1).asString());
    // Added after the query's rows, so the list has an entry even when the query finds no airline;
    // index 0 is then this one.
    ComboBoxCIA->addItem(QStringLiteral("TOT - Todas"));
    ComboBoxCIA->setCurrentIndex(0);
    adiciona(QStringLiteral("CIA"), ComboBoxCIA);
    criaBotoes();
}

QString TFRelDespachoPorCIA::Endereco(const QString& sessao) const
{
    // The first three characters of the entry are the airline code sent, so "TOT - Todas" sends
    // TOT. Changing the "code - name" form of the entries changes what is asked.
    return UrlBaseWeb + UrlRelatorioGeral + QStringLiteral("depachosporcia?SESSION=") + sessao + QStringLiteral("&CIA=") +
           ComboBoxCIA->currentText().left(3) + QStringLiteral("&DATA_INI=") + DataCurta(DataInicio->date()) +
           QStringLiteral("&DATA_FIM=") + DataCurta(DataFim->date());
}

void TFRelDespachoPorCIA::ImprimirClick()
{
    Imprimir->setEnabled(false);
    const auto pronto = qScopeGuard([this] { Imprimir->setEnabled(true); });
    korv::ui::BusyCursor ampulheta;
    // The time down to the milliseconds gives each download its own name: 5 March 2024 at
    // 14:07:09.042 gives DespachoPorCia05032024140709042.zip.
    const QString arquivo = CaminhoPastaSistema(QStringLiteral("DespachoPorCia") +
                                                QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmsszzz")) +
                                                QStringLiteral(".zip"));
    QString erro;
    if (BaixaArquivo(Endereco(SessaoWebUsuario()), arquivo, &erro)) {
        AbridorPaginasWeb()(arquivo);
        return;
    }
    MensagemSistema(this, QStringLiteral("Não foi possível obter os despachos por CIA.") +
                              (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro),
                    MB_OK | MB_ICONWARNING);
}

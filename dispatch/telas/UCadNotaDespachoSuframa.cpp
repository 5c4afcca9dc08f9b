/*
 * Opens the Suframa web page for the note on screen and then polls the database until a Suframa
 * number turns up for it. A click starts a one-second timer in the screen's thread; each tick may
 * queue one query to a worker object living in its own thread, so a slow database does not freeze
 * the screen. The answer returns by signal and fills EdtManifestoSuframa, which ends the polling.
 */
#include "dispatch/telas/UCadNotaDespachoSuframa.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "FuncaoGlobal/UWeb.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Value.h"

ConsultaSuframaND::~ConsultaSuframaND() = default;

void ConsultaSuframaND::consulta(int grupo, int numero)
{
    QString numeroSuframa;
    try {
        // Opened on the first request, so the connection is created in the worker's thread and
        // kept for later ones. If opening fails the pointer stays null and the next request tries
        // again.
        if (!m_conexao)
            m_conexao = std::make_unique<korv::db::Connection>(m_configuracao);
        const korv::db::Variant valor = m_conexao->queryValue(
            QStringLiteral("select numero_suframa from dbo.getnotadespachosuframa(:grupo, :numero)"), {grupo, numero});
        if (!korv::db::isNullValue(valor))
            numeroSuframa = valor.toString();
    } catch (const std::exception&) {
        // The next tick asks again.
    }
    // Emitted after a failure too, with an empty number: recebe clears m_consultando, and without
    // an answer no later tick would ask again.
    emit respondeu(grupo, numero, numeroSuframa);
}

TSuframaND::TSuframaND(TFCadNotaDespacho& tela) : QObject(&tela), m_tela(tela)
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TSuframaND::Timer1Timer);
    // The worker gets the settings, not the screen's connection, and has no parent because Qt does
    // not move an object with a parent to another thread.
    m_consulta = new ConsultaSuframaND(tela.Documento().Conexao().settings());
    m_consulta->moveToThread(&m_linha);
    connect(&m_linha, &QThread::finished, m_consulta, &QObject::deleteLater);
    connect(m_consulta, &ConsultaSuframaND::respondeu, this, &TSuframaND::recebe);
    m_linha.setObjectName(QStringLiteral("SuframaND"));
    m_linha.start();
}

TSuframaND::~TSuframaND()
{
    Timer1->stop();
    m_linha.quit();
    // A QThread must not be destroyed while running, so this waits for a query in progress to end.
    m_linha.wait();
}

// Either sign is enough: the recipient's MAO, or AM in the delivery state edit. Blanks and case do
// not matter, so " am " passes.
bool TSuframaND::destinoManaus() const
{
    const korv::db::Dataset& nd = *m_tela.Documento().Qry_NotaDespacho;
    if (!nd.isActive() || nd.isEmpty())
        return false;
    if (nd.fieldByName(QStringLiteral("DEST_SIGLAAEREA")).asString().trimmed().compare(QLatin1String("MAO"),
                                                                                         Qt::CaseInsensitive) == 0)
        return true;
    const auto* ufEntrega = m_tela.findChild<QLineEdit*>(QStringLiteral("EdtUF"));
    return ufEntrega && ufEntrega->text().trimmed().compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0;
}

void TSuframaND::btnSuframaClick()
{
    if (!destinoManaus())
        return;
    const QString url = ServidorWebFabricante() + QStringLiteral("KorvCtrl/gerais/suframaNotaDespacho.aspx?session=") +
                        CodificaUrl(SessaoWebUsuario()) + QStringLiteral("&grp=") +
                        CodificaUrl(m_tela.DbEdt_CodGrpEmpresa->text().trimmed()) + QStringLiteral("&nd=") +
                        CodificaUrl(m_tela.DbEdt_Numero->text().trimmed());
    AbrePaginaWebJanela(QStringLiteral("Suframa"), QStringLiteral("Suframa"), url);
    // Starting a running timer only begins its second anew, so repeated clicks do not add a second
    // poll.
    Timer1->start();
}

void TSuframaND::Timer1Timer()
{
    if (!m_tela.EdtManifestoSuframa->text().trimmed().isEmpty()) {
        Timer1->stop();
        return;
    }
    // One request at a time: with a query of 4.5 seconds, four more ticks would otherwise queue up
    // behind it.
    if (m_consultando)
        return;
    bool grupoOk = false, numeroOk = false;
    const int grupo = m_tela.DbEdt_CodGrpEmpresa->text().trimmed().toInt(&grupoOk);
    const int numero = m_tela.DbEdt_Numero->text().trimmed().toInt(&numeroOk);
    if (!grupoOk || !numeroOk)
        return;
    m_consultando = true;
    // The slot is found by its name at run time, so renaming consulta must be followed here; the
    // compiler will not notice.
    QMetaObject::invokeMethod(m_consulta, "consulta", Qt::QueuedConnection, Q_ARG(int, grupo), Q_ARG(int, numero));
}

void TSuframaND::recebe(int grupo, int numero, const QString& numeroSuframa)
{
    // Cleared before the tests, so a dropped answer still lets the next tick ask. If note 100 was
    // asked for and 101 is now shown, the timer goes on with 101.
    m_consultando = false;
    // An answer for a note no longer shown is dropped.
    if (numeroSuframa.isEmpty() || m_tela.DbEdt_CodGrpEmpresa->text().trimmed() != QString::number(grupo) ||
        m_tela.DbEdt_Numero->text().trimmed() != QString::number(numero))
        return;
    m_tela.EdtManifestoSuframa->setText(numeroSuframa);
    Timer1->stop();
}

void LigaSuframaND(TFCadNotaDespacho& tela)
{
    tela.Suframa = new TSuframaND(tela);
    tela.btnSuframa = new QPushButton(QStringLiteral("Envio Suframa"), tela.TabInformativo);
    tela.btnSuframa->setObjectName(QStringLiteral("btnSuframa"));
    if (auto* informativo = qobject_cast<QFormLayout*>(tela.TabInformativo->layout()))
        informativo->addRow(QString(), tela.btnSuframa);
    AoClicar(tela.btnSuframa, &tela, [&tela] { tela.Suframa->btnSuframaClick(); });
}

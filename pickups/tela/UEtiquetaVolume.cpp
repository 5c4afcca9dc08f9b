/*
 * Prints the labels waiting in one login's queue and previews the current one. A pass, started by
 * Timer1 or by btnImprimir, reopens the queue, writes each label to its port and then discards the
 * written ones in a single call; btnLimparFila discards without writing. The free functions hold
 * the printing rules, the form the controls and messages. The preview hangs on the DataSource
 * alone and is refilled when that reports a change in QryFila. While ckAtivo is checked the manual
 * buttons are off, so the two ways of working exclude each other.
 */
#include "pickups/tela/UEtiquetaVolume.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/office/Codificacao.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogHost.h"

// Blanks count as no port: "  " with a workstation port of "LPT1 " gives "LPT1". When both are
// blank the result is empty, which ImprimeFilaEtiquetas turns into an error for that label.
QString PortaEtiquetaFila(const QString& portaLabel, const QString& portaEstacao)
{
    const QString propria = portaLabel.trimmed();
    return propria.isEmpty() ? portaEstacao.trimmed() : propria;
}

// Volume "3" with total "10" reads "3/10"; with total "0" it reads "3".
QString VolumeEtiquetaFila(const QString& volume, const QString& total)
{
    return total.trimmed() == QStringLiteral("0") ? volume : volume + QLatin1Char('/') + total;
}

// The queue must be open, since the column positions are taken before the loop. Rows are read by
// number, without moving the current record. A label whose write reports an error doesn't stop the
// ones after it; its result carries the error.
QList<ImpressaoEtiquetaFila> ImprimeFilaEtiquetas(korv::db::Dataset& fila, const QString& portaEstacao,
                                                  const std::function<void(const QString& porta)>& aoImprimir)
{
    QList<ImpressaoEtiquetaFila> feitas;
    QList<qint64> escritas;
    const int id = fila.fieldByName(QStringLiteral("id")).index();
    const int zpl = fila.fieldByName(QStringLiteral("ZPL")).index();
    const int porta = fila.fieldByName(QStringLiteral("PORTA_IMPRESSAO_ETIQUETAS")).index();
    for (int linha = 0; linha < fila.recordCount(); ++linha) {
        ImpressaoEtiquetaFila feita;
        feita.id = fila.valueAt(linha, id).toLongLong();
        feita.porta = PortaEtiquetaFila(fila.valueAt(linha, porta).toString(), portaEstacao);
        // The callback is optional, and calling an empty std::function would throw. It also runs
        // for a label without a port, with an empty name.
        if (aoImprimir)
            aoImprimir(feita.porta);
        if (feita.porta.isEmpty())
            feita.resultado.erro = QStringLiteral("Nenhuma porta de etiquetas configurada.");
        else
            feita.resultado = EscrevePorta(feita.porta, korv::office::ParaCodigoPagina850(fila.valueAt(linha, zpl).toString()) + "\r\n");
        if (feita.resultado.ok)
            escritas << feita.id;
        feitas << feita;
    }
    if (!escritas.isEmpty()) {
        QStringList ids;
        for (qint64 e : escritas)
            ids << QString::number(e);
        // One call discards the labels of the whole pass: ids 11 and 14 go as the text "{11,14}",
        // a Postgres array literal that the cast turns into bigint[].
        fila.connection()->execute(QStringLiteral("select dbo.stored_descarta_etiquetas(cast(:ids as bigint[]))"),
                                   {QStringLiteral("{") + ids.join(QLatin1Char(',')) + QStringLiteral("}")});
    }
    return feitas;
}

TFEtiquetaVolume::TFEtiquetaVolume(QWidget* parent) : korv::ui::DialogForm(parent)
{
    setObjectName(QStringLiteral("FEtiquetaVolume"));
    setWindowTitle(QStringLiteral("Etiquetas de volumes"));
    // Stays closed here; abreFila fills :login and opens it.
    QryFila = new korv::db::Dataset(FDMDataBase->ADODatabase, QStringLiteral("select * from dbo.getnotadespachoetiqueta(:login)"), this);
    ds = new korv::ui::DataSource(QryFila, this);
    auto* raiz = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(new QLabel(QStringLiteral("Fila de impressão:"), this));
    DBGrid1 = CriaGradeLista(this, QStringLiteral("DBGrid1"), ds,
                             {{QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("Grp"), 40},
                              {QStringLiteral("NUMERO_ND"), QStringLiteral("ND"), 70},
                              {QStringLiteral("NF"), QStringLiteral("NF"), 80},
                              {QStringLiteral("NR_VOL"), QStringLiteral("Vol."), 40},
                              {QStringLiteral("SIG_DESTINO"), QStringLiteral("Destino"), 55}});
    esquerda->addWidget(DBGrid1, 1);
    ckAtivo = new QCheckBox(QStringLiteral("Ativar impressão automática"), this);
    ckAtivo->setObjectName(QStringLiteral("ckAtivo"));
    esquerda->addWidget(ckAtivo);
    auto* botoes = new QHBoxLayout;
    btnConfigurar = new QPushButton(QStringLiteral("Configurar"), this);
    btnConfigurar->setObjectName(QStringLiteral("btnConfigurar"));
    btnImprimir = new QPushButton(QStringLiteral("Imprimir Etiqueta(s)"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnLimparFila = new QPushButton(QStringLiteral("Limpar Fila"), this);
    btnLimparFila->setObjectName(QStringLiteral("btnLimparFila"));
    for (QPushButton* b : {btnConfigurar, btnImprimir, btnLimparFila})
        botoes->addWidget(b);
    esquerda->addLayout(botoes);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    esquerda->addWidget(lblMsg);
    raiz->addLayout(esquerda, 1);

    auto* PnEtiqueta = new QFrame(this);
    PnEtiqueta->setObjectName(QStringLiteral("PnEtiqueta"));
    PnEtiqueta->setStyleSheet(QStringLiteral("QFrame#PnEtiqueta { background: white; border: 1px solid gray; }"));
    PnEtiqueta->setMinimumWidth(380);
    auto* g = new QGridLayout(PnEtiqueta);
    auto rotulo = [PnEtiqueta](const char* nome, bool grande = false) {
        auto* l = new QLabel(PnEtiqueta);
        l->setObjectName(QString::fromLatin1(nome));
        if (grande)
            l->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
        return l;
    };
    auto* firma = new QLabel(NomeGrupoEmpresa, PnEtiqueta);
    firma->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lblOrig = rotulo("lblOrig", true);
    g->addWidget(firma, 0, 0, 1, 3);
    g->addWidget(lblOrig, 0, 3);
    auto* regra = new QFrame(PnEtiqueta);
    regra->setFrameShape(QFrame::HLine);
    g->addWidget(regra, 1, 0, 1, 4);
    lblDest = rotulo("lblDest", true);
    lblVol = rotulo("lblVol", true);
    lblND = rotulo("lblND", true);
    lblNrNf = rotulo("lblNrNf", true);
    int c = 0;
    for (auto [titulo, valor] : {std::pair{"Destino", lblDest}, {"Nr Vol / Qt Vols", lblVol}, {"ND", lblND}, {"NF", lblNrNf}}) {
        g->addWidget(new QLabel(QString::fromUtf8(titulo), PnEtiqueta), 2, c);
        g->addWidget(valor, 3, c++);
    }
    lblRem = rotulo("lblRem");
    lblDestinatario = rotulo("lblDestinatario");
    lblNF = rotulo("lblNF");
    int l = 4;
    for (auto [titulo, valor] : {std::pair{"Rem:", lblRem}, {"Dest:", lblDestinatario}, {"NFs:", lblNF}}) {
        g->addWidget(new QLabel(QString::fromUtf8(titulo), PnEtiqueta), l, 0);
        g->addWidget(valor, l++, 1, 1, 3);
    }
    auto* barras = new QLabel(QStringLiteral("||| |||| || ||| | |||| ||| || ||||"), PnEtiqueta);
    barras->setStyleSheet(QStringLiteral("font-size: 20pt;"));
    g->addWidget(barras, l++, 0, 1, 3);
    lblCodBar = rotulo("lblCodBar");
    g->addWidget(lblCodBar, l, 0, 1, 3);
    lblDt = rotulo("lblDt");
    lblHr = rotulo("lblHr");
    // l went from 4 to 7 over the three rows above and to 8 after the bars, so the date sits
    // beside the bars in row 7 and the time beside the code in row 8.
    g->addWidget(lblDt, l - 1, 3);
    g->addWidget(lblHr, l, 3);
    raiz->addWidget(PnEtiqueta);

    // The timer runs from the start, whatever ckAtivo says; Timer1Timer returns at once until the
    // box is checked, so checking it needs no further start.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    AoClicar(btnImprimir, this, [this] { btnImprimirClick(); });
    AoClicar(btnLimparFila, this, [this] { btnLimparFilaClick(); });
    AoClicar(ckAtivo, this, [this] { ckAtivoClick(); });
    AoClicar(btnConfigurar, this, [this] { btnConfigurarClick(); });
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            dsDataChange();
    });
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { dsDataChange(); });
    resize(900, 420);
}

TFEtiquetaVolume::~TFEtiquetaVolume()
{
    Timer1->stop();
}

// Evaluated at each opening of the queue, so an ID entered under "Configurar" counts from the next
// opening on.
QString TFEtiquetaVolume::Login() const
{
    return m_id.trimmed().isEmpty() ? UsuarioLogadoCurto : m_id.trimmed();
}

void TFEtiquetaVolume::dsDataChange()
{
    MostraEtiqueta();
}

void TFEtiquetaVolume::MostraEtiqueta()
{
    // Fields are not read while the queue is closed or empty; the labels are blanked instead, so
    // no earlier label stays in view.
    const bool vazia = !QryFila->isActive() || QryFila->isEmpty();
    auto texto = [this, vazia](const char* campo) {
        return vazia ? QString() : QryFila->fieldByName(QString::fromLatin1(campo)).asString();
    };
    lblOrig->setText(texto("SIG_ORIGEM"));
    lblDest->setText(texto("SIG_DESTINO"));
    // Needs its own test: with two empty texts VolumeEtiquetaFila would return "/".
    lblVol->setText(vazia ? QString() : VolumeEtiquetaFila(texto("NR_VOL"), texto("QT_VOL")));
    lblND->setText(texto("NUMERO_ND"));
    lblNrNf->setText(texto("NF"));
    lblRem->setText(texto("REM"));
    lblDestinatario->setText(texto("DEST"));
    lblNF->setText(texto("NFS"));
    lblDt->setText(texto("DATA"));
    lblHr->setText(texto("HORA"));
    lblCodBar->setText(texto("CODBAR"));
}

// Closed first so that open() reads the queue again, for the login that is valid now.
void TFEtiquetaVolume::abreFila()
{
    QryFila->close();
    QryFila->setParamValues({Login()});
    QryFila->open();
}

// The call in the loop header runs once, so the whole queue is gone through before the first
// result is checked. Of several failures the last one is shown. The queue isn't reopened
// afterwards, so the grid keeps this pass's rows until the next opening.
void TFEtiquetaVolume::ImprimeFila()
{
    abreFila();
    const QString estacao = LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND"));
    QString ultimoErro;
    for (const ImpressaoEtiquetaFila& feita : ImprimeFilaEtiquetas(*QryFila, estacao, [this](const QString& porta) {
             lblMsg->setText(QStringLiteral("Imprimindo etiqueta em ") + porta + QStringLiteral("..."));
             // Paints at once: the pass keeps the event loop waiting, so an ordinary update would
             // show only after it.
             lblMsg->repaint();
         }))
        if (!feita.resultado.ok)
            ultimoErro = QStringLiteral("Erro ao imprimir etiqueta em ") + feita.porta + QStringLiteral("...");
    if (!ultimoErro.isEmpty())
        lblMsg->setText(ultimoErro);
}

void TFEtiquetaVolume::Timer1Timer()
{
    if (!ckAtivo->isChecked())
        return;
    // Stopped during the pass and started after it, so passes can't overlap and the three seconds
    // count from the end of the last one. A DbError passed on from here would skip start() and end
    // the polling.
    Timer1->stop();
    // A failing queue is reported and polled again: the workstation keeps printing when it
    // comes back.
    try {
        ImprimeFila();
    } catch (const korv::db::DbError& e) {
        lblMsg->setText(e.userMessage());
    }
    Timer1->start();
}

void TFEtiquetaVolume::btnImprimirClick()
{
    ImprimeFila();
}

// Reopens the queue first, so labels that arrived since it was last shown go too. Those queued
// after this reading stay, as only the ids read here are sent.
void TFEtiquetaVolume::btnLimparFilaClick()
{
    abreFila();
    QStringList ids;
    for (int linha = 0; linha < QryFila->recordCount(); ++linha)
        ids << QryFila->valueAt(linha, QryFila->fieldByName(QStringLiteral("id")).index()).toString();
    if (!ids.isEmpty())
        QryFila->connection()->execute(QStringLiteral("select dbo.stored_descarta_etiquetas(cast(:ids as bigint[]))"),
                                       {QStringLiteral("{") + ids.join(QLatin1Char(',')) + QStringLiteral("}")});
}

void TFEtiquetaVolume::ckAtivoClick()
{
    btnImprimir->setEnabled(!ckAtivo->isChecked());
    btnLimparFila->setEnabled(!ckAtivo->isChecked());
}

// Cancelling gives no value and keeps the old ID; confirming a blank one brings Login back to the
// logged user. The queue on screen isn't read again here.
void TFEtiquetaVolume::btnConfigurarClick()
{
    if (const auto id = korv::ui::DialogHost::inputText(this, QStringLiteral("Informe sua ID:"), QStringLiteral("ID"), m_id))
        m_id = id->trimmed();
}

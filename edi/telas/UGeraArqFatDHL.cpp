/*
 * A period dialog extended into a DHL invoice file generator with two modes that share one button.
 * ExibeModoPreFatura picks the mode, shows the matching box and runs the form modally.
 * BitBtn2Click saves the typed fields, builds a TPedidoFaturaDHL from the period or from the
 * invoice box, and lets TArquivoFaturaDHL produce the file while a callback drives the bar. The
 * result decides which messages appear and whether the form closes, and m_gerado carries the
 * success back to the caller of ExibeModoPreFatura.
 */
#include "edi/telas/UGeraArqFatDHL.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/MaskEdit.h"

Tfgeraarqfatdhl::Tfgeraarqfatdhl(QWidget* parent) : TFperiodo(parent)
{
    setObjectName(QStringLiteral("fgeraarqfatdhl"));
    setWindowTitle(QStringLiteral("Gera Arquivo de Fatura - DHL"));
    // Null if the base form uses another kind of layout; the rearranging below is then skipped.
    auto* principal = qobject_cast<QVBoxLayout*>(layout());
    GroupBox1 = new QGroupBox(QString::fromUtf8("Período de Fechamento da Pré-Fatura - DHL"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* periodo = new QFormLayout(GroupBox1);
    // Adding the edits to this layout makes them children of GroupBox1, so MostraModo hides them
    // with the box.
    periodo->addRow(QStringLiteral("Data inicial:"), mskeditDt_ini);
    periodo->addRow(QStringLiteral("Data final:"), mskeditDt_fim);
    gbFatura = new QGroupBox(QStringLiteral("Fatura"), this);
    gbFatura->setObjectName(QStringLiteral("gbFatura"));
    auto* campos = new QFormLayout(gbFatura);
    edtFat = CriaEdit(campos, "edtFat", QStringLiteral("Fatura"));
    edtDep = CriaEdit(campos, "edtDep", QString::fromUtf8("Depósito"));
    edtClie = CriaEdit(campos, "edtClie", QStringLiteral("Cliente DHL"));
    EdtIni = CriaEdit(campos, "EdtIni", QStringLiteral("Dt.Inicial"));
    EdtFim = CriaEdit(campos, "EdtFim", QStringLiteral("Dt.Final"));
    edtTransp = CriaEdit(campos, "edtTransp", QStringLiteral("Cód.Transp."));
    edtSacado = CriaEdit(campos, "edtSacado", QStringLiteral("Sacado"));
    editRoteiro = CriaEdit(campos, "editRoteiro", QStringLiteral("Roteiro"));
    editMetro = CriaEdit(campos, "editMetro", QStringLiteral("M3"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    MemoEDI = new QPlainTextEdit(this);
    MemoEDI->setObjectName(QStringLiteral("MemoEDI"));
    MemoEDI->setReadOnly(true);
    MemoEDI->setMaximumHeight(90);
    if (principal) {
        // The period edits move into their box; the labels the base put beside them go.
        for (QLabel* rotulo : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (rotulo->buddy() == mskeditDt_ini || rotulo->buddy() == mskeditDt_fim)
                rotulo->hide();
        principal->insertWidget(0, GroupBox1);
        principal->insertWidget(1, gbFatura);
        // Inserting at count() - 1 keeps the base form's last item at the bottom: the bar lands
        // just above it, then the memo goes between the bar and that item.
        principal->insertWidget(principal->count() - 1, ProgressBar1);
        principal->insertWidget(principal->count() - 1, MemoEDI);
    }
    // The form can be built without a connection; the payer field then starts empty.
    const QString sacado = FDMDataBase && FDMDataBase->ADODatabase
                               ? FDMDataBase->ADODatabase
                                     ->queryValue(QStringLiteral("select valor from dbo.edi_parametro "
                                                                 "where chave = 'DHL_CNPJ_SACADO'"))
                                     .toString()
                               : QString();
    edtSacado->setText(sacado.trimmed());
    // The same six fields that BitBtn2Click stores; payer, route and M3 are not remembered between
    // screens.
    for (QLineEdit* edit : {edtFat, edtDep, edtClie, EdtIni, EdtFim, edtTransp})
        edit->setText(LeIniEdit(this, edit));
}

QLineEdit* Tfgeraarqfatdhl::CriaEdit(QFormLayout* campos, const char* nome, const QString& rotulo)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(nome));
    campos->addRow(rotulo, edit);
    return edit;
}

bool Tfgeraarqfatdhl::ExibeModoPreFatura(bool preFatura)
{
    m_preFatura = preFatura;
    MostraModo();
    korv::ui::DialogHost::execWidget(*this);
    // m_gerado is never reset, so one written file is enough for true, even if a later run on the
    // same screen fails.
    return m_gerado;
}

void Tfgeraarqfatdhl::MostraModo()
{
    GroupBox1->setVisible(m_preFatura);
    gbFatura->setVisible(!m_preFatura);
    adjustSize();
}

// Showing the form must not bring back the box of the other mode.
void Tfgeraarqfatdhl::showEvent(QShowEvent* event)
{
    TFperiodo::showEvent(event);
    MostraModo();
}

void Tfgeraarqfatdhl::BitBtn2Click()
{
    // Saved before the input is checked, so the typed values survive a run that is refused or
    // fails.
    for (QLineEdit* edit : {edtFat, edtDep, edtClie, EdtIni, EdtFim, edtTransp})
        GravaIniControle(this, edit);
    MemoEDI->clear();
    TPedidoFaturaDHL pedido;
    pedido.preFatura = m_preFatura;
    if (pedido.preFatura) {
        pedido.inicio = ConverteData(mskeditDt_ini->value());
        pedido.fim = ConverteData(mskeditDt_fim->value());
        // One invalid date is enough to stop: the base form's handler takes over and no file is
        // attempted.
        if (!pedido.inicio.isValid() || !pedido.fim.isValid()) {
            TFperiodo::BitBtn2Click();
            return;
        }
    } else {
        pedido.fatura = edtFat->text();
        pedido.deposito = edtDep->text();
        pedido.clienteDhl = edtClie->text();
        pedido.transportadora = edtTransp->text();
        pedido.inicioFechamento = EdtIni->text();
        pedido.fimFechamento = EdtFim->text();
        pedido.roteiro = editRoteiro->text();
        pedido.metro = editMetro->text();
    }
    TArquivoFaturaDHL arquivo(*FDMDataBase->ADODatabase);
    ProgressBar1->setVisible(true);
    arquivo.Progresso = [this](int feitos, int total) {
        ProgressBar1->setMaximum(total);
        ProgressBar1->setValue(feitos);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    {
        // The inner block ends the wait cursor's scope before the messages below.
        CursorEspera espera;
        m_resultado = arquivo.Gera(pedido);
    }
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(false);
    // An empty path is the sign of failure; m_gerado and the form stay as they are, so the clerk
    // can correct the input and try again.
    if (m_resultado.arquivo.isEmpty()) {
        MensagemTitulo(this, m_resultado.erro, QStringLiteral("Korvelta"), MB_ICONERROR);
        return;
    }
    MemoEDI->setPlainText(m_resultado.ndsSemNf.join(QLatin1Char('\n')));
    if (m_resultado.fiscalPendente)
        MensagemTitulo(this, QString::fromUtf8("Existe ND não atrelada a documento fiscal!"), QStringLiteral("Korvelta"),
                       MB_ICONWARNING);
    MensagemTitulo(this,
                   QStringLiteral("O Arquivo ") + QFileInfo(m_resultado.arquivo).fileName() +
                       QStringLiteral(" foi gerado com sucesso"),
                   QStringLiteral(" KORVELTA"));
    m_gerado = true;
    // With dispatch notes listed in the memo the form stays open for reading them; with none it
    // closes, which ends the modal run.
    if (m_resultado.ndsSemNf.isEmpty())
        close();
}

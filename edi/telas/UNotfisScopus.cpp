/*
 * Runs one import of a text file from a window that adds a cancel button and a status bar to its
 * base. A click gathers what the run needs (file, options, sometimes a carrier) and hands a lambda
 * to Executa; Termina closes the run and emits terminou. Two atomic flags link the run with the
 * window: m_cancelar asks the import to stop, and m_gravando says that saving has begun.
 * closeEvent reads them to choose between refusing, postponing and allowing the close.
 */
#include "edi/telas/UNotfisScopus.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "edi/UImportacaoNotfisScopus.h"
#include "edi/telas/UFrmTransp.h"
#include "edi/telas/UInputProceda.h"
#include "platform/ui/DialogHost.h"

TFrmNotfisScopus::TFrmNotfisScopus(QWidget* parent) : TfrmNDHL(parent)
{
    setObjectName(QStringLiteral("TFrmNotfisScopus"));
    setWindowTitle(TextosScopus::kTitulo);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    Label3->setText(QStringLiteral("Nota(s) de Despacho gerada(s):"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setEnabled(false);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->clearMessage();
    // The button row is taken to be the last item of the layout that holds BitBtn1. The new button
    // goes in front of the row's last item: with three items it lands at index 2. If that last
    // item is not a box layout, the cast gives null and nothing is inserted.
    if (auto* botoes = qobject_cast<QBoxLayout*>(BitBtn1->parentWidget()->layout()->itemAt(
            BitBtn1->parentWidget()->layout()->count() - 1)->layout()))
        botoes->insertWidget(botoes->count() - 1, btnCancelar);
    layout()->addWidget(StatusBar1);
    connect(btnCancelar, &QPushButton::clicked, this, &TFrmNotfisScopus::btnCancelarClick);
}

void TFrmNotfisScopus::btnCancelarClick()
{
    m_cancelar = true;
}

void TFrmNotfisScopus::BitBtn1Click()
{
    if (Executando())
        return;
    // The importer gets the address of this flag, so a request left from an earlier run has to be
    // cleared before the next one starts.
    m_cancelar = false;
    Memo1->clear();
    StatusBar1->clearMessage();
    const QString escolhido = korv::ui::DialogHost::openFileName(
        this, QStringLiteral("Selecione o arquivo de importação"), QString(), QStringLiteral("Arquivo texto (*.txt)"));
    if (escolhido.isEmpty())
        return;
    TOpcoesImportacaoNotfis opcoes;
    {
        // The options are copied out before the block ends and destroys the dialog, so the run
        // does not depend on it.
        TFInputProceda dialogo(this);
        dialogo.EdtColeta->hide();
        dialogo.edtGrpCol->hide();
        if (dialogo.execModal() != QDialog::Accepted)
            return;
        opcoes = dialogo.Opcoes();
    }
    // Only the part before the first dot counts: "ABC.01.txt" gives "ABC".
    const QString nomeBase = QFileInfo(escolhido).fileName().section(QLatin1Char('.'), 0, 0);
    QString transportadora;
    if (ScopusPedeTransportadora(nomeBase)) {
        TFrmTransp dialogo(this);
        dialogo.execModal();
        transportadora = dialogo.Transportadora();
    }
    TContextoImportacaoNotfis contexto;
    contexto.grupo = GrupoEmpresaLogado;
    contexto.usuario = UsuarioLogadoCurto;
    Label1->setText(QStringLiteral("Lendo o arquivo ") + QFileInfo(escolhido).fileName());
    btnCancelar->setEnabled(true);
    Executa([this, opcoes, contexto, escolhido, transportadora](korv::db::Connection& conexao,
                                                               TSaidaImportacaoNotfis saida, int& notas) {
        // The original callback is kept and still called, so wrapping it adds the flag without
        // losing the progress display.
        const auto andamento = saida.andamento;
        // Saving begins with the first progress of the notes: from then on the run cannot stop.
        saida.andamento = [this, andamento](int feitos, int total) {
            m_gravando = true;
            if (andamento)
                andamento(feitos, total);
        };
        TImportacaoNotfisScopus run(conexao, opcoes, contexto, std::move(saida), transportadora, &m_cancelar);
        const bool ok = run.Importa(escolhido);
        notas = run.NotasGravadas();
        return ok;
    });
}

void TFrmNotfisScopus::closeEvent(QCloseEvent* event)
{
    if (Executando() && m_gravando) {
        event->ignore();
        Mensagem(QStringLiteral("Não é possível fechar o formulário agora. Espero o processo terminar"),
                 QStringLiteral("ATENÇÃO"), MB_ICONWARNING);
        return;
    }
    if (Executando()) {
        // Reading can be left: the run stops before its next block and the window closes then.
        m_cancelar = true;
        // The queued connection lets Termina return before close is called, by which time both
        // flags are down again.
        connect(this, &TfrmNDHL::terminou, this, &QWidget::close, Qt::QueuedConnection);
        event->ignore();
        return;
    }
    TfrmNDHL::closeEvent(event);
}

void TFrmNotfisScopus::Termina(bool ok)
{
    FinalizaExecucao();
    btnCancelar->setEnabled(false);
    m_gravando = false;
    // A cancel request decides the message ahead of ok. A run that failed without one gets no
    // message from this method.
    if (m_cancelar)
        Mensagem(TextosScopus::kCancelada, QStringLiteral(" ATENÇÃO"), MB_ICONINFORMATION);
    else if (ok)
        Mensagem(TextosScopus::kSucesso, QStringLiteral(" ATENÇÃO"), MB_ICONINFORMATION);
    m_cancelar = false;
    emit terminou();
}

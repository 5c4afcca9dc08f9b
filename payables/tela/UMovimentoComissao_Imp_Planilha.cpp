/*
 * Imports an agent's commission spreadsheet into the database. SB_ArquivoClick stores the chosen
 * path in a hidden edit, and ImportarClick reads the sheet into a PlanilhaComissaoAgente and then
 * saves it with the short name of the logged user. Both steps report through the same progress
 * function, which moves the bar and shows a text. Failures are caught in ImportarClick and end in
 * erro, so the success message appears only when both steps finish.
 */
#include "payables/tela/UMovimentoComissao_Imp_Planilha.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "payables/modelo/UImportaComissao.h"
#include "platform/ui/DialogHost.h"

namespace {

// Marks that no file was chosen yet: it is the initial text of the hidden edit, and ImportarClick
// compares against it. It is never opened as a path.
const QString kSemArquivo = QStringLiteral("*.xls");

}  // namespace

TFMovimentoComissao_Imp_Planilha::TFMovimentoComissao_Imp_Planilha(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FMovimentoComissao_Imp_Planilha"));
    setWindowTitle(QStringLiteral("Importação de Planilha dos Agentes"));
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    Importar = new QPushButton(QStringLiteral("&Importar"), this);
    Importar->setObjectName(QStringLiteral("Importar"));
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    barra->addWidget(Importar);
    barra->addWidget(Sair);
    barra->addStretch(1);
    layout->addLayout(barra);
    auto* arquivo = new QHBoxLayout;
    SB_Arquivo = new QToolButton(this);
    SB_Arquivo->setObjectName(QStringLiteral("SB_Arquivo"));
    SB_Arquivo->setText(QStringLiteral("..."));
    LblArquivo = new QLabel(QStringLiteral("Planilha do agente (*.xls, *.xlsx)"), this);
    LblArquivo->setObjectName(QStringLiteral("LblArquivo"));
    // Holds the full path for the import, while the visible label shows only the file name.
    EdtArquivo = new QLineEdit(kSemArquivo, this);
    EdtArquivo->setObjectName(QStringLiteral("EdtArquivo"));
    EdtArquivo->hide();
    arquivo->addWidget(new QLabel(QStringLiteral("Arquivo"), this));
    arquivo->addWidget(LblArquivo, 1);
    arquivo->addWidget(SB_Arquivo);
    layout->addLayout(arquivo);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setValue(0);
    layout->addWidget(ProgressBar);
    LblStatus = new QLabel(this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    LblStatus->hide();
    layout->addWidget(LblStatus);
    layout->addStretch(1);
    AoClicar(SB_Arquivo, this, [this] { ExecutaAcao(this, [this] { SB_ArquivoClick(); }); });
    AoClicar(Importar, this, [this] { ExecutaAcao(this, [this] { ImportarClick(); }); });
    AoClicar(Sair, this, [this] { close(); });
}

void TFMovimentoComissao_Imp_Planilha::SB_ArquivoClick()
{
    const QString escolhido = korv::ui::DialogHost::openFileName(this, QStringLiteral("Planilha do agente"), {},
                                                                 QStringLiteral("Planilhas (*.xls *.xlsx)"));
    // Cancelling the file dialog keeps the file chosen before.
    if (escolhido.isEmpty())
        return;
    EdtArquivo->setText(escolhido);
    LblArquivo->setText(QFileInfo(escolhido).fileName());
}

void TFMovimentoComissao_Imp_Planilha::status(const QString& texto)
{
    LblStatus->setText(texto);
    LblStatus->show();
    LblStatus->repaint();
    // The import runs in the click handler, so pending events are processed here to keep the
    // window drawn. User input is left out; otherwise a second click on the import button could
    // start another import inside this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The status text is left visible after the message, so the screen still shows that the last
// import failed.
void TFMovimentoComissao_Imp_Planilha::erro(const QString& texto)
{
    MensagemSistema(this, texto, MB_OK | MB_ICONINFORMATION);
    status(QStringLiteral("Erro encontrado."));
}

void TFMovimentoComissao_Imp_Planilha::ImportarClick()
{
    if (EdtArquivo->text() == kSemArquivo) {
        MensagemSistema(this, QStringLiteral("Selecione o arquivo a ser importado."), MB_OK | MB_ICONINFORMATION);
        return;
    }
    CursorEspera espera;
    // Clears the progress left by an earlier import, which an error leaves where it stopped.
    ProgressBar->setValue(0);
    try {
        status(QStringLiteral("Abrindo planilha..."));
        const auto andamento = [this](int percentual, const QString& texto) {
            ProgressBar->setValue(percentual);
            status(texto);
        };
        // The whole sheet is read and converted before the save is called, so an error in reading
        // never reaches GravaPlanilhaComissaoAgente.
        const PlanilhaComissaoAgente planilha = LePlanilhaComissaoAgente(korv::office::LePlanilha(EdtArquivo->text()), andamento);
        GravaPlanilhaComissaoAgente(*FDMDataBase->ADODatabase, planilha, UsuarioLogadoCurto, andamento);
    } catch (const ErroPlanilhaComissao& e) {
        // An invalid period carries a message that is complete by itself; the other errors get the
        // general introduction before their text. The texts are decoded as UTF-8 to keep the
        // accents.
        if (e.periodoInvalido)
            erro(QString::fromUtf8(e.what()));
        else
            erro(QStringLiteral("Ocorreu o seguinte erro: \n") + QString::fromUtf8(e.what()));
        return;
    } catch (const std::exception& e) {
        erro(QStringLiteral("Ocorreu o seguinte erro: \n") + QString::fromUtf8(e.what()));
        return;
    }
    // Reached only without an exception, so the last progress text is removed before the success
    // message.
    LblStatus->hide();
    MensagemSistema(this, QStringLiteral("Planilha Importada com Sucesso."), MB_OK | MB_ICONINFORMATION);
}

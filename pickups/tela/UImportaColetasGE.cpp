/*
 * Runs the import of GE pick-up files from a single button. ImportaArquivosTexto drives the run
 * with the two callbacks given here, and the ids it returns are kept for ArquivosImportados.
 */
#include "pickups/tela/UImportaColetasGE.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "pickups/modelo/UArquivoGE.h"
#include "platform/ui/DialogHost.h"

TFImportaColetasGE::TFImportaColetasGE(QWidget* parent) : korv::ui::DialogForm(parent)
{
    setObjectName(QStringLiteral("FImportaColetasGE"));
    setWindowTitle(QString::fromUtf8("Importação de Coletas GE"));
    auto* layout = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QString::fromUtf8("Importação"), this);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    auto* dentro = new QVBoxLayout(grupo);
    btnImportar = new QPushButton(QStringLiteral("&Importar"), grupo);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    // Keeps Enter from pressing the button and starting an import unasked.
    btnImportar->setAutoDefault(false);
    dentro->addWidget(btnImportar, 0, Qt::AlignCenter);
    layout->addWidget(grupo);
    AoClicar(btnImportar, this, [this] { btnImportarClick(); });
    resize(320, 110);
}

void TFImportaColetasGE::btnImportarClick()
{
    // The first callback imports one file on the shared connection under the logged user; the
    // second asks for the outcome sheet of one import id. The assignment replaces the ids of the
    // previous run.
    m_importados = ImportaArquivosTexto(
        this, [](const QString& caminho) { return ImportaArquivoGE(*FDMDataBase->ADODatabase, caminho, UsuarioLogadoCurto); },
        [](int id) { PedidoRelatorioWeb(PedidoPlanilhaImportacaoGE(id), QStringLiteral("relGeral")); });
}

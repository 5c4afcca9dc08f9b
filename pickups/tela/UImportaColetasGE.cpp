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
    btnImportar->setAutoDefault(false);
    dentro->addWidget(btnImportar, 0, Qt::AlignCenter);
    layout->addWidget(grupo);
    AoClicar(btnImportar, this, [this] { btnImportarClick(); });
    resize(320, 110);
}

void TFImportaColetasGE::btnImportarClick()
{
    m_importados.clear();
    const QStringList arquivos =
        korv::ui::DialogHost::openFileNames(this, QStringLiteral("Abrir"), {}, QStringLiteral("Documentos de Texto (*.txt)"));
    for (const QString& caminho : arquivos) {
        int id = 0;
        try {
            CursorEspera espera;
            id = ImportaArquivoGE(*FDMDataBase->ADODatabase, caminho, UsuarioLogadoCurto);
        } catch (const std::exception& erro) {
            MensagemTitulo(this,
                           QString::fromUtf8("Não foi possível ler o arquivo selecionado!\n") + QString::fromUtf8(erro.what()),
                           QStringLiteral("Erro ao abrir arquivo"), MB_ICONERROR);
            continue;
        }
        m_importados << id;
        MensagemTitulo(this, QStringLiteral("Arquivo ") + QFileInfo(caminho).fileName() + QStringLiteral(" importado."),
                       QString::fromUtf8("Importação"));
        PedidoRelatorioWeb(PedidoPlanilhaImportacaoGE(id), QStringLiteral("relGeral"));
    }
}

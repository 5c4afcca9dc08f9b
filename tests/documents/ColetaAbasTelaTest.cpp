// The clerk's path through a pick-up's tabs, by its widgets only: the order opened from SAC >
// Lançamento Coleta through its lookup, its notes listed on the "ND" tab and their labels printed
// to the label port (a file), and on "Arquivos" a file attached through the file dialog, found
// again when the order is reopened and opened from the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "app/UMenuOperacional.h"
#include "documents/telas/UCadColetaArquivos.h"
#include "documents/telas/UPesqComplexa_Coleta_ND.h"
#include "documents/telas/URegistroFormsDocumentos.h"
#include "pickups/tela/UCadColeta.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;

// The desktop's "open this file": records what was opened and its content at that moment.
class AberturaArquivos : public QObject {
    Q_OBJECT
public:
    AberturaArquivos() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abre"); }
    ~AberturaArquivos() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList abertos;
    QByteArray conteudo;
public slots:
    void abre(const QUrl& url)
    {
        abertos << url.toLocalFile();
        QFile f(url.toLocalFile());
        conteudo = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

template <class T>
T* telaAberta()
{
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (auto* tela = qobject_cast<T*>(janela))
            return tela;
    return nullptr;
}

class ColetaAbasTelaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsColeta();
        RegistraFormsDocumentos();
        qputenv("KORVELTA_PASTA_SISTEMA", m_sistema.path().toUtf8());
        todosDireitosNivel3(QStringLiteral("Sac"), QStringLiteral("Lançamento Coleta"));
        // Pick-up 1-8851 of a known sender with two notes; the second one has two volumes.
        runScript(
            "delete from dbo.coleta_arquivos where numero_coleta = 8851;"
            "insert into dbo.coleta (cod_grupoempresa, numero_coleta, sigla_grupoempresa, status, cod_cnpj_cpf_remetente, "
            " data_hora_emissao, data_hora_para_coleta, status_transacao) values "
            "(1, 8851, 'SAO', 'L', '11222333000181', localtimestamp, localtimestamp + interval '1 day', 'OK') "
            "on conflict do nothing;"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, cod_grupoempresa_coleta, cod_coleta, "
            " quant_tot_volume, quant_tot_pesotaxado, rem_siglaaerea, dest_siglaaerea, rem_nome, dest_nome) values "
            "(1, 885101, 'L', 1, 8851, 1, 3, 'GRU', 'POA', 'ACME', 'BETA'), "
            "(1, 885102, 'L', 1, 8851, 2, 7, 'GRU', 'REC', 'ACME', 'GAMA') on conflict do nothing;"
            "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal) "
            "values (1, 885101, 1, '5101'), (1, 885102, 1, '5102') on conflict do nothing");
        GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND"), etiquetas());
        GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA"), QStringLiteral("ZEBRA"));
    }
    void TearDown() override
    {
        if (tela)
            tela->close();
        user::processEvents();
        hook.clear();
        SessaoTest::TearDown();
    }
    // A ".txt" port takes one file per print job.
    QString etiquetas() const { return m_porta.filePath(QStringLiteral("etiquetas.txt")); }
    QByteArray impresso() const
    {
        QByteArray tudo;
        const QDir pasta(m_porta.path());
        for (const QString& nome : pasta.entryList(QDir::Files, QDir::Name)) {
            QFile f(pasta.filePath(nome));
            if (f.open(QIODevice::ReadOnly))
                tudo += f.readAll();
        }
        return tudo;
    }
    // The clerk's Pesquisar: the pick-up lookup finds the order by its number.
    void abreColeta()
    {
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaColeta"), QStringLiteral("8851"));
        user::click(tela->Pesquisar);
    }
    template <class T>
    T* aba(QWidget* pagina)
    {
        tela->PageControl->setCurrentWidget(pagina);
        user::processEvents();
        return pagina->findChild<T*>();
    }
    QTemporaryDir m_sistema, m_origem, m_porta;
    QPointer<TFCadColeta> tela;
};

TEST_F(ColetaAbasTelaTest, ClerkListsTheNotesPrintsLabelsAndAttachesAFileOpenedLater)
{
    TFMenuOperacional menu;
    QAction* item = menu.ItemDoMenu(QStringLiteral("LancamentoColeta1"));
    ASSERT_NE(item, nullptr);
    // The main form's first menu level is the one the operator's rights were read for.
    DefineQryAcessoMenuNivel1(m_nivel1.get());
    menu.ExecutaItemMenu(item);
    user::processEvents();
    tela = telaAberta<TFCadColeta>();
    ASSERT_FALSE(tela.isNull()) << hook.messages().join(u'|').toStdString();
    abreColeta();
    ASSERT_EQ(tela->DbEdt_NumeroColeta->text(), QStringLiteral("8851")) << hook.messages().join(u'|').toStdString();

    // "ND": the order's notes, found for it; the embedded screen has no Sair of its own.
    auto* notas = aba<TFPesqComplexa_Coleta_ND>(tela->TabND);
    ASSERT_NE(notas, nullptr);
    EXPECT_EQ(notas->edtFiltro1->text(), QStringLiteral("1"));
    EXPECT_EQ(notas->edtFiltro2->text(), QStringLiteral("8851"));
    EXPECT_FALSE(notas->Sair->isVisible());
    EXPECT_FALSE(notas->CbContem->isChecked());
    ASSERT_EQ(notas->DBGrid_Nivel1->model()->rowCount(), 2);
    EXPECT_EQ(notas->lblQtdeND->text(), QStringLiteral("2"));
    EXPECT_EQ(notas->edtTotalVols->text(), QStringLiteral("3"));
    // The embedded screen fits the tab: it does not widen the pick-up screen.
    EXPECT_LE(tela->TabND->minimumSizeHint().width(), tela->TabLancamento->minimumSizeHint().width());

    // "Etiq." from the first row: one label per volume of each note reaches the port.
    user::pickGridRow(notas->DBGrid_Nivel1, 0);
    user::click(notas->btnImprimir1);
    const QByteArray zpl = impresso();
    EXPECT_EQ(zpl.count("^XA"), 3) << zpl.toStdString();
    EXPECT_TRUE(zpl.contains("885101"));
    EXPECT_TRUE(zpl.contains("885102"));

    // "Arquivos": a file picked in the file dialog, classified and saved.
    auto* arquivos = aba<TFCadColetaArquivos>(tela->TabArquivos);
    ASSERT_NE(arquivos, nullptr);
    EXPECT_LE(tela->TabArquivos->minimumSizeHint().width(), tela->TabLancamento->minimumSizeHint().width());
    const QByteArray bytes("romaneio da coleta 8851\n");
    const QString caminho = m_origem.filePath(QStringLiteral("romaneio.txt"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ASSERT_TRUE(arquivos->Incluir->isEnabled());
    user::click(arquivos->Incluir);
    ASSERT_TRUE(arquivos->Gravar->isEnabled());
    hook.answerNextFileName(caminho);
    user::click(arquivos->SB_Arquivo);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqDiversosColeta"), QStringLiteral("DANFE"));
    user::click(arquivos->SB_TipoDoc);
    user::click(arquivos->Gravar);
    ASSERT_EQ(arquivos->GrdArquivos->model()->rowCount(), 1) << hook.messages().join(u'|').toStdString();

    // The order reopened: its "Arquivos" tab lists the file again, and a double-click opens it.
    tela->PageControl->setCurrentWidget(tela->TabLancamento);
    abreColeta();
    arquivos = aba<TFCadColetaArquivos>(tela->TabArquivos);
    ASSERT_NE(arquivos, nullptr);
    ASSERT_EQ(arquivos->GrdArquivos->model()->rowCount(), 1);
    AberturaArquivos desktop;
    user::doubleClickGridRow(arquivos->GrdArquivos, 0);
    ASSERT_EQ(desktop.abertos.size(), 1) << hook.messages().join(u'|').toStdString();
    EXPECT_EQ(QFileInfo(desktop.abertos[0]).fileName(), QStringLiteral("romaneio.txt"));
    EXPECT_EQ(desktop.conteudo, bytes);
    EXPECT_TRUE(desktop.abertos[0].startsWith(m_sistema.path())) << desktop.abertos[0].toStdString();
}

}  // namespace

#include "ColetaAbasTelaTest.moc"

// The registered tree of a quality-standard library: one path recorded and removed at its level,
// the whole tree brought in line with a folder listing (a rename removed and recorded, seven
// parts at level 7, case ignored), and the library names and levels refused. The mirror of a
// fixture folder to a server folder (new, changed, vanished, ".tmp" left out, a failed copy
// keeping the old file), the server folders refused, one file sent, and the library screen: its
// timer ticking in the middle of a run starts no second one, each folder button fills its own.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "FuncaoGlobal/UDMDatabase.h"
#include "archive/UBibliotecaIso.h"
#include "archive/telas/UISO9000.h"
#include "platform/ui/DialogHost.h"

#include "tests/archive/ArquivoFixture.h"
#include "tests/support/ImprimeQString.h"

namespace {

using arquivotest::S;
namespace user = korv::ui::user;

class BibliotecaIsoTest : public arquivotest::ArquivoTest {
protected:
    void SetUp() override
    {
        ArquivoTest::SetUp();
        liberaItemMenu("SGI", "Importar Documentos");
        for (int n = 2; n <= 7; ++n)
            runScript(QStringLiteral("delete from dbo.modulomenunivel%1 where desc_nivel1 like 'ISO%%'").arg(n));
    }
    QString arvore(const char* norma = "ISO9000")
    {
        return valor("select coalesce(string_agg(nivel || ',' || lista, '|' order by nivel, lista collate \"C\"), '') "
                     "from dbo.lista_iso_nivel(:n)",
                     {QString::fromLatin1(norma)})
            .toString();
    }
    int sincroniza(const QStringList& caminhos, const char* norma = "ISO9000")
    {
        return valor("select dbo.sincroniza_iso_nivel(:n, string_to_array(:c, '|'))",
                     {QString::fromLatin1(norma), caminhos.join(u'|')})
            .toInt();
    }
    // Writes a file (and its folders) below `raiz`.
    static void escreve(const QString& raiz, const QString& relativo, const QByteArray& conteudo)
    {
        const QString caminho = raiz + u'/' + relativo;
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    static QByteArray le(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nenhum>");
    }
    // Every file and folder below `raiz`, relative, sorted.
    static QStringList conteudo(const QString& raiz)
    {
        QStringList itens;
        QDirIterator it(raiz, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            itens << QDir(raiz).relativeFilePath(it.next());
        itens.sort();
        return itens;
    }
    QTemporaryDir pasta;
    QString origem() const { return pasta.path() + "/origem"; }
    QString destino() const { return pasta.path() + "/servidor"; }
};

TEST_F(BibliotecaIsoTest, SynchronisationFollowsTheFolder)
{
    EXPECT_EQ(sincroniza({"Manual", "Manual\\Qualidade.doc", "Manual\\a\\b\\c\\d\\e\\f.doc", "Proc.pdf"}), 0);
    EXPECT_EQ(arvore(), "2,Manual|2,Proc.pdf|3,Manual\\Qualidade.doc|7,Manual\\a\\b\\c\\d\\e");
    EXPECT_EQ(arvore("ISO14000"), "");

    // Renamed in the folder (and a case change that is no change): the old name goes.
    EXPECT_EQ(sincroniza({"MANUAL", "Manual\\Qualidade2.doc", "Proc.pdf"}), 2);
    EXPECT_EQ(arvore(), "2,Manual|2,Proc.pdf|3,Manual\\Qualidade2.doc");
}

TEST_F(BibliotecaIsoTest, OnePathAtItsLevelAndRefusals)
{
    valor("select dbo.stored_iae_iso_nivel('I', 7, 'ISO14000', 'a', 'b', 'c', 'd', 'e', 'f')");
    valor("select dbo.stored_iae_iso_nivel('I', 2, 'ISO14000', 'a', '', '', '', '', '')");
    EXPECT_EQ(arvore("ISO14000"), "2,a|7,a\\b\\c\\d\\e\\f");
    valor("select dbo.stored_iae_iso_nivel('E', 7, 'iso14000', 'A', 'B', 'C', 'D', 'E', 'F')");
    EXPECT_EQ(arvore("ISO14000"), "2,a");

    const char* const recusados[] = {
        "select dbo.stored_iae_iso_nivel('I', 2, 'OPERACIONAL', 'Arquivo', '', '', '', '', '')",
        "select dbo.stored_iae_iso_nivel('I', 8, 'ISO9000', 'a', 'b', 'c', 'd', 'e', 'f')",
        "select dbo.stored_iae_iso_nivel('I', 3, 'ISO9000', 'a', '', '', '', '', '')",
        "select dbo.sincroniza_iso_nivel('OPERACIONAL', array['Arquivo'])",
    };
    for (const char* sql : recusados)
        EXPECT_ANY_THROW(valor(QString::fromLatin1(sql))) << sql;
    EXPECT_EQ(conta("select count(*) from dbo.modulomenunivel2 where desc_nivel1 = 'OPERACIONAL' and "
                    "desc_nivel2 = 'Arquivo'"),
              1);
}

TEST_F(BibliotecaIsoTest, MirrorCopiesNewAndChangedThenRemovesWhatVanished)
{
    escreve(origem(), "Manual/Qualidade.doc", "nova");
    escreve(origem(), "Manual/Igual.doc", "igual");
    escreve(origem(), "Proc.pdf", "proc");
    escreve(origem(), "rascunho.TmP", "x");
    escreve(origem(), "Falha/Bloqueado.doc", "novo");
    QDir().mkpath(origem() + "/Vazia");
    TBibliotecaIso biblioteca(*FDMDataBase->ADODatabase, "ISO9000");
    QStringList log;
    biblioteca.RegistraLog = [&](const QString& t) { log << t; };

    const QList<EntradaIso> entradas = biblioteca.ListaArquivosISO(origem());
    QStringList listados;
    for (const EntradaIso& e : entradas)
        listados << QString::number(e.nivel) + u',' + e.caminho;
    EXPECT_EQ(listados.join(u'|'), "2,Falha|2,Manual|2,Proc.pdf|2,Vazia|3,Falha\\Bloqueado.doc|3,Manual\\Igual.doc|"
                                   "3,Manual\\Qualidade.doc");
    EXPECT_TRUE(log.contains(S("[2] rascunho.TmP ** Arquivo temporário! Ignorando arquivo... **")));

    ASSERT_EQ(biblioteca.CopiaArquivosISO(origem(), destino(), entradas), 4);
    // A second run copies nothing; then one file changes, one vanishes and the server holds
    // leftovers of its own, and the target of one copy cannot be replaced.
    EXPECT_EQ(biblioteca.CopiaArquivosISO(origem(), destino(), entradas), 0);
    escreve(origem(), "Manual/Qualidade.doc", "alterada");
    QFile::remove(origem() + "/Proc.pdf");
    escreve(destino(), "Antiga/Sub/Velho.doc", "velho");
    escreve(destino(), "solto.txt", "s");
    escreve(destino(), "Falha/Bloqueado.doc", "antigo");
    escreve(origem(), "Falha/Bloqueado.doc", "mais novo");
    escreve(destino(), "Falha/Bloqueado.doc.korvcopia/no-caminho", "x");
    log.clear();
    const QList<EntradaIso> segunda = biblioteca.ListaArquivosISO(origem());
    EXPECT_EQ(biblioteca.CopiaArquivosISO(origem(), destino(), segunda), 1);

    EXPECT_EQ(conteudo(destino()).join(u'|'), "Falha|Falha/Bloqueado.doc|Manual|"
                                              "Manual/Igual.doc|Manual/Qualidade.doc|Vazia");
    EXPECT_EQ(le(destino() + "/Manual/Qualidade.doc"), "alterada");
    EXPECT_EQ(le(destino() + "/Falha/Bloqueado.doc"), "antigo");
    EXPECT_TRUE(log.filter("Erro ao copiar arquivo").size() == 1) << log.join(u'\n').toStdString();
}

TEST_F(BibliotecaIsoTest, ServerFoldersRefused)
{
    QDir().mkpath(origem() + "/sub");
    const struct {
        QString destino;
        bool aceito;
    } casos[] = {
        {"", false},
        {"   ", false},
        {"/", false},
        {QDir::homePath(), false},
        {origem(), false},
        {origem() + "/", false},
        {origem() + "/sub", false},
        {pasta.path(), false},
        {origem() + "2", true},
        {destino(), true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TBibliotecaIso::RecusaDestino(origem(), c.destino).isEmpty(), c.aceito) << c.destino.toStdString();
    EXPECT_FALSE(TBibliotecaIso::RecusaDestino(pasta.path() + "/nenhuma", destino()).isEmpty());
}

TEST_F(BibliotecaIsoTest, OneFileSent)
{
    escreve(origem(), "Manual/Novo.doc", "novo");
    escreve(origem(), "a/b/c/d/e/f/fundo.doc", "fundo");
    escreve(pasta.path(), "fora.doc", "fora");
    TBibliotecaIso biblioteca(*FDMDataBase->ADODatabase, "ISO9000");

    // Outside the source folder, also by a name that only starts like it, or eight levels deep:
    // refused before anything is recorded or copied.
    for (const QString& fora : {pasta.path() + "/fora.doc", origem() + "/../fora.doc", origem() + "/nenhum.doc",
                                origem() + "/a/b/c/d/e/f/fundo.doc"})
        EXPECT_FALSE(biblioteca.EnviaArquivo(origem(), destino(), fora).isEmpty()) << fora.toStdString();
    EXPECT_EQ(arvore(), "");
    EXPECT_FALSE(QFileInfo::exists(destino()));

    // No server copy yet is no error.
    EXPECT_EQ(biblioteca.EnviaArquivo(origem(), destino(), origem() + "/Manual/Novo.doc"), "");
    EXPECT_EQ(le(destino() + "/Manual/Novo.doc"), "novo");
    EXPECT_EQ(arvore(), "3,Manual\\Novo.doc");
    escreve(origem(), "Manual/Novo.doc", "de novo");
    EXPECT_EQ(biblioteca.EnviaArquivo(origem(), destino(), origem() + "/Manual/Novo.doc"), "");
    EXPECT_EQ(le(destino() + "/Manual/Novo.doc"), "de novo");
}

// A clerk synchronises a fixture tree from the menu's screen: the deep folder is asked about,
// the log and the preview show the tree, the server and registry follow; the timer runs no
// more once the page was changed by hand.
TEST_F(BibliotecaIsoTest, ClerkSynchronisesTheLibrary)
{
    escreve(origem(), "Manual/Qualidade.doc", "q");
    escreve(origem(), "lixo.tmp", "t");
    escreve(origem(), "a/b/c/d/e/f/g/fundo.doc", "f");
    auto& tela = abre<TFrmISO9000>("TFrmISO9000");
    EXPECT_EQ(tela.windowTitle(), "ISO9000");
    EXPECT_TRUE(tela.Timer1->isActive());
    user::clearText(tela.edtCaminho);
    user::typeText(tela.edtCaminho, origem());
    user::typeText(tela.edtDRIVE_ISO, destino());

    hook.answerMessageContaining(S("niveis de diretórios que não serão gravadas"), QMessageBox::Yes);
    user::click(tela.btnAtualizar);
    EXPECT_TRUE(mensagens().contains(S("Operação concluida!"))) << mensagens().join(u'|').toStdString();
    EXPECT_TRUE(tela.btnAtualizar->isEnabled());
    EXPECT_TRUE(tela.Memo1->toPlainText().contains(S("[2] lixo.tmp ** Arquivo temporário!")));
    EXPECT_TRUE(QFileInfo::exists(destino() + "/a/b/c/d/e/f/g/fundo.doc"));
    EXPECT_FALSE(QFileInfo::exists(destino() + "/lixo.tmp"));
    EXPECT_EQ(arvore(), "2,Manual|2,a|3,Manual\\Qualidade.doc|3,a\\b|4,a\\b\\c|5,a\\b\\c\\d|"
                        "6,a\\b\\c\\d\\e|7,a\\b\\c\\d\\e\\f");

    QTreeWidgetItem* raiz = tela.TreeView->topLevelItem(0);
    ASSERT_NE(raiz, nullptr);
    QTreeWidgetItem* no = raiz;
    for (const char* parte : {"a", "b", "c", "d", "e", "f", "g"}) {
        QTreeWidgetItem* filho = nullptr;
        for (int i = 0; i < no->childCount(); ++i)
            if (no->child(i)->text(0) == parte)
                filho = no->child(i);
        ASSERT_NE(filho, nullptr) << parte;
        no = filho;
    }
    EXPECT_EQ(no->data(0, Qt::UserRole).toInt(), 3);        // too deep
    EXPECT_EQ(no->parent()->data(0, Qt::UserRole).toInt(), 0);
    EXPECT_EQ(no->child(0)->text(0), "fundo.doc");
    EXPECT_EQ(no->child(0)->data(0, Qt::UserRole).toInt(), 2);

    // Sending without a file is said; the page changed by hand stops the timer for good.
    QTabBar* abas = tela.PageControl->tabBar();
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
    ASSERT_EQ(tela.PageControl->currentWidget(), tela.TabSheetEnviaArquivo);
    EXPECT_FALSE(tela.Timer1->isActive());
    user::click(tela.btnAtualizar);
    EXPECT_TRUE(mensagens().contains(S("Informe o arquivo a ser adicionado!")));
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(0).center());
    EXPECT_FALSE(tela.Timer1->isActive());
}

// The run lets events through to show its log and progress, so the timer can tick in the middle
// of it: those ticks are ignored, and the log, the server and the registry are those of one run.
TEST_F(BibliotecaIsoTest, TimerTickDuringARunIsIgnored)
{
    escreve(origem(), "Manual/Qualidade.doc", "q");
    escreve(origem(), "Manual/Procedimento.doc", "p");
    escreve(origem(), "Proc.pdf", "p");
    auto& tela = abre<TFrmISO9000>("TFrmISO9000");
    user::clearText(tela.edtCaminho);
    user::typeText(tela.edtCaminho, origem());
    user::typeText(tela.edtDRIVE_ISO, destino());
    int ticksNaExecucao = 0;
    QObject::connect(tela.Timer1, &QTimer::timeout, &tela, [&] {
        if (tela.EmExecucao())
            ++ticksNaExecucao;
    });
    tela.Timer1->start(0);  // a tick at every pass of the event loop
    user::click(tela.btnAtualizar);
    tela.Timer1->stop();

    EXPECT_GT(ticksNaExecucao, 0);
    EXPECT_EQ(mensagens().count(S("Operação concluida!")), 1) << mensagens().join(u'|').toStdString();
    const QString log = tela.Memo1->toPlainText();
    EXPECT_TRUE(log.startsWith(S("Listando arquivos...")));
    EXPECT_EQ(log.count(S("Atualizando arquivos do servidor...")), 1) << log.toStdString();
    EXPECT_EQ(log.count(S("Operação concluida!")), 1);
    EXPECT_FALSE(tela.EmExecucao());
    EXPECT_TRUE(tela.btnAtualizar->isEnabled());
    EXPECT_EQ(conteudo(destino()).join(u'|'), "Manual|Manual/Procedimento.doc|Manual/Qualidade.doc|Proc.pdf");
    EXPECT_EQ(arvore(), "2,Manual|2,Proc.pdf|3,Manual\\Procedimento.doc|3,Manual\\Qualidade.doc");
}

// Each folder button chooses its own folder, titled after it; a cancelled choice keeps the text.
TEST_F(BibliotecaIsoTest, EachFolderButtonFillsItsOwnFolder)
{
    auto& tela = abre<TFrmISO9000>("TFrmISO9000");
    const struct {
        QToolButton* botao;
        QLineEdit* pasta;
        QLineEdit* outra;
        const char* titulo;
    } casos[] = {
        {tela.SpeedButton1, tela.edtCaminho, tela.edtDRIVE_ISO, "Diretório de Origem"},
        {tela.SpeedButton4, tela.edtDRIVE_ISO, tela.edtCaminho, "Diretório de Destino"},
    };
    for (const auto& c : casos) {
        const QString outra = c.outra->text();
        hook.clear();
        hook.answerNextFileName(destino());
        user::click(c.botao);
        EXPECT_EQ(c.pasta->text(), QDir::toNativeSeparators(destino())) << c.titulo;
        EXPECT_EQ(c.outra->text(), outra) << c.titulo;
        ASSERT_EQ(hook.shown().size(), 1u);
        EXPECT_EQ(hook.shown().back().title, S(c.titulo));
        hook.answerNextFileName(QString());
        user::click(c.botao);
        EXPECT_EQ(c.pasta->text(), QDir::toNativeSeparators(destino())) << c.titulo;
    }
}

}  // namespace

// The files attached to a pick-up, as the clerk handles them on "Coleta - Arquivos": two files of
// the same name both kept, an empty file attached and opened, a stored name with folders opened
// inside the private folder, a reclassification, a deletion that asks first, and the Incluir
// right of the pick-up entry.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "documents/telas/UCadColetaArquivos.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Dataset.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;

// Takes over the opening of "file" addresses while it lives, so a test sees the path and no
// program starts. Qt calls the slot by its name, "abre", which therefore has to stay a slot of a
// Q_OBJECT class.
class AberturaArquivos : public QObject {
    Q_OBJECT
public:
    AberturaArquivos() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abre"); }
    ~AberturaArquivos() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList abertos;
public slots:
    void abre(const QUrl& url) { abertos << url.toLocalFile(); }
};

// Two folders keep the sides apart: m_origem holds the clerk's source files and m_pasta is the
// system folder. A path under m_pasta therefore proves that the stored copy was opened, not the
// source.
class ColetaArquivosTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        // Set before abre builds the screen; the folder is new for each test.
        qputenv("KORVELTA_PASTA_SISTEMA", m_pasta.path().toUtf8());
        // Attachments of all pick-ups are deleted because linhas reads the whole table without a
        // filter.
        runScript("delete from dbo.coleta_arquivos;"
                  "insert into dbo.coleta (cod_grupoempresa, numero_coleta) values (1, 8901), (1, 8902) on conflict do nothing");
    }
    // The screen goes first, while the session and the dialog hook still exist.
    void TearDown() override
    {
        tela.reset();
        hook.clear();
        SessaoTest::TearDown();
    }
    // With false, Incluir alone is written as "N"; Alterar and Excluir stay "S". The rights are
    // stored before the screen is created, so it starts with them. QByteArray makes the comparison
    // one of text, not of pointers.
    void abre(bool incluir = true)
    {
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            direitoNivel3(QStringLiteral("SAC"), QStringLiteral("Lançamento Coleta"), QString::fromLatin1(botao),
                          incluir || QByteArray(botao) != "Incluir" ? QStringLiteral("S") : QStringLiteral("N"));
        tela = std::make_unique<TFCadColetaArquivos>();
        tela->show();
        tela->AbreArquivosColeta(1, 8901);
    }
    // Writing the same name again replaces the source file; empty bytes still create a file, of
    // size zero.
    QString arquivo(const QString& nome, const QByteArray& bytes)
    {
        const QString caminho = m_origem.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return caminho;
    }
    // Each dialog's answer is queued before the click that opens it, since the click waits for the
    // dialog. Gravar comes last, once file and type are set.
    void anexa(const QString& caminho)
    {
        user::click(tela->Incluir);
        hook.answerNextFileName(caminho);
        user::click(tela->SB_Arquivo);
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqDiversosColeta"), QStringLiteral("DANFE"));
        user::click(tela->SB_TipoDoc);
        user::click(tela->Gravar);
    }
    // Gives name:size:type in the order of attachment, for example "nota.pdf:8:DANFE". The left
    // join keeps a file without a type, shown as "-". With no files the aggregate is null, which
    // reads as an empty string.
    QString linhas()
    {
        return valor(QStringLiteral("select string_agg(a.nome_arquivo || ':' || octet_length(a.arquivo) || ':' || "
                                    "coalesce(d.sigla_docto, '-'), ',' order by a.id_seq) from dbo.coleta_arquivos a "
                                    "left join dbo.docto_diversos d on d.id_docto = a.id_docto"))
            .toString();
    }
    QTemporaryDir m_pasta, m_origem;
    korv::ui::ScopedDialogHook hook;
    std::unique_ptr<TFCadColetaArquivos> tela;
};

TEST_F(ColetaArquivosTest, SameNamesAndAnEmptyFileAreKeptAndOpenedApart)
{
    abre();
    // The length is given because the data holds a zero byte: six characters plus two bytes make
    // 8, where a plain C string would end at 6.
    const QString nota = arquivo(QStringLiteral("nota.pdf"), QByteArray("%PDF-1\x00\x01", 8));
    anexa(nota);
    anexa(nota);
    anexa(arquivo(QStringLiteral("vazio.txt"), QByteArray()));
    EXPECT_EQ(linhas(), "nota.pdf:8:DANFE,nota.pdf:8:DANFE,vazio.txt:0:DANFE") << hook.messages().join(u'|').toStdString();
    ASSERT_EQ(tela->GrdArquivos->dataset()->recordCount(), 3);

    AberturaArquivos desktop;
    QStringList abertos;
    for (int linha = 1; linha <= 3; ++linha) {
        // Record numbers start at 1 and the list at 0, so abertos[2] is the empty file.
        tela->GrdArquivos->dataset()->setRecNo(linha);
        abertos << tela->AbreArquivo();
    }
    EXPECT_EQ(desktop.abertos, abertos);
    EXPECT_EQ(abertos.size(), 3);
    EXPECT_NE(abertos[0], abertos[1]) << "the second copy does not overwrite the first";
    for (const QString& aberto : abertos)
        EXPECT_TRUE(aberto.startsWith(m_pasta.path())) << aberto.toStdString();
    EXPECT_EQ(QFileInfo(abertos[2]).size(), 0);
}

TEST_F(ColetaArquivosTest, AStoredNameWithFoldersOpensInsideThePrivateFolder)
{
    abre();
    runScript("insert into dbo.coleta_arquivos (cod_grupoempresa, numero_coleta, nome_arquivo, arquivo) "
              "values (1, 8901, '../../sistema/x.ini', 'x')");
    // Loads the list again, as the row was inserted behind the screen's back.
    tela->AbreArquivosColeta(1, 8901);
    ASSERT_EQ(tela->GrdArquivos->dataset()->recordCount(), 1);
    AberturaArquivos desktop;
    const QString aberto = tela->AbreArquivo();
    EXPECT_EQ(QFileInfo(aberto).fileName(), "x.ini");
    // cleanPath resolves any ".." first; otherwise a path that climbs out of the folder would
    // still begin with its name.
    EXPECT_TRUE(QDir::cleanPath(aberto).startsWith(m_pasta.path())) << aberto.toStdString();
}

// Alterar changes only the document type; Excluir asks, and No keeps the file.
TEST_F(ColetaArquivosTest, ReclassifyKeepsTheFileAndDeletionAsksFirst)
{
    abre();
    anexa(arquivo(QStringLiteral("romaneio.xls"), QByteArray("abc")));
    user::click(tela->Alterar);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqDiversosColeta"), QStringLiteral("CERT"));
    user::click(tela->SB_TipoDoc);
    user::click(tela->Gravar);
    // The size is still 3, the bytes of "abc", and just the type has changed.
    EXPECT_EQ(linhas(), "romaneio.xls:3:CERT") << hook.messages().join(u'|').toStdString();

    hook.answerMessageContaining(QStringLiteral("Confirma exclusão?"), QMessageBox::No);
    user::click(tela->Excluir);
    EXPECT_EQ(linhas(), "romaneio.xls:3:CERT");
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão?"), QMessageBox::Yes);
    user::click(tela->Excluir);
    EXPECT_EQ(linhas(), "");
    // Both answers were used, so the question was asked both times; without this check the No step
    // would also pass if Excluir did nothing.
    EXPECT_EQ(hook.pendingAnswers(), 0);
}

// Alterar and Excluir are still granted here, so the disabled button comes from the Incluir right
// alone.
TEST_F(ColetaArquivosTest, WithoutTheIncluirRightNothingIsAttached)
{
    abre(false);
    EXPECT_FALSE(tela->Incluir->isEnabled());
}

}  // namespace

#include "ColetaArquivosTest.moc"

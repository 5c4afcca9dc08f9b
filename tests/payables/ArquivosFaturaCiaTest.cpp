// The documents of a carrier invoice, reached from the check screen's button: attached with an
// observation, refused without a file, kept without their folders, the observation changed,
// deleted without a question and opened again byte for byte as a document, never a program.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

#include "forms/UPesqSimples.h"
#include "payables/tela/UCadConferencia_FaturaCia.h"
#include "payables/tela/UCadFaturaCIAArquivos.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace user = korv::ui::user;

namespace {

// Takes over Qt's opening of local files while it lives and records the paths, so no outside
// program starts during a test. It must exist before the action that opens the document. The slot
// is found through the meta-object, which is why this source file includes its own .moc at the
// end.
class AberturaDesktop : public QObject {
    Q_OBJECT
public:
    // Qt looks the slot up by this text at run time, so renaming abre without changing it here
    // would still compile and then receive nothing.
    AberturaDesktop() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abre"); }
    // The handler is registered for the whole process; leaving it would point later openings at a
    // destroyed object.
    ~AberturaDesktop() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList abertos;
public slots:
    void abre(const QUrl& url) { abertos << url.toLocalFile(); }
};

// Keeps two invoices of the same carrier, so a test can tell an attachment's invoice from its
// carrier, and a temporary folder that serves both as the source of the files and as the system
// folder.
class ArquivosFaturaCiaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsPagar();
        // Set before any screen opens, so what the screens write to the system folder lands in the
        // temporary one.
        qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
        // Attachments and invoice items are deleted ahead of the invoices they belong to. The
        // carrier is not deleted, hence its insert tolerates an existing row.
        runScript(R"sql(
            delete from korvelta_check_list.faturacia_arquivos;
            delete from dbo.faturaciaitem; delete from dbo.faturacia;
            insert into dbo.transportadora (sigla, nome) values ('ZA1', 'CIA ANEXOS') on conflict do nothing;
            insert into dbo.faturacia (sig_transportadora, fatura, vencimento_fat) values ('ZA1', 'F-77', '2026-05-10'),
              ('ZA1', 'F-78', '2026-05-10');
        )sql");
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'PAGOP', "
                                        "'Transportadoras Aéreas / Rodoviárias', 'Conferência de Faturas das Cias', :b, 'S') "
                                        "on conflict do nothing"),
                         {UsuarioLogadoCurto, QLatin1String(botao)});
        // The rights written above count for the session only after this reload.
        RecarregaDireitosSessao(&main());
    }
    void TearDown() override
    {
        delete conferencia.data();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // The name may contain folders, which are created first. The file is closed when the function
    // returns, so the content is on disk before the caller uses the path.
    QString criaArquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = pasta.filePath(nome);
        QDir().mkpath(QFileInfo(caminho).path());
        QFile arquivo(caminho);
        // An ASSERT would not compile here, since it returns without a value from a function that
        // must give back a path.
        EXPECT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(conteudo);
        return caminho;
    }
    // Finds the invoice by its two keys and then calls the button's handler directly, because the
    // handler returns the documents screen that the test needs.
    TFCadFaturaCIAArquivos* abreArquivos(const QString& fatura)
    {
        conferencia = new TFCadConferencia_FaturaCia;
        conferencia->show();
        conferencia->ChaveTransportadora() = QStringLiteral("ZA1");
        conferencia->ChaveFatura() = fatura;
        user::click(conferencia->Pesquisar);
        EXPECT_TRUE(conferencia->BtnArquivos->isEnabled());
        return conferencia->ArquivosClick();
    }
    // Goes through an insertion up to Gravar. If the save is refused, the screen stays in
    // insertion and the caller has to cancel it.
    void anexa(TFCadFaturaCIAArquivos* tela, const QString& caminho, const QString& observacao)
    {
        user::click(tela->Incluir);
        user::typeText(tela->EdtArquivo, caminho);
        // The edit is reached by its object name, so that name in the form is part of what this
        // helper depends on.
        user::typeText(tela->findChild<QLineEdit*>(QStringLiteral("DbEdt_Observacao")), observacao);
        user::click(tela->Gravar);
    }
    // One text for all stored documents, as invoice:name:observation:bytes:user, joined by "|". It
    // covers all invoices, so a document filed under the wrong one would show. The coalesce
    // matters because a null observation would make the row null and string_agg would drop it
    // silently.
    QString arquivos()
    {
        return valor(QStringLiteral("select string_agg(fatura || ':' || ole_filename || ':' || coalesce(observacao, '-') || ':' || "
                                    "octet_length(ole_doc) || ':' || ds_user, '|' order by id_seq) "
                                    "from korvelta_check_list.faturacia_arquivos"))
            .toString();
    }

    QTemporaryDir pasta;
    QPointer<TFCadConferencia_FaturaCia> conferencia;
};

// Follows one document through its whole life on the same screen, with the stored rows checked
// after each step.
TEST_F(ArquivosFaturaCiaTest, AnexaSoArquivoExistenteSemPastaETrocaObservacaoEExcluiSemPerguntar)
{
    TFCadFaturaCIAArquivos* tela = abreArquivos(QStringLiteral("F-77"));
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Arquivos de Fatura de CIA"));
    EXPECT_EQ(tela->LblCia->text() + tela->LblFatura->text(), QStringLiteral("ZA1F-77"));
    EXPECT_TRUE(tela->LblCia->isEnabled() && tela->LblFatura->isEnabled()) << "the header is not greyed while browsing";

    struct Recusa {
        QString caminho, mensagem;
    };
    // Spaces alone count as no file at all, and a path that leads nowhere gets a message of its
    // own.
    for (const Recusa& r : {Recusa{QStringLiteral("   "), QStringLiteral("Informe o arquivo a ser vinculado!")},
                            Recusa{pasta.filePath(QStringLiteral("nao-existe.pdf")), QStringLiteral("Arquivo não encontrado!")}}) {
        hook.clear();
        anexa(tela, r.caminho, QStringLiteral("nada"));
        EXPECT_EQ(hook.messages(), QStringList{r.mensagem}) << r.caminho.toStdString();
        // Leaves the refused insertion, so the next round can press Incluir again.
        user::click(tela->Cancelar);
    }
    EXPECT_EQ(arquivos(), QString());

    // The folders cartas/maio must vanish from the stored name, and the content is 10 bytes long,
    // the number expected in the listing.
    anexa(tela, criaArquivo(QStringLiteral("cartas/maio/Carta CIA.pdf"), "%PDF-carta"), QStringLiteral("Carta de cobrança"));
    ASSERT_EQ(arquivos(), QStringLiteral("F-77:Carta CIA.pdf:Carta de cobrança:10:") + UsuarioLogadoCurto)
        << hook.messages().join('|').toStdString();
    ASSERT_EQ(tela->GrdArquivos->dataset()->recordCount(), 1);
    EXPECT_EQ(tela->GrdArquivos->dataset()->fieldByName(QStringLiteral("OBSERVACAO")).asString(), QStringLiteral("Carta de cobrança"));

    user::click(tela->Alterar);
    QLineEdit* obs = tela->findChild<QLineEdit*>(QStringLiteral("DbEdt_Observacao"));
    // typeText adds to what is already there, so the old observation has to be cleared first.
    obs->clear();
    user::typeText(obs, QStringLiteral("Segunda via"));
    user::click(tela->Gravar);
    // The name and the 10 bytes are unchanged: altering the observation leaves the document itself
    // alone.
    EXPECT_EQ(arquivos(), QStringLiteral("F-77:Carta CIA.pdf:Segunda via:10:") + UsuarioLogadoCurto);

    // Another invoice of the carrier keeps a list of its own.
    TFCadFaturaCIAArquivos* outra = abreArquivos(QStringLiteral("F-78"));
    EXPECT_EQ(outra->GrdArquivos->dataset()->recordCount(), 0);
    outra->close();

    // Earlier steps left messages behind; after this, whatever the hook shows comes from the
    // deletion.
    hook.clear();
    user::click(tela->Excluir);
    EXPECT_TRUE(hook.shown().empty()) << "deleting asks nothing";
    EXPECT_EQ(arquivos(), QString());
    EXPECT_EQ(tela->GrdArquivos->dataset()->recordCount(), 0);
    tela->close();
}

// The attached file is a shell script on purpose, and a file of the same name already lies in the
// folder for copies.
TEST_F(ArquivosFaturaCiaTest, DocumentoAbertoEOMesmoGuardadoNuncaExecutavelENaoSobrescreveOutro)
{
    TFCadFaturaCIAArquivos* tela = abreArquivos(QStringLiteral("F-77"));
    // The length is given because the text contains a zero byte, where a plain C string would end.
    // With it, the 24 bytes include the zero and the 0xff after it, so a conversion to text on the
    // way would be noticed.
    const QByteArray conteudo("#!/bin/sh\necho fatura\n\x00\xff", 24);
    anexa(tela, criaArquivo(QStringLiteral("fatura.sh"), conteudo), QString());
    ASSERT_EQ(tela->GrdArquivos->dataset()->recordCount(), 1) << hook.messages().join('|').toStdString();
    const QString velho = criaArquivo(QStringLiteral("ArquivosFaturaCia/fatura.sh"), "outra copia");

    AberturaDesktop desktop;
    user::doubleClickGridRow(tela->GrdArquivos, 0);
    ASSERT_EQ(desktop.abertos.size(), 1);
    const QString aberto = desktop.abertos.first();
    // The name was taken, so the copy must have been written under another path.
    EXPECT_NE(aberto, velho);
    QFile copia(aberto);
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), conteudo);
    // None of the three execute bits may be set, whatever the file's ending says.
    EXPECT_FALSE(copia.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    QFile antigo(velho);
    ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
    EXPECT_EQ(antigo.readAll(), QByteArray("outra copia"));
    tela->close();
}

// While the header is inserted the button opens nothing.
TEST_F(ArquivosFaturaCiaTest, BotaoDeArquivosNadaFazComCabecalhoEmInclusao)
{
    conferencia = new TFCadConferencia_FaturaCia;
    conferencia->show();
    user::click(conferencia->Incluir);
    EXPECT_FALSE(conferencia->BtnArquivos->isEnabled());
    // The direct call goes past the disabled button and shows that the handler itself checks the
    // state.
    EXPECT_EQ(conferencia->ArquivosClick(), nullptr);
}

}  // namespace

#include "ArquivosFaturaCiaTest.moc"

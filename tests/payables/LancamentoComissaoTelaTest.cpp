// A manual commission entry broken down into ND complements and its attached documents, through
// the editors' widgets on the screens' own connections.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "forms/UCadArquivosVinculados.h"
#include "forms/UPesqSimples.h"
#include "payables/tela/UCadMovimentoComissaoLancamentoArquivos.h"
#include "payables/tela/UCadMovimentoComissaoLancamentoComplemento.h"
#include "payables/tela/UConexaoComissao.h"
#include "platform/ui/UserActions.h"
#include "tests/payables/ComissaoFixture.h"
#include "tests/support/EscolhePesquisa.h"

namespace user = korv::ui::user;

namespace {

// Compared whole with the recorded messages, so the spelling has to match the program's text
// letter for letter.
const QString kSomaMenor = QStringLiteral("A SOMA DOS VALOES DE COMPLEMENTO É MENOR DO QUE O VALOR PAGO NO LANÇAMENTO!");

// Holds one complement editor at a time over a connection of its own. Tests drive the editor's
// widgets and then check two things: the messages recorded by the hook and the rows read back from
// the database.
class LancamentoComissaoTelaTest : public comissaotest::ComissaoTest {
protected:
    void SetUp() override
    {
        ComissaoTest::SetUp();
        RegistraFormsPesquisa();
        // The editor gets a second connection, built from the settings of main(), so the base
        // SetUp has to have run first.
        comissao = std::make_unique<korv::db::Connection>(MontaConexaoComissao(main().settings()));
        // The four entries share agent, period and type and differ in value: 100, 0, -50 and null.
        // Entry 1 is therefore the one whose value complements have to cover.
        runScript(R"sql(
            insert into comissao_agentes.movimentocomissao_lancamento_tipo values (1, 'BONUS POR ND', false, true);
            insert into comissao_agentes.movimentocomissao_lancamento
              (sig_agente, seq_lancamento, periodo_inicial, periodo_final, id_lancamento_tipo, vl_lancamento, cm_lancamento)
            values ('AGX', 1, '2026-03-01', '2026-03-07', 1, 100, 'BONUS'),
                   ('AGX', 2, '2026-03-01', '2026-03-07', 1, 0, null),
                   ('AGX', 3, '2026-03-01', '2026-03-07', 1, -50, null),
                   ('AGX', 4, '2026-03-01', '2026-03-07', 1, null, null);
        )sql");
    }
    // The editor was built on the raw pointer of the connection, so it goes first, then the
    // connection, and the base fixture last.
    void TearDown() override
    {
        editor.reset();
        comissao.reset();
        ComissaoTest::TearDown();
    }
    // Builds a new editor for the entry and destroys the previous one, so a reference from an
    // earlier call is dead after the next. The agent is passed as "agx" while complementos() looks
    // for 'AGX', so a complement found there also shows that letter case is settled on the way.
    TFCadMovimentoComissaoLancamentoComplemento& abreComplementos(int sequencia)
    {
        editor = std::make_unique<TFCadMovimentoComissaoLancamentoComplemento>(comissao.get());
        editor->AbreComplementos(QStringLiteral("agx"), sequencia);
        editor->show();
        return *editor;
    }
    // Fills the boxes and clicks Incluir without judging the outcome, which callers read from the
    // hook or from complementos(). The boxes are emptied first, so nothing left by an earlier
    // attempt reaches this one and an empty argument really leaves its box empty.
    void complemento(const QString& grupo, const QString& nd, QRadioButton* referencia, const QString& valorTexto)
    {
        for (QLineEdit* edit : {editor->EdtGrupo, editor->EdtNd, editor->EdtValor})
            edit->clear();
        user::typeText(editor->EdtGrupo, grupo);
        user::typeText(editor->EdtNd, nd);
        referencia->click();
        user::typeText(editor->EdtValor, valorTexto);
        user::click(editor->BtnIncluir);
    }
    // Reads the stored rows, not the grid, as ND, reference and value in a fixed order, such as
    // "5001C=60.00". With no rows string_agg gives null, which becomes an empty string, so
    // comparing with QString() means that nothing is stored.
    QString complementos(int sequencia)
    {
        return valor(QStringLiteral("select string_agg(numero_nd || comissao_ref || '=' || vl_complemento::numeric(10,2), ',' "
                                    "order by numero_nd, comissao_ref) from comissao_agentes.movimentocomissao_lancamento_complemento "
                                    "where sigla_agente = 'AGX' and seq_lancamento = :s"),
                     {sequencia})
            .toString();
    }

    // Declared before the editor: members are destroyed in reverse order, so the connection
    // outlives it even without the resets in TearDown.
    std::unique_ptr<korv::db::Connection> comissao;
    std::unique_ptr<TFCadMovimentoComissaoLancamentoComplemento> editor;
};

// The editor stays open while the complements sum to less than the entry's value; an entry of
// no value, a negative one or one without a value needs none. OK and the window's close are
// checked alike.
TEST_F(LancamentoComissaoTelaTest, FechaSoComComplementosQueCobremOValor)
{
    abreComplementos(1);
    complemento(QStringLiteral("1"), QStringLiteral("5001"), editor->RbColeta, QStringLiteral("60,00"));
    user::click(editor->BtnOk);
    EXPECT_TRUE(editor->isVisible()) << "60 of 100";
    editor->close();
    EXPECT_TRUE(editor->isVisible()) << "the window's close is refused too";
    // Exactly two messages, one for OK and one for the close, so neither way out reports the same
    // refusal twice.
    EXPECT_EQ(hook.messages(), QStringList({kSomaMenor, kSomaMenor}));
    // 60 + 40 equals the 100 of the entry, which puts the sum right on the limit: reaching the
    // value is enough, it need not be exceeded.
    complemento(QStringLiteral("1"), QStringLiteral("5002"), editor->RbEntrega, QStringLiteral("40"));
    EXPECT_EQ(complementos(1), QStringLiteral("5001C=60.00,5002E=40.00"));
    user::click(editor->BtnOk);
    EXPECT_FALSE(editor->isVisible()) << "60 + 40 of 100";

    // The two refusals above are still recorded and would make the final check for no messages
    // fail.
    hook.clear();
    for (const int sequencia : {2, 3, 4}) {
        abreComplementos(sequencia);
        user::click(editor->BtnOk);
        EXPECT_FALSE(editor->isVisible()) << "entry " << sequencia;
    }
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
}

// Boxes that are not numbers, an unknown ND, an ND and reference given twice and a paid entry
// are refused with a message and store nothing; "Ambos" is shown as such; Excluir removes the
// current complement.
TEST_F(LancamentoComissaoTelaTest, ComplementosRecusadosMostradosERemovidos)
{
    abreComplementos(1);
    // Each case spoils one box and keeps the others valid, so the message can be traced to that
    // box. "50O1" has a letter O among its digits; 5999 is a proper number and fails only because
    // no such ND is registered.
    const struct {
        QString grupo, nd, valor, mensagem;
    } recusas[] = {
        {QString(), QStringLiteral("5001"), QStringLiteral("10"), QStringLiteral("Informe o grupo da ND")},
        {QStringLiteral("1"), QStringLiteral("50O1"), QStringLiteral("10"), QStringLiteral("Informe o número da ND")},
        {QStringLiteral("1"), QStringLiteral("5001"), QStringLiteral("dez"), QStringLiteral("Informe o valor do complemento")},
        {QStringLiteral("1"), QStringLiteral("5001"), QString(), QStringLiteral("Informe o valor do complemento")},
        {QStringLiteral("1"), QStringLiteral("5999"), QStringLiteral("10"), QStringLiteral("ND 1/5999 não cadastrada")},
    };
    for (const auto& recusa : recusas) {
        // Two cases in a row expect the same text, so a message kept from the first could pass for
        // the second.
        hook.clear();
        complemento(recusa.grupo, recusa.nd, editor->RbColeta, recusa.valor);
        EXPECT_TRUE(hook.messages().join('|').contains(recusa.mensagem)) << hook.messages().join('|').toStdString();
    }
    EXPECT_EQ(complementos(1), QString());

    // The dot groups thousands and the comma marks decimals, so this is stored as 1000.50. It is
    // far above the entry's 100 and still accepted: a sum that is too large does not stop the
    // inclusion.
    complemento(QStringLiteral("1"), QStringLiteral("5001"), editor->RbAmbos, QStringLiteral("1.000,50"));
    complemento(QStringLiteral("1"), QStringLiteral("5002"), editor->RbColeta, QStringLiteral("5"));
    hook.clear();
    // Same ND and same reference with another value: the refusal must also leave the stored
    // 1000.50 untouched rather than replace it with 3.
    complemento(QStringLiteral("1"), QStringLiteral("5001"), editor->RbAmbos, QStringLiteral("3"));
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("já tem complemento"))) << hook.messages().join('|').toStdString();
    EXPECT_EQ(complementos(1), QStringLiteral("5001A=1000.50,5002C=5.00"));
    korv::db::Dataset& grade = *editor->Qry_Complementos;
    // Excluir works on the current row, so this move decides what is removed below: 5001 with
    // "Ambos" goes and 5002 stays.
    grade.first();
    EXPECT_EQ(grade.fieldByName(QStringLiteral("REFERENCIA")).asString(), QStringLiteral("Ambos"));

    user::click(editor->BtnExcluir);
    EXPECT_EQ(complementos(1), QStringLiteral("5002C=5.00"));
    EXPECT_EQ(grade.recordCount(), 1);

    // The entry is marked as paid directly in the database while the editor is already open, so
    // the refusals below cannot rest on what was read when it opened.
    runScript("update comissao_agentes.movimentocomissao_lancamento set num_historico = 7 where seq_lancamento = 1");
    hook.clear();
    user::click(editor->BtnExcluir);
    complemento(QStringLiteral("1"), QStringLiteral("5003"), editor->RbColeta, QStringLiteral("95"));
    // One message for Excluir and one for the inclusion of 5003; both have to name document 7.
    EXPECT_EQ(hook.messages().filter(QStringLiteral("já pago no documento 7")).size(), 2) << hook.messages().join('|').toStdString();
    EXPECT_EQ(complementos(1), QStringLiteral("5002C=5.00"));
}

// Catches what the program hands to the desktop to open.
class AberturaDesktop : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by the slot's name, which is why this class needs Q_OBJECT and the moc
    // include at the end. While the object lives, file URLs come here instead of starting a
    // desktop application.
    AberturaDesktop() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abre"); }
    // Without this Qt would keep a handler pointing at a destroyed object.
    ~AberturaDesktop() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList abertos;
public slots:
    // Kept as a local path so that it compares directly with the one AbreArquivo returns.
    void abre(const QUrl& url) { abertos << url.toLocalFile(); }
};

// A document attached to an entry under its agent and sequence, its type changed by Alterar,
// opened over an older copy of the same name, never as a program; another entry's list is its own.
TEST_F(LancamentoComissaoTelaTest, ArquivosDoLancamentoAnexadosAlteradosEAbertos)
{
    QTemporaryDir pasta;
    qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
    const QString anexo = pasta.filePath(QStringLiteral("recibo.sh"));
    {
        // The inner block destroys the QFile, which closes it and writes its buffer out before the
        // program reads the file.
        QFile arquivo(anexo);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write("#!/bin/sh\necho recibo\n");
    }
    // First round without rights. The screen is thrown away and a new one built after the rights
    // are granted and the session has reloaded them.
    auto* tela = new TFCadMovimentoComissaoLancamentoArquivos;
    tela->show();
    tela->AbreArquivos(QStringLiteral("agx"), 1);
    EXPECT_FALSE(tela->Incluir->isEnabled()) << "no right yet";
    tela->close();
    delete tela;
    for (const char* botao : {"Incluir", "Alterar", "Excluir"})
        adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'PAGOP', 'Comissão', "
                                    "'Movimento de Comissão', :b, 'S')"),
                     {UsuarioLogadoCurto, QLatin1String(botao)});
    RecarregaDireitosSessao(&main());
    tela = new TFCadMovimentoComissaoLancamentoArquivos;
    tela->show();
    tela->AbreArquivos(QStringLiteral("agx"), 1);
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Arquivos de Lançamentos de Comissão"));
    EXPECT_EQ(tela->LblAgente->text(), QStringLiteral("AGX"));
    EXPECT_EQ(tela->LblSeq->text(), QStringLiteral("1"));
    ASSERT_TRUE(tela->Incluir->isEnabled()) << "the rights of the commission movement";

    user::click(tela->Incluir);
    // The answer has to be waiting before the click, since the file dialog is asked for during it.
    hook.answerNextFileName(anexo);
    user::click(tela->SB_Arquivo);
    user::click(tela->Gravar);
    ASSERT_EQ(tela->GrdArquivos->dataset()->recordCount(), 1) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(tela->Alterar->isVisible());
    user::click(tela->Alterar);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqDiversosColeta"), QStringLiteral("DANFE"));
    user::click(tela->SB_TipoDoc);
    user::click(tela->Gravar);
    // The inner join drops a file without a known document type, so DANFE here proves the type set
    // by Alterar. The 22 bytes are the script written above: 10 for its first line and 12 for the
    // second, line ends included.
    EXPECT_EQ(valor(QStringLiteral("select a.sig_agente || a.seq_lancamento || ':' || a.id_seq || ':' || a.ole_filename || ':' "
                                   "|| d.sigla_docto || ':' || octet_length(a.ole_doc) "
                                   "from korvelta_check_list.movimentocomissao_lancamento_arquivos a "
                                   "join dbo.docto_diversos d on d.id_docto = a.id_tp_doc"))
                  .toString(),
              QStringLiteral("AGX1:1:recibo.sh:DANFE:22"));

    const QString velho = pasta.filePath(QStringLiteral("ArquivosLancamentoComissao/recibo.sh"));
    QDir().mkpath(QFileInfo(velho).path());
    {
        QFile arquivo(velho);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        // Longer than the 22 bytes of the stored document, so writing over it without truncating
        // would leave a tail that the comparison of contents below would show.
        arquivo.write("uma copia antiga e mais longa do que o arquivo guardado");
    }
    // Has to exist before AbreArquivo is called, or the URL would go to the real desktop.
    AberturaDesktop desktop;
    tela->GrdArquivos->dataset()->first();
    const QString aberto = tela->AbreArquivo();
    ASSERT_EQ(desktop.abertos, QStringList{aberto});
    QFile copia(aberto);
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), QByteArray("#!/bin/sh\necho recibo\n"));
    // No execute bit for owner, group or others, although the name ends in .sh and the content
    // starts as a shell script.
    EXPECT_FALSE(copia.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));

    tela->AbreArquivos(QStringLiteral("AGX"), 2);
    EXPECT_EQ(tela->GrdArquivos->dataset()->recordCount(), 0);
    tela->close();
    delete tela;
}

}  // namespace

#include "LancamentoComissaoTelaTest.moc"

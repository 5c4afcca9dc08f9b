// The clerk's path: on the dispatch-note screen, the labels of a saved ND reach the label
// printer's queue, and "Exibir Configuração" changes the user's port in the real dialog before
// the ND prints there.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "documents/telas/UConfigImpressao.h"
#include "documents/telas/URegistroFormsDocumentos.h"
#include "platform/ui/UserActions.h"
#include "tests/documents/ImpressaoNDTeste.h"

namespace {

namespace user = korv::ui::user;

// Fixture that puts a script in the place of the print command and opens the screen on ND 4567 of
// group 1, so a test can compare the bytes and arguments that left for the printer. SetUp changes
// two things that outlive the fixture object, the PATH of the process and a menu right of
// OPERADOR, and TearDown puts both back.
class ImpressaoTelaNDTest : public doctest::ImpressaoNDTest {
protected:
    void SetUp() override
    {
        ImpressaoNDTest::SetUp();
        RegistraFormsDespacho();
        RegistraFormsDocumentos();
        adminExecute(QStringLiteral("insert into dbo.acessonivel3menu values (1, 'OPERADOR', 'OPERACIONAL', 'Faturamento', "
                                    "'Lançamento Fatura', 'S') on conflict do nothing"));
        // A recording print command: the job it receives and its arguments.
        QDir(m_config.path()).mkpath(QStringLiteral("bin"));
        // The script appends its arguments to lp.job.args and its standard input to lp.job, both
        // in the configuration folder. Because it appends, two prints in one test would follow
        // each other in the same file.
        QFile script(m_config.filePath(QStringLiteral("bin/lp")));
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1.args'\ncat >> '%1'\n").arg(recebido()).toUtf8());
        script.close();
        // Without the execute bit the search through PATH would pass over this file and go on to
        // the system's own command.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        caminho = qgetenv("PATH");
        // The script's folder goes first so that lp is found there. The rest of PATH stays because
        // the script itself needs cat.
        qputenv("PATH", m_config.filePath(QStringLiteral("bin")).toUtf8() + ':' + caminho);
        tela = new TFCadNotaDespacho;
        todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento ND"));
        // These two globals carry the group and the number to CarregaND, as a search screen would
        // leave them, so they have to be set before the call.
        RetornoPesquisa1 = QStringLiteral("1");
        RetornoPesquisa2 = QStringLiteral("4567");
        tela->CarregaND();
    }
    void TearDown() override
    {
        if (tela)
            tela->close();
        // Events left by the close run here, while the base fixture is still up.
        user::processEvents();
        qputenv("PATH", caminho);
        adminExecute(QStringLiteral("delete from dbo.acessonivel3menu where usuario = 'OPERADOR'"));
        ImpressaoNDTest::TearDown();
    }
    QString recebido() const { return m_config.filePath(QStringLiteral("lp.job")); }
    // A file that does not exist reads as empty, so nothing printed and no file at all look the
    // same to a test.
    QByteArray ler(const QString& arquivo) const
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QPointer<TFCadNotaDespacho> tela;
    QByteArray caminho;
};

TEST_F(ImpressaoTelaNDTest, EtiquetasChegamAFilaDaImpressora)
{
    GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND"), QStringLiteral("zebra_expedicao"));
    GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA"), QStringLiteral("ZEBRA"));
    user::click(user::control<QCheckBox>(tela, QStringLiteral("ckEtiqueta")));
    user::click(tela, QStringLiteral("Imprimir"));
    const QByteArray etiquetas = ler(recebido());
    EXPECT_EQ(etiquetas.count("^XA\r\n"), 3);  // one label per volume
    EXPECT_TRUE(etiquetas.contains("^BY2^BCN,57,N,N^FD0001000456700100300125^FS\r\n"));
    EXPECT_TRUE(etiquetas.contains("^A0N,59,56^FD4501^FS\r\n"));  // the first NF
    // The echo in the script joins the arguments with blanks and ends the line, hence the trim.
    EXPECT_EQ(ler(recebido() + QStringLiteral(".args")).trimmed(), QByteArray("-o raw -d zebra_expedicao"));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    // The print's temporary edit left the record as it was.
    EXPECT_EQ(tela->Documento().Qry_NotaDespacho->state(), korv::db::DatasetState::Browse);
}

TEST_F(ImpressaoTelaNDTest, ExibirConfiguracaoTrocaAPortaEImprimeNela)
{
    const QString nova = m_config.filePath(QStringLiteral("matricial.prn"));
    const QString anterior = PortaImpressao;
    // The dialogs open inside the click on Imprimir, so their answers are registered before it.
    // The handler plays the clerk: it replaces the three fields and presses the dialog's own
    // button, so the saving code of the dialog runs too.
    hook.answerDialog(QStringLiteral("TFConfigImpressao"), [&nova](QWidget& janela) {
        auto& dialogo = static_cast<TFConfigImpressao&>(janela);
        user::clearText(dialogo.edtPortaImpressao);
        user::typeText(dialogo.edtPortaImpressao, nova);
        user::clearText(dialogo.edtPortaEtiquetas);
        user::typeText(dialogo.edtPortaEtiquetas, QStringLiteral("zebra_doca"));
        user::clearText(dialogo.edtImpressoraEtiquetas);
        user::typeText(dialogo.edtImpressoraEtiquetas, QStringLiteral("ZEBRA"));
        user::click(dialogo.Button1);
        return int(QDialog::Accepted);
    });
    hook.answerMessageContaining(QStringLiteral("serviço cadastrado"), QMessageBox::Ok);
    // The expected text holds the new path, so this answer fits only if the print under way
    // already uses the port just typed.
    hook.answerMessageContaining(QStringLiteral("ND 1 - 4567: Gravado no arquivo ") + nova, QMessageBox::Ok);
    user::click(user::control<QCheckBox>(tela, QStringLiteral("ckConfigImpressao")));
    user::click(tela, QStringLiteral("Imprimir"));
    EXPECT_EQ(PortaImpressao, nova);
    EXPECT_EQ(LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND")), QStringLiteral("zebra_doca"));
    EXPECT_EQ(LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA")), QStringLiteral("ZEBRA"));
    // The two ports are kept in different places: the label queue in the ini file, the text port
    // in the user's database row.
    EXPECT_EQ(valor(QStringLiteral("select porta_impress from dbo.modulousua where usuario = 'OPERADOR'")).toString(), nova);
    const QByteArray texto = ler(nova);
    EXPECT_TRUE(texto.startsWith("\r\n\r\n\r\n\x1Bx0")) << texto.left(40).toStdString();
    EXPECT_TRUE(texto.contains("<ESC>") == false && texto.contains("4501,4502,"));
    // A dialog that found no prepared answer is reported with its class and text, which tells more
    // than the missing output would.
    for (const auto& dialogo : hook.unanswered())
        ADD_FAILURE() << "sem resposta: " << dialogo.className.toStdString() << " " << dialogo.text.toStdString();
    // The port is a global of the process; later tests must find the old value.
    PortaImpressao = anterior;
}

// The clerk prints, from the dispatch-note screen, a note with a service that is already closed:
// invoiced (printed as the note) or converted into its CTRC (reprinted through the road document
// screen as printer text). Neither print re-prices it nor clears its fiscal columns.
TEST_F(ImpressaoTelaNDTest, ImpressaoDeNotaFechadaNaoRecalcula)
{
    struct Caso {
        const char* nome;
        const char* fecha;
    };
    // The second member is put into the SET list of the update below, so it has to be a valid list
    // of assignments.
    const Caso casos[] = {
        {"faturada", "ext_cod_fatura = 777"},
        {"convertida em CTRC", "ext_cod_ctrc = 555, tipo_tabela = 'R'"},
    };
    const QString anterior = PortaImpressao;
    PortaImpressao = m_config.filePath(QStringLiteral("fechada.prn"));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The first two statements undo the preceding case; without them the converted note would
        // still be looked at with old links. The freight of 1 and the fiscal values are fixed
        // marks: a new pricing or a clearing would change them.
        runScript(QStringLiteral("delete from dbo.ctrc_seq where numero_nd = 4567;"
                                 "update dbo.nota_despacho set ext_cod_fatura = null, ext_cod_ctrc = null where numero_nd = 4567;"
                                 "update dbo.nota_despacho set ext_id_servico = (select id_servico from dbo.servico "
                                 "where cd_servico = 'DC-01'), valor_tot_frete_nd = 1, ext_cod_fiscal = '6353', "
                                 "ext_aliq_icms = 12, ext_base_calculo = 186.31, ext_valor_icms = 22.36, %1 "
                                 "where numero_nd = 4567;")
                      .arg(QLatin1String(caso.fecha)));
        if (QLatin1String(caso.nome) == QLatin1String("convertida em CTRC"))
            runScript("insert into dbo.ctrc_seq (cod_grupoempresa, numero_nd, cod_grupoempresa_doc, cod_ctrc, serie_doc_fiscal, "
                      "data_hora, status) values (1, 4567, 1, 555, '1', localtimestamp, 'A')");
        // Without this the second case could pass on the text printed by the first.
        QFile::remove(PortaImpressao);
        RetornoPesquisa1 = QStringLiteral("1");
        RetornoPesquisa2 = QStringLiteral("4567");
        // The SQL above went past the screen, which still holds the record as loaded before, so
        // the note is loaded again.
        tela->CarregaND();
        hook.clear();
        hook.answerMessageContaining(QStringLiteral("serviço cadastrado"), QMessageBox::Ok);
        hook.answerMessageContaining(QStringLiteral("Reimprimir"), QMessageBox::Yes);
        user::click(tela, QStringLiteral("Imprimir"));
        EXPECT_FALSE(ler(PortaImpressao).isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
        // concat_ws leaves nulls out, so a cleared column shortens the text: without the fiscal
        // code it would read 1.0000/12.0000/186.3100/22.3600.
        EXPECT_EQ(valor(QStringLiteral("select concat_ws('/', valor_tot_frete_nd, ext_cod_fiscal, ext_aliq_icms, "
                                       "ext_base_calculo, ext_valor_icms) from dbo.nota_despacho where numero_nd = 4567"))
                      .toString(),
                  QStringLiteral("1.0000/6353/12.0000/186.3100/22.3600"));
    }
    runScript("delete from dbo.ctrc_seq where numero_nd = 4567;"
              "update dbo.nota_despacho set ext_cod_fatura = null, ext_cod_ctrc = null where numero_nd = 4567");
    PortaImpressao = anterior;
}

}  // namespace

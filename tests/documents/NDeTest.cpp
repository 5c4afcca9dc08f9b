// The electronic ND through the stand-in web application: the XML checked, the DANDE printed by
// the print service, then the labels.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "documents/telas/UDocumentosFiscaisND.h"
#include "documents/telas/URegistroFormsDocumentos.h"
#include "documents/telas/UImpressaoND.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/documents/ImpressaoNDTeste.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

// Fixture that catches what a print leaves behind as files in the test's own folder: a small
// script called lp takes the place of the system command and logs its calls, the label port is a
// file, and imprime runs the whole print of note 4567. The tests then look at those files and at
// the messages collected by hook.
class NDeTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        runScript(doctest::SementeImpressaoND());
        QDir(pasta.path()).mkpath(QStringLiteral("bin"));
        QFile script(pasta.filePath(QStringLiteral("bin/lp")));
        script.open(QIODevice::WriteOnly);
        // One line is logged per call: "$*" joins the arguments and >> appends, so a second print
        // does not wipe the first. QString::arg replaces numbered markers such as %1, so the %s is
        // left for the shell's printf.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n").arg(pasta.filePath(QStringLiteral("lp.txt"))).toUtf8());
        // Closed before use: the text must be on disk, and Linux refuses to run a file that is
        // still open for writing.
        script.close();
        // Without the execute bit the PATH search passes over this file and goes on to the
        // system's own lp.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        // The environment belongs to the whole process, so the old value is kept for TearDown to
        // put back; otherwise later tests would look for programs in this test's folder.
        caminho = qgetenv("PATH");
        // The folder goes in front so that its lp is found first, while the old entries stay for
        // other programs.
        qputenv("PATH", pasta.filePath(QStringLiteral("bin")).toUtf8() + ':' + caminho);
        GravaIni(QStringLiteral("DACTE"), QStringLiteral("TAMANHO"), QStringLiteral("A5"));
        // The port is an ordinary file path, which is why the expected message speaks of a file
        // written and why the labels can be counted afterwards.
        GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND"), pasta.filePath(QStringLiteral("etiquetas.prn")));
        GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA"), QStringLiteral("ZEBRA"));
    }
    void TearDown() override
    {
        qputenv("PATH", caminho);
        runScript(QLatin1String(doctest::kLimpaImpressaoND));
        ServicoWebTest::TearDown();
    }
    // Prints note 4567 as the tests need it, reading the note, its invoices and its volumes from
    // the database at the time of the call, so a test changes the data first and calls this after.
    // The note is picked by group and number, the other two sets by number alone, so the tests
    // count on 4567 having rows in a single group.
    void imprime()
    {
        korv::db::Connection* conexao = FDMDataBase->ADODatabase;
        korv::db::Dataset cab(conexao, QStringLiteral("select * from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = 4567"));
        korv::db::Dataset nfs(conexao, QStringLiteral("select * from dbo.nota_despacho_notafiscal where numero_nd = 4567"));
        korv::db::Dataset cubagem(conexao, QStringLiteral("select * from dbo.nota_despacho_cubagem where numero_nd = 4567"));
        for (korv::db::Dataset* d : {&cab, &nfs, &cubagem})
            d->open();
        // The nd.prn path is handed over so that printer text, if some were written, would show up
        // where the first test looks for it.
        CriaImpressaoND(nullptr, cab, cubagem, nfs, QString(), pasta.filePath(QStringLiteral("nd.prn")), false, true, true, false);
    }
    QByteArray caminho;
};

TEST_F(NDeTest, XmlConferidoDandeImpressoEEtiquetas)
{
    imprime();
    // The whole list is compared, so an extra message, such as an error on the way, fails the test
    // too.
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Etiqueta(s) da ND 1 - 4567: Gravado no arquivo %1.")
                                               .arg(pasta.filePath(QStringLiteral("etiquetas.prn")))});
    // The files are named by group and number, here 1 and 4567.
    QFile xml(pasta.filePath(QStringLiteral("NDe/1-4567.xml")));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xml.readAll().startsWith("<?xml"));
    QFile impressoes(pasta.filePath(QStringLiteral("lp.txt")));
    ASSERT_TRUE(impressoes.open(QIODevice::ReadOnly));
    EXPECT_TRUE(impressoes.readAll().contains(".pdf"));  // the DANDE, as its stamped copy
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("NDe/1-4567.pdf"))));
    QFile etiquetas(pasta.filePath(QStringLiteral("etiquetas.prn")));
    ASSERT_TRUE(etiquetas.open(QIODevice::ReadOnly));
    // In ZPL ^XA opens a label, so three matches mean three labels.
    EXPECT_EQ(etiquetas.readAll().count("^XA\r\n"), 3);
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("nd.prn"))));  // no printer text
}

// A refused XML answer is shown without the fiscal namespace, and nothing more is printed.
TEST_F(NDeTest, XmlRecusadoMostraOErroSemONamespace)
{
    // Done after SetUp has seeded the note and before imprime reads it; the missing CNPJ is what
    // the schema check refuses.
    runScript("update dbo.nota_despacho set rem_cod_cnpj_cpf = null where numero_nd = 4567");
    imprime();
    EXPECT_EQ(hook.messages(),
              QStringList{QStringLiteral("Verifique o seguinte erro: Falha no schema: CNPJ do remetente não informado.")});
    // The script creates lp.txt on its first call, so a missing file proves that lp was not run at
    // all.
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("lp.txt")))) << "no DANDE";
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("etiquetas.prn")))) << "no labels";
}

// "Copiar Chave de Acesso" on a CTR/CTA log row without a stored key asks the web application by
// the document's kind: "A" for a CTA, "R" for any other; a stored key is copied as it is.
TEST_F(NDeTest, ChaveDoLogDeCtrCtaPeloTipoDoDocumento)
{
    RegistraFormsDespacho();
    RegistraFormsDocumentos();
    entraNoBanco(main(), 1, QStringLiteral("ANA"));
    CriaTabelasSessao(&main());  // the screen reads the session's button rights
    RecarregaDireitosSessao(&main());
    // The old log rows go first, so the grid holds exactly the three inserted here: 123 is a CTA
    // without a key, 456 has neither kind nor key, and 789 has its key stored. The CTA kind is
    // added when the table lacks it, since row 123 looks up its id.
    runScript("delete from dbo.nota_despacho_doctofiscal_log where numero_nd = 4567;"
              "insert into dbo.docto_diversos (sigla_docto, desc_docto) select 'CTA', 'CONHECIMENTO AEREO' "
              "  where not exists (select 1 from dbo.docto_diversos where sigla_docto = 'CTA');"
              "insert into dbo.nota_despacho_doctofiscal_log (numero_nd, cod_grupoempresa, cod_grupoempresa_doc, usuario, id_docto, "
              "  num_doc, acao, cd_chaveacesso, data_acao) values "
              "  (4567, 1, 1, 'WEB', (select min(id_docto) from dbo.docto_diversos where sigla_docto = 'CTA'), '123', 'I', null, "
              "   '2026-12-01 10:00'),"
              "  (4567, 1, 1, 'WEB', null, '456', 'I', null, '2026-12-01 11:00'),"
              "  (4567, 1, 1, 'WEB', null, '789', 'I', '35261299999999999999570010000007891000045670', '2026-12-01 12:00');");
    // A QPointer turns null if the screen is destroyed on closing, so the delete at the end is
    // harmless in either case.
    QPointer<TFCadNotaDespacho> tela = new TFCadNotaDespacho;
    // The lookup's result variables are filled by hand with group and number before CarregaND, in
    // place of a pick by the user.
    RetornoPesquisa1 = QStringLiteral("1");
    RetornoPesquisa2 = QStringLiteral("4567");
    tela->CarregaND();
    tela->PageControlND->setCurrentWidget(tela->TabAlteracoes);
    // Lets the events queued by the tab change run before the grid is read.
    korv::ui::user::processEvents();
    auto* log = korv::ui::user::control<korv::ui::DBGrid>(tela.data(), QStringLiteral("DBGrid3"));
    auto* documentos = tela->findChild<TDocumentosFiscaisND*>(QStringLiteral("TDocumentosFiscaisND"));
    ASSERT_NE(documentos, nullptr);
    ASSERT_EQ(log->dataset()->recordCount(), 3);
    QStringList chaves;
    for (int linha = 0; linha < 3; ++linha) {
        korv::ui::user::pickGridRow(log, linha);
        // Emptied for each row, so that a click that copies nothing gives "456=" and not the key
        // left by the row before.
        QGuiApplication::clipboard()->clear();
        documentos->Copiarchavedeacesso1Click();
        chaves << log->dataset()->fieldByName(QStringLiteral("nr_doc")).asString() + QLatin1Char('=') +
                      QGuiApplication::clipboard()->text();
    }
    // Sorting the number=key pairs makes the comparison independent of the order in which the grid
    // lists the log.
    chaves.sort();
    // The two keys that were asked for differ after the 57: 002 for the CTA, 001 for the row
    // without a kind, which shows that the kind reached the web application. The key of 789 equals
    // the stored one.
    EXPECT_EQ(chaves, (QStringList{QStringLiteral("123=35261200000000000000570020000001231000045670"),
                                   QStringLiteral("456=35261200000000000000570010000004561000045670"),
                                   QStringLiteral("789=35261299999999999999570010000007891000045670")}))
        << hook.messages().join('|').toStdString();
    tela->close();
    korv::ui::user::processEvents();
    delete tela;
}

}  // namespace

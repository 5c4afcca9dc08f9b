// The CT-e of the transport documents through the stand-in web application and a recording print
// command: the hidden road issue queuing and then printing the DACTE, the copies, the batch list,
// the download key and the DACTE size.
#include <gtest/gtest.h>

#include "platform/ui/DialogHost.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "documents/telas/URegistroFormsDocumentos.h"
#include "documents/telas/URetiradaCTe.h"
#include "platform/db/Dataset.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

// Drives the issue and printing of the road CT-e for notes 990 and 991 and checks the job table,
// the saved files and the print calls. A small script named lp, placed first in PATH, writes its
// arguments to a text file, so one line there is one print. Issuing a note without a CT-e only
// adds a job; esperaFilaCte has the job processed, and issuing again then prints. TearDown
// restores PATH and empties the tables, which matters because some tests count every job.
class CTeTransporteTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        RegistraFormsDocumentos();
        QDir(pasta.path()).mkpath(QStringLiteral("bin"));
        QFile script(pasta.filePath(QStringLiteral("bin/lp")));
        script.open(QIODevice::WriteOnly);
        // Joining all arguments into one line makes the number of lines equal the number of print
        // calls, and appending keeps the earlier ones.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n").arg(impressoes()).toUtf8());
        script.close();
        // Without the execute permission the search through PATH would pass over this script.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        caminhoAnterior = qgetenv("PATH");
        // The script's folder goes first so that it wins over a system lp; the old value stays
        // behind it so that other commands are still found.
        qputenv("PATH", pasta.filePath(QStringLiteral("bin")).toUtf8() + ":" + caminhoAnterior);
        runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status) values (1, 990, 'E'), (1, 991, 'E') "
                  "on conflict do nothing;");
    }
    void TearDown() override
    {
        qputenv("PATH", caminhoAnterior);
        // A test may have pointed this at a local list that no longer exists by now.
        ListaPDFImpressao = nullptr;
        // The CT-e and jobs go before the notes they refer to.
        runScript("delete from dbo.cte where numero_nd in (990, 991); delete from dbo.cte_job;"
                  "delete from dbo.nota_despacho where numero_nd in (990, 991);");
        ServicoWebTest::TearDown();
    }
    QString impressoes() const { return pasta.filePath(QStringLiteral("impressoes.txt")); }
    // A missing file means nothing has been printed yet. Empty parts are skipped because every
    // line ends in a newline, which would otherwise count as one print too many.
    QStringList linhasImpressas() const
    {
        QFile f(impressoes());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Processes the queue at least once and repeats until no job is open. After ten seconds it
    // returns without an error, so a stuck job shows up in the assertions of the calling test.
    void esperaFilaCte()
    {
        QDeadlineTimer limite(10000);
        for (;;) {
            runScript("select dbo.stored_processa_cte_job();");
            if (main().queryValue(QStringLiteral("select count(*) from dbo.cte_job where dt_processado is null")).toInt() == 0 ||
                limite.hasExpired())
                return;
            QThread::msleep(20);
        }
    }
    void emite(int nd)
    {
        korv::db::Dataset q(&main(), QStringLiteral("select 1 as cod_grupoempresa, cast(:nd as integer) as numero_nd, "
                                                    "null::integer as ext_cod_ctrc"));
        q.setParamValues({nd});
        q.open();
        EmiteCTRCDaND(q);
    }
    // Two authorised road CT-e of the ND: the first with a blank external key.
    void duasCTe(int nd)
    {
        // The first external key is made of blanks, not null, so a plain null test would not
        // notice that it is missing.
        runScript(QStringLiteral("insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, cd_chext, xml_cte, status, dt_emissao) values "
                                 "('35261211222333000181570010000009901000000011', 1, %1, '01', '  ', '<a/>', 100, '2026-12-01 10:00'),"
                                 "('35261211222333000181570010000009902000000012', 1, %1, '01', 'EXT2', '<b/>', 100, '2026-12-01 11:00');")
                      .arg(nd));
    }

    QByteArray caminhoAnterior;
};

TEST_F(CTeTransporteTest, TheSharedRoutineQueuesTheCTeThenPrintsItsDacte)
{
    emite(990);
    EXPECT_EQ(main().queryValue(QStringLiteral("select count(*) from dbo.cte_job where numero_nd = 990 and tp_modal = '01'")).toInt(), 1);
    EXPECT_TRUE(linhasImpressas().isEmpty());
    esperaFilaCte();
    // The same call as before, but now the CT-e exists, so it prints instead of queuing.
    emite(990);
    EXPECT_EQ(linhasImpressas().size(), 1) << hook.messages().join('|').toStdString();
    EXPECT_EQ(QDir(pasta.filePath(QStringLiteral("CTe"))).entryList({QStringLiteral("*_cte.xml")}).size(), 1);
}

TEST_F(CTeTransporteTest, CopiesBatchListAndDownloadKeys)
{
    duasCTe(991);
    PedidoCTe p{.grupo = 1, .nd = 991, .copias = 0};
    ImprimeCTeND(nullptr, p);
    EXPECT_TRUE(linhasImpressas().isEmpty()) << "copies 0: saved, not printed";
    const QDir cte(pasta.filePath(QStringLiteral("CTe")));
    EXPECT_EQ(cte.entryList({QStringLiteral("*_cte.xml")}).size(), 2);
    EXPECT_EQ(cte.entryList({QStringLiteral("3526*.pdf")}).size(), 2) << "the blank external key downloads by the access key";

    p.copias = 1;
    ImprimeCTeND(nullptr, p);
    // Two CT-e with one copy each give two lines; the call with zero copies added none.
    EXPECT_EQ(linhasImpressas().size(), 2);

    QStringList lista;
    // While a list is set, the PDFs are collected there instead of being printed: two CT-e times
    // two copies give four entries, and the print file stays at two lines.
    ListaPDFImpressao = &lista;
    p.copias = 2;
    ImprimeCTeND(nullptr, p);
    EXPECT_EQ(lista.size(), 4) << "each copy of each DACTE collected";
    // These digits occur only in the access key of the first CT-e, so the list starts with that
    // one.
    EXPECT_TRUE(lista[0].contains(QStringLiteral("0000009901")));
    EXPECT_EQ(linhasImpressas().size(), 2);
}

TEST_F(CTeTransporteTest, AnNDWithoutValidCTeIsQueuedOnlyInTheElectronicMode)
{
    PedidoCTe p{.grupo = 1, .nd = 991};
    ImprimeCTeND(nullptr, p);
    EXPECT_EQ(main().queryValue(QStringLiteral("select count(*) from dbo.cte_job")).toInt(), 0);
    p.eletronico = true;
    // Created after the first call, so it holds only the messages of the electronic one.
    korv::ui::ScopedDialogHook avisos;
    ImprimeCTeND(nullptr, p);
    EXPECT_EQ(main().queryValue(QStringLiteral("select count(*) from dbo.cte_job where numero_nd = 991")).toInt(), 1);
    // The clerk learns that nothing is printed yet and where to follow the CT-e.
    ASSERT_EQ(avisos.messages().size(), 1);
    EXPECT_TRUE(avisos.messages().first().startsWith(QStringLiteral("A emissão do CT-e da ND 1-991 foi solicitada.")));
}

TEST_F(CTeTransporteTest, DacteSizeFollowsTheTrimmedSetting)
{
    // Blanks around the value are ignored but case counts: "A5 " gives the suffix, while a5 gives
    // none, just like A4.
    for (const auto& [valor, sufixo] : {std::pair{"A5 ", "&tam=A5"}, std::pair{"a5", ""}, std::pair{"A4", ""}}) {
        GravaIni(QStringLiteral("DACTE"), QStringLiteral("TAMANHO"), QString::fromLatin1(valor));
        EXPECT_EQ(SufixoTamanhoDACTE(), QString::fromLatin1(sufixo)) << valor;
    }
}

}  // namespace

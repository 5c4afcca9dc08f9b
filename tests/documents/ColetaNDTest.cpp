// The notes of a pick-up as the clerk finds them on the pick-up's notes lookup: the header and
// the list with its totals, the only-view group, the batches from the current row, and which
// notes a CT-e batch takes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "FuncaoGlobal/UIniFiles.h"
#include "documents/UColetaND.h"
#include "documents/telas/UPesqComplexa_Coleta_ND.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace {

namespace user = korv::ui::user;

// The rows are in the database before the screen is built, and the tests then work through its two
// queries: QrySelecao lists the pick-ups and QrySelecao2 the notes of the one found. The expected
// totals are sums over the rows inserted in SetUp, so a change there has to be carried into the
// tests.
class ColetaNDTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Pick-up 1-8801 has three notes; the first two carry NFs, the second was counted whole at
        // the check-in. Pick-up 88-8801 belongs to the only-view group.
        runScript(
            "insert into dbo.grupoempresa (codigo, nome, sigla) values (88, 'CONSULTA', 'CNS') on conflict do nothing;"
            "insert into dbo.coleta (cod_grupoempresa, numero_coleta, cod_cnpj_cpf_remetente, data_hora_para_coleta) "
            "values (1, 8801, '11222333000181', '2026-03-02 10:00'), (1, 8802, null, null), (88, 8801, null, null) "
            "on conflict do nothing;"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, cod_grupoempresa_coleta, cod_coleta, "
            " quant_tot_volume, quant_tot_pesotaxado, rem_siglaaerea, dest_siglaaerea, ext_cod_ctrc) values "
            "(1, 880101, 'L', 1, 8801, 2, 10.5, 'GRU', 'POA', null), (1, 880102, 'L', 1, 8801, 3, 4, 'GRU', 'REC', 77), "
            "(1, 880103, 'L', 1, 8801, 1, 1.25, 'GRU', 'SSA', null), (88, 880104, 'L', 88, 8801, 1, 1, 'GRU', 'SSA', null) "
            "on conflict do nothing;"
            "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal) "
            "values (1, 880101, 1, '1001'), (1, 880101, 2, '1002'), (1, 880102, 1, '1003') on conflict do nothing;"
            "insert into dbo.coleta_danfe (cod_grupoempresa, numero_coleta, cd_chaveacesso, nr_nf, cod_grupoempresa_nd, "
            " numero_nd, qt_vol) values (1, 8801, '35260311222333000181550010000010031000010030', '1003', 1, 880102, 3) "
            "on conflict do nothing");
        tela = std::make_unique<TFPesqComplexa_Coleta_ND>();
        tela->show();
        user::processEvents();
    }
    void TearDown() override
    {
        tela.reset();
        hook.clear();
        SessaoTest::TearDown();
    }
    // Both filters are emptied first so that nothing remains of an earlier search. An empty coleta
    // leaves the second filter blank, which searches by group alone.
    void procura(const QString& grupo, const QString& coleta)
    {
        user::clearText(tela->edtFiltro1);
        user::typeText(tela->edtFiltro1, grupo);
        user::clearText(tela->edtFiltro2);
        user::typeText(tela->edtFiltro2, coleta);
        user::click(tela->LOCALIZAR);
    }
    korv::ui::ScopedDialogHook hook;
    std::unique_ptr<TFPesqComplexa_Coleta_ND> tela;
};

TEST_F(ColetaNDTest, ThePickUpListsItsNotesWithCountsTotalsAndDocuments)
{
    EXPECT_FALSE(tela->QrySelecao2->isActive()) << "the screen opens with nothing listed";
    procura(QStringLiteral("1"), QString());
    // At least two, not exactly: 8801 and 8802 are inserted here, but the group may have other
    // pick-ups in the database.
    EXPECT_GE(tela->QrySelecao->recordCount(), 2) << "the group alone lists its pick-ups" << hook.messages().join(u'|').toStdString();
    EXPECT_FALSE(tela->QrySelecao2->isActive()) << "but no notes";
    EXPECT_TRUE(tela->lblQtdeDocs->text().isEmpty());

    procura(QStringLiteral("1"), QStringLiteral("8801"));
    EXPECT_EQ(tela->edtRemetente->text(), "11222333000181");
    EXPECT_EQ(tela->edtParaColeta->text(), "02/03/2026 10:00");
    ASSERT_EQ(tela->QrySelecao2->recordCount(), 3);
    EXPECT_EQ(tela->lblQtdeND->text(), "3");
    // 10.5 + 4 + 1.25 = 15.75, the taxed weights of the three notes.
    EXPECT_EQ(tela->lblTotalPeso->text(), "15.75");
    // Counts NFs, not notes: two on 880101, one on 880102 and none on 880103.
    EXPECT_EQ(tela->lblQtdeDocs->text(), "3");
    // Volumes of the three notes: 2 + 3 + 1 = 6.
    EXPECT_EQ(tela->edtTotalVols->text(), "6");
    // The checked volumes come from coleta_danfe, where 880102 alone has a row, with 3.
    EXPECT_EQ(tela->edtTotalConferida->text(), "3");
    EXPECT_EQ(tela->QrySelecao2->recNo(), 1);
    // The second record is 880102, the note with the checked volumes and with 77 in ext_cod_ctrc,
    // shown as its fiscal document.
    tela->QrySelecao2->setRecNo(2);
    EXPECT_EQ(tela->QrySelecao2->fieldByName(QStringLiteral("QtdeConferidaND")).asInteger(), 3);
    EXPECT_EQ(tela->QrySelecao2->fieldByName(QStringLiteral("Docto Fiscal")).asString(), "77");

    // Typing is enough to close the list of notes, with no click on LOCALIZAR, so notes of the old
    // filter never stand beside a new one.
    user::typeText(tela->edtFiltro2, QStringLiteral("8802"));
    EXPECT_FALSE(tela->QrySelecao2->isActive()) << "a changed filter needs a new search";
}

TEST_F(ColetaNDTest, TheOnlyViewGroupOpensNoNoteAndSairRemembersTheFilters)
{
    procura(QStringLiteral("88"), QStringLiteral("8801"));
    ASSERT_EQ(tela->QrySelecao2->recordCount(), 1);
    // Calls the double-click handler directly; for group 88 it answers with a message.
    tela->DBGrid_Nivel1DblClick();
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Opção válida apenas para consulta de Nota de despacho")));
    // "nada" is the default handed to LeIni, so getting it back means that the search has stored
    // no filter; Sair does that below. The check relies on no earlier value under this key.
    EXPECT_EQ(LeIni(QStringLiteral("Pesquisa de Coletas"), QStringLiteral("Filtro01"), QStringLiteral("nada")), "nada");
    user::click(tela->Sair);
    EXPECT_EQ(LeIni(QStringLiteral("Pesquisa de Coletas"), QStringLiteral("Filtro01")), "88");
    EXPECT_EQ(LeIni(QStringLiteral("Pesquisa de Coletas"), QStringLiteral("Filtro02")), "8801");
}

// Labels are printed from the current row down: with the cursor on the third note only it is
// printed.
TEST_F(ColetaNDTest, LabelsStartAtTheCurrentRow)
{
    QTemporaryDir pasta;
    // The port is a file in a temporary folder, so the labels reach no device. Port and printer
    // are set before the click that prints.
    GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND"), pasta.filePath(QStringLiteral("etiquetas.txt")));
    GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA"), QStringLiteral("ZEBRA"));
    procura(QStringLiteral("1"), QStringLiteral("8801"));
    // Has to follow the search, which leaves the cursor on the first row; the third one is 880103.
    tela->QrySelecao2->setRecNo(3);
    // Drops earlier messages, so that the checks below read those of the print alone.
    hook.clear();
    user::click(tela->btnImprimir1);
    const QString mensagens = hook.messages().join(u'|');
    // The message names a note by group and number, so the printed notes can be told from the
    // messages without reading the file.
    EXPECT_TRUE(mensagens.contains(QStringLiteral("ND 1 - 880103"))) << mensagens.toStdString();
    EXPECT_FALSE(mensagens.contains(QStringLiteral("880101")));
    EXPECT_FALSE(mensagens.contains(QStringLiteral("880102")));
}

// Needs neither session nor screen: the rule is a plain function of group, checked count, volumes
// and excluded groups.
TEST(LoteCTeColetaND, OnlyNotesCountedWholeOutsideTheExcludedGroups)
{
    const QList<int> excluidos = {16, 17, 88};
    // A note enters when all its volumes were checked and its group isn't excluded: 2 of 3 stays
    // out and 3 of 3 enters. 0 of 0 stays out although the counts are equal, as nothing was
    // checked. Groups 16, 17 and 88 stay out even when whole, while 18, next to them, enters.
    struct Caso {
        int grupo;
        qint64 conferidos, volumes;
        bool entra;
    } casos[] = {{1, 0, 0, false}, {1, 2, 3, false}, {1, 3, 3, true}, {16, 3, 3, false}, {17, 1, 1, false},
                 {88, 1, 1, false}, {18, 1, 1, true}};
    for (const Caso& c : casos)
        EXPECT_EQ(NDEntraNoLoteCTe(c.grupo, c.conferidos, c.volumes, excluidos), c.entra)
            << c.grupo << " " << c.conferidos << "/" << c.volumes;
}

}  // namespace

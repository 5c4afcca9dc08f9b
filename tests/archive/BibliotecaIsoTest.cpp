// The registered tree of a quality-standard library: one path recorded and removed at its level,
// the whole tree brought in line with a folder listing (a rename removed and recorded, seven
// parts at level 7, case ignored), and the library names and levels refused.
#include <gtest/gtest.h>

#include "tests/archive/ArquivoFixture.h"
#include "tests/support/ImprimeQString.h"

namespace {

using arquivotest::S;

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

}  // namespace

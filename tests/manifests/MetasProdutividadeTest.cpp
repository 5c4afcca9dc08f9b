// Productivity goals through their screen: validities, goals that need a type but not a
// category, the list following the validity selected.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "manifests/tela/UResumoProdutividadeMetas.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Drives the productivity goals screen with simulated typing and clicks, then checks its two
// datasets, the messages caught by the hook and the stored rows. QryVigencia holds the validities
// and QryMetas the goals of the current one, so adding or deleting a validity changes both. The
// steps form one sequence that starts from a seeded validity and goal, and later counts depend on
// what earlier steps left.
class MetasProdutividadeTest : public cadtest::SessaoTest {
public:
    QString mensagens() const { return hook.messages().join(QLatin1Char('|')); }
};

TEST_F(MetasProdutividadeTest, GoalsNeedATypeAndFollowTheirValidity)
{
    // Validity 9001 is dated before the one typed below, so the new one becomes the newest. Its
    // single goal is the row counted in the first and last checks.
    runScript("delete from dbo.resumo_produtividade_metas_vigencia;"
              "insert into dbo.resumo_produtividade_metas_vigencia (id_vigencia, dt_vigencia) values (9001, '2025-01-01');"
              "insert into dbo.resumo_produtividade_metas_categoria (id_vigencia, tp_rol, id_categoria, meta_operacoes) "
              "values (9001, 'T', 0, 7)");
    TFResumoProdutividadeMetas tela;
    tela.show();
    ASSERT_EQ(tela.QryMetas->recordCount(), 1);
    EXPECT_EQ(tela.QryMetas->fieldByName(QStringLiteral("DS_TP_ROL")).asString(), "CONTRATADO");

    // Digits only, day first: 01022026 is read back as 1 February 2026.
    user::typeText(tela.EdtVigencia, QStringLiteral("01022026"));
    user::click(tela.BtnIncluirVigencia);
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    ASSERT_EQ(tela.QryVigencia->recordCount(), 2);
    EXPECT_EQ(tela.QryVigencia->fieldByName(QStringLiteral("DT_VIGENCIA")).asDateTime().date(), QDate(2026, 2, 1))
        << "the newest validity is current";
    EXPECT_EQ(tela.QryMetas->recordCount(), 0) << "the goals follow the current validity";

    // Everything except the type and the optional category is filled, so the message concerns the
    // type alone. Just the first element names std::pair; the others convert to the type deduced
    // from it.
    for (auto [edit, texto] : {std::pair{tela.EdtMediaHrsTrabalhadas, "08:30"}, {tela.EdtKmRodado, "120,5"},
                               {tela.EdtOperacoes, "25"}, {tela.EdtPerfOpProg, "95"}, {tela.EdtTempoParado, "00:15"},
                               {tela.EdtTempoTransito, "00:20"}, {tela.EdtUtilizCapacidade, "80"},
                               {tela.EdtBaixasOnTime, "90"}})
        user::typeText(edit, QLatin1String(texto));
    user::click(tela.BtnIncluirMeta);
    EXPECT_EQ(mensagens(), "Informe o Tipo do ROL");
    EXPECT_EQ(valor("select count(*) from dbo.resumo_produtividade_metas_categoria").toInt(), 1) << "nothing sent";

    hook.clear();
    // "Carro" is enough to select CARRO DEDICADO, stored as D. The other fields are not retyped:
    // the refusal left them filled, and the saved row carries them.
    user::typeText(tela.CbxTipoRol, QStringLiteral("Carro"));
    user::click(tela.BtnIncluirMeta);
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    ASSERT_EQ(tela.QryMetas->recordCount(), 1);
    EXPECT_EQ(tela.QryMetas->fieldByName(QStringLiteral("DS_TP_ROL")).asString(), "CARRO DEDICADO");
    EXPECT_EQ(valor("select id_categoria || '/' || meta_km_rodado || '/' || meta_operacoes || '/' || meta_media_hrs_trabalhadas "
                    "from dbo.resumo_produtividade_metas_categoria where tp_rol = 'D'").toString(),
              "0/120.5000/25/08:30")
        << "no category chosen goes out as 0";

    hook.clear();
    user::clearText(tela.EdtOperacoes);
    user::typeText(tela.EdtOperacoes, QStringLiteral("muitas"));
    user::click(tela.BtnIncluirMeta);
    EXPECT_TRUE(mensagens().contains(QStringLiteral("não é um número inteiro válido"))) << mensagens().toStdString();

    // Drops the number error, because the check after both deletions expects no message at all.
    hook.clear();
    user::click(tela.BtnExcluirMeta);
    EXPECT_EQ(tela.QryMetas->recordCount(), 0);
    // Removes the 2026 validity, which makes 9001 current again with its seeded goal.
    user::click(tela.BtnExcluirVigencia);
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    ASSERT_EQ(tela.QryVigencia->recordCount(), 1);
    EXPECT_EQ(tela.QryMetas->recordCount(), 1) << "the remaining validity's goals are shown";
}

}  // namespace

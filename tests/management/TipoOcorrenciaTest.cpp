// The occurrence types of the result analysis: a type saved with its sector from the list, found
// again by its lookup, and the stamps the database gives it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "management/telas/UCadAnaliseResultadoTipoOcorrencia.h"
#include "tests/management/GestaoFixture.h"
#include "tests/support/ImprimeQString.h"

namespace {

using namespace gestaotest;

class TipoOcorrenciaTest : public GestaoTest {
protected:
    void SetUp() override
    {
        GestaoTest::SetUp();
        todosDireitosNivel3(S("Tabela"), S("Tipos de Ocorrência - Análise de Resultado"));
        adminExecute(S("insert into dbo.korvgrupo values (7, 'COMERCIAL'), (120, 'QUALIDADE') on conflict do nothing"));
    }
    int salvaComSetor(const QString& descricao, int setor)
    {
        auto& tela = abre<TFCadAnaliseResultadoTipoOcorrencia>(S("TFCadAnaliseResultadoTipoOcorrencia"));
        user::click(tela.Incluir);
        user::typeText(&tela, S("DbEdt_Descricao"), descricao);
        tela.Combosetor->setCurrentIndex(tela.Combosetor->findData(setor));
        user::click(tela.Gravar);
        EXPECT_TRUE(hook.messages().isEmpty()) << msgs();
        return user::control<QLineEdit>(&tela, S("DbEdt_IdTipo"))->text().toInt();
    }
};

// The list shows the number with two digits at least; the number stored is the sector's own,
// also above 99 (the list's text once gave the number by its first two characters).
TEST_F(TipoOcorrenciaTest, SetorDaListaGravaSeuNumero)
{
    auto& tela = abre<TFCadAnaliseResultadoTipoOcorrencia>(S("TFCadAnaliseResultadoTipoOcorrencia"));
    EXPECT_FALSE(tela.Combosetor->isEnabled()) << "only while adding or changing";
    EXPECT_EQ(tela.Combosetor->itemText(tela.Combosetor->findData(7)), S("07 - COMERCIAL"));
    EXPECT_EQ(tela.Combosetor->itemText(tela.Combosetor->findData(120)), S("120 - QUALIDADE"));

    struct Caso {
        int setor;
    };
    for (const Caso caso : {Caso{7}, Caso{120}}) {
        SCOPED_TRACE(caso.setor);
        const int id = salvaComSetor(S("atraso no voo %1").arg(caso.setor), caso.setor);
        EXPECT_EQ(valor(S("select id_responsavel from dbo.analise_resultado_tipo_ocorrencia where id_tipo = :i"), {id})
                      .toInt(),
                  caso.setor);
    }
    EXPECT_EQ(valor(S("select string_agg(usuario_inclusao || '/' || coalesce(usuario_alteracao, '-'), ',') "
                      "from dbo.analise_resultado_tipo_ocorrencia where data_inclusao is not null"))
                  .toString(),
              S("OPERADOR/-,OPERADOR/-"));
}

// Found by its lookup, the type shows its sector in the list; a type whose sector was removed
// keeps its number and leaves the list as it was.
TEST_F(TipoOcorrenciaTest, PesquisaMostraOSetor)
{
    const int id = salvaComSetor(S("extravio"), 120);
    const int orfao = salvaComSetor(S("avaria"), 7);
    adminExecute(S("delete from dbo.korvgrupo where idgrupo = 7"));
    auto& tela = abre<TFCadAnaliseResultadoTipoOcorrencia>(S("TFCadAnaliseResultadoTipoOcorrencia"));
    int listados = -1;
    escolheNaComplexa(QString::number(id), 1, false, &listados);
    user::click(tela.Pesquisar);
    EXPECT_EQ(listados, 1) << msgs();
    EXPECT_EQ(tela.Combosetor->currentText(), S("120 - QUALIDADE"));
    EXPECT_TRUE(tela.Alterar->isEnabled());

    escolheNaComplexa(QString::number(orfao));
    user::click(tela.Pesquisar);
    EXPECT_EQ(user::control<QLineEdit>(&tela, S("DbEdt_IdResponsavel"))->text(), "7");
    EXPECT_EQ(tela.Combosetor->currentText(), S("120 - QUALIDADE"));

    escolheNaComplexa(S("NADA"), 2);
    user::click(tela.Pesquisar);
    EXPECT_FALSE(tela.Qry->isActive()) << "no choice closes the type";
}

}  // namespace

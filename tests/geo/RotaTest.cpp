// Road routes as a clerk keeps them: the route with its driver and branch from the real
// lookups, CEP ranges and the UF path only once the route is saved, the refusals of each, and
// the route found again by a CEP inside one of its ranges.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "forms/UPesqRotas.h"
#include "geography/UCadRota.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/MaskEdit.h"
#include "tests/geo/GeoFixture.h"

namespace {

using geotest::user::click;

// The helpers queue an answer first and the test then clicks, because the dialog or message opens
// inside that click and has to find its answer waiting.
class RotaTest : public geotest::GeoTest {
protected:
    void SetUp() override
    {
        GeoTest::SetUp();
        todosDireitosNivel3("Cadastro", "Rotas");
    }
    // The next route lookup searches by number or by CEP and confirms its first row (or cancels).
    void respondeRotas(const QString& rota, const QString& cep, bool cancela = false)
    {
        // The captures are by value because the lambda runs later, when the lookup opens, after
        // this method's reference parameters may be gone.
        hook.answerDialog("TFPesqRotas", [rota, cep, cancela](QWidget& dialogo) {
            // The cast to a reference throws if some other form opens under this name, so the test
            // fails at once.
            auto& pesquisa = dynamic_cast<TFPesqRotas&>(dialogo);
            if (!rota.isEmpty())
                geotest::user::typeText(pesquisa.EdtRota(), rota, false);
            if (!cep.isEmpty())
                geotest::user::typeText(pesquisa.EdtIni(), cep, false);
            click(pesquisa.BotaoPesquisa);
            click(cancela ? pesquisa.btnFechar : pesquisa.btnConfirma);
            return pesquisa.result();
        });
    }
    // Each row becomes one text such as 01000000-01099999:7 for route 7, so a single list
    // comparison checks the bounds, the rota column and the seq order.
    QStringList faixas(int rota)
    {
        korv::db::Dataset q(&main(), "select cep_ini || '-' || cep_fim || ':' || rota from dbo.rota_cep "
                                     "where cod_rota = :r order by seq");
        q.setParamValues({rota});
        q.open();
        QStringList saida;
        for (; !q.eof(); q.next())
            saida << q.field(0).asString();
        return saida;
    }
    void faixa(TFCadRota& tela, const QString& inicio, const QString& fim)
    {
        // Both boxes are emptied first so that text from an earlier call can't join the new range;
        // an empty argument then really means an empty box.
        geotest::user::clearText(tela.Edt_CepIni);
        geotest::user::clearText(tela.Edt_CepFim);
        if (!inicio.isEmpty())
            digita(tela.Edt_CepIni, inicio);
        if (!fim.isEmpty())
            digita(tela.Edt_CepFim, fim);
        click(tela.Btn_IncluirCep);
    }
};

TEST_F(RotaTest, RotaComFaixasPercursoEEncontradaPeloCep)
{
    auto& tela = abre<TFCadRota>("TFCadRota");
    click(tela.Incluir);
    digita(tela.Edit("DESCRICAO"), "zona norte");
    digita(tela.Edit("REGIAO"), "norte");
    escolhe("TFPesqSimplesGrupoEmpresa", "1");
    click(geotest::user::control<QAbstractButton>(&tela, "SB_Grupo"));
    escolhe("TFPesqSimplesMotorista", "52998224725");
    click(geotest::user::control<QAbstractButton>(&tela, "SB_Motorista"));
    EXPECT_EQ(tela.Edt_NomeMotorista->text(), "JOSE CARLOS DA SILVA");
    EXPECT_FALSE(tela.Btn_IncluirCep->isEnabled()) << "a route being included has no code yet";
    EXPECT_FALSE(tela.Btn_IncluirUF->isEnabled());
    click(tela.Gravar);
    // This is an assert because everything below needs the code of the saved route; on failure it
    // prints the messages the form showed.
    ASSERT_EQ(tela.Qry->state(), korv::db::DatasetState::Browse) << mensagens().join('|').toStdString();
    const int rota = tela.Qry->fieldByName("CODIGO").asInteger();
    // The text was typed in lower case and is expected back in upper case.
    EXPECT_EQ(valor("select descricao || '/' || regiao || '/' || cpf || '/' || cod_grupoempresa from dbo.rotas "
                    "where codigo = :c", {rota})
                  .toString(),
              "ZONA NORTE/NORTE/52998224725/1");

    click(tela.Alterar);
    faixa(tela, "01000000", "01099999");
    faixa(tela, "02000", "02999");  // five digits: the whole blocks
    faixa(tela, "", "");            // nothing typed, nothing added
    hook.answerMessageContaining("maior que o CEP Final", QMessageBox::Ok);
    faixa(tela, "05000000", "04000000");
    const QString r = QString::number(rota);
    // Two rows from four attempts: the blank and the reversed ranges left nothing behind, and
    // 02000 to 02999 was filled out to 02000000-02999999.
    EXPECT_EQ(faixas(rota), (QStringList{"01000000-01099999:" + r, "02000000-02999999:" + r}));
    // 01050-123, hyphen included, falls between 01000000 and 01099999.
    EXPECT_EQ(valor("select dbo.getrota('01050-123', '')").toString(), r) << "what printing reads";

    const auto uf = [&](const QString& texto) {
        geotest::user::clearText(tela.Edt_UF);
        digita(tela.Edt_UF, texto);
        click(tela.Btn_IncluirUF);
    };
    uf("sp");
    uf("MG");
    // SP was already added above in lower case and XX is no state, so each turn needs its own
    // queued answer.
    for (const char* recusada : {"SP", "XX"}) {
        hook.answerNextMessage(QMessageBox::Ok);
        uf(recusada);
    }
    // mid(1) skips the first message, the one about the reversed CEP range.
    EXPECT_EQ(mensagens().mid(1), (QStringList{"A UF SP já está no percurso da rota.", "UF XX não cadastrada."}));
    EXPECT_EQ(tela.Qry_UF->recordCount(), 2);
    EXPECT_EQ(valor("select string_agg(cd_uf, ',') from dbo.getrotapercursouf(:r)", {rota}).toString(), "SP,MG");

    // Removing the ranges one by one disables the remove button at the last.
    geotest::user::pickGridRow(tela.Grid_Cep, 1);
    // Two ranges exist here, so the first removal leaves one and the second none.
    click(tela.Btn_ExcluirCep);
    EXPECT_TRUE(tela.Btn_ExcluirCep->isEnabled());
    click(tela.Btn_ExcluirCep);
    EXPECT_FALSE(tela.Btn_ExcluirCep->isEnabled());
    // A range is put back because the search by 01050123 below needs one to match.
    faixa(tela, "01000000", "01099999");
    click(tela.Gravar);

    // Found again by a CEP inside its range; a cancelled lookup closes the route shown.
    click(tela.Cancelar);
    respondeRotas("", "01050123");
    click(tela.Pesquisar);
    ASSERT_TRUE(tela.Qry->isActive());
    EXPECT_EQ(tela.Qry->fieldByName("CODIGO").asInteger(), rota);
    EXPECT_EQ(tela.Qry_UF->recordCount(), 2);
    respondeRotas("", "", true);
    click(tela.Pesquisar);
    EXPECT_FALSE(tela.Qry->isActive());
}

TEST_F(RotaTest, PesquisaPeloNumeroAntesDoCep)
{
    // Only 9102 gets a range, so a search giving 9101 and a CEP of 9102 shows which of the two
    // decides.
    runScript("insert into dbo.rotas (codigo, cod_grupoempresa, descricao) values (9101, 1, 'A'), (9102, 1, 'B');"
              "select dbo.stored_iae_rotas_cep('I', 9102, 0, '30000000', '30999999', null);");
    respondeRotas("9101", "30500000");
    AbreFormularioPorNome("TFPesqRotas", true);
    EXPECT_EQ(RetornoPesquisa1, "9101") << "the number wins over the CEP";
    respondeRotas("", "30500-000");
    AbreFormularioPorNome("TFPesqRotas", true);
    EXPECT_EQ(RetornoPesquisa1, "9102");
    respondeRotas("", "99999-999");
    AbreFormularioPorNome("TFPesqRotas", true);
    // The search before left 9102 in this variable, so the empty text also proves the old result
    // was cleared.
    EXPECT_EQ(RetornoPesquisa1, "") << "OK on an empty list";
}

}  // namespace

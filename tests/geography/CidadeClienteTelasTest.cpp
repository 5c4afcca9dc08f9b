// The client city rule screens as a clerk uses them: a rule typed through the real city, client
// and airport-code lookups, changed and deleted; the required fields; "Excluir Tudo" by the
// client's interior and capital rules; the list locked while a rule is changed; the route
// exceptions with their criteria; and the sheet imports (an unknown city refused with its row).
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "forms/UFuncoesTela.h"
#include "geography/UCadCidadeClienteLocalidade.h"
#include "geography/UCadCidadeClienteRedespacho.h"
#include "geography/UCadCidadeClienteRedespachoExcecao.h"
#include "geography/UCadCidadeClienteSiglaAerea.h"
#include "geography/UCadCidadeClienteSiglaAereaExcecao.h"
#include "geography/UCadCidadeClienteLocalidadeExcecao.h"
#include "tests/geo/GeoFixture.h"

namespace {

using geotest::user::click;

// Given to the client lookup and compared with cod_cnpj_cpf as text. It has to exist in
// dbo.cliente of the test data, since the redispatch test takes its rows from there.
const char* const kCampineira = "33987654000100";

class CidadeClienteTelasTest : public geotest::GeoTest {
protected:
    void SetUp() override
    {
        // The inherited set-up goes first; the rights below are then inserted for 4 screens times
        // 3 buttons, 12 rows, and rows already there are left alone.
        GeoTest::SetUp();
        for (const char* item : {"Cidade x Cliente x Localidade", "Cidade x Cliente x Sigla Aérea",
                                 "Cidade x Cliente x Localidade x Exceção", "Cidade x Cliente x Sigla Aérea x Exceção"})
            for (const char* botao : {"Incluir", "Alterar", "Excluir"})
                adminExecute("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'Tabela', 'Cidade', :n, :b, "
                             "'S') on conflict do nothing",
                             {UsuarioLogadoCurto, QString::fromUtf8(item), QLatin1String(botao)});
        // Comes after the inserts because the screens work with the session's rights, which have
        // to be read again to include the rows just written.
        RecarregaDireitosSessao(&main());
        // The tests read these tables with no filter, through plain selects, count(*) and
        // string_agg, so a rule left from elsewhere would change their results.
        adminExecute("delete from dbo.cidade_cliente_localizacao; delete from dbo.cidade_cliente_redespacho;"
                     "delete from dbo.cidade_cliente_siglaaerea; delete from dbo.cidade_cliente_localizacao_excecao;"
                     "delete from dbo.cidade_cliente_siglaaerea_excecao; delete from dbo.cidade_cliente_redespacho_excecao");
    }
    // Matches the whole description and sets no order, so a name used here must belong to one city
    // only.
    int cidade(const char* nome) { return valor("select codigo from dbo.cidade where descricao = :d", {nome}).toInt(); }
    QString texto(const QString& sql) { return valor(sql).toString(); }
    // Prepares the answer to a lookup that has not opened yet, so it is called before the click on
    // SB_PesqCliente.
    void selecionaCliente() { escolhe("TFPesqComplexaCliente", kCampineira); }
    // Writes a copy of a fixture sheet with {X} replaced by troca and {C} by the code of CAMPINAS,
    // and returns the copy's path. Codes are filled in at run time so the sheets do not depend on
    // the numbering of the cities.
    QString planilha(const QString& nome, const QString& troca)
    {
        QFile origem(qEnvironmentVariable("KORVELTA_SOURCE_DIR") + "/tests/geography/dados/" + nome);
        // EXPECT and not ASSERT, because a fatal gtest assertion can only stand in a function
        // returning void. The path needs KORVELTA_SOURCE_DIR to be set; without it the path starts
        // at /tests.
        EXPECT_TRUE(origem.open(QIODevice::ReadOnly)) << nome.toStdString();
        const QString caminho = m_pasta.filePath(nome);
        QFile destino(caminho);
        // The same sheet name is written twice in the import test, first with the bad value and
        // then with the good one. Truncate makes the second copy replace the first whole.
        destino.open(QIODevice::WriteOnly | QIODevice::Truncate);
        destino.write(QString::fromUtf8(origem.readAll())
                          .replace("{X}", troca)
                          .replace("{C}", QString::number(cidade("CAMPINAS")))
                          .toUtf8());
        // destino is closed by its destructor on leaving, which flushes the sheet to disk before
        // the caller hands the path to the screen.
        return caminho;
    }
    // gtest builds a new fixture for each test, so each has its own folder, removed with the
    // fixture.
    QTemporaryDir m_pasta;
};

TEST_F(CidadeClienteTelasTest, LocalityRuleIsIncludedChangedAndRefusedWithoutItsClient)
{
    auto& t = abre<TFCadCidadeClienteLocalidade>("TFCadCidadeClienteLocalidade");
    escolhe("TFPesqSimplesCidade", "CAMPINAS");
    click(t.Incluir);
    EXPECT_EQ(CampoAtual(*t.Qry, "COD_CIDADE").toInt(), cidade("CAMPINAS")) << "Incluir opens the city lookup";
    // No client has been chosen yet, so this save has to be refused and the typed rule kept for
    // the steps that follow.
    click(t.Gravar);
    EXPECT_EQ(mensagens().last(), "Preenchimento obrigatório dos campos em Vermelho.");
    EXPECT_TRUE(EmEdicao(*t.Qry)) << "the rule stays in edit";

    selecionaCliente();
    click(t.SB_PesqCliente);
    // Index 1 is Interior, stored as I; index 0, chosen in the change below, is stored as C.
    t.cbValor->setCurrentIndex(1);
    click(t.Gravar);
    // Joining a null with || gives null in SQL, so one unfilled column, the user included, is
    // enough to fail the comparison.
    EXPECT_EQ(texto("select cod_cidade || ':' || cod_cnpj_cpf || ':' || localizacao || ':' || usuario "
                    "from dbo.cidade_cliente_localizacao")
                  .toStdString(),
              QStringLiteral("%1:%2:I:%3").arg(cidade("CAMPINAS")).arg(kCampineira).arg(UsuarioLogado).toStdString());
    EXPECT_EQ(t.QryCli->recordCount(), 1);
    EXPECT_EQ(t.cbValor->currentText(), "Interior");

    click(t.Alterar);
    EXPECT_FALSE(t.GrdCli->isEnabled()) << "the list is locked while the rule is changed";
    t.cbValor->setCurrentIndex(0);
    click(t.Gravar);
    EXPECT_EQ(texto("select localizacao from dbo.cidade_cliente_localizacao"), "C");
    EXPECT_TRUE(t.GrdCli->isEnabled());

    hook.answerMessageContaining("Confirma exclusão", QMessageBox::Yes);
    click(t.Excluir);
    EXPECT_EQ(valor("select count(*) from dbo.cidade_cliente_localizacao").toInt(), 0);
    EXPECT_EQ(t.QryCli->recordCount(), 0);
}

TEST_F(CidadeClienteTelasTest, DeleteAllAnsweredNoThenYesDeletesOnlyTheCapitalRules)
{
    adminExecute(QStringLiteral("insert into dbo.cidade_cliente_localizacao (cod_cidade, cod_cnpj_cpf, localizacao) "
                                "select codigo, :c, case when descricao = 'CAMPINAS' then 'I' else 'C' end "
                                "from dbo.cidade where descricao in ('CAMPINAS', 'GUARULHOS')"),
                 {kCampineira});
    auto& t = abre<TFCadCidadeClienteLocalidade>("TFCadCidadeClienteLocalidade");
    escolhe("TFPesqSimplesCidade", "CAMPINAS");
    click(t.Pesquisar);
    ASSERT_EQ(CampoAtual(*t.Qry, "COD_CNPJ_CPF"), kCampineira) << "the city's first rule is shown";
    // Each kind is asked about separately, and the opposite answers show that refusing the
    // interior rules does not stop the capital ones from being deleted.
    hook.answerMessageContaining("(INTERIOR)", QMessageBox::No);
    hook.answerMessageContaining("(CAPITAL)", QMessageBox::Yes);
    click(t.Alterar);
    click(t.excluirVigencia);
    // The aggregate checks both halves at once: had nothing been deleted it would hold both
    // letters, and had all gone it would be null, read as an empty text.
    EXPECT_EQ(texto("select string_agg(localizacao, ',') from dbo.cidade_cliente_localizacao"), "I");
}

TEST_F(CidadeClienteTelasTest, ChangingARedispatchRuleAppliesToTheRuleShown)
{
    // The join without a condition between city and client gives one row for each of the two
    // clients, both starting as N, so a later S marks exactly the rule that was changed.
    adminExecute(QStringLiteral("insert into dbo.cidade_cliente_redespacho (cod_cidade, cod_cnpj_cpf, redespacho) "
                                "select c.codigo, k.codigo_cnpj_cpf, 'N' from dbo.cidade c, dbo.cliente k "
                                "where c.descricao = 'CAMPINAS' and k.codigo_cnpj_cpf in (:a, '12345678909')"),
                 {kCampineira});
    auto& t = abre<TFCadCidadeClienteRedespacho>("TFCadCidadeClienteRedespacho");
    escolhe("TFPesqSimplesCidade", "CAMPINAS");
    click(t.Pesquisar);
    ASSERT_EQ(t.QryCli->recordCount(), 2);
    t.QryCli->last();
    const QString escolhido = CampoAtual(*t.Qry, "COD_CNPJ_CPF");
    EXPECT_EQ(escolhido, CampoAtual(*t.QryCli, "COD_CNPJ_CPF")) << "the list's row is the rule shown";
    click(t.Alterar);
    EXPECT_FALSE(t.GrdCli->isEnabled());
    t.QryCli->first();  // a move of the list while changing does not change the rule being changed
    // Index 1 is stored as S, the value the final query looks for.
    t.cbValor->setCurrentIndex(1);
    click(t.Gravar);
    // A save that followed the list to its first row would return the other client here, and one
    // that changed the whole city would return both codes.
    EXPECT_EQ(texto("select string_agg(cod_cnpj_cpf, ',') from dbo.cidade_cliente_redespacho where redespacho = 'S'"),
              escolhido);
}

TEST_F(CidadeClienteTelasTest, AirportCodeExceptionKeepsItsCriteriaAndSkipsTheFirstLookup)
{
    auto& t = abre<TFCadCidadeClienteSiglaAereaExcecao>("TFCadCidadeClienteSiglaAereaExcecao");
    click(t.Incluir);
    EXPECT_TRUE(hook.shown().empty()) << "the first Incluir opens no lookup";
    EXPECT_EQ(t.cbCriterioOrigem->currentText(), "Igual");
    EXPECT_EQ(t.cbCriterioDestino->currentText(), "Igual");
    EXPECT_EQ(t.cbAplicaDestino->currentText(), "Sim");
    click(t.Cancelar);

    escolhe("TFPesqSimplesCidade", "CAMPINAS");
    // This time Incluir does open the city lookup, and its answer becomes the origin. The
    // destination uses a lookup of the same class, so GUARULHOS is prepared only after this click;
    // the order of the two answers decides which city goes where.
    click(t.Incluir);
    escolhe("TFPesqSimplesCidade", "GUARULHOS");
    click(t.SB_PesqCidade);
    selecionaCliente();
    click(t.SB_PesqCliente);
    escolhe("TFPesqSimplesSiglaAerea", "VCP");
    click(qobject_cast<QAbstractButton*>(t.findChild<QWidget*>("SB_Pesq_SIG_SIGLAAEREA")));
    // Index 1 is Diferente, kept as a true inverse criterion. With the origin left at Igual and
    // the application at Sim, the three flags read false, true, true, which is the falsetruetrue
    // expected below.
    t.cbCriterioDestino->setCurrentIndex(1);
    click(t.Gravar);
    EXPECT_EQ(texto("select o.descricao || '>' || d.descricao || ':' || e.sig_siglaaerea || ':' || "
                    "e.criterio_inverso_origem || e.criterio_inverso_destino || e.aplica_origem_destino "
                    "from dbo.cidade_cliente_siglaaerea_excecao e join dbo.cidade o on o.codigo = e.cod_cidade_origem "
                    "join dbo.cidade d on d.codigo = e.cod_cidade_destino")
                  .toStdString(),
              "CAMPINAS>GUARULHOS:VCP:falsetruetrue");
    EXPECT_EQ(t.QryCli->recordCount(), 1);
    EXPECT_EQ(t.cbCriterioDestino->currentText(), "Diferente");
}

TEST_F(CidadeClienteTelasTest, ImportsRefuseAnUnknownCityWithItsRow)
{
    // ruim and bom are the values put in place of {X}. An empty bom stands for the code of
    // GUARULHOS, which is known only at run time.
    struct Caso {
        const char* classe;
        const char* arquivo;
        const char* ruim;
        const char* bom;
        const char* erro;
        const char* tabela;
    } const casos[] = {
        {"TFCadCidadeClienteLocalidade", "cidade_cliente_localidade.csv", "99999999", "",
         "Linha 3 da planilha: cidade \"99999999\" não cadastrada.", "dbo.cidade_cliente_localizacao"},
        {"TFCadCidadeClienteSiglaAereaExcecao", "cidade_cliente_siglaaerea_excecao.csv", "ATLANTIDA", "RIO DE JANEIRO",
         "Linha 3 da planilha: cidade de destino \"ATLANTIDA/RJ\" não cadastrada.", "dbo.cidade_cliente_siglaaerea_excecao"},
        {"TFCadCidadeClienteRedespachoExcecao", "cidade_cliente_redespacho_excecao.csv", "ATLANTIDA", "CAMPINAS",
         "Linha 2 da planilha: cidade de origem \"ATLANTIDA/SP\" não cadastrada.", "dbo.cidade_cliente_redespacho_excecao"},
    };
    for (const Caso& caso : casos) {
        // The three screens are handled through their common base, which has all the buttons the
        // import needs.
        auto& t = abre<TFCadCidadeClienteBase>(caso.classe);
        // The tool bar's import works while a rule is being typed, as the other extra buttons do.
        const auto importa = [&](const QString& arquivo) {
            click(t.Incluir);
            // Cleared after Incluir so that the messages counted are the import's own: entry 0 is
            // the question about the model and entry 1 the outcome. value(1) gives an empty text
            // when there is no second message, so the check fails instead of reading out of range.
            hook.clear();
            hook.answerMessageContaining("Obter modelo", QMessageBox::No);
            hook.answerNextFileName(arquivo);
            click(t.Importar);
            // Drops the rule begun by Incluir, so the counts below are of sheet rows alone.
            click(t.Cancelar);
        };
        const QString bom = *caso.bom ? QString::fromUtf8(caso.bom) : QString::number(cidade("GUARULHOS"));
        importa(planilha(caso.arquivo, caso.ruim));
        EXPECT_EQ(hook.messages().value(1).toStdString(), caso.erro);
        // Where the error names row 3, a count of 0 also shows that the row before it was not
        // kept: a sheet goes in whole or not at all.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(caso.tabela)).toInt(), 0) << caso.arquivo;
        importa(planilha(caso.arquivo, bom));
        EXPECT_EQ(hook.messages().value(1), "Importação Concluída.") << caso.arquivo;
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1").arg(caso.tabela)).toInt(), 2) << caso.arquivo;
        t.close();
    }
    // Rows come out in the order of the origin's code, which the test does not fix, so the
    // expected text is built by comparing the two codes. If CAMPINAS has the lower code its
    // true:true comes first; otherwise false:false does.
    EXPECT_EQ(texto("select string_agg(criterio_inverso_destino || ':' || aplica_origem_destino, ',' "
                    "order by cod_cidade_origem) from dbo.cidade_cliente_siglaaerea_excecao e "
                    "join dbo.cidade o on o.codigo = e.cod_cidade_origem"),
              texto("select case when (select codigo from dbo.cidade where descricao = 'CAMPINAS') < "
                    "(select codigo from dbo.cidade where descricao = 'GUARULHOS') "
                    "then 'true:true,false:false' else 'false:false,true:true' end"))
        << "blank \"Aplica no Destino\" is Sim";
}

}  // namespace

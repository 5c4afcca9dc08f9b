// The deadline screens' sheet imports as a clerk runs them: each sheet is checked whole (an
// unknown city refuses it naming its row, nothing kept), then imported, and importing it again
// changes the rules rather than adding them.
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "geography/UCadPrazoEntrega.h"
#include "geography/UCadPrazoEntregaClienteGeralCidadeLocalizacao.h"
#include "geography/UCadPrazoEntregaClienteGeralPorCidade.h"
#include "geography/UCadPrazoEntregaGeralSiglaAereaLocalizacao.h"
#include "tests/geo/GeoFixture.h"

namespace {

using geotest::user::click;

// Imports sample sheets through the deadline screens' buttons and compares the resulting tables as
// one line of text. SetUp grants the button rights, reloads them into the session and empties the
// rule tables, so each test starts without rules. A test then calls planilha to make a copy of a
// sheet with its placeholder filled in, and importa to click the button with the dialogs' answers
// already queued. The usual order is a sheet with an unknown code, which must leave nothing
// behind, followed by the same sheet with a known one.
class PrazoImportacoesTest : public geotest::GeoTest {
protected:
    void SetUp() override
    {
        GeoTest::SetUp();
        // Three screens by three buttons give nine rows of rights. Rows already there from an
        // earlier test are left alone by "on conflict do nothing".
        for (const char* tela : {"Prazo de Entrega Geral Cidade Localização", "Prazo de Entrega Geral",
                                 "Prazo de Entrega Geral Por Cidade"})
            for (const char* botao : {"Incluir", "Alterar", "Excluir"})
                adminExecute("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'Tabela', 'Prazos', :t, :b, "
                             "'S') on conflict do nothing",
                             {UsuarioLogadoCurto, QString::fromUtf8(tela), QLatin1String(botao)});
        // Has to come after the inserts, so that the session takes up the rights just added.
        RecarregaDireitosSessao(&main());
        // With the tables empty, string_agg over no rows gives null, which the tests read as an
        // empty string when they check that a refused sheet kept nothing.
        adminExecute("delete from dbo.prazo_entrega_cliente_geral_cidade_localizacao;"
                     "delete from dbo.prazo_entrega_cliente_geral_siglaaerea_localizacao;"
                     "delete from dbo.prazo_entrega_cliente_geral_por_cidade; delete from dbo.prazo_entrega");
    }
    // Copies a sample sheet from the source tree to the temporary folder, putting troca wherever
    // the sheet has {X}, and returns the path of the copy. One sample thus serves both the refused
    // and the accepted import: "ZZZ" gives an unknown airport code, "VCP" a known one. The
    // variable KORVELTA_SOURCE_DIR must point to the source tree.
    QString planilha(const QString& nome, const QString& troca)
    {
        QFile origem(qEnvironmentVariable("KORVELTA_SOURCE_DIR") + "/tests/geography/dados/" + nome);
        EXPECT_TRUE(origem.open(QIODevice::ReadOnly)) << nome.toStdString();
        const QString caminho = m_pasta.filePath(nome);
        QFile destino(caminho);
        // Tests ask for the same sheet several times under one name, so the earlier copy must be
        // emptied. Otherwise, when "999999" is followed by a shorter rule id, the end of the old
        // text would remain.
        destino.open(QIODevice::WriteOnly | QIODevice::Truncate);
        destino.write(QString::fromUtf8(origem.readAll()).replace("{X}", troca).toUtf8());
        return caminho;
    }
    // The import works while a rule is being typed, as the screens' other extra buttons do.
    void importa(TFCadModel& tela, QPushButton* botao, const QString& arquivo)
    {
        click(tela.Incluir);
        // Clearing here makes the messages count from this import: number 0 is the question about
        // the model and number 1 the outcome, which is why the tests read value(1). On a shorter
        // list value(1) gives an empty string instead of failing.
        hook.clear();
        // Answering No to the offer of a model leads on to choosing a file, for which the name is
        // queued next. Both answers must be in place before the button is clicked.
        hook.answerMessageContaining("Obter modelo", QMessageBox::No);
        hook.answerNextFileName(arquivo);
        click(botao);
    }
    QTemporaryDir m_pasta;
};

TEST_F(PrazoImportacoesTest, CityLocalitiesResolveNamesAndRefuseAnUnknownCity)
{
    auto& t = abre<TFCadPrazoEntregaClienteGeralCidadeLocalizacao>("TFCadPrazoEntregaClienteGeralCidadeLocalizacao");
    // Turns the table into text such as "CAMPINAS:I,GUARULHOS:I", ordered by city name so that the
    // order of insertion does not matter. A city added twice would appear twice.
    const QString localidades = QStringLiteral(
        "select string_agg(c.descricao || ':' || l.localidade, ',' order by c.descricao) "
        "from dbo.prazo_entrega_cliente_geral_cidade_localizacao l join dbo.cidade c on c.codigo = l.id_cidade");
    // Only row 3 has the unknown city. The accepted sheet brings in three cities, so the empty
    // table shows that the other two were not kept either.
    importa(t, t.Importar, planilha("prazo_cidade_localizacao.csv", "ATLANTIDA"));
    EXPECT_EQ(hook.messages().value(1).toStdString(), "Linha 3 da planilha: cidade \"ATLANTIDA\"/\"RJ\" não cadastrada.");
    EXPECT_TRUE(valor(localidades).toString().isEmpty()) << "nothing of the sheet is kept";

    importa(t, t.Importar, planilha("prazo_cidade_localizacao.csv", "RIO DE JANEIRO"));
    EXPECT_EQ(hook.messages().value(1), "Importação Concluída.");
    EXPECT_EQ(valor(localidades).toString().toStdString(), "CAMPINAS:I,GUARULHOS:I,RIO DE JANEIRO:C");
    // Every locality is set to C so that the next import has something to change: CAMPINAS and
    // GUARULHOS must return to I. An import that skipped existing cities would leave C, and one
    // that only added would repeat them.
    adminExecute("update dbo.prazo_entrega_cliente_geral_cidade_localizacao set localidade = 'C'");
    importa(t, t.Importar, planilha("prazo_cidade_localizacao.csv", "RIO DE JANEIRO"));
    EXPECT_EQ(valor(localidades).toString().toStdString(), "CAMPINAS:I,GUARULHOS:I,RIO DE JANEIRO:C")
        << "changed, not added";
}

TEST_F(PrazoImportacoesTest, GeneralDeadlinesByAirportPairRefuseAnUnknownCodeAndChangeWhatIsKept)
{
    auto& t = abre<TFCadPrazoEntrega>("TFCadPrazoEntrega");
    // Each rule reads as origin, its locality, destination, its locality, then the normal,
    // emergency and staggered deadlines. concat_ws leaves out nulls, so a missing deadline would
    // shorten the text and fail the comparison.
    const QString prazos = QStringLiteral(
        "select string_agg(concat_ws(':', sig_origem, loc_origem, sig_destino, loc_destino, prz_normal, prz_emergencia, "
        "prz_escalonada), ',' order by sig_origem) from dbo.prazo_entrega");
    importa(t, t.Importar, planilha("prazo_entrega.csv", "ZZZ"));
    EXPECT_EQ(hook.messages().value(1).toStdString(), "Linha 3 da planilha: sigla aérea \"ZZZ\" não cadastrada.");
    EXPECT_TRUE(valor(prazos).toString().isEmpty());
    adminExecute("insert into dbo.prazo_entrega (sig_origem, loc_origem, sig_destino, loc_destino, prz_normal) "
                 "values ('GRU', 'C', 'VCP', 'I', 9)");
    importa(t, t.Importar, planilha("prazo_entrega.csv", "VCP"));
    EXPECT_EQ(hook.messages().value(1), "Importação Concluída.");
    EXPECT_EQ(valor(prazos).toString().toStdString(), "GRU:C:VCP:I:2:1:0,VCP:I:GRU:C:3:0:5") << "the kept pair changed";
}

TEST_F(PrazoImportacoesTest, AirportCodePairRulesResolveModalAndContentAndRefuseAnUnknownCode)
{
    auto& t = abre<TFCadPrazoEntregaGeralSiglaAereaLocalizacao>("TFCadPrazoEntregaGeralSiglaAereaLocalizacao");
    // The left joins keep rules that have no modal or content, shown as "-". The time has a colon
    // of its own, so "2:18:00:t" means a limit of 2 days, the time 18:00 and the flag true.
    const QString regras = QStringLiteral(
        "select string_agg(concat_ws(':', r.sig_competencia_orig, r.localizacao_orig, r.sig_competencia_dest, "
        "r.localizacao_dest, coalesce(m.ds_modal, '-'), coalesce(c.ds_conteudo, '-'), r.qt_dias_limite, "
        "coalesce(r.hr_limite, '-'), r.utiliza_sig_aerea_nd), ',' order by r.qt_dias_limite) "
        "from dbo.prazo_entrega_cliente_geral_siglaaerea_localizacao r "
        "left join dbo.operacao_modal m on m.id_modal = r.id_modal left join dbo.conteudo c on c.id_conteudo = r.id_conteudo");
    importa(t, t.Importar, planilha("prazo_siglaaerea_localizacao.csv", "ZZZ"));
    EXPECT_EQ(hook.messages().value(1).toStdString(), "Linha 3 da planilha: sigla aérea \"ZZZ\" não cadastrada.");
    EXPECT_TRUE(valor(regras).toString().isEmpty());

    importa(t, t.Importar, planilha("prazo_siglaaerea_localizacao.csv", "VCP"));
    EXPECT_EQ(hook.messages().value(1), "Importação Concluída.");
    // Used after the first and the second import alike, since repeating the sheet must neither add
    // nor alter anything.
    const std::string esperado = "GRU:C:VCP:I:AÉREO:DOCUMENTOS:2:18:00:t,VCP:I:GRU:C:-:-:3:-:f";
    EXPECT_EQ(valor(regras).toString().toStdString(), esperado);
    importa(t, t.Importar, planilha("prazo_siglaaerea_localizacao.csv", "VCP"));
    EXPECT_EQ(valor(regras).toString().toStdString(), esperado) << "changed, not added";
}

TEST_F(PrazoImportacoesTest, PerCityRulesAndTheirExceptionsImportByNamesAndRuleIds)
{
    auto& t = abre<TFCadPrazoEntregaClienteGeralPorCidade>("TFCadPrazoEntregaClienteGeralPorCidade");
    // The destination city is joined loosely because a rule may have none:
    // "GUARULHOS:-:RODOVIÁRIO:4:12:00" is such a rule, with 4 days and the time 12:00. Origin and
    // modal are joined strictly, so a rule lacking either would be absent from the text.
    const QString regras = QStringLiteral(
        "select string_agg(concat_ws(':', o.descricao, coalesce(d.descricao, '-'), m.ds_modal, r.qt_dias_limite, "
        "coalesce(r.hr_limite, '-')), ',' order by r.qt_dias_limite) from dbo.prazo_entrega_cliente_geral_por_cidade r "
        "join dbo.cidade o on o.codigo = r.id_cidade_orig left join dbo.cidade d on d.codigo = r.id_cidade_dest "
        "join dbo.operacao_modal m on m.id_modal = r.id_modal");
    importa(t, t.Importar, planilha("prazo_por_cidade.csv", "ATLANTIDA"));
    EXPECT_EQ(hook.messages().value(1).toStdString(), "Linha 3 da planilha: cidade \"ATLANTIDA\"/\"SP\" não cadastrada.");
    EXPECT_TRUE(valor(regras).toString().isEmpty());
    importa(t, t.Importar, planilha("prazo_por_cidade.csv", "GUARULHOS"));
    EXPECT_EQ(hook.messages().value(1), "Importação Concluída.");
    EXPECT_EQ(valor(regras).toString().toStdString(), "CAMPINAS:RIO DE JANEIRO:AÉREO:2:-,GUARULHOS:-:RODOVIÁRIO:4:12:00");

    // Recipients' exceptions name a saved rule by its id; an unknown id refuses the sheet.
    const QString regra = valor("select min(id_seq) from dbo.prazo_entrega_cliente_geral_por_cidade").toString();
    const QString excecoes = QStringLiteral(
        "select string_agg(cd_cnpj_cpf_dest || ':' || dia_semana || ':' || qt_dias_limite, ',' order by dia_semana) "
        "from dbo.prazo_entrega_cliente_geral_por_cidade_cnpj_destino");
    // The exceptions need the rules imported above, because the sheet refers to one by its id.
    // That id is generated, so the accepted sheet takes it from the table, while 999999 is
    // expected to match no rule.
    importa(t, t.ImportarExcDestino, planilha("prazo_por_cidade_excecao_destino.csv", "999999"));
    EXPECT_EQ(hook.messages().value(1).toStdString(), "Linha 2 da planilha: regra 999999 não cadastrada.");
    importa(t, t.ImportarExcDestino, planilha("prazo_por_cidade_excecao_destino.csv", regra));
    EXPECT_EQ(hook.messages().value(1), "Importação Concluída.");
    // Each entry is the recipient, the weekday and the days allowed: 1 day on weekday 2 and 3 days
    // on weekday 6.
    EXPECT_EQ(valor(excecoes).toString().toStdString(), "12345678909:2:1,12345678909:6:3");
}

}  // namespace

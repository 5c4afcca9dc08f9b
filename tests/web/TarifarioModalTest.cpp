// The tariff table report: the catalogued table in its three layouts, read by origin or by
// destination, with the percentage applied and the fractional kind by locality; the screen's
// options (a kind change empties the others, an unknown group refused, "Todos" and the group's
// models, the validities), the request lines (12,5 sent as 12.50, no command nor template), one
// spreadsheet per model of "Todos" from the stand-in report service, and the audit alert sent
// also when the request is then refused.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "pickups/tela/URelTarifario.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/ui/UserActions.h"
#include "tests/support/ImprimeQString.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

namespace user = korv::ui::user;

class TarifarioModalTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        // Bound to the session as the login does; its web credential issued again for the new password.
        entraNoBanco(main(), 1, QStringLiteral("ANA"));
        EmiteCredencialWeb(1, QStringLiteral("ANA"), QStringLiteral("sessao"));
        runScript("insert into dbo.grupocliente (sigla, descricao) values ('TRL', 'GRUPO RELATORIO') on conflict do nothing;"
                  "delete from dbo.taraereamod where sig_grupocliente = 'TRL';"
                  "delete from dbo.tarcorreiomod where sig_grupocliente = 'TRL';"
                  "delete from dbo.configemail where dsform = 'Auditoria';"
                  "insert into dbo.taraereamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem) "
                  "  select 'TRL', n, 'MODELO ' || n, '167' from generate_series(1, 5) n;"
                  "insert into tarifario.taraereaorigem select 'TRL', n, 'GRU' from generate_series(1, 5) n;"
                  "insert into tarifario.taraereadestino select 'TRL', n, 'GRU', d from generate_series(1, 5) n,"
                  "  unnest(array['CNF', 'REC']) d;"
                  "insert into tarifario.taraereavigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia,"
                  "  exced_kilo, taxa_min_faixa) select 'TRL', n, 'GRU', d, '2027-01-01', 1.5, 20"
                  "  from generate_series(1, 5) n, unnest(array['CNF', 'REC']) d;"
                  "insert into tarifario.taraereavigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia)"
                  "  values ('TRL', 1, 'GRU', 'CNF', '2026-06-01');"
                  "insert into tarifario.taraereapeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia,"
                  "  peso_de, peso_ate, valor, taxa_minima) select 'TRL', n, 'GRU', d, '2027-01-01', s, (s - 1) * 10, s * 10,"
                  "  case s when 1 then 10 else 2 end, 5 from generate_series(1, 5) n, unnest(array['CNF', 'REC']) d,"
                  "  generate_series(1, 2) s;"
                  "insert into dbo.tarcorreiomod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem) "
                  "  values ('TRL', 1, 'FRACIONADO', '167');"
                  "insert into tarifario.tarcorreioorigem values ('TRL', 1, 'GRU');"
                  "insert into tarifario.tarcorreiodestino values ('TRL', 1, 'GRU', 'CNF');"
                  "insert into tarifario.tarcorreiovigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia,"
                  "  localizacao) values ('TRL', 1, 'GRU', 'CNF', '2027-01-01', 'C'), ('TRL', 1, 'GRU', 'CNF', '2027-01-01', 'I');"
                  "insert into tarifario.tarcorreiopeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia,"
                  "  localizacao, sequencia, peso_de, peso_ate, valor) values"
                  "  ('TRL', 1, 'GRU', 'CNF', '2027-01-01', 'C', 1, 0, 30, 7), ('TRL', 1, 'GRU', 'CNF', '2027-01-01', 'I', 1, 0, 30, 9);");
    }
    // The rows of the table, one text each.
    QStringList linhas(const char* tipo, int modelo, const char* sigla, double perc, int orig, int layout, const char* local)
    {
        korv::db::Dataset tabela(&main(), QStringLiteral("select * from dbo.stored_excel_tarifa(:t, 'TRL', :m, :s, '2027-01-01', "
                                                         ":p, :o, :l, :loc)"));
        // The values follow the order in which the placeholders appear in the query: kind, model,
        // acronym, percentage, reading, layout, locality. The group TRL and the validity are fixed
        // in the text.
        tabela.setParamValues({QString::fromLatin1(tipo), modelo, QString::fromLatin1(sigla), perc, orig, layout,
                               QString::fromLatin1(local)});
        tabela.open();
        QStringList resultado;
        for (; !tabela.eof(); tabela.next()) {
            QStringList campos;
            // Null columns and the one at index 2 are left out, so an expected text lists only the
            // other columns that hold a value.
            for (int c = 0; c < tabela.fieldCount(); ++c)
                if (!tabela.field(c).isNull() && c != 2)
                    campos << tabela.field(c).asString();
            resultado << campos.join(QLatin1Char(' '));
        }
        return resultado;
    }
};

TEST_F(TarifarioModalTest, TableInEachLayoutAndReading)
{
    struct Caso {
        const char *tipo, *sigla;
        double perc;
        int orig, layout;
        const char* local;
        QStringList esperadas;
    };
    // With 12.5% the band at 10 gives 10 x 1.125 = 11,25, the one at 2 gives 2,25 and the minimum
    // of 5 gives 5,625, shown as 5,63. Layout 1 has a row per band; layouts 0 and 2 have a row per
    // route with the band values side by side, and 2 adds the 1,5 per excess kilo and the 20 of
    // taxa_min_faixa. CNF read as an origin gives no row, because the script has GRU as the only
    // origin.
    const Caso casos[] = {
        {"A", "GRU", 12.5, 0, 1, "C", {"GRU CNF 0,00 a 10,00 kg 11,25 5,63", "GRU CNF 10,00 a 20,00 kg 2,25 5,63",
                                       "GRU REC 0,00 a 10,00 kg 11,25 5,63", "GRU REC 10,00 a 20,00 kg 2,25 5,63"}},
        {"A", "Todas", 0, 0, 0, "C", {"GRU CNF 10 2", "GRU REC 10 2"}},
        {"A", "GRU", 0, 0, 2, "C", {"GRU CNF 10 2 1,5 20", "GRU REC 10 2 1,5 20"}},
        {"A", "CNF", 0, 1, 0, "C", {"CNF GRU 10 2"}},  // by destination: the routes arriving
        {"A", "CNF", 0, 0, 0, "C", {}},
        {"F", "GRU", 0, 0, 0, "C", {"GRU CNF 7"}},
        {"F", "GRU", 0, 0, 0, "I", {"GRU CNF 9"}},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(linhas(caso.tipo, 1, caso.sigla, caso.perc, caso.orig, caso.layout, caso.local), caso.esperadas)
            << caso.tipo << caso.sigla << caso.layout << ' ' << linhas(caso.tipo, 1, caso.sigla, caso.perc, caso.orig, caso.layout, caso.local).join('|').toStdString();
}

// One screen goes through all the steps, each starting from the options left by the one before, so
// their order matters.
TEST_F(TarifarioModalTest, OptionsRequestsAndTheAuditAlert)
{
    auto* tela = new TFRelTarifario;
    tela->show();
    EXPECT_FALSE(tela->rbCapital->isEnabled());
    user::typeText(tela->Edt_Grupo, QStringLiteral("zzz"));
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Sigla do Grupo Cliente não Existe.")});
    EXPECT_TRUE(tela->Edt_Grupo->text().isEmpty());
    // The hook keeps adding messages and the later checks compare the whole list, so it is emptied
    // after each expected message.
    hook.clear();

    user::typeText(tela->Edt_Grupo, QStringLiteral("trl"));
    ASSERT_EQ(tela->CB_Modelo->count(), 6);
    EXPECT_EQ(tela->CB_Modelo->currentText(), QStringLiteral("Todos"));
    EXPECT_EQ(tela->CB_Modelo->itemText(1), QStringLiteral("1-MODELO 1"));
    emit tela->CB_Modelo->activated(0);
    EXPECT_EQ(tela->Edt_Cliente->text(), QStringLiteral("( TRL ) Todos"));
    EXPECT_EQ(tela->CB_Vigencia->count(), 2);  // every model's validities, ascending
    EXPECT_EQ(tela->CB_Vigencia->currentText(), QStringLiteral("01/06/2026"));
    // Picks 01/01/2027, the validity that has bands; the request lines below carry it.
    tela->CB_Vigencia->setCurrentIndex(1);

    // The audit is told even when the request is refused.
    adminExecute(QStringLiteral("insert into dbo.configemail (dsform, cdsessao, emaillist) values ('Auditoria', 'Auditoria', "
                                "'auditoria@x.test')"));
    user::typeText(tela->Edt_Perc, QStringLiteral("abc"));
    user::click(tela->Imprimir);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Percentual Inválido!")});
    EXPECT_TRUE(tela->AuditoriaAvisada());
    hook.clear();

    user::clearText(tela->Edt_Perc);
    user::typeText(tela->Edt_Perc, QStringLiteral("12,5"));
    // The model number is the part before the dash, "3-MODELO 3" giving mod_Tarifa=3, while head
    // repeats the whole entry. Comparing the full list also fixes the order and excludes any
    // further line.
    EXPECT_EQ(tela->LinhasPedido(QStringLiteral("3-MODELO 3")),
              (QStringList{"Tipo=A", "sig_GrupoCliente=TRL", "mod_Tarifa=3", "sig_Origem=Todas", "vigencia=01/01/2027",
                           "Perc=12.50", "Orig=0", "Mod=0", "localizacao=C", "idrelatorio=2601",
                           QString::fromUtf8("head=TRL - 3-MODELO 3 - Vigência: 01/01/2027")}));
    EXPECT_EQ(tela->ModelosPedidos().size(), 5);
    user::click(tela->Imprimir);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    ASSERT_EQ(abertos.size(), 5);
    EXPECT_TRUE(QFileInfo(abertos.first()).fileName().startsWith(QStringLiteral("tarifa")));
    // celula counts rows and columns from 0, so (1, 0) is A2 and (5, 6) is G6. Row 6 is the route
    // GRU-CNF with 11.25, the 10 of its first band raised by 12.5%.
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(1, 0).texto, QString::fromUtf8("TRL - 1-MODELO 1 - Vigência: 01/01/2027")) << "head at A2";
    EXPECT_EQ(planilha.celula(5, 0).comoTexto(), QStringLiteral("GRU"));
    EXPECT_EQ(planilha.celula(5, 1).comoTexto(), QStringLiteral("CNF"));
    EXPECT_EQ(planilha.celula(5, 6).comoTexto(), QStringLiteral("11.25"));
    // Two clicks on Imprimir since the address was added, one refused and one accepted, give two
    // mails; the five spreadsheets do not add more.
    EXPECT_EQ(main().queryValue(QStringLiteral("select count(*) from dbo.tblsmtpmail where subject = 'Auditoria'")).toInt(), 2);

    // Another kind empties every other option; only the fractional one has a locality.
    tela->cbTipo->setCurrentIndex(2);
    // The group, models, percentage and validities were all filled above, so each empty one shows
    // the kind change at work.
    EXPECT_TRUE(tela->Edt_Grupo->text().isEmpty());
    EXPECT_EQ(tela->CB_Modelo->count(), 0);
    EXPECT_TRUE(tela->Edt_Perc->text().isEmpty());
    EXPECT_EQ(tela->CB_Vigencia->count(), 0);
    EXPECT_TRUE(tela->rbInterior->isEnabled());
    tela->close();
}

}  // namespace

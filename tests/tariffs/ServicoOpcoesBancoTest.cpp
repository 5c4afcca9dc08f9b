// A service's options as the database keeps them: the record procedures' refusals and their "X"
// (every row of one service, nothing without one), the bulk delete of legs, and the four imports,
// which refuse the whole sheet naming the row of the first bad value.
#include <gtest/gtest.h>

#include "platform/db/DbError.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Each test runs against its own freshly inserted service, and conta looks only at that service's
// rows, so rows of other services never enter a count. Statements go through executa when a
// refusal is expected or a plain success has to be proved, and through the base's valor when the
// value returned matters.
class ServicoOpcoesBancoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        // The base comes first because the inserts and lookups below already run statements on its
        // session.
        SessaoTest::SetUp();
        // The client's tax id matters later: the bulk delete of legs is called with this same
        // number instead of a service id. The KM flag tx_kmrodado is not set here, which the leg
        // test relies on for its first message.
        servico = valor(QStringLiteral("insert into dbo.servico (cd_cnpj_cpf, ds_servico, tp_tarifa, sig_tarifa, "
                                       "mod_tarifa) values ('11222333000181', 'OPCOES', 'A', 'PAD', 1) "
                                       "returning id_servico"))
                      .toInt();
        sp = valor(QStringLiteral("select dbo.getcidade('SÃO PAULO', 'SP')")).toInt();
        bh = valor(QStringLiteral("select dbo.getcidade('BELO HORIZONTE', 'MG')")).toInt();
    }
    // The error text of a statement, empty when it ran.
    QString executa(const QString& sql, const QVariantList& valores = {})
    {
        // Only a DbError becomes text. Any other exception passes through and fails the test, so
        // it cannot be mistaken for a refusal by the database.
        try {
            main().queryValue(sql, valores);
        } catch (const korv::db::DbError& e) {
            return e.userMessage();
        }
        return {};
    }
    // The table name is spliced into the text because SQL cannot bind an identifier. Callers pass
    // fixed names of tables that have an id_servico column.
    int conta(const char* tabela)
    {
        return valor(QStringLiteral("select count(*) from dbo.%1 where id_servico = %2")
                         .arg(QLatin1String(tabela))
                         .arg(servico))
            .toInt();
    }
    // Stages `linhas` (SQL values lists) as a sheet of import `nome` read them, and runs the import.
    QString importa(const char* nome, const QString& linhas)
    {
        // The import reads the session's own staging table, as the screen leaves it.
        main().execute(QStringLiteral("create temp table if not exists aux%1 as select * from dbo.planilha_%1 where false")
                           .arg(QLatin1String(nome)));
        // The temp table outlives one call, so a second import of the same kind in a test would
        // otherwise read the previous case's rows again.
        main().execute(QStringLiteral("truncate aux%1").arg(QLatin1String(nome)));
        // No column list is given, so each tuple must follow the column order of the planilha
        // table. Both markers are filled in one arg call, which keeps a percent sign inside the
        // rows from being taken for a marker.
        main().execute(QStringLiteral("insert into aux%1 values %2").arg(QLatin1String(nome), linhas));
        // Going through executa turns a refused sheet into its message and an accepted one into
        // the empty string.
        return executa(QStringLiteral("select dbo.stored_importa_%1()").arg(QLatin1String(nome)));
    }

    // The ids are zero until SetUp reads them from the database; no test may assume a fixed value
    // for them.
    int servico = 0;
    int sp = 0;
    int bh = 0;
};

TEST_F(ServicoOpcoesBancoTest, DeleteAllTakesOneServicesRowsAndNothingWithoutAService)
{
    // Leaves two city rows, one tax-id filter and one leg, so every table has something to lose. A
    // repeated marker such as %1 is replaced everywhere by a single arg.
    runScript(QStringLiteral("insert into dbo.servico_cidade_siglaaerea (id_servico, id_cidade) values (%1, %2), (%1, %3);"
                             "insert into dbo.servico_filtro_cnpj (id_servico, rem_cod_cnpj_cpf) values (%1, '1');"
                             "insert into dbo.servico_cidade_siglaaerea_trecho (id_servico, id_cidade, id_cidade_destino) "
                             "values (%1, %2, %3)")
                  .arg(servico)
                  .arg(sp)
                  .arg(bh));
    // A null service is not an error: the call must run without a message, and the counts further
    // down prove that it removed nothing.
    EXPECT_EQ(executa("select dbo.stored_iae_servico_cidade_siglaaerea('X', null, null, null, null, null, null, null)"),
              QString());
    EXPECT_EQ(executa("select dbo.stored_iae_servico_filtro_cnpj('X', null, null, null, null, null, null)"), QString());
    // The function returns how many legs it deleted. Null and the empty string are tried
    // separately because SQL treats them as different values, and both must count as no client.
    EXPECT_EQ(valor("select dbo.stored_exclui_servico_cidade_siglaaerea_trecho(null, null)").toInt(), 0);
    EXPECT_EQ(valor("select dbo.stored_exclui_servico_cidade_siglaaerea_trecho('', null)").toInt(), 0);
    // Checked only after all four calls, so a row taken by any one of them shows up here.
    EXPECT_EQ(conta("servico_cidade_siglaaerea"), 2);
    EXPECT_EQ(conta("servico_filtro_cnpj"), 1);
    EXPECT_EQ(conta("servico_cidade_siglaaerea_trecho"), 1) << "neither service nor client deletes nothing";

    // The text returned is not looked at; the count on the next step is what shows the delete
    // worked.
    executa(QStringLiteral("select dbo.stored_iae_servico_cidade_siglaaerea('X', %1, null, null, null, null, null, null)")
                .arg(servico));
    EXPECT_EQ(conta("servico_cidade_siglaaerea"), 0);
    // This time the client's tax id is given and the service is null. The result of exactly 1 also
    // requires that no other service of this client has legs at that moment.
    EXPECT_EQ(valor("select dbo.stored_exclui_servico_cidade_siglaaerea_trecho('11222333000181', null)").toInt(), 1);
    EXPECT_EQ(conta("servico_cidade_siglaaerea_trecho"), 0);
}

TEST_F(ServicoOpcoesBancoTest, RecordProceduresRefuseWhatWouldNotPrice)
{
    // A case that needs an earlier row inserts it in the same text: the first statement is valid
    // and the second is the one refused. For the cubage bands, 0.1 to 0.5 is accepted and 0.4 to
    // 0.9 is refused because both cover 0.4 to 0.5.
    const struct {
        const char* nome;
        QString sql;
        const char* erro;
    } casos[] = {
        {"conteúdo repetido",
         QStringLiteral("select dbo.stored_iae_servico_conteudo('I', %1, 1, null, null); "
                        "select dbo.stored_iae_servico_conteudo('I', %1, 1, null, null)"),
         "Conteúdo já cadastrado para este serviço."},
        {"filtro sem CNPJ", QStringLiteral("select dbo.stored_iae_servico_filtro_cnpj('I', null, %1, ' ', null, 'N', null)"),
         "Informe o CNPJ / CPF do remetente ou do destinatário."},
        {"filtro sem cidades",
         QStringLiteral("select dbo.stored_iae_servico_filtro_cidade('I', null, %1, 0, null, false, null)"),
         "Os campos de cidades não podem ficar em branco"},
        {"generalidade inexistente",
         QStringLiteral("select dbo.stored_iae_servico_generalidade('I', %1, '000', 'C', 'C', 'PAD', 99, null, null)"),
         "Informe o modelo da generalidade!"},
        {"faixas sobrepostas",
         QStringLiteral("select dbo.stored_iae_servico_cubagem('I', %1, null, 0.1, 0.5, 0.5, null, null, 0); "
                        "select dbo.stored_iae_servico_cubagem('I', %1, null, 0.4, 0.9, 1, null, null, 0)"),
         "A faixa se sobrepõe a outra faixa de cubagem do serviço."},
        {"sigla inexistente",
         QStringLiteral("select dbo.stored_iae_servico_estado_siglaaerea('I', %1, 'MG', 'XXX', null, null)"),
         "Sigla aérea XXX não cadastrada."},
        {"km negativo",
         QStringLiteral("select dbo.stored_iae_servico_cidade_siglaaerea('I', %1, %2, null, 'C', false, null, null, -1)"),
         "O KM rodado não pode ser negativo."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Uses replace on a copy instead of arg because most cases have no %2; replace simply
        // finds nothing, while arg would warn about a missing marker.
        const QString sql = QString(caso.sql).replace(QStringLiteral("%1"), QString::number(servico))
                                .replace(QStringLiteral("%2"), QString::number(sp));
        EXPECT_EQ(executa(sql), QString::fromUtf8(caso.erro));
    }
}

TEST_F(ServicoOpcoesBancoTest, CubageBandsAreNumberedPerService)
{
    // The first pass saves 0 to 0.4 and expects number 1, the second saves 0.5 to 0.9 and expects
    // 2. The gap between them matters, since overlapping bands of one service are refused. The
    // number is passed as null and read back from ret_seq.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(valor(QStringLiteral("select ret_seq from dbo.stored_iae_servico_cubagem('I', %1, null, %2, %3, 1, "
                                       "null, null, 0)")
                            .arg(servico)
                            .arg(i * 0.5)
                            .arg(i * 0.5 + 0.4))
                      .toInt(),
                  i + 1);
}

TEST_F(ServicoOpcoesBancoTest, LegSaveTellsWhenTheKmIsNotCharged)
{
    const QString sql = QStringLiteral(
        "select retmsg from dbo.stored_iae_servico_cidade_siglaaerea_trecho(:t, %1, %2, %3, 'GRU', 'C', 'CNF', 'I', "
        "false, 40, null, null, null, null, null)")
                            .arg(servico)
                            .arg(sp)
                            .arg(bh);
    // The message is a notice and not a refusal: the 40 KM are stored although the service does
    // not charge them, and the second save works on that same leg.
    EXPECT_TRUE(valor(sql, {QStringLiteral("I")}).toString().contains(QStringLiteral("não cobra KM")));
    runScript(QStringLiteral("update dbo.servico set tx_kmrodado = true where id_servico = %1").arg(servico));
    EXPECT_TRUE(valor(sql, {QStringLiteral("A")}).toString().isEmpty());
    // Joining both columns checks them in one value: 40 with four decimals, then the letter I. A
    // null in either would make the whole result null and fail the comparison.
    EXPECT_EQ(valor(QStringLiteral("select km_rodado || localizacao_destino from dbo.servico_cidade_siglaaerea_trecho "
                                   "where id_servico = %1").arg(servico))
                  .toString(),
              QStringLiteral("40.0000I"));
}

TEST_F(ServicoOpcoesBancoTest, ImportsRefuseTheWholeSheetNamingTheFirstBadRow)
{
    const QString s = QString::number(servico);
    const QString o = QString::number(sp);
    const QString d = QString::number(bh);
    // The first tuple of a sheet is reported as row 2, so an error in the second tuple reads
    // "Linha 3". Where the second tuple is the bad one, the first is valid, which shows that one
    // bad row keeps the good ones out too.
    const struct {
        const char* nome;
        // Completes both the name of the staging table and that of the import function, so it must
        // be spelled as the database has it.
        const char* importacao;
        // The accepted sheets also carry loose spellings: a lower-case u, the words Sim and
        // Capital, empty strings and nulls. They must be imported, while X or talvez must be
        // refused.
        QString linhas;
        const char* erro;  // empty: imported
        const char* tabela;
        int linhasGravadas;
    } casos[] = {
        {"CNPJ: critério inválido", "servico_filtro_cnpj",
         QStringLiteral("(%1, '1', null, 'N'), (%1, '2', null, 'X')").arg(s),
         "Linha 3 da planilha: critério inverso \"X\" inválido (S, N ou U).", "servico_filtro_cnpj", 0},
        {"CNPJ: importado", "servico_filtro_cnpj", QStringLiteral("(%1, '1', null, ''), (%1, null, '2', 'u')").arg(s), "",
         "servico_filtro_cnpj", 2},
        {"cidade: cidade inexistente", "servico_filtro_cidade",
         QStringLiteral("(%1, %2, null, 'S'), (%1, 999999, null, 'N')").arg(s, o),
         "Linha 3 da planilha: cidade de origem 999999 não cadastrada.", "servico_filtro_cidade", 0},
        {"cidade: importado", "servico_filtro_cidade", QStringLiteral("(%1, %2, %3, 'Sim')").arg(s, o, d), "",
         "servico_filtro_cidade", 1},
        {"serviço x cidade: sigla inexistente", "servico_cidade_siglaaerea",
         QStringLiteral("(%1, %2, 'GRU', 'C', 'N', 0), (%1, %3, 'ZZZ', 'I', 'S', 12)").arg(s, o, d),
         "Linha 3 da planilha: sigla aérea de origem \"ZZZ\" não cadastrada.", "servico_cidade_siglaaerea", 0},
        {"serviço x cidade: cidade repetida", "servico_cidade_siglaaerea",
         QStringLiteral("(%1, %2, 'GRU', 'C', 'N', 0), (%1, %2, 'GRU', 'I', 'N', 0)").arg(s, o),
         "Linha 3 da planilha: a cidade aparece mais de uma vez para o serviço na planilha.",
         "servico_cidade_siglaaerea", 0},
        {"serviço x cidade: importado", "servico_cidade_siglaaerea",
         QStringLiteral("(%1, %2, 'GRU', 'Capital', '', null), (%1, %3, null, 'I', 'S', 12)").arg(s, o, d), "",
         "servico_cidade_siglaaerea", 2},
        {"trecho: localização de destino inválida", "servico_cidade_siglaaerea_trecho",
         QStringLiteral("(%1, %2, %3, 'GRU', 'C', 'CNF', 'X', 'N', 0)").arg(s, o, d),
         "Linha 2 da planilha: localização de destino \"X\" inválida (C ou I).", "servico_cidade_siglaaerea_trecho", 0},
        {"trecho: redespacho inválido", "servico_cidade_siglaaerea_trecho",
         QStringLiteral("(%1, %2, %3, 'GRU', 'C', 'CNF', 'I', 'talvez', 0)").arg(s, o, d),
         "Linha 2 da planilha: redespacho \"talvez\" inválido (S ou N).", "servico_cidade_siglaaerea_trecho", 0},
        {"trecho: importado", "servico_cidade_siglaaerea_trecho",
         QStringLiteral("(%1, %2, %3, 'GRU', 'C', 'CNF', 'I', 'S', 35)").arg(s, o, d), "",
         "servico_cidade_siglaaerea_trecho", 1},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Empties the whole target table, so the count after the import holds only what this case
        // wrote. Without it the rows of an accepted sheet would be counted in the next case on
        // that table.
        runScript(QStringLiteral("delete from dbo.%1").arg(QLatin1String(caso.tabela)));
        // An accepted case has an empty erro, and Qt compares a null string equal to an empty one,
        // so one check serves both outcomes.
        EXPECT_EQ(importa(caso.importacao, caso.linhas), QString::fromUtf8(caso.erro));
        EXPECT_EQ(conta(caso.tabela), caso.linhasGravadas);
    }
    // A city kept takes the sheet's values.
    EXPECT_EQ(importa("servico_cidade_siglaaerea", QStringLiteral("(%1, %2, 'VCP', 'I', 'S', 7)").arg(s, o)), QString());
    // São Paulo's row is still there from the accepted city case, with GRU and C, because the leg
    // cases clear only their own table. After the new sheet it must read VCP, I, true and 7.0000:
    // S has become a boolean and 7 has gained four decimals.
    EXPECT_EQ(valor(QStringLiteral("select sig_siglaaerea || localizacao || redespacho || km_rodado "
                                   "from dbo.servico_cidade_siglaaerea where id_servico = %1 and id_cidade = %2")
                        .arg(s, o))
                  .toString(),
              QStringLiteral("VCPItrue7.0000"));
}

TEST_F(ServicoOpcoesBancoTest, DeadlinesCountOnlyTheContentsTheServiceLists)
{
    // The note carries the content by name, ELETRONICOS, and points to the service through
    // ext_id_servico. Its group 1 and number 9451 are the key the deadline check is called with.
    main().execute(QStringLiteral(
                       "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, cif_fob, rem_cod_cnpj_cpf, "
                       "dest_cod_cnpj_cpf, rem_cidade, rem_estado, dest_cidade, dest_estado, rem_siglaaerea, "
                       "dest_siglaaerea, ext_id_servico, conteudo, data_emissao) values (1, 9451, 'C', "
                       "'11222333000181', '12345678909', 'SÃO PAULO', 'SP', 'BELO HORIZONTE', 'MG', 'GRU', 'CNF', "
                       "%1, 'ELETRONICOS', '2026-03-02 10:00')")
                       .arg(servico));
    // The first query is run for its effect and its log is dropped; the second then reads
    // prazo_nd. The left join keeps a row that has no content, whose null name turns into the
    // empty string.
    const auto conteudoDoPrazo = [this] {
        valor(QStringLiteral("select log_prazo from dbo.stored_testa_prazo_entrega_nd(1, 9451, true, '')"));
        return valor(QStringLiteral("select c.ds_conteudo from prazo_nd p left join dbo.conteudo c using (id_conteudo)"))
            .toString();
    };
    EXPECT_EQ(conteudoDoPrazo(), QStringLiteral("ELETRONICOS")) << "a service without deadline contents counts any";
    // Once the service lists a content, only listed ones count. If the name were not found the
    // select would insert nothing, the service would still have no list, and the next check would
    // fail.
    runScript(QStringLiteral("insert into dbo.servico_conteudo_prazo (id_servico, id_conteudo) "
                             "select %1, id_conteudo from dbo.conteudo where ds_conteudo = 'DOCUMENTOS'")
                  .arg(servico));
    EXPECT_EQ(conteudoDoPrazo(), QString()) << "another content is not counted";
    // DOCUMENTOS stays on the list, so this also shows that one match among several contents is
    // enough.
    runScript(QStringLiteral("insert into dbo.servico_conteudo_prazo (id_servico, id_conteudo) "
                             "select %1, id_conteudo from dbo.conteudo where ds_conteudo = 'ELETRONICOS'")
                  .arg(servico));
    EXPECT_EQ(conteudoDoPrazo(), QStringLiteral("ELETRONICOS"));
}

}  // namespace

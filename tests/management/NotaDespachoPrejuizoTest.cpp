// The loss cases of dispatch notes as the database keeps them, whatever program calls it: the
// records' numbers, the resolved records that no longer change, the case's status, the pending
// text, the last justification, and the sheet import.
#include <gtest/gtest.h>

#include "tests/management/GestaoFixture.h"
#include "tests/support/ImprimeQString.h"

namespace {

using namespace gestaotest;

// Works on the stored functions directly, with no screen. SetUp opens a case for ND 7101 only;
// 7102 exists as an ND without a case, which leaves the import something to open.
class NotaDespachoPrejuizoTest : public GestaoTest {
protected:
    void SetUp() override
    {
        GestaoTest::SetUp();
        adminExecute(S("insert into dbo.korvgrupo values (7, 'COMERCIAL'), (120, 'QUALIDADE') on conflict do nothing"));
        runScript(S("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, status) "
                    "values (1, 7101, 'SAO', '2026-01-05', 'E'), (1, 7102, 'SAO', '2026-01-05', 'E') "
                    "on conflict do nothing;"));
        tipo = valor(S("select ret_id_tipo from dbo.stored_iae_analise_resultado_tipo_ocorrencia('I', null, "
                       "'ATRASO', 7, null, null, null)"))
                   .toInt();
        // The user name passed here is a false one: the tests expect the session's user to be
        // recorded in its place.
        main().queryValue(S("select dbo.stored_atualiza_nota_despacho_prejuizo(1, 7101, null, 'FORJADO', null)"));
    }
    // Adds ("I") or changes ("A") a record of ND 7101 in sector 7 and returns its number. On
    // adding, 0 is passed and the database picks the number. A refusal by the database arrives as
    // an exception.
    int registro(const char* acao, int seq, const char* status, const QString& justificativa)
    {
        return valor(S("select ret_seq from dbo.stored_iae_nota_despacho_prejuizo_historico(:t, :s, 1, 7101, :i, 7, "
                       ":st, 'CARGA ATRASOU', :j, null, 'FORJADO', null, 'FORJADO', null)"),
                     {QString::fromLatin1(acao), seq, tipo, QString::fromLatin1(status), justificativa})
            .toInt();
    }
    QString caso() { return valor(S("select status from dbo.nota_despacho_prejuizo where numero_nd = 7101")).toString(); }
    QString pendente()
    {
        return valor(S("select dbo.stored_nota_despacho_prejuizo_historico_pendente(1, 7101)")).toString();
    }
    void estagia(const QString& linhas)
    {
        // A temporary table is visible only to the connection that created it, so the import must
        // run on the same one. Selecting with a false condition copies the columns and no rows;
        // the truncate lets a test stage several sheets in turn. The rows come as ready SQL
        // tuples: group, ND, sector, type, status, text.
        main().execute(S("create temp table if not exists auxnota_despacho_prejuizo as "
                    "select * from dbo.planilha_nota_despacho_prejuizo where false; "
                    "truncate auxnota_despacho_prejuizo; insert into auxnota_despacho_prejuizo values ") + linhas);
    }
    int tipo = 0;
};

// Records are numbered per case; the case is resolved once no record is pending; a resolved record
// is refused, the case keeps its state.
TEST_F(NotaDespachoPrejuizoTest, RegistrosResolvidosEStatusDoCaso)
{
    EXPECT_EQ(valor(S("select usuario_inclusao_motivo from dbo.nota_despacho_prejuizo")).toString(), S("OPERADOR"));
    EXPECT_EQ(pendente(), "");
    EXPECT_EQ(registro("I", 0, "P", {}), 1);
    EXPECT_EQ(registro("I", 0, "P", {}), 2);
    // Two pending records of one sector: the count is 2, the name appears once.
    EXPECT_EQ(pendente(), S("2 pendente(s): COMERCIAL"));
    registro("A", 2, "R", S("cliente avisado"));
    EXPECT_EQ(caso(), "P") << "record 1 still pending";
    registro("A", 1, "R", S("resolvido"));
    EXPECT_EQ(caso(), "R");
    EXPECT_EQ(pendente(), "");
    // Reaching the line after the call is itself the failure. The catch then checks that the
    // refusal is the expected one and not some other database error.
    try {
        registro("A", 1, "P", S("reaberto"));
        ADD_FAILURE() << "a resolved record was changed";
    } catch (const std::exception& erro) {
        EXPECT_NE(std::string(erro.what()).find("Por favor inclua um novo histórico"), std::string::npos) << erro.what();
    }
    // Justification and status joined: RESOLVIDO followed by R. A change that got through would
    // have brought in the new text or a P.
    EXPECT_EQ(valor(S("select justificativa || status from dbo.nota_despacho_prejuizo_historico where seq = 1"))
                  .toString(),
              S("RESOLVIDOR"));
    EXPECT_EQ(registro("I", 0, "P", {}), 3) << "a new record is added instead";
    EXPECT_EQ(caso(), "P");
    EXPECT_EQ(valor(S("select string_agg(usuario_inclusao, ',') from dbo.nota_despacho_prejuizo_historico")).toString(),
              S("OPERADOR,OPERADOR,OPERADOR"));
}

// The justification is stamped when it changes, by the session's user; the last one of the case
// is the latest stamp. Without any, both are empty.
TEST_F(NotaDespachoPrejuizoTest, UltimaJustificativa)
{
    // The dash makes a missing user visible in the comparison.
    const QString ultima = S("select coalesce(usuario_justificativa, '-') from "
                             "dbo.stored_nota_despacho_prejuizo_ultima_justificativa(1, 7101)");
    registro("I", 0, "P", {});
    EXPECT_EQ(valor(ultima).toString(), "-");
    registro("A", 1, "P", S("primeira"));
    // Puts a recognisable old stamp on the record. Without it a needless new stamp would go
    // unnoticed, since the same user makes every change here.
    adminExecute(S("update dbo.nota_despacho_prejuizo_historico set usuario_justificativa = 'ANTIGO', "
                   "data_justificativa = '2020-01-01'"));
    registro("A", 1, "P", S("primeira"));
    EXPECT_EQ(valor(ultima).toString(), S("ANTIGO")) << "an unchanged justification keeps its stamp";
    registro("A", 1, "P", S("segunda"));
    EXPECT_EQ(valor(ultima).toString(), S("OPERADOR"));
}

// The sheet opens missing cases and adds one record per row; imported twice, the rows are added
// again under the next numbers. A bad row leaves nothing and is named.
TEST_F(NotaDespachoPrejuizoTest, ImportacaoDaPlanilha)
{
    const QString t = QString::number(tipo);
    // The second row pairs the type of sector 7 with sector 120, which is accepted. The third
    // leaves sector and status empty.
    estagia(S("('1', '7101', '7', '%1', 'P', 'primeira'), ('1', '7102', '120', '%1', 'R', 'segunda'), "
              "('1', '7101', '', '%1', '', 'terceira')").arg(t));
    EXPECT_EQ(valor(S("select dbo.stored_importa_nota_despacho_prejuizo()")).toInt(), 3);
    estagia(S("('1', '7101', '7', '%1', 'P', 'de novo')").arg(t));
    valor(S("select dbo.stored_importa_nota_despacho_prejuizo()"));
    // The third row of the first sheet becomes 7101/2/P, so an empty status is stored as pending.
    // The second sheet goes on with number 3.
    EXPECT_EQ(valor(S("select string_agg(numero_nd || '/' || seq || '/' || status, ',' order by numero_nd, seq) "
                      "from dbo.nota_despacho_prejuizo_historico"))
                  .toString(),
              S("7101/1/P,7101/2/P,7101/3/P,7102/1/R"));
    // The import opened this case itself, and its single record came in resolved, so the case is
    // resolved too.
    EXPECT_EQ(valor(S("select status from dbo.nota_despacho_prejuizo where numero_nd = 7102")).toString(), "R");

    // One bad sheet row: a label for the trace, the SQL tuple, and a piece of the error text that
    // must name the wrong column.
    struct Caso {
        const char* caso;
        QString linha;
        const char* erro;
    };
    // Each row spoils one column and keeps the others valid, so the error can only come from that
    // column.
    for (const Caso& c : {Caso{"unknown ND", S("('1', '999999', '7', '%1', 'P', 'x')").arg(t), "Nota de Despacho"},
                          Caso{"unknown type", S("('1', '7101', '7', '99999', 'P', 'x')"), "Código de Ocorrência"},
                          Caso{"unknown sector", S("('1', '7101', '55', '%1', 'P', 'x')").arg(t), "Responsável"},
                          Caso{"bad status", S("('1', '7101', '7', '%1', 'X', 'x')").arg(t), "Status"}}) {
        SCOPED_TRACE(c.caso);
        estagia(S("('1', '7102', '7', '%1', 'P', 'boa'), ").arg(t) + c.linha);
        try {
            main().queryValue(S("select dbo.stored_importa_nota_despacho_prejuizo()"));
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& erro) {
            EXPECT_NE(std::string(erro.what()).find("Linha 3"), std::string::npos) << erro.what();
            EXPECT_NE(std::string(erro.what()).find(c.erro), std::string::npos) << erro.what();
        }
        // The 4 records are those of the two good imports, 3 and 1. They must be all there is
        // after every refusal, so the good row staged ahead of the bad one was undone as well.
        EXPECT_EQ(valor(S("select count(*) from dbo.nota_despacho_prejuizo_historico")).toInt(), 4);
    }
}

}  // namespace

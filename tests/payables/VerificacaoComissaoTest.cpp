// The verification of an agent's entries in one call: every reason an entry stays pending, the
// duplicates, the entries released by hand, the invoice rule that can be waived, and the
// duplicates verified again together.
#include <gtest/gtest.h>

#include "tests/payables/ComissaoFixture.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Entries are written straight into the movement table for agent AGX with entrada, judged by one
// call of the stored procedure through verifica, and read back with situacao as one short string.
// The set-up adds notes with a single fault each, so that an entry on one of them fails for that
// reason. Entries influence each other, through duplicates and sides already paid, so the whole
// set must be inserted before the verification runs.
class VerificacaoComissaoTest : public comissaotest::ComissaoTest {
protected:
    void SetUp() override
    {
        // In the script below, 5010 has status 'C', 5011 no invoice and 5012 no delivery date.
        // 5013 is charged to the third party ('T'), whose client record is the one flagged to wait
        // for the proof; the other three have 'C' and do not stop for it, although they carry the
        // same third party.
        ComissaoTest::SetUp();
        // Notes like 5002 with one fault each: cancelled, not invoiced, not delivered, and one
        // whose paying client holds commissions until the delivery proof is archived.
        runScript(R"sql(
            insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf,
                                           dest_cod_cnpj_cpf, ter_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao, rem_siglaaerea,
                                           dest_siglaaerea, local_coleta_cod_cidade, local_entrega_cod_cidade,
                                           quant_tot_pesotaxado, emergencia_valor, redespacho_valor, valor_tot_nota_fiscal,
                                           ext_data_entrega_realizada, ext_cod_fatura)
            select 1, v.nd, 'SAO', v.status, v.cif, '11222333000181', '60123456000170', '60123456000170', 100, '2026-03-10',
                   'GRU', 'CNF', 90001, 90002, 30, 0, 0, 0, v.entrega, v.fatura
              from (values (5010, 'C', 'C', timestamp '2026-03-12', 900),
                           (5011, 'E', 'C', timestamp '2026-03-12', null),
                           (5012, 'E', 'C', null, 900),
                           (5013, 'E', 'T', timestamp '2026-03-12', 900)) v (nd, status, cif, entrega, fatura);
            update dbo.cliente set tp_falta_comprovante_pendencia_comissao = true where codigo_cnpj_cpf = '60123456000170';
        )sql");
    }
    // Adds one entry with a fixed period. A status of 'B' also gets payment document 1, while the
    // others get none. The status is passed twice because the statement uses it under two
    // placeholders, and the value list must keep the order in which the placeholders appear.
    void entrada(int sequencia, int nd, const char* ref, double peso, double comissao, double redespacho, double total,
                 const char* status = "P", const char* verifica = "SIM")
    {
        adminExecute(QStringLiteral("insert into comissao_agentes.movimentocomissao (sig_agente, sequencia, cod_grupoempresa, num_nd, "
                                    "periodo_inicial, periodo_final, peso_taxado, vl_tx_comissao, vl_tx_redespacho, tot_valores, "
                                    "comissao_ref, status, verifica, num_historico) "
                                    "values ('AGX', :s, 1, :nd, '2026-03-01', '2026-03-07', :p, :c, :r, :t, :ref, :st, :v, "
                                    "case when :st2 = 'B' then 1 end)"),
                     {sequencia, nd, peso, comissao, redespacho, total, QLatin1String(ref), QLatin1String(status),
                      QString::fromUtf8(verifica), QLatin1String(status)});
    }
    // Returns how many entries the procedure looked at, whatever the outcome for each. The agent
    // goes in as 'agx' while the rows hold 'AGX', so the call also covers the case of the code.
    int verifica(const char* status, bool ignorarFaturamento = false)
    {
        return valor(QStringLiteral("select comissao_agentes.stored_iae_movimentocomissao_verifica(null, 'agx', :st, 0, false, :i)"),
                     {QLatin1String(status), ignorarFaturamento})
            .toInt();
    }
    // Joins status, release mark and reason, as in "P L LIBERADO" or "P - SEM VALORES.". A null
    // reason becomes empty text, so an entry never verified ends in a space: "P - ".
    QString situacao(int sequencia)
    {
        return valor(QStringLiteral("select status || ' ' || case when liberado_para_pgto then 'L' else '-' end || ' ' || coalesce(situacao, '') "
                                    "from comissao_agentes.movimentocomissao where sig_agente = 'AGX' and sequencia = :s"),
                     {sequencia})
            .toString();
    }
};

TEST_F(VerificacaoComissaoTest, CadaMotivoDePendenciaNumaSoChamada)
{
    // Some rows only make sense in pairs. 5 and 6 share note 5012: a delivery needs the delivery
    // date, a pick-up does not. 15 repeats the delivery of 5001 already in 1. 17 claims both sides
    // of 5002, held by 9 and 10, and is reported against 9. 16 has a note without invoice, a wrong
    // weight and no values, yet passes because its verifica is "NÃO".
    const struct {
        int sequencia, nd;
        const char* ref;
        double peso, comissao, redespacho, total;
        const char* verifica;
        const char* esperado;
    } casos[] = {
        {1, 5001, "E", 8, 35, 5, 52, "SIM", "P L LIBERADO"},
        {2, 5099, "C", 1, 1, 0, 10, "SIM", "P - ND NÃO EXISTE."},
        {3, 5010, "C", 30, 1, 0, 1, "SIM", "P - ND FOI CANCELADA."},
        {4, 5011, "C", 30, 1, 0, 1, "SIM", "P - NÃO FATURADA."},
        {5, 5012, "E", 30, 1, 0, 1, "SIM", "P - FALTA DATA DE ENTREGA."},
        {6, 5012, "C", 30, 1, 0, 1, "SIM", "P L LIBERADO"},
        {7, 5013, "E", 30, 1, 0, 1, "SIM", "P - FALTA COMPROVANTE DE ENTREGA."},
        {8, 5003, "E", 80, 200, 0, 200, "SIM", "P - COM [200,00 X 103,00]."},
        {9, 5002, "E", 31, 36, 0, 36, "SIM", "P - PESO [31 X 30]."},
        {10, 5002, "C", 30, 1, 7, 8, "SIM", "P L LIBERADO"},
        {11, 5005, "E", 20, 65, 7, 72, "SIM", "P - REDSP [7,00 X 0,00]."},
        {13, 5004, "C", 8, 1, 0, 1, "SIM", "P - COLETA JÁ FOI PAGA AO AGENTE."},
        {14, 5004, "E", 8, 1, 0, 1, "SIM", "P - [COL/ENT]  JÁ FOI PAGA AO AGENTE."},
        {15, 5001, "E", 8, 35, 5, 52, "SIM", "D - DUPLICIDADE COM O LANÇAMENTO 1."},
        {16, 5011, "E", 99, 0, 0, 0, "NÃO", "P L LIBERADO MANUALMENTE"},
        {17, 5002, "A", 30, 36, 0, 36, "SIM", "D - DUPLICIDADE COM O LANÇAMENTO 9."},  // both sides of 5002 already pending
        {18, 5005, "C", 20, 0, 0, 0, "SIM", "P - SEM VALORES."},
    };
    for (const auto& c : casos)
        entrada(c.sequencia, c.nd, c.ref, c.peso, c.comissao, c.redespacho, c.total, "P", c.verifica);
    // Already paid for both sides of 5004, this entry is what makes 13 and 14 fail, so it has to
    // exist before the verification. It is kept out of the table because its status is not 'P'.
    entrada(12, 5004, "A", 8, 0, 0, 68, "B");
    // All 17 table entries count, including those that stay pending and the two that become
    // duplicates; entry 12 does not.
    EXPECT_EQ(verifica("P"), int(std::size(casos)));
    for (const auto& c : casos)
        EXPECT_EQ(situacao(c.sequencia), QString::fromUtf8(c.esperado)) << c.sequencia;
    EXPECT_EQ(situacao(12), QStringLiteral("B - ")) << "a paid entry is left alone";

    // The invoice rule is waived on request.
    verifica("P", true);
    // Entry 4 stayed 'P' after the first run, so the second one picks it up again. Its note 5011
    // still has no invoice; only the argument changed.
    EXPECT_EQ(situacao(4), QStringLiteral("P L LIBERADO"));
}

// Duplicates verified again together: the first whose original is gone is freed, the next is
// still its duplicate; verifying "D" leaves the pending entries alone.
TEST_F(VerificacaoComissaoTest, DuplicidadesVerificadasJuntas)
{
    // Both entries start as 'D' with no original in the table. Entry 3 is pending on a note that
    // does not exist, so it would gain a reason if this call touched it.
    entrada(1, 5002, "E", 30, 36, 0, 36, "D");
    entrada(2, 5002, "E", 30, 36, 0, 36, "D");
    entrada(3, 5099, "C", 1, 1, 0, 1, "P");
    EXPECT_EQ(verifica("D"), 2);
    EXPECT_EQ(situacao(1), QStringLiteral("P L LIBERADO"));
    // Entry 1 is back to 'P' by the time entry 2 is judged, so the entries are handled one after
    // the other and each result counts for the next.
    EXPECT_EQ(situacao(2), QStringLiteral("D - DUPLICIDADE COM O LANÇAMENTO 1."));
    EXPECT_EQ(situacao(3), QStringLiteral("P - "));
    // A status the procedure does not accept comes back as an exception, not as a count of zero.
    EXPECT_THROW(verifica("X"), std::exception);
}

}  // namespace

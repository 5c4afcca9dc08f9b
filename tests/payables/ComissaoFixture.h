/*
 * Prepares the database for the commission tests: before each one, a single SQL script deletes
 * leftover entries and rebuilds a small world of agents, cities, tariff rows and dispatch notes.
 * The weights and issue dates are chosen so that the notes land in different tariff cases, and
 * derived tests compare exact amounts against them, so a number changed here changes results
 * expected there. A derived class that overrides SetUp has to call this one first, because its own
 * steps rely on these rows.
 */
#pragma once

// An agent with a tariff for a pick-up and a delivery city, and dispatch notes that fall in its
// bands (the worked examples of database/payables/COMISSAO.md), on a logged-in session.
#include "FuncaoGlobal/UDMDatabase.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace comissaotest {

class ComissaoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        // The session has to be up before the script can run.
        SessaoTest::SetUp();
        // Weight and issue date pick the tariff row. In the January validity, 8 kg falls in the
        // band 0 to 10, 30 kg in 10.0001 to 50 and 80 kg in 50.0001 to 1000. The June validity has
        // only the band 0 to 10, so the July note 5004 (8 kg) finds a band and 5005 (20 kg) finds
        // none. Only numbers 5001 to 5099 are deleted, so a new test note should stay in that
        // range or it will be left behind for the next run.
        runScript(R"sql(
            delete from comissao_agentes.movimentocomissao;
            delete from comissao_agentes.movimentocomissao_lancamento;
            delete from comissao_agentes.movimentocomissao_lancamento_constante;
            delete from comissao_agentes.movimentocomissao_lancamento_tipo;
            delete from comissao_agentes.movimentocomissao_sequencia;
            delete from dbo.tarcomistransp_destino;
            delete from dbo.nota_despacho where numero_nd between 5001 and 5099;
            delete from dbo.agente where sigla in ('AGX', 'AGY');
            delete from dbo.cidade where codigo in (90001, 90002);
            insert into dbo.agente (sigla, nome) values ('AGX', 'AGENTE XIS'), ('AGY', 'AGENTE IPSILON');
            insert into dbo.cidade (codigo, descricao, sig_estado) values (90001, 'COLETAVILLE', 'SP'), (90002, 'ENTREGAPOLIS', 'MG');
            insert into dbo.tarcomistransp_destino values ('AGX', 90001, 'COLETAVILLE', 'SP'), ('AGX', 90002, 'ENTREGAPOLIS', 'MG');
            insert into dbo.tarcomistransp_vigencia values
              ('AGX', 90001, '2026-01-01', 0.5, 20, 5, 1.00, 3.00),
              ('AGX', 90002, '2026-01-01', 0, 40, 10, 2.50, 0),
              ('AGX', 90002, '2026-06-01', 0, 40, 10, 2.50, 0);
            insert into dbo.tarcomistransp_peso values
              ('AGX', 90002, '2026-01-01', 1, 0, 10, 35.00, 'S', null),
              ('AGX', 90002, '2026-01-01', 2, 10.0001, 50, 1.20, 'N', null),
              ('AGX', 90002, '2026-01-01', 3, 50.0001, 1000, 0.90, 'E', null),
              ('AGX', 90002, '2026-06-01', 1, 0, 10, 45.00, 'S', null);
            insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf,
                                           dest_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea,
                                           local_coleta_cod_cidade, local_entrega_cod_cidade, quant_tot_pesotaxado,
                                           emergencia_valor, redespacho_valor, valor_tot_nota_fiscal)
            values (1, 5001, 'SAO', 'E', 'C', '11222333000181', '60123456000170', 100, '2026-03-10', 'GRU', 'CNF', 90001, 90002, 8, 12, 5, 1000),
                   (1, 5002, 'SAO', 'E', 'C', '11222333000181', '60123456000170', 100, '2026-03-10', 'GRU', 'CNF', 90001, 90002, 30, 0, 0, 0),
                   (1, 5003, 'SAO', 'E', 'C', '11222333000181', '60123456000170', 100, '2026-03-10', 'GRU', 'CNF', 90001, 90002, 80, 0, 0, 0),
                   (1, 5004, 'SAO', 'E', 'C', '11222333000181', '60123456000170', 100, '2026-07-01', 'GRU', 'CNF', 90001, 90002, 8, 0, 0, 0),
                   (1, 5005, 'SAO', 'E', 'C', '11222333000181', '60123456000170', 100, '2026-07-01', 'GRU', 'CNF', 90001, 90002, 20, 0, 0, 0);
            -- Delivered and invoiced, as the notes an agent is paid for are.
            update dbo.nota_despacho set ext_data_entrega_realizada = data_emissao + interval '2 days', ext_cod_fatura = 900
             where cod_grupoempresa = 1 and numero_nd between 5001 and 5005;
        )sql");
    }
};

}  // namespace comissaotest

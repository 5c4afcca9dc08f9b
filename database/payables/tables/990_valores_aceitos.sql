-- A commission entry's taxed weight and amounts have no meaning below zero.
select dbo.exige_faixa('comissao_agentes.movimentocomissao', 'peso_taxado', 0, null, 'Peso Taxado'),
       dbo.exige_faixa('comissao_agentes.movimentocomissao', 'vl_tx_emergencia', 0, null, 'Taxa Emergência'),
       dbo.exige_faixa('comissao_agentes.movimentocomissao', 'vl_tx_redespacho', 0, null, 'Taxa Redespacho'),
       dbo.exige_faixa('comissao_agentes.movimentocomissao', 'vl_tx_comissao', 0, null, 'Taxa Comissão'),
       dbo.exige_faixa('comissao_agentes.movimentocomissao', 'vl_tx_sedex', 0, null, 'Taxa Sedex'),
       dbo.exige_faixa('comissao_agentes.movimentocomissao', 'tot_valores', 0, null, 'Total dos Valores');

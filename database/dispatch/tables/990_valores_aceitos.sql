-- Values of a dispatch note that have no meaning below zero: the invoices' values and the freight
-- totals (a reversal is a status of the note, never a negative total); the ICMS rate is a
-- percentage.
select dbo.exige_faixa('dbo.nota_despacho', 'valor_tot_nota_fiscal', 0, null, 'Valor Total NF'),
       dbo.exige_faixa('dbo.nota_despacho', 'valor_tot_frete_nd', 0, null, 'Total do Frete'),
       dbo.exige_faixa('dbo.nota_despacho', 'total_frete_inf', 0, null, 'Total do Frete Informado'),
       dbo.exige_faixa('dbo.nota_despacho', 'ext_aliq_icms', 0, 100, 'Alíquota ICMS'),
       dbo.exige_faixa('dbo.nota_despacho_notafiscal', 'valor_notafiscal', 0, null, 'Valor NF'),
       dbo.exige_faixa('dbo.operacaonotafiscal', 'valor_notafiscal', 0, null, 'Valor NF');

-- The postal codes of the note's parties and places: 8 digits.
select dbo.exige_cep('dbo.nota_despacho', 'rem_cep', 'CEP Remetente'),
       dbo.exige_cep('dbo.nota_despacho', 'dest_cep', 'CEP Destinatário'),
       dbo.exige_cep('dbo.nota_despacho', 'local_coleta_cep', 'CEP Local de Coleta'),
       dbo.exige_cep('dbo.nota_despacho', 'local_entrega_cep', 'CEP Local de Entrega');

-- Procomp's invoice text file: the rows of a range of invoices, the file sequence of a company
-- group and the file that carried each invoice.

-- One row per live dispatch note of an invoice of letter "C", one row per other invoice (a
-- service invoice: its client as the sender); cancelled invoices never. GRPFAT is the invoice's
-- company group.
create view dbo.view_arquivo_txt_procomp as
  select f.letra, f.numero_fat, f.data_emissao as data_emissao_fatura, f.data_vencimento, f.tot_bruto, f.desconto,
         f.tot_liquido, f.valor_iss, f.cod_cnpj_cpf, f.observacao as observacao_fatura, f.cod_grupoempresa as grpfat,
         nd.cod_grupoempresa, nd.numero_nd, nd.data_emissao, nd.cif_fob, nd.redespacho_valor,
         case when nd.numero_nd is null then c.nome else nd.rem_nome end::varchar as rem_nome,
         case when nd.numero_nd is null then c.endereco else nd.rem_endereco end::varchar as rem_endereco,
         case when nd.numero_nd is null then ci.descricao else nd.rem_cidade end::varchar as rem_cidade,
         case when nd.numero_nd is null then ci.sig_estado else nd.rem_estado end::varchar as rem_estado,
         case when nd.numero_nd is null then f.cod_cnpj_cpf else nd.rem_cod_cnpj_cpf end::varchar as rem_cod_cnpj_cpf,
         case when nd.numero_nd is null then c.insc_est else nd.rem_insest end::varchar as insc_est,
         case when nd.numero_nd is null then c.cep else nd.rem_cep end::varchar as cep,
         nd.dest_nome, nd.dest_endereco, nd.dest_cidade, nd.dest_estado, nd.dest_cod_cnpj_cpf,
         nd.dest_insest as insc_est_1, nd.dest_cep as cep_1, nd.tipo_tabela, nd.valor_tot_nota_fiscal,
         nd.quant_tot_pesoreal, nd.quant_tot_pesocubado, nd.quant_tot_volume, nd.embalagem, nd.conteudo,
         nd.tarifa_valor, nd.advalorem_valor, nd.coleta_valor, nd.entrega_valor, nd.despacho_valor, nd.outros_valor,
         nd.desconto_valor, nd.valor_tot_frete_nd, nd.ext_base_calculo, nd.ext_subst_tributaria, nd.ext_aliq_icms,
         nd.ext_valor_icms, nd.observacao, nd.ext_cod_fatura
    from dbo.fatura f
    left join dbo.faturaitem fi on f.letra = 'C' and fi.cod_grupoempresa_fat = f.cod_grupoempresa
                               and fi.num_fat = f.numero_fat and coalesce(fi.status, '') <> 'C'
    left join dbo.nota_despacho nd on nd.cod_grupoempresa = fi.cod_grupoempresa and nd.numero_nd = fi.num_nd
    left join dbo.cliente c on c.codigo_cnpj_cpf = f.cod_cnpj_cpf
    left join dbo.cidade ci on ci.codigo = c.cod_cidade
   where f.status_pcbi <> 'C' and (f.letra <> 'C' or nd.numero_nd is not null);

-- Stores the company group's new file sequence.
create function dbo.stored_lote_txt_procomp(sequencia_lote integer, cod_grupoempresa integer)
returns void
language sql as $$
  update dbo.txt_procomp t set sequencia_lote = stored_lote_txt_procomp.sequencia_lote
   where t.cod_grupoempresa = stored_lote_txt_procomp.cod_grupoempresa
$$;

-- Records the file (its bare name) that carried the invoice.
create function dbo.stored_atualiza_arquivo_fatura(numero_fat integer, arquivo varchar, cod_grupoempresa integer)
returns void
language sql as $$
  update dbo.fatura f set arquivo_transmissao = left(arquivo, 20)
   where f.numero_fat = stored_atualiza_arquivo_fatura.numero_fat
     and f.cod_grupoempresa = stored_atualiza_arquivo_fatura.cod_grupoempresa
$$;

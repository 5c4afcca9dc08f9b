-- Views of the billing desk's reports. They are fixed: every report filters them per request by
-- bound parameters of its query. Built with the functions, after the ones they call.

-- One row per dispatch note, with its invoice when it has one. The text columns that call
-- functions are computed in a lateral join, so a filtered read runs them only for its own rows.
create view dbo.view_relatorio_fatura_cliente as
  select nd.ext_cod_fatura, f.data_emissao, f.data_vencimento, nd.valor_tot_nota_fiscal, nd.valor_tot_frete_nd,
         nd.cod_grupoempresa, nd.numero_nd, nd.conteudo, nd.tarifa_valor, nd.advalorem_valor, nd.coleta_valor,
         nd.despacho_valor, nd.entrega_valor, nd.hotsituation_valor, nd.redespacho_valor, nd.suframa_valor,
         nd.outros_valor, nd.emergencia_valor, nd.desconto_valor, nd.rem_siglaaerea, nd.dest_siglaaerea,
         nd.data_emissao as data_emissao_nd, nd.ext_cod_ctrc, nd.cod_grupoempresa_fat, f.cod_cnpj_cpf,
         nd.quant_tot_pesotaxado,
         (coalesce(nd.outros, '') || ' ' || coalesce(nd.observacao, '') || ' '
          || coalesce(dbo.getdoctodiversos(g.sigla, nd.numero_nd, 'E', 0), '') || ' ')::varchar as outros,
         dbo.getfantasiaclientefornecedorparceiro(
           case nd.cif_fob when 'C' then nd.rem_cod_cnpj_cpf when 'F' then nd.dest_cod_cnpj_cpf
                           when 'T' then nd.ter_cod_cnpj_cpf end,
           nd.dest_cod_cnpj_cpf) as ds_fantasia
    from dbo.nota_despacho nd
    left join dbo.fatura f on f.cod_grupoempresa = nd.cod_grupoempresa_fat and f.numero_fat = nd.ext_cod_fatura
    left join dbo.grupoempresa g on g.codigo = nd.cod_grupoempresa;

-- One row per invoice: payer, dates, totals and the count of its live NDs.
create view dbo.view_relatorio_resumo_fatura as
  select f.cod_grupoempresa, f.numero_fat, f.cod_cnpj_cpf, c.nome as cliente_nome, f.data_emissao, f.data_vencimento,
         f.tot_bruto, f.desconto, f.tot_liquido, f.status_pcbi,
         (select count(*) from dbo.faturaitem i
           where i.cod_grupoempresa_fat = f.cod_grupoempresa and i.num_fat = f.numero_fat
             and coalesce(i.status, '') <> 'C')::integer as quant_nd
    from dbo.fatura f
    join dbo.cliente c on c.codigo_cnpj_cpf = f.cod_cnpj_cpf;

-- The NDs of invoices with the payer's name, for the analytic report.
create view dbo.view_relatorio_fatura_cliente_analitico as
  select v.*, c.nome as cliente_nome
    from dbo.view_relatorio_fatura_cliente v
    left join dbo.cliente c on c.codigo_cnpj_cpf = v.cod_cnpj_cpf
   where v.ext_cod_fatura is not null;

-- The address label of an invoice's payer (its billing address).
create view dbo.view_relatorio_etiqueta_fatura as
  select f.cod_grupoempresa, f.numero_fat, f.cod_cnpj_cpf, c.nome, e.endereco, e.numero, e.bairro, e.cep,
         e.cidade, e.uf
    from dbo.fatura f
    join dbo.cliente c on c.codigo_cnpj_cpf = f.cod_cnpj_cpf
    join dbo.view_endereco_cobranca e on e.codigo_cnpj_cpf = f.cod_cnpj_cpf
   where f.status_pcbi <> 'C';

-- The sender label of a company group: its own address.
create view dbo.view_relatorio_etiqueta_korvelta as
  select g.codigo, g.nome, g.sigla,
         concat_ws(' ', nullif(btrim(g.endereco_log), ''), nullif(btrim(g.endereco), ''),
                   nullif(btrim(g.endereco_nr), ''), nullif(btrim(g.endereco_compl), '')) as endereco,
         g.bairro, g.cep, d.descricao as cidade, d.sig_estado as uf
    from dbo.grupoempresa g
    left join dbo.cidade d on d.codigo = g.cod_cidade;

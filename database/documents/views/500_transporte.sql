-- The print row of an air house document (CTA): the live house of the ND with what its report
-- and its printer text show of the dispatch note (issuing group, parties, volumes, weights,
-- freight items, tax and the NF numbers).
create view dbo.view_relatorio_awb_house as
select n.cod_grupoempresa, n.numero_nd, h.cod_house as numero_house, g.sigla, h.cfop,
       n.rem_nome as remetente_nome,
       concat_ws(' ', n.rem_endereco_log, n.rem_endereco, n.rem_endereco_nr)::varchar(60) as remetente_endereco,
       n.rem_bairro as remetente_bairro, n.rem_cidade as remetente_cidade, n.rem_estado as remetente_uf,
       n.dest_nome as destinatario_nome,
       concat_ws(' ', n.dest_endereco_log, n.dest_endereco, n.dest_endereco_nr)::varchar(60) as destinatario_endereco,
       n.dest_bairro as destinatario_bairro, n.dest_cidade as destinatario_cidade, n.dest_estado as destinatario_uf,
       n.quant_tot_volume as volumes, coalesce(n.quant_tot_pesotaxado, n.quant_tot_pesoreal) as peso,
       n.valor_tot_frete_nd as valor_frete, n.cif_fob,
       g.sigla::char(3) as sigla_grupoempresa, n.conteudo, n.embalagem,
       n.rem_cod_cnpj_cpf, n.rem_nome, n.rem_endereco, n.rem_bairro, n.rem_estado::char(2) as rem_estado, n.rem_cidade,
       n.dest_cod_cnpj_cpf, n.dest_nome, n.dest_endereco, n.dest_bairro, n.dest_estado::char(2) as dest_estado,
       n.dest_cidade, n.valor_tot_nota_fiscal, n.valor_tot_frete_nd, n.quant_tot_volume, n.quant_tot_pesoreal,
       n.quant_tot_pesotaxado, n.tarifa_valor, n.advalorem_valor, n.entrega_valor, n.outros_valor, n.despacho_valor,
       n.redespacho_valor, n.rem_cep as cep, n.dest_insest as insc_dest, n.dest_cep as expr2,
       n.rem_siglaaerea::char(3) as rem_siglaaerea, n.dest_siglaaerea::char(3) as dest_siglaaerea,
       n.rem_insest as insc_rem, n.ext_base_calculo, n.ext_aliq_icms, n.ext_valor_icms,
       coalesce(h.cfop, n.ext_cod_fiscal)::varchar(5) as ext_cod_fiscal, h.data_hora,
       (select string_agg(btrim(f.numero_notafiscal), '/' order by f.sequencia_notafiscal)
          from dbo.nota_despacho_notafiscal f
         where f.cod_grupoempresa = n.cod_grupoempresa and f.numero_nd = n.numero_nd
           and coalesce(btrim(f.numero_notafiscal), '') <> '')::varchar(300) as nfs,
       n.numero_nd as nd, n.rem_fone, n.dest_fone, n.observacao_coleta, n.observacao, n.kmrodado_valor as km_inf
  from dbo.house_seq h
  join dbo.nota_despacho n on n.cod_grupoempresa = h.cod_grupoempresa and n.numero_nd = h.numero_nd
  left join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa
 where h.status <> 'C';

-- One row per live road document (CTRC): its number, series and issue time with what its report
-- shows of the dispatch note (parties, volumes, weight, freight, tax).
create view dbo.view_relatorio_ctrc as
select n.cod_grupoempresa, n.numero_nd, s.cod_ctrc, s.serie_doc_fiscal, s.data_hora, s.cod_grupoempresa_doc, g.sigla,
       n.rem_nome, n.rem_cod_cnpj_cpf, concat_ws(' ', n.rem_endereco_log, n.rem_endereco, n.rem_endereco_nr)::varchar(60)
         as rem_endereco, n.rem_bairro, n.rem_cidade, n.rem_estado,
       n.dest_nome, n.dest_cod_cnpj_cpf, concat_ws(' ', n.dest_endereco_log, n.dest_endereco, n.dest_endereco_nr)::varchar(60)
         as dest_endereco, n.dest_bairro, n.dest_cidade, n.dest_estado,
       n.quant_tot_volume, coalesce(n.quant_tot_pesotaxado, n.quant_tot_pesoreal) as peso, n.valor_tot_nota_fiscal,
       n.valor_tot_frete_nd, n.cif_fob, n.ext_cod_fiscal, n.ext_aliq_icms, n.ext_base_calculo, n.ext_valor_icms
  from dbo.ctrc_seq s
  join dbo.nota_despacho n on n.cod_grupoempresa = s.cod_grupoempresa and n.numero_nd = s.numero_nd
  left join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa
 where s.status <> 'C';

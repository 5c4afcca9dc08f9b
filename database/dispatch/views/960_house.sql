-- One row per air house document: what its print shows of the dispatch note (issuing group,
-- sender, recipient, volumes, taxed weight, freight and who pays it).
create view dbo.view_relatorio_awb_house as
select n.cod_grupoempresa, n.numero_nd, h.numero_house, g.sigla, h.cfop,
       n.rem_nome as remetente_nome,
       concat_ws(' ', n.rem_endereco_log, n.rem_endereco, n.rem_endereco_nr)::varchar(60) as remetente_endereco,
       n.rem_bairro as remetente_bairro, n.rem_cidade as remetente_cidade, n.rem_estado as remetente_uf,
       n.dest_nome as destinatario_nome,
       concat_ws(' ', n.dest_endereco_log, n.dest_endereco, n.dest_endereco_nr)::varchar(60) as destinatario_endereco,
       n.dest_bairro as destinatario_bairro, n.dest_cidade as destinatario_cidade, n.dest_estado as destinatario_uf,
       n.quant_tot_volume as volumes, coalesce(n.quant_tot_pesotaxado, n.quant_tot_pesoreal) as peso,
       n.valor_tot_frete_nd as valor_frete, n.cif_fob
  from dbo.house_seq h
  join dbo.nota_despacho n on n.cod_grupoempresa = h.cod_grupoempresa and n.numero_nd = h.numero_nd
  left join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa;

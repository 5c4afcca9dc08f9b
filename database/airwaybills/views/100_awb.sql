-- The waybill lookup: one row per waybill with the carrier's type.
create view dbo.view_pesquisaawb as
select a.awb, a.sig_transportadora, a.data_awb, a.sig_origem, a.sig_destino, a.emissor, t.tipo_transp,
       a.cd_cte, a.cd_mdfe, a.status
  from dbo.awb a
  join dbo.transportadora t on t.sigla = a.sig_transportadora;

-- The dispatch notes of a waybill as its "Nds" tab lists them.
create view dbo.view_cadndawb as
select g.sigla, i.sig_awb, i.sig_transportadora, i.cod_grupoempresa, i.numero_nd, n.data_emissao,
       n.rem_nome, n.dest_nome, n.rem_cidade, n.dest_cidade, n.valor_tot_frete_nd, n.quant_tot_volume,
       n.quant_tot_pesoreal, n.quant_tot_pesotaxado, n.quant_tot_pesocubado, n.valor_tot_nota_fiscal,
       i.imprimir_nota, n.status, a.tp_awb, n.ext_cod_ctrc, n.ext_cod_house,
       null::varchar(20) as unitizador,
       coalesce(n.ext_cod_ctrc::varchar, n.ext_cod_house)::varchar(20) as "Docto Fiscal",
       null::varchar(255) as "xMotivo",
       i.dh_inclusao, n.dt_limite_entrega
  from dbo.awb_nds i
  join dbo.awb a on a.sig_transportadora = i.sig_transportadora and a.awb = i.sig_awb
  join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.numero_nd
  left join dbo.grupoempresa g on g.codigo = i.cod_grupoempresa;

-- The collector bags closed on a waybill.
create view dbo.view_cadawb_sacos as
select s.awb, s.sig_transportadora, s.numero_saco, c.flg_ativo, c.sig_local, s.dh_inclusao
  from dbo.awb_sacos s
  join dbo.cad_sacos c on c.numero_saco = s.numero_saco;

-- The agent of an airport with its state: the destination agent of a waybill.
create view dbo.view_relatorio_awb_agente as
select a.sigla, a.nome, a.cgc, a.insc_est, d.sig_estado, a.cod_cidade, a.fax,
       concat_ws(' ', nullif(btrim(a.endereco_log), ''), nullif(btrim(a.endereco), ''), nullif(btrim(a.endereco_nr), ''),
                 nullif(btrim(a.endereco_compl), ''))::varchar(80) as endereco,
       a.bairro, d.descricao, a.cep, a.fone_com, a.email, a.contato1
  from dbo.agente_vigente a
  left join dbo.cidade d on d.codigo = a.cod_cidade;

-- The insurance of a company group, as the waybill forms print it.
create view dbo.view_relatorio_awb_grupoempresa as
select g.codigo, g.seguradora, g.apolice, g.cgc, g.nome, g.insc_est, g.endereco, g.cep, c.sig_estado
  from dbo.grupoempresa g
  left join dbo.cidade c on c.codigo = g.cod_cidade;

-- A waybill as its forms print it: the record with its airline, route, city and totals.
create view dbo.view_relatorio_awb as
select a.awb, a.sig_transportadora, t.nome as nome_transportadora, t.cnpj as cnpj_transportadora,
       a.sig_origem, o.descricao as desc_origem, a.sig_destino, de.descricao as desc_destino, a.via, a.data_awb,
       a.emissor, a.frap, a.tipo_tarifa, a.conteudo, a.embalagem, a.cod_tarifaespecifica, a.qtdevolumes, a.peso_real,
       a.peso_taxado, a.total_awb, a.tx_combustivel, a.tx_ter_origem, a.tx_ter_destino, a.redespacho, a.tx_agente,
       a.advalorem, a.aliquota_icms, a.icms, a.valor_dec_transp, a.lacre, a.observacao, a.observacao_awb,
       a.nome_cliente, a.codigo_cnpj_cpf, a.insc_est, a.endereco, a.endereco_nr, a.bairro, a.cep, a.fone, a.fax,
       c.descricao as cidade_cliente, c.sig_estado as estado_cliente, a.status, a.tp_awb, a.data_previsao_chegada,
       a.cpf_motorista, m.nome as nome_motorista, a.placa_veiculo, a.cm_pedagio, a.vl_pedagio, a.vl_frete_origem,
       a.vl_frete_destino, a.cd_mdfe
  from dbo.awb a
  join dbo.transportadora t on t.sigla = a.sig_transportadora
  left join dbo.siglaaerea so on so.sigla = a.sig_origem
  left join dbo.cidade o on o.codigo = so.cod_cidade
  left join dbo.siglaaerea sd on sd.sigla = a.sig_destino
  left join dbo.cidade de on de.codigo = sd.cod_cidade
  left join dbo.cidade c on c.codigo = a.cod_cidade
  left join dbo.motorista m on m.cpf = a.cpf_motorista;

-- The unitizer bags of a waybill as its list shows them.
create view dbo.view_cadawb_sacos_unitizador as
select u.numero_unitizador, u.sig_destino, u.retorno, u.sig_retorno, u.data_retorno, u.awb, u.sig_transportadora
  from dbo.awb_sacos_unitizador u;

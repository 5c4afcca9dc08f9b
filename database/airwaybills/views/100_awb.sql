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
select s.awb, s.sig_transportadora, s.id_saco, c.nr_saco, c.flg_ativo, s.dh_inclusao
  from dbo.awb_sacos s
  join dbo.cad_sacos c on c.id_saco = s.id_saco;

-- The agent of an airport with its state: the destination agent of a waybill.
create view dbo.view_relatorio_awb_agente as
select a.sigla, a.nome, a.cgc, a.insc_est, d.sig_estado, a.cod_cidade, a.fax
  from dbo.agente a
  left join dbo.cidade d on d.codigo = a.cod_cidade;

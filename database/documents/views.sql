-- The ND's prefix as the printed text reads it: the numbering series the note was issued in.
create view dbo.nota_despacho_prefixo as
select n.cod_grupoempresa, n.numero_nd, n.id_prefixo
  from dbo.nota_despacho n
 where n.id_prefixo is not null;

-- One row per dispatch note with what its printed form shows: the note, its issuing company
-- group (tax id, state registration, city as the place of issue), the pick-up's contact and the
-- collected totals.
create view dbo.view_relatorio_nota_despacho as
select n.cod_grupoempresa, n.numero_nd, n.status, n.tipo_nd_ctrc, n.tipo_tabela,
       n.sig_grupoaerea, n.mod_aerea, n.sig_gruporodoviario, n.mod_rodoviario, n.sig_grupocorreio, n.mod_correio,
       n.sig_grupoexpressa, n.mod_expressa, n.sig_grupogeneralidade, n.mod_generalidade,
       g.sigla as sigla_grupoempresa, g.cgc, g.insc_est, ci.descricao, n.outros, n.tarifa_calc, n.data_emissao,
       n.dest_localizacao, n.cod_coleta, c.contato, n.obs_destinario, n.operador, n.dest_cep,
       n.rem_nome, n.rem_siglaaerea, n.rem_cod_cnpj_cpf, n.rem_insest, n.rem_endereco_log, n.rem_endereco, n.rem_endereco_nr,
       n.rem_endereco_compl, n.rem_bairro, n.rem_fone, n.rem_cidade, n.rem_estado,
       n.dest_nome, n.dest_cod_cnpj_cpf, n.dest_insest, n.dest_endereco_log, n.dest_endereco, n.dest_endereco_nr,
       n.dest_endereco_compl, n.dest_bairro, n.dest_fone, n.dest_cidade, n.dest_estado,
       n.ter_nome, n.ter_cod_cnpj_cpf,
       n.local_entrega, n.local_entrega_endereco_log, n.local_entrega_endereco, n.local_entrega_endereco_nr,
       n.local_entrega_endereco_compl, n.local_entrega_cod_cidade, n.local_entrega_bairro, n.local_entrega_fone,
       n.local_coleta, n.local_coleta_endereco_log, n.local_coleta_endereco, n.local_coleta_endereco_nr,
       n.local_coleta_endereco_compl, n.local_coleta_cod_cidade, n.local_coleta_bairro,
       n.conteudo, n.embalagem, n.quant_tot_volume, n.quant_tot_pesoreal, n.quant_tot_pesotaxado,
       n.valor_tot_nota_fiscal, n.tarifa_valor, n.advalorem_valor, n.coleta_valor, n.despacho_valor,
       n.entrega_valor, n.redespacho_valor, n.emergencia_valor, n.hotsituation_valor, n.embalagem_valor,
       n.suframa_valor, n.outros_valor, n.desconto_valor, n.valor_tot_frete_nd, n.acrescimo_valor,
       n.dt_limite_entrega, n.observacao_coleta, n.observacao, n.avista, n.cif_fob,
       n.inf_quant_pesofaixa, n.quant_tot_pesofaixa, n.ext_id_servico,
       n.emergencia_calc, n.hotsituation_calc, n.cod_grupoempresa_coleta
  from dbo.nota_despacho n
  left join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa
  left join dbo.cidade ci on ci.codigo = g.cod_cidade
  left join dbo.coleta c on c.cod_grupoempresa = n.cod_grupoempresa_coleta and c.numero_coleta = n.cod_coleta;

-- The users restricted to each ND number range, with the agent of a web account.
create view dbo.view_nota_despacho_intervalo_usuario as
select u.usuario, u.numero_nd_fim, u.numero_nd_ini, s.sigla_agente
  from dbo.nota_despacho_usuario u
  left join dbo.senha_internet s on upper(s.usuario) = upper(u.usuario);

-- What the manifest screen reads of the documents it puts on a manifest, and the manifests'
-- items with their manifest's status.

-- Dispatch notes with the manifest they stand on (its status, and whether the item there was
-- moved off or carries an occurrence).
create view dbo.view_nd_romaneio as
select n.cod_grupoempresa, n.numero_nd, n.sigla_grupoempresa, n.status, n.status_carga, n.data_emissao,
       n.dt_limite_entrega, n.cif_fob, n.avista, n.embalagem, n.quant_tot_volume, n.quant_tot_pesoreal,
       n.quant_tot_pesocubado, n.valor_tot_frete_nd, n.valor_tot_nota_fiscal, n.dest_siglaaerea,
       n.rem_cod_cnpj_cpf, n.rem_nome, n.rem_endereco, n.rem_bairro, n.rem_cidade, n.rem_cep, n.rem_fone,
       n.rem_estado, n.dest_cod_cnpj_cpf, n.dest_nome, n.dest_endereco, n.dest_bairro, n.dest_cidade,
       n.dest_cep, n.dest_fone, n.dest_estado, n.ext_sig_empresa_romaneio_distr,
       n.ext_cod_romaneio_distr, n.ext_cod_romaneio_distr_item,
       r.status as statusrol, i.remanejar, i.codigo_ocorr
  from dbo.nota_despacho n
  left join dbo.romaneio r
    on r.cod_grp_emp_origem = n.ext_sig_empresa_romaneio_distr and r.numero_seq = n.ext_cod_romaneio_distr
  left join dbo.romaneioitem i
    on i.cod_grp_emp_origem = n.ext_sig_empresa_romaneio_distr and i.numero_seq = n.ext_cod_romaneio_distr
   and i.num_item = n.ext_cod_romaneio_distr_item;

-- Pick-up orders with the place of the pick-up, the recipient and the manifest they stand on.
create view dbo.view_coleta_romaneio as
select c.cod_grupoempresa, c.numero_coleta, c.sigla_grupoempresa, c.status, c.data_hora_emissao,
       c.data_hora_para_coleta, c.data_limite_entrega,
       coalesce(nullif(c.local_coleta, ''), rc.nome)::varchar(40) as remetente,
       c.cod_cnpj_cpf_remetente, c.volume_total as qtde, c.peso_total as peso,
       d.volume_dest, d.peso_dest,
       coalesce(nullif(c.local_coleta_endereco, ''), c.endereco)::varchar(40) as remend,
       coalesce(nullif(c.local_coleta_bairro, ''), c.bairro)::varchar(20) as rembairro,
       coalesce(lc.descricao, c.cidade)::varchar(50) as remcid,
       coalesce(nullif(c.local_coleta_cep, ''), c.cep)::varchar(8) as remcep,
       c.nome_destinatario, c.cod_cnpj_cpf_destinatario, cd.fone1 as destfone,
       cd.endereco as destend, cd.bairro as destbairro, dc.descricao as destcid, c.dest_cep as destcep,
       dc.sig_estado as destuf, c.embalagem, c.sig_dest_aerea, c.valor as valor_declarado,
       c.cod_grp_emp_rol, c.numero_seq_rol, c.numero_seq_rol_item,
       r.status as statusrol, i.remanejar, i.codigo_ocorr
  from dbo.coleta c
  left join dbo.cliente rc on rc.codigo_cnpj_cpf = c.cod_cnpj_cpf_remetente
  left join dbo.cidade lc on lc.codigo = c.local_coleta_cod_cidade
  left join dbo.cliente cd on cd.codigo_cnpj_cpf = c.cod_cnpj_cpf_destinatario
  left join dbo.cidade dc on dc.codigo = cd.cod_cidade
  left join lateral (select sum(x.volume_dest)::integer as volume_dest, sum(x.peso_dest) as peso_dest
                       from dbo.coletadestino x
                      where x.cod_grupoempresa = c.cod_grupoempresa and x.numero_coleta = c.numero_coleta) d on true
  left join dbo.romaneio r on r.cod_grp_emp_origem = c.cod_grp_emp_rol and r.numero_seq = c.numero_seq_rol
  left join dbo.romaneioitem i
    on i.cod_grp_emp_origem = c.cod_grp_emp_rol and i.numero_seq = c.numero_seq_rol
   and i.num_item = c.numero_seq_rol_item;

-- Air waybills and road AWBs offered to manifests, with the client who receives them and the
-- branch that answers for the destination airport. An AWB standing on an item of a manifest still
-- in transit (not moved off, no occurrence) reads as status 'R', so it is not allocated twice.
create view dbo.view_romaneio_awb as
select a.sig_transportadora, a.awb, a.tp_awb,
       (case when r.status = 'L' and i.remanejar = 'N' and coalesce(i.codigo_ocorr, '') = '' then 'R'
             else a.status end)::varchar(1) as status,
       a.data_awb, s.cod_grupoempresa, a.nome_cliente as rem_dest,
       left(concat_ws(', ', nullif(btrim(a.endereco), ''), nullif(btrim(a.endereco_nr), '')), 40)::varchar(40)
         as rem_dest_endereco,
       a.bairro as rem_dest_bairro, ac.descricao::varchar(50) as rem_dest_cidade, a.cep as rem_dest_cep,
       a.codigo_cnpj_cpf as rem_dest_cgc, a.qtdevolumes, a.peso_real, a.peso_taxado, a.sig_origem,
       a.sig_destino, a.total_awb as valor_tot_frete_nd, a.vltotnf as valor_tot_nota_fiscal,
       g.nome as grpemp_nome, g.cgc as grpemp_cgc, g.fone_com as grpemp_fone, g.endereco as grpemp_endereco,
       g.bairro as grpemp_bairro, gc.descricao::varchar(50) as grpemp_cidade, g.cep as grpemp_cep,
       gc.sig_estado::varchar(2) as grpemp_estado, g.sigla as grpemp_sigla,
       a.cod_grp_emp_rol, a.numero_seq_rol, a.numero_item_rol
  from dbo.awb a
  left join dbo.cidade ac on ac.codigo = a.cod_cidade
  left join dbo.siglaaerea s on s.sigla = a.sig_destino
  left join dbo.grupoempresa g on g.codigo = s.cod_grupoempresa
  left join dbo.cidade gc on gc.codigo = g.cod_cidade
  left join dbo.romaneio r on r.cod_grp_emp_origem = a.cod_grp_emp_rol and r.numero_seq = a.numero_seq_rol
  left join dbo.romaneioitem i
    on i.cod_grp_emp_origem = a.cod_grp_emp_rol and i.numero_seq = a.numero_seq_rol
   and i.num_item = a.numero_item_rol;

-- Customer invoices offered to manifests: the payer visited, the issuing branch as the other
-- party, and the newest manifest whose item still holds the invoice (not moved off) with its
-- status. An invoice held back from release reads as status 'N' (not released).
create view dbo.view_romaneio_fatura as
select f.numero_fat as num_fat, f.cod_grupoempresa,
       (case when f.liberada = 'N' then 'N' else f.status_pcbi end)::varchar(1) as status,
       f.data_emissao, c.nome::varchar(40) as rem_dest,
       left(concat_ws(', ', nullif(btrim(c.endereco), ''), nullif(btrim(c.endereco_nr), '')), 40)::varchar(40)
         as rem_dest_endereco,
       c.bairro as rem_dest_bairro, cc.descricao::varchar(50) as rem_dest_cidade, c.cep as rem_dest_cep,
       c.codigo_cnpj_cpf as rem_dest_cgc,
       g.nome as grpemp_nome, g.cgc as grpemp_cgc, g.fone_com as grpemp_fone, g.endereco as grpemp_endereco,
       g.bairro as grpemp_bairro, gc.descricao::varchar(50) as grpemp_cidade, g.cep as grpemp_cep,
       gc.sig_estado::varchar(2) as grpemp_estado, g.sigla as grpemp_sigla,
       rol.status as statusrol, rol.cod_grp_emp_origem as grpemp_rol, rol.numero_seq as nr_rol
  from dbo.fatura f
  join dbo.cliente c on c.codigo_cnpj_cpf = f.cod_cnpj_cpf
  left join dbo.cidade cc on cc.codigo = c.cod_cidade
  join dbo.grupoempresa g on g.codigo = f.cod_grupoempresa
  left join dbo.cidade gc on gc.codigo = g.cod_cidade
  left join lateral (select r.cod_grp_emp_origem, r.numero_seq, r.status
                       from dbo.romaneioitem i
                       join dbo.romaneio r on r.cod_grp_emp_origem = i.cod_grp_emp_origem and r.numero_seq = i.numero_seq
                      where i.tipo_doc = 'F' and i.cod_grupoempresa_doc = f.cod_grupoempresa
                        and i.num_doc = f.numero_fat::varchar and i.remanejar = 'N'
                      order by r.emissao desc nulls last, r.numero_seq desc
                      limit 1) rol on true;

-- Every manifest item with its manifest's status and user.
create view dbo.view_pesquisaromaneio as
select i.cod_grp_emp_origem, i.numero_seq, i.num_item, i.num_doc, i.tipo_doc, i.sigla_origem,
       i.sigla_origem as sigla, i.cod_grupoempresa_doc, i.realizada, i.codigo_ocorr, i.remanejar,
       i.dt_emissao, i.qtde, i.peso, i.cubagem, i.vl_frete, i.vl_declarado, i.frap, i.avista,
       i.romaneio_devolucao, i.rem_dest, i.cnpj_rem_dest, i.rem_dest_fone, i.endereco, i.bairro, i.cidade,
       i.cep, i.ufrem, i.destinatario, i.cnpj_dest, i.dest_fone, i.dest_endereco, i.dest_bairro,
       i.dest_cidade, i.dest_cep, i.ufdest, i.sigla_destino, i.embalagem,
       r.status, r.usuario, r.tp_rol, r.emissao
  from dbo.romaneioitem i
  join dbo.romaneio r on r.cod_grp_emp_origem = i.cod_grp_emp_origem and r.numero_seq = i.numero_seq;

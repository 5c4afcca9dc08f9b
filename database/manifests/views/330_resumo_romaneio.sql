-- The local operations summary (R.O.L.): the manifest items it counts, and what the reports and
-- the spreadsheet read of one print's summary rows (tempdb.resumo_romaneio, by its name and
-- session).

-- The declared value carried by a manifest: the sum of its items' declared values (items to be
-- reallocated travel elsewhere).
create function dbo.getvldeclaradoromaneio(cod_grp_emp_origem integer, numero_seq integer)
returns numeric
language sql stable as $$
  select coalesce(sum(i.vl_declarado), 0)
    from dbo.romaneioitem i
   where i.cod_grp_emp_origem = $1 and i.numero_seq = $2 and i.remanejar = 'N'
$$;

-- The kind of a manifest as the desk names it: local, trip or occurrence record.
create function dbo.gettproldescricao(cod_grp_emp_origem integer, numero_seq integer)
returns varchar
language sql stable as $$
  select (case r.tp_rol when 'R' then 'LOCAL' when 'V' then 'VIAGEM' when 'O' then 'OCORRÊNCIA' end)::varchar
    from dbo.romaneio r
   where r.cod_grp_emp_origem = $1 and r.numero_seq = $2
$$;

-- The items of real manifests (no occurrence records) that stay on them (not to be reallocated).
create view dbo.view_resumo_romaneio as
select distinct r.numero_seq, m.apelido, r.placa, r.emissao, i.tipo_doc, i.num_doc, r.cod_grp_emp_origem, i.realizada,
       i.codigo_ocorr, case when i.peso > i.cubagem then i.peso else i.cubagem end as peso, i.qtde, r.cpf_motorista,
       r.status, mv.sigla as sig_modeloveiculo, mv.descricao, o.texto, i.remanejar, g.sigla as sigla_rol, i.cubagem,
       r.usuario, r.dt_chegada, i.emergencia, coalesce(i.sigla_origem, g.sigla) as sigla_origem,
       coalesce(i.endereco, '-') as endereco, r.dh_inclusao, r.tp_oper
  from dbo.romaneio r
  join dbo.romaneioitem i on i.cod_grp_emp_origem = r.cod_grp_emp_origem and i.numero_seq = r.numero_seq
  left join dbo.veiculo v on v.placa = r.placa
  left join dbo.modeloveiculo mv on mv.sigla = v.sig_modeloveiculo
  left join dbo.codocorrencia o on o.codigo = i.codigo_ocorr
  left join dbo.cliente c on c.codigo_cnpj_cpf = i.cnpj_rem_dest
  left join dbo.motorista m on m.cpf = r.cpf_motorista
  left join dbo.grupoempresa g on g.codigo = r.cod_grp_emp_origem
 where i.remanejar = 'N' and r.tp_rol <> 'O';

create view dbo.view_relatorio_resumo_romaneio_principal as
select t.tabela, t.sessao, t.numero_seq, t.cod_grp_emp_origem, t.emissao, t.motorista, t.placa, t.sigla_rol, t.coleta_p,
       t.nd_p, t.fatura_p, t.outros_p, t.coleta_r, t.nd_r, t.fatura_r, t.outros_r, t.status, t.sig_modeloveiculo, t.peso,
       t.qtde, coalesce(t.media_minutos, 0) as media_minutos, t.km, t.cubagem, t.qtdeajudante, t.coleta_p_emergencia,
       t.nd_p_emergencia, t.coleta_r_emergencia, t.nd_r_emergencia, m.descricao, m.quant_capacidade, t.nr_awb, t.nr_awb_r,
       t.pedido_p, t.pedido_r, t.minuta_p, t.minuta_r
  from tempdb.resumo_romaneio t
  left join dbo.modeloveiculo m on upper(m.sigla) = upper(t.sig_modeloveiculo);

create view dbo.view_resumo_rol_operacoes_veiculo as
select p.tabela, p.sessao, p.sig_modeloveiculo, p.peso, p.qtde, r.numero_seq, i.cnpj_rem_dest
  from dbo.view_relatorio_resumo_romaneio_principal p
  join dbo.romaneio r on r.cod_grp_emp_origem = p.cod_grp_emp_origem and r.numero_seq = p.numero_seq
  join dbo.romaneioitem i on i.cod_grp_emp_origem = r.cod_grp_emp_origem and i.numero_seq = r.numero_seq
 group by p.tabela, p.sessao, p.sig_modeloveiculo, p.peso, p.qtde, r.numero_seq, i.cnpj_rem_dest;

-- The occurrences of the summarised manifests' items (not code 13, done).
create view dbo.view_relatorio_resumo_rol_ocorr as
select t.tabela, t.sessao, i.cod_grp_emp_origem, i.numero_seq, i.cod_grupoempresa_doc, i.num_doc, i.tipo_doc, o.texto,
       left(i.anotacoes, 100)::varchar(100) as anotacoes
  from tempdb.resumo_romaneio t
  join dbo.romaneioitem i on i.cod_grp_emp_origem = t.cod_grp_emp_origem and i.numero_seq = t.numero_seq
  join dbo.codocorrencia o on o.codigo = i.codigo_ocorr
 where i.codigo_ocorr <> '13';

-- One row per summarised manifest as the spreadsheet shows it.
create view dbo.view_analitico_rol as
select t.tabela, t.sessao, t.cod_grp_emp_origem as "Grupo Empresa", t.numero_seq as "Nº Rol", t.usuario as "Emissor",
       t.emissao as "Emissão",
       (case t.status when 'E' then 'Liquidado' when 'L' then 'Liberado' when 'T' then 'Transito' end)::varchar
         as "Status",
       t.dt_chegada as "Liquidação", t.placa as "Placa", t.sig_modeloveiculo as "Modelo",
       (case m.tp_motorista when 'F' then 'FROTA' when 'A' then 'AGREGADO' when 'T' then 'TERCEIRO'
                            when 'D' then 'ADMINISTRATIVO' when 'L' then 'LOCADORA' end)::varchar as "Tipo",
       m.expediente_ini as "Inic.Exped.", to_char(r.dh_baixa, 'HH24:MI') as "Chegada", m.expediente_fim as "Fim Exped.",
       case when m.tp_motorista = 'T' then r.frete_terceiro else p.vl_total end as "Valor Remunerado",
       t.km as "Km",
       t.coleta_p + t.nd_p + t.fatura_p + t.outros_p + t.nr_awb + t.minuta_p + t.pedido_p as "Op Programadas",
       t.coleta_r + t.nd_r + t.fatura_r + t.outros_r + t.nr_awb_r + t.minuta_r + t.pedido_r as "Op Realizadas",
       t.peso as "Peso Real", t.cubagem as "Peso Cubado", t.qtde as "Qtd Volume", t.motorista as "Motorista",
       t.qtdeajudante as "Qtd Ajudante",
       dbo.getvldeclaradoromaneio(t.cod_grp_emp_origem, t.numero_seq) as "Valor Transportado",
       t.monitoramento as "Monitoramento", dbo.gettproldescricao(t.cod_grp_emp_origem, t.numero_seq) as "Tipo Rol",
       t.dh_inclusao as "DH_INCLUSAO"
  from tempdb.resumo_romaneio t
  join dbo.romaneio r on r.cod_grp_emp_origem = t.cod_grp_emp_origem and r.numero_seq = t.numero_seq
  left join dbo.motorista m on m.cpf = r.cpf_motorista
  left join lateral (select sum(a.vl_total) as vl_total from dbo.pag_agregado a
                      where a.cod_grupo_empresa_romaneio = t.cod_grp_emp_origem and a.cod_romaneio = t.numero_seq) p
    on true;

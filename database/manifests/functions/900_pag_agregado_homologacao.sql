-- The searches of the homologation desk: the pays of the filters summed per driver, and one
-- driver's pays; and the branches a user may filter by.

-- The status letter of a status word of the desk's filter ("Todos" or empty: null).
create function dbo.pag_agregado_status_letra(palavra varchar)
returns varchar(1)
language sql immutable as $$
  select case upper(coalesce(palavra, '')) when 'LIBERADO' then 'L' when 'RECALCULADO' then 'R'
              when 'HOMOLOGADO' then 'H' when 'PAGO' then 'P' when 'CANCELADO' then 'C' when 'BANIDO' then 'B' end
$$;

-- The branches of the user's own company group.
create function dbo.stored_pag_agregado_filial(cod_grupoempresa_usuario integer, usuario varchar(15))
returns table (sigla varchar(10))
language sql stable as $$
  select g.sigla from dbo.pag_agregado_grupo g
   where g.id_korvelta = stored_pag_agregado_filial.cod_grupoempresa_usuario order by g.id
$$;

-- The pays of the desk's filters that the session's user may see, with the figures of their
-- manifests the summary reads: kg carried (the greater of real and cubed weight of the items),
-- deliveries and pick-ups done, emergencies done, AWBs on the manifest and done, the share of the
-- vehicle's capacity used, whether the manifest is of type "Aproveitamento", and the daily rates
-- paid (items 3 and 4). A VEV WEB manifest has no items here: those figures are 0.
create function dbo.pag_agregado_selecao_homologacao(
  dt_inicial date, dt_final date, filial varchar, placa varchar, cpf_motorista varchar, departamento varchar,
  sistema varchar, tp_rol varchar, status_pagamento varchar, id_categoria integer, tp_vinculo varchar)
returns table (id_pag_agregado bigint, cpf_motorista varchar(11), status char(1), id_sistema smallint,
               cod_grupo_empresa_romaneio integer, cod_romaneio integer, placa_veiculo varchar(8),
               modelo_veiculo varchar(5), dt_emissao_rol timestamp, km_rodado_rol numeric(19,4),
               hr_trabalhadas numeric(19,4), op_real integer, vl_total numeric(19,4), vigencia integer,
               kg numeric(19,4), entregas integer, coletas integer, emergencias integer, awb_d integer, awb_r integer,
               aproveitamento_veiculo numeric(19,2), aproveitamento boolean, diarias numeric(19,4))
language sql stable as $$
  select p.id_pag_agregado, p.cpf_motorista, p.status, p.id_sistema, p.cod_grupo_empresa_romaneio, p.cod_romaneio,
         p.placa_veiculo, p.modelo_veiculo, p.dt_emissao_rol, p.km_rodado_rol, p.hr_trabalhadas, p.op_real, p.vl_total,
         p.id_pag_agregado_remuneracao_vigencia,
         coalesce(k.kg, 0), coalesce(k.entregas, 0), coalesce(k.coletas, 0), coalesce(k.emergencias, 0),
         coalesce(k.awb_d, 0), coalesce(k.awb_r, 0),
         case when coalesce(mv.quant_capacidade, 0) > 0 then round(100.0 * coalesce(k.kg, 0) / mv.quant_capacidade, 2) end,
         coalesce(r.tp_oper = 'A', false),
         coalesce((select sum(i.qtd) from dbo.pag_agregado_item i
                    where i.id_pag_agregado = p.id_pag_agregado and i.id_pag_agregado_tipo in (3, 4)), 0)
    from dbo.pag_agregado_filtrados(pag_agregado_selecao_homologacao.dt_inicial, pag_agregado_selecao_homologacao.dt_final,
                                    pag_agregado_selecao_homologacao.filial, pag_agregado_selecao_homologacao.placa,
                                    pag_agregado_selecao_homologacao.cpf_motorista,
                                    pag_agregado_selecao_homologacao.departamento, pag_agregado_selecao_homologacao.sistema,
                                    pag_agregado_selecao_homologacao.tp_rol, pag_agregado_selecao_homologacao.id_categoria,
                                    pag_agregado_selecao_homologacao.tp_vinculo) p
    left join dbo.romaneio r
      on p.id_sistema = 1 and r.cod_grp_emp_origem = p.cod_grupo_empresa_romaneio and r.numero_seq = p.cod_romaneio
    left join dbo.veiculo v on v.placa = p.placa_veiculo
    left join dbo.modeloveiculo mv on mv.sigla = v.sig_modeloveiculo
    left join lateral (
      select sum(greatest(coalesce(x.peso, 0), coalesce(x.cubagem, 0))) as kg,
             (count(*) filter (where x.tipo_doc = 'E' and x.realizada = 'S'))::integer as entregas,
             (count(*) filter (where x.tipo_doc = 'C' and x.realizada = 'S'))::integer as coletas,
             (count(*) filter (where x.emergencia = 'S' and x.realizada = 'S'))::integer as emergencias,
             (count(*) filter (where x.tipo_doc = 'A'))::integer as awb_d,
             (count(*) filter (where x.tipo_doc = 'A' and x.realizada = 'S'))::integer as awb_r
        from dbo.romaneioitem x
       where p.id_sistema = 1 and x.cod_grp_emp_origem = p.cod_grupo_empresa_romaneio and x.numero_seq = p.cod_romaneio) k
      on true
   where dbo.pag_agregado_status_letra(pag_agregado_selecao_homologacao.status_pagamento) is null
      or p.status = dbo.pag_agregado_status_letra(pag_agregado_selecao_homologacao.status_pagamento)
$$;

-- One row per driver of the selection. `DiasUteis` are the days he worked (distinct issue days);
-- the columns of "Média por Dia" (kg, deliveries, pick-ups, emergencies, AWBs, km, hours) are his
-- totals over those days and `% WAP` the average share of the vehicle's capacity used; the columns
-- of "Valor por Operação" divide his total by his kg, his operations done, his km and his days.
create function dbo.stored_pag_agregado_pesquisa_homologacao(
  dt_inicial date, dt_final date, filial varchar(10), placa varchar(8), cpf_motorista varchar(11),
  departamento varchar(100), sistema varchar(20), tp_rol varchar(255), status_pagamento varchar(20),
  id_categoria integer, tp_vinculo varchar(20), session varchar(50) default null)
returns table ("CPF" varchar(11), "Nome" varchar(100), "Departamento" varchar(100), "Categoria" varchar(50),
               "Vl Total" numeric(19,4), "PAG_AGREGADO_REMUNERACAO" varchar(255), "DiasUteis" integer,
               "Qtd_diarias" numeric(19,4), "QTDE Rols" integer, "Kg" numeric(19,2), "Ent" numeric(19,2),
               "Col" numeric(19,2), "Emerg" numeric(19,2), "AWB-D" numeric(19,2), "AWB-R" numeric(19,2),
               "% WAP" numeric(19,2), "Km Rod" numeric(19,2), "Hr Trab" numeric(19,2), "Vl Kg" numeric(19,4),
               "Vl Op" numeric(19,4), "Vl Km" numeric(19,4), "DIÁRIA" numeric(19,4), "MODELO_VEICULO" varchar(5),
               "St Liberado" integer, "St Recalc" integer, "St Homolog" integer, "St Pago" integer,
               "St Banido" integer, "Qt Aproveitamento" integer)
-- A month of a branch is read in milliseconds; compiling the plan would take longer than that.
language sql stable set jit = off as $$
  with por_motorista as (
    select s.cpf_motorista, sum(s.vl_total) as total, count(distinct s.dt_emissao_rol::date)::integer as dias,
           sum(s.diarias) as diarias, count(*)::integer as rols, sum(s.kg) as kg, sum(s.entregas) as ent,
           sum(s.coletas) as col, sum(s.emergencias) as emerg, sum(s.awb_d) as awb_d, sum(s.awb_r) as awb_r,
           avg(s.aproveitamento_veiculo) as wap, sum(s.km_rodado_rol) as km, sum(s.hr_trabalhadas) as horas,
           sum(s.op_real) as operacoes,
           (array_agg(s.vigencia order by s.dt_emissao_rol desc, s.id_pag_agregado desc))[1] as vigencia,
           (array_agg(s.modelo_veiculo order by s.dt_emissao_rol desc, s.id_pag_agregado desc))[1] as modelo,
           (array_agg(s.placa_veiculo order by s.dt_emissao_rol desc, s.id_pag_agregado desc))[1] as placa,
           (count(*) filter (where s.status = 'L'))::integer as st_l, (count(*) filter (where s.status = 'R'))::integer as st_r,
           (count(*) filter (where s.status = 'H'))::integer as st_h, (count(*) filter (where s.status = 'P'))::integer as st_p,
           (count(*) filter (where s.status = 'B'))::integer as st_b,
           (count(*) filter (where s.aproveitamento))::integer as aproveitamento
      from dbo.pag_agregado_selecao_homologacao(
             stored_pag_agregado_pesquisa_homologacao.dt_inicial, stored_pag_agregado_pesquisa_homologacao.dt_final,
             stored_pag_agregado_pesquisa_homologacao.filial, stored_pag_agregado_pesquisa_homologacao.placa,
             stored_pag_agregado_pesquisa_homologacao.cpf_motorista, stored_pag_agregado_pesquisa_homologacao.departamento,
             stored_pag_agregado_pesquisa_homologacao.sistema, stored_pag_agregado_pesquisa_homologacao.tp_rol,
             stored_pag_agregado_pesquisa_homologacao.status_pagamento, stored_pag_agregado_pesquisa_homologacao.id_categoria,
             stored_pag_agregado_pesquisa_homologacao.tp_vinculo) s
     group by s.cpf_motorista)
  select x.cpf_motorista, m.nome::varchar(100), c.cen_nome::varchar(100), dbo.getcategoriaveiculo(x.placa)::varchar(50),
         x.total, r.ds_pag_agregado_remuneracao::varchar(255), x.dias, x.diarias, x.rols,
         round(x.kg / x.dias, 2), round(x.ent::numeric / x.dias, 2), round(x.col::numeric / x.dias, 2),
         round(x.emerg::numeric / x.dias, 2), round(x.awb_d::numeric / x.dias, 2), round(x.awb_r::numeric / x.dias, 2),
         round(coalesce(x.wap, 0), 2), round(x.km / x.dias, 2), round(x.horas / x.dias, 2),
         case when x.kg > 0 then round(x.total / x.kg, 4) else 0 end,
         case when x.operacoes > 0 then round(x.total / x.operacoes, 4) else 0 end,
         case when x.km > 0 then round(x.total / x.km, 4) else 0 end,
         round(x.total / x.dias, 4), x.modelo, x.st_l, x.st_r, x.st_h, x.st_p, x.st_b, x.aproveitamento
    from por_motorista x
    left join dbo.motorista m on m.cpf = x.cpf_motorista
    left join contfin.quelvi_centrodecusto c on c.cen_codigo = m.cen_codigo
    left join dbo.pag_agregado_remuneracao_vigencia v on v.id_pag_agregado_remuneracao_vigencia = x.vigencia
    left join dbo.pag_agregado_remuneracao r on r.id_pag_agregado_remuneracao = v.id_pag_agregado_remuneracao
   order by 2
$$;

create function dbo.stored_pag_agregado_pesquisa_homologacao_detalhe(
  dt_inicial date, dt_final date, filial varchar(30), placa varchar(8), cpf_motorista varchar(11),
  departamento varchar(100), sistema varchar(20), tp_rol varchar(255), status_pagamento varchar(20),
  id_categoria integer, tp_vinculo varchar(20), session varchar(50) default null)
returns table ("Homologado" varchar(1), "CPF Motorista" varchar(11), "ID Pagto" bigint, "Sistema" varchar(10),
               "Grupo" integer, "ROL" integer, "Placa" varchar(8), "Dt Emissão ROL" timestamp, "Status" varchar(20),
               "KM Rodado" numeric(19,4), "Vl Total" numeric(19,4))
language sql stable as $$
  select (case when s.status = 'H' then 'S' else 'N' end)::varchar(1), s.cpf_motorista, s.id_pag_agregado,
         (case when s.id_sistema = 1 then 'KORVELTA' else 'VEV WEB' end)::varchar(10), s.cod_grupo_empresa_romaneio,
         s.cod_romaneio, s.placa_veiculo, s.dt_emissao_rol, dbo.pag_agregado_status_descricao(s.status), s.km_rodado_rol,
         s.vl_total
    from dbo.pag_agregado_selecao_homologacao(
           stored_pag_agregado_pesquisa_homologacao_detalhe.dt_inicial, stored_pag_agregado_pesquisa_homologacao_detalhe.dt_final,
           stored_pag_agregado_pesquisa_homologacao_detalhe.filial, stored_pag_agregado_pesquisa_homologacao_detalhe.placa,
           stored_pag_agregado_pesquisa_homologacao_detalhe.cpf_motorista,
           stored_pag_agregado_pesquisa_homologacao_detalhe.departamento, stored_pag_agregado_pesquisa_homologacao_detalhe.sistema,
           stored_pag_agregado_pesquisa_homologacao_detalhe.tp_rol, stored_pag_agregado_pesquisa_homologacao_detalhe.status_pagamento,
           stored_pag_agregado_pesquisa_homologacao_detalhe.id_categoria, stored_pag_agregado_pesquisa_homologacao_detalhe.tp_vinculo) s
   where s.cpf_motorista = btrim(stored_pag_agregado_pesquisa_homologacao_detalhe.cpf_motorista)
   order by s.dt_emissao_rol, s.id_pag_agregado
$$;

-- Keeps, under the web session given (by its hash), the payments of the paid pays the desk's
-- filters select, for the batch prints to read (dbo.pag_agregado_lote_impressao). Answers how many.
create function dbo.pag_agregado_registra_lote(
  sessao varchar, dt_inicial date, dt_final date, filial varchar, placa varchar, cpf_motorista varchar,
  departamento varchar, sistema varchar, tp_rol varchar, status_pagamento varchar, id_categoria integer,
  tp_vinculo varchar)
returns integer
language plpgsql as $$
declare
  chave varchar := dbo.hash_sessao_web(sessao);
  feitas integer;
begin
  perform dbo.exige_usuario();
  if coalesce(sessao, '') = '' then
    raise exception 'Sessão do relatório não informada.';
  end if;
  delete from tempdb.pag_agregado_lote l where l.dt_registro < localtimestamp - interval '1 day' or l.sessao = chave;
  insert into tempdb.pag_agregado_lote (sessao, cpf_motorista, id_pagamento)
  select distinct chave, p.cpf_motorista, p.id_pagamento
    from dbo.pag_agregado_selecao_homologacao(dt_inicial, dt_final, filial, placa, cpf_motorista, departamento, sistema,
                                              tp_rol, 'PAGO', id_categoria, tp_vinculo) s
    join dbo.pag_agregado p on p.id_pag_agregado = s.id_pag_agregado
   where p.id_pagamento is not null;
  get diagnostics feitas = row_count;
  return feitas;
end;
$$;

-- The payments of a batch print by its web session: the driver, the payment with its lines'
-- sums, the company paying and the receipt's text of the amount.
create function dbo.pag_agregado_lote_impressao(sessao varchar)
returns table (cpf_motorista varchar(11), nome varchar(100), tp_motorista varchar(10), id_pagamento integer,
               periodo_inicio date, periodo_fim date, data_para_pagamento date, vl_credito numeric(19,4),
               vl_desconto numeric(19,4), vl_plano_saude numeric(19,4), vl_total numeric(19,4), qtde_rols integer,
               numero_nf varchar(20), empresa varchar(100))
language plpgsql stable as $$
begin
  return query
  select g.cpf_motorista, m.nome::varchar(100),
         (case m.tp_motorista when 'A' then 'AGREGADO' when 'L' then 'LOCADORA' when 'F' then 'FROTA'
                              when 'T' then 'TERCEIRO' else '' end)::varchar(10),
         g.id_pagamento, g.periodo_inicio, g.periodo_fim, g.data_para_pagamento, g.vl_credito, g.vl_desconto,
         g.vl_plano_saude, g.vl_total,
         (select count(*) from dbo.pag_agregado p where p.cpf_motorista = g.cpf_motorista and p.id_pagamento = g.id_pagamento)::integer,
         g.numero_nf, (select e.nome from dbo.grupoempresa e order by e.codigo limit 1)::varchar(100)
    from tempdb.pag_agregado_lote l
    join dbo.pag_agregado_pagamento g on g.cpf_motorista = l.cpf_motorista and g.id_pagamento = l.id_pagamento
    left join dbo.motorista m on m.cpf = g.cpf_motorista
   where l.sessao = dbo.hash_sessao_web(pag_agregado_lote_impressao.sessao) and not g.tp_cancelado
   order by m.nome, g.id_pagamento;
end;
$$;

-- The lines of one payment for its statement: the manifests it paid, then its other lines.
create function dbo.pag_agregado_extrato_pagamento(cpf_manifestos varchar, pagamento_manifestos integer,
                                                   cpf_outros varchar, pagamento_outros integer)
returns table (ordem integer, descricao varchar(255), rol integer, emissao timestamp, placa varchar(8), km numeric(19,4),
               vl_total numeric(19,4))
language sql stable as $$
  select 1, 'ROL'::varchar(255), h."ROL", h."Dt Emissão ROL", h."Placa", h."KM Rodado", h."Vl Total"
    from dbo.stored_pag_agregado_historico_item(cpf_manifestos, pagamento_manifestos) h
  union all
  select 2, o."Descrição", o."ROL", null::timestamp, null::varchar(8), o."Qtd", o."Vl Total"
    from dbo.stored_pag_agregado_historico_outros(cpf_outros, pagamento_outros) o
  order by 1, 4, 3
$$;

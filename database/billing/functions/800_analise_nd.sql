-- The inconsistency analysis of the unbilled-ND screen and the marks of its analytic rows.

-- The clerk's marks of the analytic rows, applied to the screen's rows (id_tela) of the session
-- table auxndnaofaturada in one statement: for each ND (company group, number) its SEL and RECALC. With grava_recalculo an ND
-- marked "S" for recalculation gets its recalculation mark in the ND itself (TAG 1, ACAO_WEB "N")
-- unless it has it already; taking the mark off never clears TAG. Returns the rows changed.
create function dbo.aplica_marcas_nd_nao_faturada(grupos integer[], numeros integer[], sels varchar[],
  recalcs varchar[], grava_recalculo boolean default false, id_tela integer default null)
returns integer
language plpgsql as $$
declare
  alteradas integer;
begin
  update pg_temp.auxndnaofaturada a
     set sel = upper(m.sel), recalc = upper(m.recalc)
    from unnest(grupos, numeros, sels, recalcs) as m(grupo, numero, sel, recalc)
   where a.cod_grupoempresa = m.grupo and a.numero_nd = m.numero
     and a.id_tela is not distinct from aplica_marcas_nd_nao_faturada.id_tela;
  get diagnostics alteradas = row_count;
  if grava_recalculo then
    update dbo.nota_despacho n
       set tag = '1', acao_web = 'N'
      from unnest(grupos, numeros, recalcs) as m(grupo, numero, recalc)
     where n.cod_grupoempresa = m.grupo and n.numero_nd = m.numero
       and upper(m.recalc) = 'S' and coalesce(n.tag, '0') <> '1';
  end if;
  return alteradas;
end;
$$;

-- Copies the NDs a generation would invoice (pairs of company group and number, each with the
-- payer the list showed for it, in the list's order) under a new analysis number, with the
-- clerk's user, for dbo.stored_fk_nota_despacho_consiste_tudo to run on a session of its own. The
-- caller names the NDs itself, so the analysis covers exactly what it will invoice, whatever any
-- session table holds. Returns the number of NDs copied.
create function dbo.prepara_analise_nd_faturamento(numero_analise varchar(17), grupos integer[], numeros integer[],
                                                   pagadores varchar[])
returns integer
language plpgsql as $$
declare
  copiadas integer;
  quem varchar(10) := left(dbo.getusuariosessao(), 10);  -- once: it reads the server's activity
begin
  if coalesce(btrim(numero_analise), '') = '' then
    raise exception 'Número da análise não informado.';
  end if;
  insert into dbo.nota_despacho_analise_nd (numero_analise, cod_grupoempresa, numero_nd, cnpj_pagador, ordem, usuario)
  select prepara_analise_nd_faturamento.numero_analise, m.grupo, m.numero, left(btrim(m.pagador), 14),
         (row_number() over (order by min(m.ordem)))::integer, quem
    from unnest(grupos, numeros, pagadores) with ordinality as m(grupo, numero, pagador, ordem)
   where m.grupo is not null and m.numero is not null
   group by m.grupo, m.numero, left(btrim(m.pagador), 14);
  get diagnostics copiadas = row_count;
  return copiadas;
end;
$$;

-- The NDs of an analysis that fail one kind of check (1 to 12, FATURAMENTO.md), with the text
-- shown to the clerk. An ND released from that kind of check is not looked at. The payer is the
-- ND's present one (by CIF/FOB), its client the CLIENTE row of that CNPJ.
create function dbo.inconsistencias_analise_nd(f_numero_analise varchar, f_fase integer)
returns table (cod_grupoempresa integer, numero_nd integer, itd_descricao varchar)
language sql stable as $$
  with alvo as (
    select s.cod_grupoempresa as grupo, s.numero_nd as numero, s.cnpj_pagador as listado, s.ordem,
           n.numero_nd is not null as existe, n.status, n.tag, n.preemissao, n.ext_data_entrega_realizada,
           n.valor_tot_frete_nd,
           case n.cif_fob when 'C' then n.rem_cod_cnpj_cpf when 'F' then n.dest_cod_cnpj_cpf
                          when 'T' then n.ter_cod_cnpj_cpf end::varchar(14) as pagador
      from dbo.nota_despacho_analise_nd s
      left join dbo.nota_despacho n on n.cod_grupoempresa = s.cod_grupoempresa and n.numero_nd = s.numero_nd
     where s.numero_analise = f_numero_analise
       and not exists (select 1 from dbo.nota_despacho_consiste_liberacao l
                        where l.cod_grupoempresa = s.cod_grupoempresa and l.numero_nd = s.numero_nd
                          and l.cod_tipo_analise = f_fase)),
  cli as (
    select a.*, c.codigo_cnpj_cpf is not null as cliente_existe, c.suspende_fatura, c.qt_nds_limite_por_fatura, c.vl_limite_por_fatura,
           row_number() over (partition by a.pagador order by a.ordem) as posicao,
           sum(coalesce(a.valor_tot_frete_nd, 0)) over (partition by a.pagador order by a.ordem) as acumulado
      from alvo a
      left join dbo.cliente c on c.codigo_cnpj_cpf = a.pagador
     where a.existe or f_fase = 1)
  select c.grupo, c.numero, replace(r.motivo, chr(13), ' ')::varchar
    from cli c cross join lateral (select dbo.recusa_nd_fatura(c.grupo, c.numero) as motivo) r
   where f_fase = 1 and r.motivo is not null
  union all
  select c.grupo, c.numero, ('ND não entregue (situação ' || coalesce(c.status, '?') || ').')::varchar
    from cli c where f_fase = 2 and c.status is distinct from 'E' and coalesce(c.status, '') not in ('C', 'F')
  union all
  select c.grupo, c.numero, ('Pagador da ND alterado após a consulta: ' || coalesce(c.pagador, 'não informado') || '.')::varchar
    from cli c where f_fase = 3 and c.pagador is distinct from c.listado
  union all
  select c.grupo, c.numero, case when c.pagador is null then 'ND sem pagador.'
                                 else 'Pagador ' || c.pagador || ' não cadastrado como cliente.' end::varchar
    from cli c where f_fase = 4 and not c.cliente_existe
  union all
  select c.grupo, c.numero, ('Faturamento suspenso para o cliente ' || c.pagador || '.')::varchar
    from cli c where f_fase = 5 and coalesce(c.suspende_fatura, false)
  union all
  select c.grupo, c.numero, 'ND marcada para recálculo de frete.'::varchar
    from cli c where f_fase = 6 and coalesce(c.tag, '0') = '1'
  union all
  select c.grupo, c.numero, 'ND pré-emitida.'::varchar
    from cli c where f_fase = 7 and coalesce(c.preemissao, 'N') = 'S'
  union all
  select c.grupo, c.numero, 'Data de entrega não informada.'::varchar
    from cli c where f_fase = 8 and c.ext_data_entrega_realizada is null
  union all
  select c.grupo, c.numero, 'Cliente exige número do pedido na ND.'::varchar
    from cli c where f_fase = 9
     and exists (select 1 from dbo.cliente_consiste_faturamento x join dbo.tipo_itens t on t.itd_id = x.itd_id
                  where x.codigo_cnpj_cpf = c.pagador and t.dom_id = 3 and t.itd_descricao = 'EXIGE NÚMERO DO PEDIDO NA ND')
     and not exists (select 1 from dbo.nota_despacho_pedido p
                      where p.cod_grupoempresa = c.grupo and p.numero_nd = c.numero and btrim(coalesce(p.nr_pedido, '')) <> '')
  union all
  select c.grupo, c.numero, 'Cliente sem banco de cobrança cadastrado.'::varchar
    from cli c where f_fase = 10 and c.pagador is not null
     and not exists (select 1 from dbo.cliente_banco_fatura b where left(b.codigo_cnpj_cpf, 8) = left(c.pagador, 8))
  union all
  select c.grupo, c.numero, ('Limite de ' || c.qt_nds_limite_por_fatura || ' ND''s por fatura do cliente excedido.')::varchar
    from cli c where f_fase = 11 and coalesce(c.qt_nds_limite_por_fatura, 0) > 0 and c.posicao > c.qt_nds_limite_por_fatura
  union all
  select c.grupo, c.numero,
         ('Limite de valor por fatura do cliente excedido (' || to_char(c.vl_limite_por_fatura, 'FM999G999G990D00') || ').')::varchar
    from cli c where f_fase = 12 and coalesce(c.vl_limite_por_fatura, 0) > 0 and c.acumulado > c.vl_limite_por_fatura
$$;

-- The inconsistency analysis of the billing desk. tipo "A" runs it over the NDs copied under
-- numero_analise (dbo.prepara_analise_nd_faturamento), check by check, recording each ND that
-- fails a check in dbo.nota_despacho_consiste; before each check a notice "fase N de 12: name"
-- tells the waiting screen where it is; with top1 > 0 it stops after the first check that found
-- something. The copied NDs go at the end; nothing is returned. tipo "C" lists what the analysis
-- recorded. The user recorded is the one who prepared the analysis (the analysis may run on a
-- session nobody logged in on).
create function dbo.stored_fk_nota_despacho_consiste_tudo(tipo varchar(1), numero_analise varchar(17),
  usuario varchar(10) default '', top1 integer default 0, versao integer default 1)
returns table (cod_grupoempresa integer, numero_nd integer, itd_descricao varchar(300), numero_analise_ret varchar(17),
               cod_tipo_analise integer, usuario_ret varchar(10))
language plpgsql as $$
declare
  fases constant varchar[] := array['Regras de inclusão na fatura', 'Situação de entrega', 'Pagador da ND',
    'Cadastro do cliente', 'Suspensão de faturamento', 'Recálculo de frete', 'Pré-emissão', 'Data de entrega',
    'Pedido do cliente', 'Banco de cobrança', 'Limite de ND''s por fatura', 'Limite de valor por fatura'];
  quem varchar(10);
  achadas integer;
begin
  if tipo = 'C' then
    return query
      select c.cod_grupoempresa, c.numero_nd, c.itd_descricao, c.numero_analise, c.cod_tipo_analise, c.usuario
        from dbo.nota_despacho_consiste c
       where c.numero_analise = stored_fk_nota_despacho_consiste_tudo.numero_analise
       order by c.cod_grupoempresa, c.numero_nd, c.cod_tipo_analise;
    return;
  end if;
  if tipo <> 'A' or tipo is null then
    raise exception 'Tipo de análise inválido: %', tipo;
  end if;
  select min(s.usuario) into quem from dbo.nota_despacho_analise_nd s
   where s.numero_analise = stored_fk_nota_despacho_consiste_tudo.numero_analise;
  delete from dbo.nota_despacho_consiste c where c.numero_analise = stored_fk_nota_despacho_consiste_tudo.numero_analise;
  for fase in 1 .. array_length(fases, 1) loop
    raise notice 'fase % de %: %', fase, array_length(fases, 1), fases[fase];
    -- Planned afresh for each check, so that only that check's branch runs.
    execute 'insert into dbo.nota_despacho_consiste (numero_analise, cod_grupoempresa, numero_nd, cod_tipo_analise, '
            '                                        itd_descricao, usuario) '
            'select $1, i.cod_grupoempresa, i.numero_nd, $2, left(i.itd_descricao, 300), $3 '
            '  from dbo.inconsistencias_analise_nd($1, $2) i'
      using stored_fk_nota_despacho_consiste_tudo.numero_analise, fase, quem;
    get diagnostics achadas = row_count;
    exit when coalesce(top1, 0) > 0 and achadas > 0;
  end loop;
  delete from dbo.nota_despacho_analise_nd s where s.numero_analise = stored_fk_nota_despacho_consiste_tudo.numero_analise;
end;
$$;

-- Releases an ND from one kind of check ("I": later analyses let it through; an ND already
-- released is refused with "ND já liberada para faturamento!") or takes the release back ("E").
-- The release records the session's user, whatever the caller names.
create function dbo.stored_iae_nota_despacho_consiste_liberacao(tipo varchar(1), cod_grupoempresa integer,
  numero_nd integer, cod_tipo_analise integer, usuario varchar(10) default null)
returns void
language plpgsql as $$
begin
  if tipo = 'I' then
    if not exists (select 1 from dbo.nota_despacho n
                    where n.cod_grupoempresa = stored_iae_nota_despacho_consiste_liberacao.cod_grupoempresa
                      and n.numero_nd = stored_iae_nota_despacho_consiste_liberacao.numero_nd) then
      raise exception 'Nota de Despacho não Cadastrada.';
    end if;
    insert into dbo.nota_despacho_consiste_liberacao (cod_grupoempresa, numero_nd, cod_tipo_analise, usuario)
    values (stored_iae_nota_despacho_consiste_liberacao.cod_grupoempresa, stored_iae_nota_despacho_consiste_liberacao.numero_nd,
            stored_iae_nota_despacho_consiste_liberacao.cod_tipo_analise, left(dbo.getusuariosessao(), 10))
    on conflict do nothing;
    if not found then
      raise exception 'ND já liberada para faturamento!';
    end if;
  elsif tipo = 'E' then
    delete from dbo.nota_despacho_consiste_liberacao l
     where l.cod_grupoempresa = stored_iae_nota_despacho_consiste_liberacao.cod_grupoempresa
       and l.numero_nd = stored_iae_nota_despacho_consiste_liberacao.numero_nd
       and l.cod_tipo_analise = stored_iae_nota_despacho_consiste_liberacao.cod_tipo_analise;
  else
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
end;
$$;

-- "Pendenciar": the NDs of the session table ndjustpendfat get the reason the reason dialog left
-- in the session's USUARIO row (it replaces an earlier one), with the session's user; their rows
-- in auxndnaofaturada show it. No reason chosen is refused. Returns the NDs justified.
create function dbo.stored_incluir_justificativa_pendencia_faturamento()
returns integer
language plpgsql as $$
declare
  motivo record;
  justificadas integer;
begin
  select u.id_tp_motivo, u.id_motivo, u.observacao, m.ds_motivo into motivo
    from pg_temp.usuario u
    left join dbo.motivos m on m.tp_motivo = u.id_tp_motivo and m.seq = u.id_motivo
   limit 1;
  if motivo.id_motivo is null or motivo.ds_motivo is null then
    raise exception 'Informe o motivo da pendência.';
  end if;
  insert into dbo.nota_despacho_pendencia_faturamento (cod_grupoempresa, numero_nd, tp_motivo, seq_motivo, observacao, usuario)
  select distinct j.cod_grupoempresa, j.numero_nd, motivo.id_tp_motivo, motivo.id_motivo, motivo.observacao,
         left(dbo.getusuariosessao(), 10)
    from pg_temp.ndjustpendfat j
    join dbo.nota_despacho n on n.cod_grupoempresa = j.cod_grupoempresa and n.numero_nd = j.numero_nd
  on conflict (cod_grupoempresa, numero_nd) do update
     set tp_motivo = excluded.tp_motivo, seq_motivo = excluded.seq_motivo, observacao = excluded.observacao,
         usuario = excluded.usuario, dt_justificativa = localtimestamp(0);
  get diagnostics justificadas = row_count;
  if to_regclass('pg_temp.auxndnaofaturada') is not null then
    update pg_temp.auxndnaofaturada a
       set justificada = 'S', ds_motivo_justificada = left(motivo.ds_motivo, 255)
      from pg_temp.ndjustpendfat j
     where j.cod_grupoempresa = a.cod_grupoempresa and j.numero_nd = a.numero_nd;
  end if;
  return justificadas;
end;
$$;

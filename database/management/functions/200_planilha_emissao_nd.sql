-- The yearly ND-emission workbook. Mode 0 (with an empty key) opens a run and answers its key in
-- the first column; modes 1 to 6 answer the rows of one sheet, one per station, reason or
-- station pair, with a column per month of the period and the total, and keep the sheet's
-- monthly totals (and the station counts of modes 3 and 4) under the run's key:
--   1 taxed kilos per origin station, cancelled notes included (summary kind 0)
--   6 value changes of the notes, per origin station of the note (kind 1)
--   2 cancelled notes per cancellation reason (kind 2)
--   3 pre-issued notes per origin x destination station (kind 3; per origin into the stations)
--   4 issued notes per origin station, cancelled included (kind 4; into the stations)
--   5 pick-up orders per station: opened (the summary's count), carried out and pending (kind 5)
-- The period runs from the first day at 00:00 to the end of the last day, both "dd/mm/yyyy".
-- Only a session bound to a logged user runs it.
create function dbo.stored_planilha_emissao_nd(d1 varchar, d2 varchar, modo integer, chave varchar)
returns table ("Descrição" varchar, "JAN" numeric, "FEV" numeric, "MAR" numeric, "ABR" numeric, "MAI" numeric,
               "JUN" numeric, "JUL" numeric, "AGO" numeric, "SET" numeric, "OUT" numeric, "NOV" numeric,
               "DEZ" numeric, "TOTAL" numeric)
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
declare
  inicio timestamp;
  fim    timestamp;
  tipo   integer;
  run    varchar := btrim(coalesce(chave, ''));
begin
  perform dbo.exige_identidade();
  if btrim(coalesce(d1, '')) !~ '^\d{2}/\d{2}/\d{4}$' or btrim(coalesce(d2, '')) !~ '^\d{2}/\d{2}/\d{4}$' then
    raise exception 'Período inválido: % a %.', d1, d2 using errcode = '22007';
  end if;
  inicio := to_date(btrim(d1), 'DD/MM/YYYY')::timestamp;
  fim := to_date(btrim(d2), 'DD/MM/YYYY')::timestamp + interval '1 day';
  if modo = 0 then
    if run <> '' then
      raise exception 'O modo 0 abre uma nova execução e não recebe chave.' using errcode = '22023';
    end if;
    delete from dbo.planilha_emissao_nd_resumo r where r.criado < localtimestamp - interval '1 day';
    delete from dbo.planilha_emissao_nd_praca p where p.criado < localtimestamp - interval '1 day';
    "Descrição" := replace(gen_random_uuid()::text, '-', '');
    return next;
    return;
  end if;
  tipo := case modo when 1 then 0 when 6 then 1 when 2 then 2 when 3 then 3 when 4 then 4 when 5 then 5 end;
  if tipo is null then
    raise exception 'Modo % da planilha de emissões não existe.', modo using errcode = '22023';
  end if;
  if run !~ '^[0-9a-f]{32}$' then
    raise exception 'Chave da planilha inválida.' using errcode = '22023';
  end if;
  return query
    with base (rotulo, praca, mes, valor, resumo) as (
      select coalesce(n.rem_siglaaerea, '')::varchar, null::varchar, extract(month from n.data_emissao)::int,
             coalesce(n.quant_tot_pesotaxado, 0)::numeric, true
        from dbo.nota_despacho n
       where modo = 1 and n.data_emissao >= inicio and n.data_emissao < fim
      union all
      select coalesce(n.rem_siglaaerea, ''), null, extract(month from a.data_hora)::int, 1, true
        from dbo.nota_despacho_alteracoes a
        join dbo.nota_despacho n on n.cod_grupoempresa = a.cod_grupoempresa and n.numero_nd = a.numero_nd
       where modo = 6 and a.data_hora >= inicio and a.data_hora < fim and a.valor_update <> a.valor_deleted
      union all
      select coalesce(nullif(btrim(n.cancel_motivo), ''), 'SEM MOTIVO'), null, extract(month from n.data_emissao)::int,
             1, true
        from dbo.nota_despacho n
       where modo = 2 and n.data_emissao >= inicio and n.data_emissao < fim and n.status = 'C'
      union all
      select coalesce(n.rem_siglaaerea, '') || ' x ' || coalesce(n.dest_siglaaerea, ''), coalesce(n.rem_siglaaerea, ''),
             extract(month from n.data_emissao)::int, 1, true
        from dbo.nota_despacho n
       where modo = 3 and n.data_emissao >= inicio and n.data_emissao < fim and n.preemissao = 'S'
      union all
      select coalesce(n.rem_siglaaerea, ''), coalesce(n.rem_siglaaerea, ''), extract(month from n.data_emissao)::int, 1,
             true
        from dbo.nota_despacho n
       where modo = 4 and n.data_emissao >= inicio and n.data_emissao < fim
      union all
      select coalesce(c.sig_competencia_coleta, c.sigla_grupoempresa, '') || ' - ' || s.situacao, null,
             extract(month from c.data_hora_emissao)::int, 1, s.situacao = 'Abertas'
        from dbo.coleta c
        cross join lateral (values ('Abertas', c.status <> 'C'), ('Realizadas', c.status = 'E'),
                                   ('Pendentes', c.status in ('L', 'X'))) s (situacao, conta)
       where modo = 5 and c.data_hora_emissao >= inicio and c.data_hora_emissao < fim and s.conta
    ),
    linhas as (
      select b.rotulo,
             coalesce(sum(b.valor) filter (where b.mes = 1), 0) m1, coalesce(sum(b.valor) filter (where b.mes = 2), 0) m2,
             coalesce(sum(b.valor) filter (where b.mes = 3), 0) m3, coalesce(sum(b.valor) filter (where b.mes = 4), 0) m4,
             coalesce(sum(b.valor) filter (where b.mes = 5), 0) m5, coalesce(sum(b.valor) filter (where b.mes = 6), 0) m6,
             coalesce(sum(b.valor) filter (where b.mes = 7), 0) m7, coalesce(sum(b.valor) filter (where b.mes = 8), 0) m8,
             coalesce(sum(b.valor) filter (where b.mes = 9), 0) m9, coalesce(sum(b.valor) filter (where b.mes = 10), 0) m10,
             coalesce(sum(b.valor) filter (where b.mes = 11), 0) m11, coalesce(sum(b.valor) filter (where b.mes = 12), 0) m12,
             sum(b.valor) total
        from base b group by b.rotulo
    ),
    resumo as (
      insert into dbo.planilha_emissao_nd_resumo as r (chave, tipo, jan, fev, mar, abr, mai, jun, jul, ago, "set", "out",
                                                      nov, dez)
      select run, tipo,
             coalesce(sum(b.valor) filter (where b.mes = 1), 0), coalesce(sum(b.valor) filter (where b.mes = 2), 0),
             coalesce(sum(b.valor) filter (where b.mes = 3), 0), coalesce(sum(b.valor) filter (where b.mes = 4), 0),
             coalesce(sum(b.valor) filter (where b.mes = 5), 0), coalesce(sum(b.valor) filter (where b.mes = 6), 0),
             coalesce(sum(b.valor) filter (where b.mes = 7), 0), coalesce(sum(b.valor) filter (where b.mes = 8), 0),
             coalesce(sum(b.valor) filter (where b.mes = 9), 0), coalesce(sum(b.valor) filter (where b.mes = 10), 0),
             coalesce(sum(b.valor) filter (where b.mes = 11), 0), coalesce(sum(b.valor) filter (where b.mes = 12), 0)
        from base b where b.resumo
      on conflict on constraint planilha_emissao_nd_resumo_pkey do update
         set jan = excluded.jan, fev = excluded.fev, mar = excluded.mar, abr = excluded.abr, mai = excluded.mai,
             jun = excluded.jun, jul = excluded.jul, ago = excluded.ago, "set" = excluded."set",
             "out" = excluded."out", nov = excluded.nov, dez = excluded.dez
      returning 1
    ),
    pracas as (
      insert into dbo.planilha_emissao_nd_praca as p (chave, pre, praca, qt)
      select run, modo = 3, b.praca, sum(b.valor) from base b where b.praca is not null group by b.praca
      on conflict on constraint planilha_emissao_nd_praca_pkey do update set qt = excluded.qt
      returning 1
    )
    select l.rotulo, l.m1, l.m2, l.m3, l.m4, l.m5, l.m6, l.m7, l.m8, l.m9, l.m10, l.m11, l.m12, l.total
      from linhas l order by l.rotulo;
end
$$;

-- The summary of a run: the monthly totals of one kind (0 to 5), or how many kinds it holds.
create function dbo.resumo_planilha_emissao_nd(chave varchar, tipo integer)
returns table ("JAN" numeric, "FEV" numeric, "MAR" numeric, "ABR" numeric, "MAI" numeric, "JUN" numeric,
               "JUL" numeric, "AGO" numeric, "SET" numeric, "OUT" numeric, "NOV" numeric, "DEZ" numeric)
language sql stable as $$
  select r.jan, r.fev, r.mar, r.abr, r.mai, r.jun, r.jul, r.ago, r."set", r."out", r.nov, r.dez
    from dbo.planilha_emissao_nd_resumo r where r.chave = $1 and r.tipo = $2
$$;

create function dbo.tipos_resumo_planilha_emissao_nd(chave varchar) returns integer
language sql stable as $$
  select count(*)::integer from dbo.planilha_emissao_nd_resumo r where r.chave = $1
$$;

-- The 20 stations of a run with the most pre-issued (`pre`) or issued notes.
create function dbo.pracas_planilha_emissao_nd(chave varchar, pre boolean)
returns table ("Praça" varchar, "Qtde" numeric)
language sql stable as $$
  select p.praca, p.qt from dbo.planilha_emissao_nd_praca p
   where p.chave = $1 and p.pre = $2 order by p.qt desc, p.praca limit 20
$$;

-- Ends a run: its working rows go.
create function dbo.descarta_planilha_emissao_nd(chave varchar) returns void
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.exige_identidade();
  delete from dbo.planilha_emissao_nd_resumo r where r.chave = descarta_planilha_emissao_nd.chave;
  delete from dbo.planilha_emissao_nd_praca p where p.chave = descarta_planilha_emissao_nd.chave;
end
$$;

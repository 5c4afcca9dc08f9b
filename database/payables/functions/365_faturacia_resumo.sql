-- Keeps dbo.faturacia_resumo and dbo.awb_cobranca_dia: statement triggers on the invoice items,
-- the operational pendings and the waybills count again the invoices and the waybill days a
-- statement touched. Each count first locks its summary rows (in key order), so writers of the
-- same invoice or day take turns and each counts what the one before committed; writers of the
-- same waybill (an item and the waybill itself, even before it is registered) first take one of
-- 64 advisory locks by the waybill's key. A count touches a few rows: compiling it (jit) would
-- cost more than running it.

create function dbo.awb_cobranca_trava(sigs varchar[], awbs varchar[])
returns void
language plpgsql as $$
begin
  perform pg_advisory_xact_lock(971250, x.grupo)
     from (select distinct abs(hashtext(k.sig || '/' || k.awb)) % 64 as grupo
             from unnest(sigs, awbs) k (sig, awb) order by 1) x;
end;
$$;

create function dbo.faturacia_resumo_recalcula(sigs varchar[], faturas varchar[])
returns void
language plpgsql set jit = off as $$
begin
  insert into dbo.faturacia_resumo (sig_transportadora, fatura)
  select distinct f.sig_transportadora, f.fatura
    from unnest(sigs, faturas) k (sig, fatura)
    join dbo.faturacia f on f.sig_transportadora = k.sig and f.fatura = k.fatura
   order by 1, 2
  on conflict do nothing;
  perform 1 from dbo.faturacia_resumo r
   where (r.sig_transportadora, r.fatura) in (select k.sig, k.fatura from unnest(sigs, faturas) k (sig, fatura))
   order by r.sig_transportadora, r.fatura
     for update;
  with chaves as (select distinct k.sig, k.fatura from unnest(sigs, faturas) k (sig, fatura)),
  itens as (select c.sig, c.fatura, count(*) as documentos,
                   count(*) filter (where coalesce(btrim(a.cd_cte), '') <> '') as com_cte,
                   count(*) filter (where h.tipo = 'AWB LIBERADO') as qt_liberado,
                   coalesce(sum(i.valor) filter (where h.tipo = 'AWB LIBERADO'), 0) as vl_liberado,
                   count(*) filter (where h.tipo = 'AWB LIBERADO MANUALMENTE') as qt_liberado_manual,
                   coalesce(sum(i.valor) filter (where h.tipo = 'AWB LIBERADO MANUALMENTE'), 0) as vl_liberado_manual,
                   count(*) filter (where h.tipo = 'AWB A MENOR') as qt_a_menor,
                   coalesce(sum(i.divergencia_a_menor) filter (where h.tipo = 'AWB A MENOR'), 0) as vl_a_menor,
                   count(*) filter (where h.tipo = 'DESCONTO PENDENTE CIA') as qt_desconto_pendente,
                   coalesce(sum(i.divergencia_a_maior) filter (where h.tipo = 'DESCONTO PENDENTE CIA'), 0) as vl_desconto_pendente,
                   count(*) filter (where h.tipo = 'DESCONTO CONCEDIDO CIA') as qt_desconto_concedido,
                   coalesce(sum(h.desconto) filter (where h.tipo = 'DESCONTO CONCEDIDO CIA'), 0) as vl_desconto_concedido,
                   count(*) filter (where h.tipo = 'DESCONTO AGENTE') as qt_desconto_agente,
                   coalesce(sum(h.desconto) filter (where h.tipo = 'DESCONTO AGENTE'), 0) as vl_desconto_agente,
                   count(*) filter (where h.tipo = 'DIVERGENCIA RESP KORVELTA') as qt_resp_korvelta,
                   coalesce(sum(i.divergencia_a_maior) filter (where h.tipo = 'DIVERGENCIA RESP KORVELTA'), 0) as vl_resp_korvelta,
                   count(*) filter (where h.tipo = 'AWB NÃO ENTREGUE') as qt_nao_entregue,
                   coalesce(sum(i.valor) filter (where h.tipo = 'AWB NÃO ENTREGUE'), 0) as vl_nao_entregue
              from chaves c
              join dbo.faturaciaitem i on i.sig_transportadora = c.sig and i.fatura = c.fatura
              left join dbo.awb a on a.sig_transportadora = i.sig_transportadora and a.awb = i.num_awb
              cross join lateral (select dbo.tipo_historico_faturaciaitem(i, a.status) as tipo,
                                         dbo.desconto_faturaciaitem(i) as desconto) h
             group by c.sig, c.fatura),
  pendencias as (select c.sig, c.fatura, count(*) as pendentes
                   from chaves c
                   join dbo.faturaciaitem_pendencia x on x.sig_transportadora = c.sig and x.fatura = c.fatura
                  where x.id_log_tipo = 1 and x.dt_liquidacao is null
                  group by c.sig, c.fatura)
  update dbo.faturacia_resumo r
     set documentos = coalesce(i.documentos, 0), documentos_com_cte = coalesce(i.com_cte, 0),
         pendencias_oper = coalesce(p.pendentes, 0),
         qt_liberado = coalesce(i.qt_liberado, 0), vl_liberado = coalesce(i.vl_liberado, 0),
         qt_liberado_manual = coalesce(i.qt_liberado_manual, 0), vl_liberado_manual = coalesce(i.vl_liberado_manual, 0),
         qt_a_menor = coalesce(i.qt_a_menor, 0), vl_a_menor = coalesce(i.vl_a_menor, 0),
         qt_desconto_pendente = coalesce(i.qt_desconto_pendente, 0), vl_desconto_pendente = coalesce(i.vl_desconto_pendente, 0),
         qt_desconto_concedido = coalesce(i.qt_desconto_concedido, 0), vl_desconto_concedido = coalesce(i.vl_desconto_concedido, 0),
         qt_desconto_agente = coalesce(i.qt_desconto_agente, 0), vl_desconto_agente = coalesce(i.vl_desconto_agente, 0),
         qt_resp_korvelta = coalesce(i.qt_resp_korvelta, 0), vl_resp_korvelta = coalesce(i.vl_resp_korvelta, 0),
         qt_nao_entregue = coalesce(i.qt_nao_entregue, 0), vl_nao_entregue = coalesce(i.vl_nao_entregue, 0)
    from chaves c
    left join itens i on i.sig = c.sig and i.fatura = c.fatura
    left join pendencias p on p.sig = c.sig and p.fatura = c.fatura
   where r.sig_transportadora = c.sig and r.fatura = c.fatura;
end;
$$;

create function dbo.awb_cobranca_dia_recalcula(sigs varchar[], dias date[])
returns void
language plpgsql set jit = off as $$
begin
  insert into dbo.awb_cobranca_dia (sig_transportadora, dia)
  select distinct k.sig, k.dia from unnest(sigs, dias) k (sig, dia) where k.dia is not null
   order by 1, 2
  on conflict do nothing;
  perform 1 from dbo.awb_cobranca_dia d
   where (d.sig_transportadora, d.dia) in (select k.sig, k.dia from unnest(sigs, dias) k (sig, dia))
   order by d.sig_transportadora, d.dia
     for update;
  with chaves as (select distinct k.sig, k.dia from unnest(sigs, dias) k (sig, dia) where k.dia is not null),
  awbs as materialized (select c.sig, c.dia, a.total_awb,
                  exists (select 1 from dbo.faturaciaitem i
                           where i.sig_transportadora = a.sig_transportadora and i.num_awb = a.awb) as cobrado
             from chaves c
             -- The range reaches a few days by index; the date itself lets many days be joined by hash.
             join dbo.awb a on a.sig_transportadora = c.sig and a.data_awb >= c.dia and a.data_awb < c.dia + 1
                           and a.data_awb::date = c.dia
            where coalesce(a.status, '') <> 'C'),
  somas as (select w.sig, w.dia, count(*) filter (where not w.cobrado) as qt_pendente,
                   sum(w.total_awb) filter (where not w.cobrado) as vl_pendente,
                   count(*) filter (where w.cobrado) as qt_cobrado, sum(w.total_awb) filter (where w.cobrado) as vl_cobrado
              from awbs w group by w.sig, w.dia)
  update dbo.awb_cobranca_dia d
     set qt_pendente = coalesce(s.qt_pendente, 0), vl_pendente = coalesce(s.vl_pendente, 0),
         qt_cobrado = coalesce(s.qt_cobrado, 0), vl_cobrado = coalesce(s.vl_cobrado, 0)
    from chaves c
    left join somas s on s.sig = c.sig and s.dia = c.dia
   where d.sig_transportadora = c.sig and d.dia = c.dia;
end;
$$;

-- Items added, removed or moved to another invoice or waybill: their invoices, and the days of
-- their waybills (charged or not any more).
create function dbo.faturaciaitem_resumo() returns trigger
language plpgsql set plan_cache_mode = force_custom_plan set jit = off as $$
declare
  sigs varchar[];
  faturas varchar[];
  awbs varchar[];
  dia_sigs varchar[];
  dias date[];
begin
  if tg_op = 'INSERT' then
    select array_agg(n.sig_transportadora), array_agg(n.fatura), array_agg(n.num_awb) into sigs, faturas, awbs from novos n;
  elsif tg_op = 'DELETE' then
    select array_agg(v.sig_transportadora), array_agg(v.fatura), array_agg(v.num_awb) into sigs, faturas, awbs from velhos v;
  else
    -- The rows whose key, kind or counted value changed, old and new.
    select array_agg(m.sig_transportadora), array_agg(m.fatura), array_agg(m.num_awb) into sigs, faturas, awbs
      from ((select n.sig_transportadora, n.fatura, n.num_awb, n.valor, n.divergencia_a_menor, n.divergencia_a_maior,
                    n.responsabilidade_divergencia, n.id_motivo, n.divergencia_desconto_agente, n.valor_desconto_credito_fatura,
                    n.fatura_diferenca_divergencia, n.valor_desconto_agente from novos n
             except select v.sig_transportadora, v.fatura, v.num_awb, v.valor, v.divergencia_a_menor, v.divergencia_a_maior,
                    v.responsabilidade_divergencia, v.id_motivo, v.divergencia_desconto_agente, v.valor_desconto_credito_fatura,
                    v.fatura_diferenca_divergencia, v.valor_desconto_agente from velhos v)
            union all
            (select v.sig_transportadora, v.fatura, v.num_awb, v.valor, v.divergencia_a_menor, v.divergencia_a_maior,
                    v.responsabilidade_divergencia, v.id_motivo, v.divergencia_desconto_agente, v.valor_desconto_credito_fatura,
                    v.fatura_diferenca_divergencia, v.valor_desconto_agente from velhos v
             except select n.sig_transportadora, n.fatura, n.num_awb, n.valor, n.divergencia_a_menor, n.divergencia_a_maior,
                    n.responsabilidade_divergencia, n.id_motivo, n.divergencia_desconto_agente, n.valor_desconto_credito_fatura,
                    n.fatura_diferenca_divergencia, n.valor_desconto_agente from novos n)) m;
  end if;
  if sigs is null then
    return null;
  end if;
  perform dbo.awb_cobranca_trava(sigs, awbs);
  perform dbo.faturacia_resumo_recalcula(sigs, faturas);
  select array_agg(x.sig), array_agg(x.dia) into dia_sigs, dias
    from (select distinct a.sig_transportadora as sig, a.data_awb::date as dia
            from unnest(sigs, awbs) k (sig, awb)
            join dbo.awb a on a.sig_transportadora = k.sig and a.awb = k.awb
           where a.data_awb is not null) x;
  perform dbo.awb_cobranca_dia_recalcula(dia_sigs, dias);
  return null;
end;
$$;
create trigger faturaciaitem_resumo_inclusao after insert on dbo.faturaciaitem
  referencing new table as novos for each statement execute function dbo.faturaciaitem_resumo();
create trigger faturaciaitem_resumo_exclusao after delete on dbo.faturaciaitem
  referencing old table as velhos for each statement execute function dbo.faturaciaitem_resumo();
create trigger faturaciaitem_resumo_alteracao after update on dbo.faturaciaitem
  referencing old table as velhos new table as novos for each statement execute function dbo.faturaciaitem_resumo();

-- Operational pendings added, settled or removed: their invoices.
create function dbo.faturaciaitem_pendencia_resumo() returns trigger
language plpgsql set plan_cache_mode = force_custom_plan set jit = off as $$
declare
  sigs varchar[];
  faturas varchar[];
begin
  if tg_op = 'INSERT' then
    select array_agg(n.sig_transportadora), array_agg(n.fatura) into sigs, faturas from novos n;
  elsif tg_op = 'DELETE' then
    select array_agg(v.sig_transportadora), array_agg(v.fatura) into sigs, faturas from velhos v;
  else
    select array_agg(m.sig_transportadora), array_agg(m.fatura) into sigs, faturas
      from ((select n.sig_transportadora, n.fatura, n.id_log_tipo, n.dt_liquidacao is null from novos n
             except select v.sig_transportadora, v.fatura, v.id_log_tipo, v.dt_liquidacao is null from velhos v)
            union all
            (select v.sig_transportadora, v.fatura, v.id_log_tipo, v.dt_liquidacao is null from velhos v
             except select n.sig_transportadora, n.fatura, n.id_log_tipo, n.dt_liquidacao is null from novos n)) m;
  end if;
  if sigs is not null then
    perform dbo.faturacia_resumo_recalcula(sigs, faturas);
  end if;
  return null;
end;
$$;
create trigger faturaciaitem_pendencia_resumo_inclusao after insert on dbo.faturaciaitem_pendencia
  referencing new table as novos for each statement execute function dbo.faturaciaitem_pendencia_resumo();
create trigger faturaciaitem_pendencia_resumo_exclusao after delete on dbo.faturaciaitem_pendencia
  referencing old table as velhos for each statement execute function dbo.faturaciaitem_pendencia_resumo();
create trigger faturaciaitem_pendencia_resumo_alteracao after update on dbo.faturaciaitem_pendencia
  referencing old table as velhos new table as novos for each statement execute function dbo.faturaciaitem_pendencia_resumo();

-- A charged waybill not delivered yet (nor cancelled): what the invoices' history reads of its
-- status.
create function dbo.awb_nao_entregue_faturacia(status varchar)
returns boolean
language sql immutable as $$
  select $1 is not null and $1 not in ('E', 'C')
$$;

-- Waybills registered, removed or changed: the invoices charging them when the CT-e came or went,
-- the delivery changed (or the key), and their days when the date, the total or the cancellation
-- changed.
create function dbo.awb_resumo_faturacia() returns trigger
language plpgsql set plan_cache_mode = force_custom_plan set jit = off as $$
declare
  sigs varchar[];
  awbs varchar[];
  dias date[];
  cte_sigs varchar[];
  cte_awbs varchar[];
  fat_sigs varchar[];
  faturas varchar[];
begin
  if tg_op = 'INSERT' then
    select array_agg(n.sig_transportadora), array_agg(n.awb), array_agg(n.data_awb::date) into sigs, awbs, dias from novos n;
    cte_sigs := sigs;
    cte_awbs := awbs;
  elsif tg_op = 'DELETE' then
    select array_agg(v.sig_transportadora), array_agg(v.awb), array_agg(v.data_awb::date) into sigs, awbs, dias from velhos v;
    cte_sigs := sigs;
    cte_awbs := awbs;
  else
    select array_agg(m.sig_transportadora), array_agg(m.awb), array_agg(m.dia) into sigs, awbs, dias
      from ((select n.sig_transportadora, n.awb, n.data_awb::date as dia, coalesce(n.status, '') = 'C', n.total_awb from novos n
             except select v.sig_transportadora, v.awb, v.data_awb::date, coalesce(v.status, '') = 'C', v.total_awb from velhos v)
            union all
            (select v.sig_transportadora, v.awb, v.data_awb::date, coalesce(v.status, '') = 'C', v.total_awb from velhos v
             except select n.sig_transportadora, n.awb, n.data_awb::date, coalesce(n.status, '') = 'C', n.total_awb from novos n)) m;
    select array_agg(m.sig_transportadora), array_agg(m.awb) into cte_sigs, cte_awbs
      from ((select n.sig_transportadora, n.awb, coalesce(btrim(n.cd_cte), '') <> '', dbo.awb_nao_entregue_faturacia(n.status) from novos n
             except select v.sig_transportadora, v.awb, coalesce(btrim(v.cd_cte), '') <> '', dbo.awb_nao_entregue_faturacia(v.status)
                      from velhos v)
            union all
            (select v.sig_transportadora, v.awb, coalesce(btrim(v.cd_cte), '') <> '', dbo.awb_nao_entregue_faturacia(v.status) from velhos v
             except select n.sig_transportadora, n.awb, coalesce(btrim(n.cd_cte), '') <> '', dbo.awb_nao_entregue_faturacia(n.status)
                      from novos n)) m;
  end if;
  if sigs is null and cte_sigs is null then
    return null;
  end if;
  perform dbo.awb_cobranca_trava(array_cat(sigs, cte_sigs), array_cat(awbs, cte_awbs));
  select array_agg(x.sig_transportadora), array_agg(x.fatura) into fat_sigs, faturas
    from (select distinct i.sig_transportadora, i.fatura
            from unnest(cte_sigs, cte_awbs) k (sig, awb)
            join dbo.faturaciaitem i on i.sig_transportadora = k.sig and i.num_awb = k.awb) x;
  if fat_sigs is not null then
    perform dbo.faturacia_resumo_recalcula(fat_sigs, faturas);
  end if;
  if sigs is not null then
    perform dbo.awb_cobranca_dia_recalcula(sigs, dias);
  end if;
  return null;
end;
$$;
create trigger awb_resumo_faturacia_inclusao after insert on dbo.awb
  referencing new table as novos for each statement execute function dbo.awb_resumo_faturacia();
create trigger awb_resumo_faturacia_exclusao after delete on dbo.awb
  referencing old table as velhos for each statement execute function dbo.awb_resumo_faturacia();
create trigger awb_resumo_faturacia_alteracao after update on dbo.awb
  referencing old table as velhos new table as novos for each statement execute function dbo.awb_resumo_faturacia();
